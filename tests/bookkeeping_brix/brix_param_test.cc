// The entity operations of source 2 over entity tables built in the tests.
#include "bookkeeping/brix_param.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/tras_recordset.h"
#include "platform/dao/dao_constants.h"
#include "res/resource.h"
#include "tests/bookkeeping_brix/brix_fixture.h"
#include "tests/support/dao_error.h"
#include "tests/support/message_recorder.h"
#include "tests/support/string_lists.h"

namespace {

using brix_testing::Cell;
using brix_testing::Installation;
using brix_testing::Podmiot;
using dbf_testing::DaoErrorOf;
using dbf_testing::Fill;
using dbf_testing::MessageRecorder;
using dbf_testing::Texts;
using Strings = std::vector<std::string>;

// The tests write their own entity table into inst_ before they call Connected(), then use one
// CBrixParam on it. Some replace the table or add markers afterwards to see what the same object
// reads next. The object is a local of the test, so it is destroyed before the fixture members and
// the installation outlives the database opened on it.
class BrixEntitiesTest : public ::testing::Test {
 protected:
  // A parameters object on the installation with its database open.
  std::unique_ptr<CBrixParam> Connected() {
    // EXPECT is used below because gtest's ASSERT macros need a function returning void; a failed
    // connection is reported, but the test still runs on.
    auto p = std::make_unique<CBrixParam>();
    p->SetPath(inst_.path());
    EXPECT_EQ(p->InitSourceDatabase(), 0);
    return p;
  }

  Installation inst_;
  MessageRecorder messages_;
  // The listings' output argument. Tests put an entry in it first, so they can tell a list that
  // was emptied from one that was left alone.
  CArray<CString, CString> list_;
};

// The id is -1 before a selection, and the tests below find it still -1 after one, so it cannot
// show whether an entity is selected.
TEST(BrixParamTest, ANewObjectHasNoEntityAndItsReservesAtZero) {
  CBrixParam p;
  EXPECT_EQ(p.m_nRezerwa1, 0);
  EXPECT_EQ(p.m_nRezerwa2, 0);
  EXPECT_EQ(p.GetPodmiotID(), -1);
  EXPECT_EQ(p.GetPodmiotFolder(), "");
  EXPECT_EQ(p.GetArchiwPath(), "");
}

// CTrasRecordset::m_pParam is static, shared by all recordsets. Creating the entity set switches
// it to the object that creates it; a later call only reopens the set and leaves the pointer as it
// stands.
TEST_F(BrixEntitiesTest, TheEntitySetIsCreatedOnceAndReopenedByEveryOperation) {
  inst_.Podmioty({{"A1", "Pierwszy"}});
  auto p = Connected();
  // A second object is made current so that the switch done by the first OpenPodmiotySet() is
  // visible.
  CBrixParam other;
  CTrasRecordset::m_pParam = &other;
  CTrasRecordset* set = p->OpenPodmiotySet();
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsOpen());
  EXPECT_EQ(CTrasRecordset::m_pParam, p.get());  // creating the set made this object current

  // A reopening leaves the current object as it is.
  CTrasRecordset::m_pParam = &other;
  other.SetPath(inst_.path());
  EXPECT_EQ(p->OpenPodmiotySet(), set);
  EXPECT_EQ(CTrasRecordset::m_pParam, &other);
  // The pointer goes back to p before a row is read, and the pointer compared afterwards shows
  // that reading did not replace the set either.
  CTrasRecordset::m_pParam = p.get();
  EXPECT_EQ(p->GetNextPodmiotName(0), "A1");
  EXPECT_EQ(p->OpenPodmiotySet(), set);
}

