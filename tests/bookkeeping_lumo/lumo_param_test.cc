// The entity operations of source 1 on installations built in a temporary
// folder: the two folder-name forms, selection, the transfer marker, and
// what each operation gives when the entity table cannot be opened, is
// empty, or fails part way through a scan.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/bookkeeping_lumo/lumo_fixture.h"
#include "tests/support/corruption.h"

namespace lumo_testing {
namespace {

constexpr const char* kBrakDostepu =
    "Brak dostępu do danych podmiotów.\nPrzeniesienie danych nie jest możliwe.";

// Checks that exactly one message box was shown, and that it was 8611 with
// one OK button and the prompt's own help context.
void ExpectOneNoAccessMessage(const std::vector<afx::MessageBoxRequest>& seen) {
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].resource_id, 8611u);
  EXPECT_EQ(seen[0].text, kBrakDostepu);
  EXPECT_EQ(seen[0].type, MB_OK);
  EXPECT_EQ(seen[0].help_id, 8611u);
}

// The number in "symbol" gives two folder names: the listing form keeps all
// digits, the selection form only the last four.
TEST_F(LumoTest, ListingAndSelectionFormsOfTheEntityNumber) {
  struct Case {
    Cell symbol;
    const char* listing;
    const char* selection;
  };
  const std::vector<Case> cases = {
      {7, "firm0007", "firm0007"},
      {0, "firm0000", "firm0000"},
      {9999, "firm9999", "firm9999"},
      {10000, "firm10000", "firm0000"},
      {12345, "firm12345", "firm2345"},
      {-5, "firm-0005", "firm0005"},
      {-3.5, "firm-0003", "firm0003"},
      {7.9, "firm0007", "firm0007"},
      {-7.9, "firm-0007", "firm0007"},
      {2147483647.0, "firm2147483647", "firm3647"},
      {-2147483648.0, "firm-2147483648", "firm3648"},
      {Cell::Blank(), "firm0000", "firm0000"},  // no number: 0
  };
  std::vector<Row> rows;
  std::vector<std::string> listing;
  for (const Case& c : cases) {
    rows.push_back({c.symbol, "Firma"});
    listing.push_back(c.listing);
  }
  inst_.WritePodmioty(rows);
  Open();

  CArray<CString, CString> list;
  EXPECT_EQ(param_.GetIloscPodmiotow(&list), static_cast<int>(cases.size()));
  EXPECT_EQ(Texts(list), listing);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].listing);
    EXPECT_EQ(param_.GetNextPodmiotName(static_cast<int>(i)), cases[i].selection);
  }
  // A negative position counts as the first; one past the last row is the
  // engine's error, passed to the caller.
  EXPECT_EQ(param_.GetNextPodmiotName(-3), "firm0007");
  EXPECT_EQ(DaoErrorOf([&] { param_.GetNextPodmiotName(static_cast<int>(cases.size())); }), 3021);
  EXPECT_TRUE(messages_.seen.empty());
}