// A text taken from the list or from a position can be handed back to SetAktiPodmiotDane as it is.
// The row " C3" shows that its leading blank survives all three ways.
TEST_F(BrixEntitiesTest, ListingPositionAndSelectionUseOneStoredText) {
  inst_.Podmioty({{"A1", "Kowalski i Syn"},
                  {"Łódź", "Przedsiębiorstwo Żółw"},
                  {" C3", "Z odstępem na początku"},
                  {"B2", "Ostatni"}});
  auto p = Connected();
  Fill(&list_, {"stary wpis"});
  ASSERT_EQ(p->GetIloscPodmiotow(&list_), 4);
  const Strings listed = {"A1", "Łódź", " C3", "B2"};
  EXPECT_EQ(Texts(list_), listed);
  // A negative position counts as the first row instead of failing.
  EXPECT_EQ(p->GetNextPodmiotName(-3), "A1");

  const Strings names = {"Kowalski i Syn", "Przedsiębiorstwo Żółw", "Z odstępem na początku", "Ostatni"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(listed[i]);
    CString folder = p->GetNextPodmiotName(i);
    EXPECT_EQ(folder, listed[i]);
    // Cleared on each round, so the check after the selection proves that SetAktiPodmiotDane
    // itself made this object current.
    CTrasRecordset::m_pParam = nullptr;
    EXPECT_EQ(p->SetAktiPodmiotDane(folder), 0);
    EXPECT_EQ(CTrasRecordset::m_pParam, p.get());
    EXPECT_EQ(p->GetPodmiotFolder(), listed[i]);
    EXPECT_EQ(p->GetPodmiotName(), names[i]);
    EXPECT_EQ(p->GetPodmiotID(), -1);
    EXPECT_EQ(p->GetPodmiotPath(), inst_.path() + "\\dbfs\\" + listed[i].c_str());
  }
  // Past the last row the engine's error reaches the caller.
  EXPECT_EQ(DaoErrorOf([&] { p->GetNextPodmiotName(4); }), dao_error::kRecordNotCurrent);
  EXPECT_TRUE(messages_.seen.empty());
}

// Case, leading blanks and trailing blanks all count in the match: "b2", "B2 " and " B2" miss the
// row "B2", and "C3" misses " C3".
TEST_F(BrixEntitiesTest, SelectionMatchesTheStoredTextByteForByte) {
  inst_.Podmioty({{"B2", "Drugi"}, {" C3", "Trzeci"}, {"łódź", "Mała Łódź"}, {"B2", "Drugi raz"}});
  struct Case {
    const char* given;
    const char* folder;  // selected folder; "" when nothing is selected
    const char* name;
  } cases[] = {
      {"B2", "B2", "Drugi"},  // the first of two rows with the same text
      {"b2", "", ""},
      {"B2 ", "", ""},
      {" B2", "", ""},
      {"B", "", ""},
      {" C3", " C3", "Trzeci"},
      {"C3", "", ""},
      {"łódź", "łódź", "Mała Łódź"},
      {"ŁÓDŹ", "", ""},
      {"", "", ""},
  };
  // A miss returns 0 just like a hit, so only folder and name tell them apart. Each case takes a
  // new object, whose folder and name start empty, to keep an earlier hit from showing through.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    auto p = Connected();
    EXPECT_EQ(p->SetAktiPodmiotDane(c.given), 0);
    EXPECT_EQ(p->GetPodmiotFolder(), c.folder);
    EXPECT_EQ(p->GetPodmiotName(), c.name);
    EXPECT_EQ(p->GetPodmiotID(), -1);
  }
}

// The folder text is the only key for a selection. The text read at position 1 therefore selects
// the row at position 0, and the second entity's name cannot be reached this way.
TEST_F(BrixEntitiesTest, TwoRowsWithOneFolderAreBothListedAndTheFirstIsSelected) {
  inst_.Podmioty({{"WSPOLNY", "Pierwszy"}, {"WSPOLNY", "Drugi"}});
  auto p = Connected();
  EXPECT_EQ(p->GetIloscPodmiotow(&list_), 2);
  EXPECT_EQ(Texts(list_), (Strings{"WSPOLNY", "WSPOLNY"}));
  EXPECT_EQ(p->GetIloscNiePrzeniesionych(&list_), 2);
  EXPECT_EQ(p->GetNextPodmiotName(1), "WSPOLNY");
  EXPECT_EQ(p->SetAktiPodmiotDane(p->GetNextPodmiotName(1)), 0);
  EXPECT_EQ(p->GetPodmiotName(), "Pierwszy");
}