// Selection compares the selection form byte for byte and takes the first
// row that matches; the name comes through code page 852.
TEST_F(LumoTest, SetAktiPodmiotDaneSelectsTheFirstRowWhoseSelectionFormMatches) {
  inst_.WritePodmioty({{1, "Zakład Ślusarski Łódź"},
                       {2, "Żółć Sp. z o.o."},
                       {10000, "Dziesięć Tysięcy"},
                       {12, "Dwunastka"},
                       {10012, "Druga Dwunastka"}});
  const Identity none = {kNoEntity, "", ""};
  struct Case {
    const char* folder;
    Identity expected;
  };
  const Case cases[] = {
      {"firm0001", {1, "firm0001", "Zakład Ślusarski Łódź"}},
      {"firm0002", {2, "firm0002", "Żółć Sp. z o.o."}},
      {"firm0000", {10000, "firm0000", "Dziesięć Tysięcy"}},
      {"firm0012", {12, "firm0012", "Dwunastka"}},
      {"firm10000", none},  // the listing form of 10000 selects nothing
      {"FIRM0001", none},
      {"firm0001 ", none},
      {"firm1", none},
      {"", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    CLumoParam param;
    param.SetPath(inst_.path());
    ASSERT_EQ(param.InitSourceDatabase(), 0);
    EXPECT_EQ(param.SetAktiPodmiotDane(c.folder), 0);
    EXPECT_EQ((Identity{param.GetPodmiotID(), param.GetPodmiotFolder().str(), param.GetPodmiotName().str()}),
              c.expected);
    EXPECT_EQ(CTrasRecordset::m_pParam, &param);
  }
  EXPECT_TRUE(messages_.seen.empty());
}

TEST_F(LumoTest, SelectionThatMatchesNothingKeepsTheEntityChosenBefore) {
  inst_.WritePodmioty({{1, "Pierwsza"}, {2, "Druga"}});
  Open();
  ASSERT_EQ(param_.SetAktiPodmiotDane("firm0002"), 0);
  EXPECT_EQ(param_.SetAktiPodmiotDane("firm0003"), 0);
  EXPECT_EQ(Current(), (Identity{2, "firm0002", "Druga"}));
}

// The number and the folder are stored before the name is read: a name that
// cannot be read leaves them set, and the result tells of the failure.
TEST_F(LumoTest, SetAktiPodmiotDaneKeepsWhatItSetBeforeTheNameFailed) {
  DbfWriter table;
  table.CodePageMark(kMark852)
      .Field(dbf_testing::NumField("SYMBOL", 6))
      .Field(dbf_testing::NumField("NAZWA", 6))
      .Record({7, Cell::Raw("x*x")});
  inst_.WritePodmiotyTable(table);
  Open();
  EXPECT_EQ(param_.SetAktiPodmiotDane("firm0007"), -1);
  EXPECT_EQ(Current(), (Identity{7, "firm0007", ""}));
  EXPECT_TRUE(messages_.seen.empty());
}

// SetAktiPodmiotDane makes its object the current source before anything
// else, so that reopening an existing set reads this object's table even when
// another object was current.
TEST_F(LumoTest, SetAktiPodmiotDaneMakesItsObjectCurrentFirst) {
  inst_.WritePodmioty({{1, "Pierwsza"}});
  Open();
  ASSERT_NE(param_.OpenPodmiotySet(), nullptr);
  Installation second;
  second.WritePodmioty({{5, "Piąta"}});
  CLumoParam other;
  other.SetPath(second.path());
  CTrasRecordset::m_pParam = &other;

  EXPECT_EQ(param_.SetAktiPodmiotDane("firm0001"), 0);
  EXPECT_EQ(CTrasRecordset::m_pParam, &param_);
  EXPECT_EQ(Current(), (Identity{1, "firm0001", "Pierwsza"}));

  CLumoParam unopened;  // no database: the set cannot be opened
  EXPECT_EQ(unopened.SetAktiPodmiotDane("firm0001"), 0);
  EXPECT_EQ(CTrasRecordset::m_pParam, &unopened);
}

// Creating the set makes the object current; reopening it reads the dbfs
// folder of whichever object is current and leaves that unchanged; a failed
// open deletes the set, so that the next call creates one again.
TEST_F(LumoTest, OpenPodmiotySetCreatesOnceAndReopensInTheCurrentSource) {
  inst_.WritePodmioty({{1, "Pierwsza"}});
  Open();
  Installation second;
  second.WritePodmioty({{5, "Piąta"}, {6, "Szósta"}});
  CLumoParam other;
  other.SetPath(second.path());

  CTrasRecordset* set = param_.OpenPodmiotySet();
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsOpen());
  EXPECT_EQ(CTrasRecordset::m_pParam, &param_);
  EXPECT_EQ(set->GetLong("symbol"), 1);

  CTrasRecordset::m_pParam = &other;
  EXPECT_EQ(param_.OpenPodmiotySet(), set);
  EXPECT_EQ(CTrasRecordset::m_pParam, &other);
  EXPECT_EQ(set->GetLong("symbol"), 5);

  CLumoParam empty;  // no installation: its dbfs folder does not exist
  CTrasRecordset::m_pParam = &empty;
  EXPECT_EQ(param_.OpenPodmiotySet(), nullptr);
  EXPECT_EQ(CTrasRecordset::m_pParam, &empty);

  set = param_.OpenPodmiotySet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(CTrasRecordset::m_pParam, &param_);
  EXPECT_EQ(set->GetLong("symbol"), 1);
  EXPECT_TRUE(messages_.seen.empty());
}

TEST_F(LumoTest, EveryOperationReadsTheTableAsItIsNow) {
  inst_.WritePodmioty({{1, "Pierwsza"}});
  Open();
  CArray<CString, CString> list;
  EXPECT_EQ(param_.GetIloscPodmiotow(&list), 1);
  inst_.WritePodmioty({{1, "Pierwsza"}, {2, "Druga"}});
  EXPECT_EQ(param_.GetIloscPodmiotow(&list), 2);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"firm0001", "firm0002"}));
  EXPECT_EQ(param_.GetNextPodmiotName(1), "firm0002");
}

// An entity is not transferred while nothing named "kv.tras", in any case,
// file or folder, lies in its folder (listing form); the list is appended to.
TEST_F(LumoTest, GetIloscNiePrzeniesionychAppendsTheEntitiesWithoutMarker) {
  inst_.WritePodmioty({{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}, {5, "E"}, {10000, "F"}});
  inst_.Mark("FIRM0001");                         // the marker as DOS wrote it
  inst_.Mark("firm0002", "kv.tras", true);        // a folder of that name
  inst_.Mark("Firm0003", "Kv.Tras");
  inst_.Mark("FIRM0004", "KV.TRAS.OLD");          // not the marker
  inst_.Mark("FIRM10000");                        // 10000 lists as firm10000
  inst_.EntityFolder("FIRM0000");                 // ... not as firm0000
  // FIRM0005 does not exist at all.
  Open();

  CArray<CString, CString> list;
  Fill(&list, {"K:\\stare"});
  EXPECT_EQ(param_.GetIloscNiePrzeniesionych(&list), 2);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"K:\\stare", "firm0004", "firm0005"}));

  inst_.Mark("FIRM0004");
  inst_.Mark("FIRM0005");
  Fill(&list, {"K:\\stare"});
  EXPECT_EQ(param_.GetIloscNiePrzeniesionych(&list), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"K:\\stare"}));
  EXPECT_TRUE(messages_.seen.empty());
}

TEST_F(LumoTest, EmptyEntityTable) {
  inst_.WritePodmioty(std::vector<Row>{});
  Open();
  CArray<CString, CString> list;
  Fill(&list, {"x"});
  EXPECT_EQ(param_.GetIloscPodmiotow(&list), 0);
  EXPECT_EQ(list.GetSize(), 0);
  Fill(&list, {"x"});
  EXPECT_EQ(param_.GetIloscNiePrzeniesionych(&list), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"x"}));
  EXPECT_EQ(param_.GetNextPodmiotName(0), "");
  EXPECT_EQ(param_.SetAktiPodmiotDane("firm0000"), 0);
  EXPECT_EQ(Current(), (Identity{kNoEntity, "", ""}));
  EXPECT_NE(param_.OpenPodmiotySet(), nullptr);
  EXPECT_TRUE(messages_.seen.empty());
}