// An entity counts as transferred when its folder holds kv.tras, in either case and whether it is
// a file or a folder. An entity without a folder has no marker and stays pending, so of five rows
// B2 and C3 remain.
TEST_F(BrixEntitiesTest, TransferredEntitiesAreLeftOutOfThePendingList) {
  inst_.Podmioty({{"A1", "Przeniesiony"},
                  {"B2", "Czeka"},
                  {"Łódź", "Przeniesiony, znacznik wielkimi literami"},
                  {"Żuraw", "Znacznik jest folderem"},
                  {"C3", "Bez folderu"}});
  inst_.Marker("DBFS/A1");
  inst_.Entity("B2");
  inst_.Marker("DBFS/Łódź", "KV.TRAS");
  inst_.Entity("Żuraw/kv.tras");
  auto p = Connected();
  Fill(&list_, {"stary wpis"});
  EXPECT_EQ(p->GetIloscNiePrzeniesionych(&list_), 2);
  EXPECT_EQ(Texts(list_), (Strings{"B2", "C3"}));

  // The markers are added while p stays connected, so the next call must look at the disk again.
  // Marker() also creates the folder that C3 lacked.
  inst_.Marker("DBFS/B2");
  inst_.Marker("DBFS/C3");
  EXPECT_EQ(p->GetIloscNiePrzeniesionych(&list_), 0);
  // The table still has rows, so the list is emptied even though nothing is pending. With a table
  // of no rows it would keep its old entries.
  EXPECT_TRUE(list_.GetSize() == 0);
  EXPECT_TRUE(messages_.seen.empty());
}

// A listing empties its list only when the table has a first row. With no rows it returns 0 and
// the old entries stay, so a caller must go by the count and not by the list.
TEST_F(BrixEntitiesTest, ATableThatHasBecomeEmptyLeavesTheListsAsTheyWere) {
  inst_.Podmioty({{"A1", "Pierwszy"}, {"B2", "Drugi"}});
  auto p = Connected();
  ASSERT_EQ(p->GetIloscPodmiotow(&list_), 2);
  CArray<CString, CString> pending;
  ASSERT_EQ(p->GetIloscNiePrzeniesionych(&pending), 2);
  ASSERT_EQ(p->SetAktiPodmiotDane("B2"), 0);

  // The table is replaced under the connected object; the calls below see the new, empty one
  // because the set is opened again for each operation.
  inst_.Podmioty(std::vector<Podmiot>{});
  EXPECT_EQ(p->GetIloscPodmiotow(&list_), 0);
  EXPECT_EQ(Texts(list_), (Strings{"A1", "B2"}));
  EXPECT_EQ(p->GetIloscNiePrzeniesionych(&pending), 0);
  EXPECT_EQ(Texts(pending), (Strings{"A1", "B2"}));
  EXPECT_EQ(p->GetNextPodmiotName(0), "");
  // The result is 0 although nothing was found, and the earlier selection of B2 stays in force.
  EXPECT_EQ(p->SetAktiPodmiotDane("A1"), 0);
  EXPECT_EQ(p->GetPodmiotFolder(), "B2");
  EXPECT_EQ(p->GetPodmiotName(), "Drugi");
  EXPECT_TRUE(messages_.seen.empty());
}