// When the entity set cannot be opened, every operation gives its empty
// result and shows nothing.
TEST(LumoUnopenable, EveryOperationGivesItsEmptyResultSilently) {
  struct Case {
    const char* name;
    bool open_database;
    std::function<void(const Installation&)> build;
  };
  const Case cases[] = {
      {"database never opened", false, [](const Installation& i) { i.WritePodmioty({{1, "A"}}); }},
      {"no entity table", true, [](const Installation&) {}},
      {"entity table with a damaged header", true,
       [](const Installation& i) {
         std::string path = i.WritePodmioty({{1, "A"}});
         dbf_testing::SetLe16InFile(path, 8, 7);  // header shorter than its field descriptors
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    c.build(inst);
    MessageRecorder messages;
    CLumoParam param;
    param.SetPath(inst.path());
    if (c.open_database) {
      ASSERT_EQ(param.InitSourceDatabase(), 0);
    }

    EXPECT_EQ(param.OpenPodmiotySet(), nullptr);
    CArray<CString, CString> list;
    Fill(&list, {"x"});
    EXPECT_EQ(param.GetIloscPodmiotow(&list), 0);
    EXPECT_EQ(list.GetSize(), 0);
    Fill(&list, {"x"});
    EXPECT_EQ(param.GetIloscNiePrzeniesionych(&list), 0);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"x"}));
    EXPECT_EQ(param.GetNextPodmiotName(0), "");
    EXPECT_EQ(param.SetAktiPodmiotDane("firm0001"), 0);
    EXPECT_EQ(param.GetPodmiotID(), -1);
    EXPECT_EQ(param.GetPodmiotFolder(), "");
    EXPECT_TRUE(messages.seen.empty());
  }
}

// An engine error in the second row of the scan: the listings show 8611 and
// keep what they appended, selection reports -1 silently, fetching by
// position lets the error through.
TEST(LumoScanFailure, EachOperationGivesItsPartialResult) {
  struct Case {
    const char* name;
    std::function<void(const Installation&)> build;
    long error;  // what reading on from the first row raises
  };
  const Case cases[] = {
      {"symbol holding asterisks", [](const Installation& i) {
         i.WritePodmioty({{1, "A"}, {Cell::Raw("*****"), "B"}, {3, "C"}});
       }, 4002},
      {"symbol beyond 32 bits", [](const Installation& i) {
         i.WritePodmioty({{1, "A"}, {1e11, "B"}, {3, "C"}});
       }, 3464},
      {"table cut short after its first record", [](const Installation& i) {
         DbfWriter table = PodmiotyTable({{1, "A"}, {2, "B"}, {3, "C"}});
         CutShort(table, i.WritePodmiotyTable(table), 1);
       }, 4001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    c.build(inst);
    CLumoParam param;
    param.SetPath(inst.path());
    ASSERT_EQ(param.InitSourceDatabase(), 0);
    CArray<CString, CString> list;
    {
      MessageRecorder messages;
      Fill(&list, {"x"});
      EXPECT_EQ(param.GetIloscPodmiotow(&list), 0);
      EXPECT_EQ(Texts(list), (std::vector<std::string>{"firm0001"}));
      ExpectOneNoAccessMessage(messages.seen);
    }
    {
      MessageRecorder messages;
      Fill(&list, {"x"});
      EXPECT_EQ(param.GetIloscNiePrzeniesionych(&list), 1);
      EXPECT_EQ(Texts(list), (std::vector<std::string>{"x", "firm0001"}));
      ExpectOneNoAccessMessage(messages.seen);
    }
    MessageRecorder messages;
    EXPECT_EQ(param.SetAktiPodmiotDane("firm0003"), -1);
    EXPECT_EQ(param.GetPodmiotID(), -1);
    EXPECT_EQ(param.SetAktiPodmiotDane("firm0001"), 0);
    EXPECT_EQ(param.GetPodmiotName(), "A");
    EXPECT_EQ(param.GetNextPodmiotName(0), "firm0001");
    EXPECT_EQ(DaoErrorOf([&] { param.GetNextPodmiotName(1); }), c.error);
    EXPECT_TRUE(messages.seen.empty());
  }
}

// The object goes with its entity set, and stops being the current source.
TEST(LumoLifetime, DestroyingTheObjectClosesItsSetAndClearsTheCurrentSource) {
  Installation inst;
  inst.WritePodmioty({{1, "A"}});
  auto* param = new CLumoParam;
  param->SetPath(inst.path());
  ASSERT_EQ(param->InitSourceDatabase(), 0);
  ASSERT_NE(param->OpenPodmiotySet(), nullptr);
  EXPECT_EQ(CTrasRecordset::m_pParam, param);
  delete param;
  EXPECT_EQ(CTrasRecordset::m_pParam, nullptr);
}

}  // namespace
}  // namespace lumo_testing