// Both cases give the same answers: a count of 0 with the list untouched, an empty text for a
// position, and 0 from a selection.
TEST_F(BrixEntitiesTest, AnEntityTableThatCannotBeOpenedGivesNothingAndShowsNothing) {
  inst_.Podmioty({{"A1", "Pierwszy"}});
  struct Case {
    const char* what;
    bool connect;       // whether the source database is opened first
    bool remove_table;  // whether podmioty is gone
  } cases[] = {
      {"database never opened", false, false},
      {"no entity table", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table stays gone for the cases that follow, so a case that needs it must come before
    // this one.
    if (c.remove_table) std::remove((inst_.dbfs() + "/PODMIOTY.DBF").c_str());
    CBrixParam p;
    p.SetPath(inst_.path());
    if (c.connect) {
      // Opening the source database succeeds without the entity table; its absence shows only when
      // the set is opened.
      ASSERT_EQ(p.InitSourceDatabase(), 0);
    }
    EXPECT_EQ(p.OpenPodmiotySet(), nullptr);
    EXPECT_EQ(p.OpenPodmiotySet(), nullptr);  // a failed open left no set behind
    Fill(&list_, {"X"});
    EXPECT_EQ(p.GetIloscPodmiotow(&list_), 0);
    EXPECT_EQ(Texts(list_), Strings{"X"});
    EXPECT_EQ(p.GetIloscNiePrzeniesionych(&list_), 0);
    EXPECT_EQ(Texts(list_), Strings{"X"});
    EXPECT_EQ(p.GetNextPodmiotName(0), "");
    // Even a selection that cannot open the table makes its object current, which the check two
    // lines on proves from a null pointer.
    CTrasRecordset::m_pParam = nullptr;
    EXPECT_EQ(p.SetAktiPodmiotDane("A1"), 0);
    EXPECT_EQ(CTrasRecordset::m_pParam, &p);
    EXPECT_EQ(p.GetPodmiotFolder(), "");
  }
  EXPECT_TRUE(messages_.seen.empty());
}

TEST_F(BrixEntitiesTest, AFailureWhileScanningShowsMessage8611AndKeepsWhatWasRead) {
  // The header counts three entities; the file holds two.
  inst_.PodmiotyBytes(brix_testing::CutShort(
      brix_testing::PodmiotyTable({{"A1", "Pierwszy"}, {"B2", "Drugi"}, {"C3", "Utracony"}}), 2));
  auto p = Connected();
  Fill(&list_, {"stary wpis"});
  // The count is 0 although two entries were read and kept, so here the list holds more than the
  // result says.
  EXPECT_EQ(p->GetIloscPodmiotow(&list_), 0);
  EXPECT_EQ(Texts(list_), (Strings{"A1", "B2"}));
  ASSERT_EQ(messages_.seen.size(), 1u);
  EXPECT_EQ(messages_.seen[0].resource_id, static_cast<UINT>(IDS_BRAK_DOSTEPU));
  EXPECT_EQ(messages_.seen[0].text,
            "Brak dostępu do danych podmiotów.\nPrzeniesienie danych nie jest możliwe.");
  EXPECT_EQ(messages_.seen[0].type, static_cast<UINT>(MB_OK));
  EXPECT_EQ(messages_.seen[0].help_id, static_cast<UINT>(IDS_BRAK_DOSTEPU));

  Fill(&list_, {"stary wpis"});
  // Unlike the full listing, this one returns the number read before the failure, and it shows the
  // message a second time.
  EXPECT_EQ(p->GetIloscNiePrzeniesionych(&list_), 2);
  EXPECT_EQ(Texts(list_), (Strings{"A1", "B2"}));
  EXPECT_EQ(messages_.seen.size(), 2u);

  // Selection and position tell the failure by their result or let it pass,
  // without a message.
  EXPECT_EQ(p->SetAktiPodmiotDane("B2"), 0);
  // "B2" was matched before the scan reached the missing record. "C3" would be that record, so the
  // scan fails with -1 and the selection of B2 is kept.
  EXPECT_EQ(p->SetAktiPodmiotDane("C3"), -1);
  EXPECT_EQ(p->GetPodmiotFolder(), "B2");
  // Position 2 is within the three records the header counts, so the error is that of a cut table
  // and not that of a position past the end.
  EXPECT_EQ(DaoErrorOf([&] { p->GetNextPodmiotName(2); }), dao_error::kTableCutShort);
  EXPECT_EQ(messages_.seen.size(), 2u);
}

TEST_F(BrixEntitiesTest, AMissingFieldFailsTheOperationsThatReadIt) {
  // Without the folder field the listings fail on the first row, after the
  // list has been emptied.
  brix_testing::DbfWriter no_folder;
  no_folder.CodePageMark(brix_testing::kCp1250Mark)
      .Field(dbf_testing::CharField("PO_NAZWA", 40))
      .Record({"Bez folderu"});
  inst_.Podmioty(no_folder);
  auto p = Connected();
  Fill(&list_, {"X"});
  EXPECT_EQ(p->GetIloscPodmiotow(&list_), 0);
  EXPECT_EQ(list_.GetSize(), 0);
  Fill(&list_, {"X"});
  EXPECT_EQ(p->GetIloscNiePrzeniesionych(&list_), 0);
  EXPECT_EQ(list_.GetSize(), 0);
  // One message came from each listing. The selections below fail without one, so the number is
  // still 2 at the end.
  EXPECT_EQ(messages_.seen.size(), 2u);
  EXPECT_EQ(p->SetAktiPodmiotDane("A1"), -1);

  // Without the name field the folder is stored before the failure.
  brix_testing::DbfWriter no_name;
  no_name.CodePageMark(brix_testing::kCp1250Mark).Field(dbf_testing::CharField("PO_NAZWAK", 20)).Record({"A1"});
  inst_.Podmioty(no_name);
  EXPECT_EQ(p->SetAktiPodmiotDane("A1"), -1);
  // The folder is stored before the name is read, so after a result of -1 the object can hold a
  // new folder without its name.
  EXPECT_EQ(p->GetPodmiotFolder(), "A1");
  EXPECT_EQ(p->GetPodmiotName(), "");
  EXPECT_EQ(messages_.seen.size(), 2u);
}

// Such rows still appear in both lists, but a selection refuses them with -1 and leaves folder and
// name empty.
TEST_F(BrixEntitiesTest, FolderTextsThatLeaveTheDbfsFolderAreListedButNeverMadeCurrent) {
  // Each of these would name a folder outside dbfs, where a marker and a
  // year table wait to be found.
  const Strings escaping = {"..", "..\\INNA", "../INNA", "INNA\\..\\..", "."};
  std::vector<Podmiot> rows;
  for (const std::string& f : escaping) rows.push_back({Cell(f), "Obcy"});
  rows.push_back({"A1", "Swój"});
  inst_.Podmioty(rows);
  // These three markers lie where the texts lead from DBFS: ".." and "INNA\..\.." reach the
  // installation folder, "." is DBFS itself, and the other two reach INNA. If the texts were
  // followed, the five rows would drop out of the pending list; the expected count of 6 shows they
  // are not.
  inst_.Marker("");
  inst_.Marker("DBFS");
  inst_.Marker("INNA");
  brix_testing::DbfWriter lata = brix_testing::LataTable({{"2001"}});
  lata.WriteTo(inst_.dir().Sub("INNA"), "LATA", dbf_testing::NameCase::kUpper);

  auto p = Connected();
  Strings all = escaping;
  all.push_back("A1");
  EXPECT_EQ(p->GetIloscPodmiotow(&list_), 6);
  EXPECT_EQ(Texts(list_), all);
  EXPECT_EQ(p->GetIloscNiePrzeniesionych(&list_), 6);
  EXPECT_EQ(Texts(list_), all);
  for (const std::string& f : escaping) {
    SCOPED_TRACE(f);
    EXPECT_EQ(p->SetAktiPodmiotDane(f.c_str()), -1);
    EXPECT_EQ(p->GetPodmiotFolder(), "");
    EXPECT_EQ(p->GetPodmiotName(), "");
  }
  EXPECT_EQ(p->SetAktiPodmiotDane("A1"), 0);
  EXPECT_EQ(p->GetPodmiotName(), "Swój");
  EXPECT_TRUE(messages_.seen.empty());
}

// An empty folder text is a valid key when a row has it, while "." is refused although it would
// lead to the same folder.
TEST_F(BrixEntitiesTest, TheEmptyFolderTextNamesTheDbfsFolderItself) {
  inst_.Podmioty({{Cell(), "Główna"}, {"A1", "Swój"}});
  inst_.Lata("", {{"2001"}});
  auto p = Connected();
  EXPECT_EQ(p->GetIloscPodmiotow(&list_), 2);
  EXPECT_EQ(Texts(list_), (Strings{"", "A1"}));
  EXPECT_EQ(p->GetNextPodmiotName(0), "");
  // Its marker is looked for in dbfs, like any entity's in its folder.
  EXPECT_EQ(p->GetIloscNiePrzeniesionych(&list_), 2);
  inst_.Marker("DBFS");
  EXPECT_EQ(p->GetIloscNiePrzeniesionych(&list_), 1);
  EXPECT_EQ(Texts(list_), (Strings{"A1"}));

  // Selected, it is made current, and its periods are read from dbfs.
  ASSERT_EQ(p->SetAktiPodmiotDane("A1"), 0);
  ASSERT_EQ(p->SetAktiPodmiotDane(""), 0);
  EXPECT_EQ(p->GetPodmiotFolder(), "");
  EXPECT_EQ(p->GetPodmiotName(), "Główna");
  EXPECT_EQ(p->GetPodmiotPath(), p->GetDbfsPath() + "\\");
  CArray<_tagROKINFO, _tagROKINFO> okresy;
  EXPECT_EQ(p->LadujOkresy(okresy), 0);
  ASSERT_EQ(okresy.GetSize(), 1);
  EXPECT_STREQ(okresy[0].szRok, "2001");
  EXPECT_TRUE(messages_.seen.empty());
}

}  // namespace
