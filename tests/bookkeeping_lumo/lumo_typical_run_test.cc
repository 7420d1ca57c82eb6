// A host's whole run over a source-1 installation on a mapped drive: create
// and configure the object, open the database, list the entities not yet
// transferred, make one current, load its periods, read one of its tables
// with a recordset of its own, destroy the object.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/bookkeeping_lumo/lumo_fixture.h"
#include "tests/support/scoped_drive.h"

namespace lumo_testing {
namespace {

using dbf_testing::ScopedDrive;

TEST(LumoTypicalRun, FromSetPathToDestruction) {
  PolishLocale locale;
  Installation inst("KSIEGA");
  inst.WritePodmioty({{1, "Zakład Ślusarski Łódź"}, {2, "Żółć Sp. z o.o."}, {3, "Trzecia"}});
  inst.Mark("FIRM0001");  // already transferred
  inst.WriteMiesiace("FIRM0002", {{98, 12, true}, {99, 2, true}, {99, 1, false}, {0, 1, false}, {0, 2, true}});
  DbfWriter dok;
  dok.CodePageMark(kMark852)
      .Field(dbf_testing::CharField("OPIS", 30))
      .Field(dbf_testing::NumField("KWOTA", 10, 2))
      .Record({"Faktura za śruby", 1234.5});
  dok.WriteTo(inst.EntityFolder("FIRM0002"), "DOK99", NameCase::kUpper);
  ScopedDrive drive('K', inst.temp());
  MessageRecorder messages;

  // 1. Create and configure.
  auto* param = new CLumoParam;
  param->SetPath("K:\\KSIEGA");
  param->SetAktiYear("1999");
  param->m_nFiltrRoku = 1;
  param->m_nRokOd = 1999;

  // 2. The database on K:\KSIEGA\dbfs.
  ASSERT_EQ(param->InitSourceDatabase(), 0);

  // 3. The entities not transferred yet; the object is now current.
  CArray<CString, CString> folders;
  EXPECT_EQ(param->GetIloscNiePrzeniesionych(&folders), 2);
  EXPECT_EQ(Texts(folders), (std::vector<std::string>{"firm0002", "firm0003"}));
  EXPECT_EQ(CTrasRecordset::m_pParam, param);

  // 4. The host picks the first one.
  ASSERT_EQ(param->SetAktiPodmiotDane(folders[0]), 0);
  EXPECT_EQ(param->GetPodmiotID(), 2);
  EXPECT_EQ(param->GetPodmiotFolder(), "firm0002");
  EXPECT_EQ(param->GetPodmiotName(), "Żółć Sp. z o.o.");
  EXPECT_EQ(param->GetPodmiotPath(), "K:\\KSIEGA\\dbfs\\firm0002");

  // 5. Its periods from 1999 on: 2000 before 1999, each its first month.
  CArray<_tagROKINFO, _tagROKINFO> okresy;
  ASSERT_EQ(param->LadujOkresy(okresy), 0);
  ASSERT_EQ(okresy.GetSize(), 2);
  EXPECT_STREQ(okresy[0].szNazwa, "2000, styczeń");
  EXPECT_FALSE(okresy[0].bBlokada);
  EXPECT_STREQ(okresy[1].szNazwa, "1999, styczeń");
  EXPECT_STREQ(okresy[1].szRok, "1999");
  EXPECT_STREQ(okresy[1].szMiesiac, "1");
  EXPECT_FALSE(okresy[1].bBlokada);

  // 6. The host reads a table of the year from the entity's folder.
  {
    CTrasRecordset dokumenty;
    dokumenty.OpenPodmiotRecordset("dok", true);
    ASSERT_FALSE(dokumenty.IsEOF());
    EXPECT_EQ(dokumenty.GetCString("OPIS"), "Faktura za śruby");
    EXPECT_EQ(dokumenty.GetCurrency("KWOTA").Format(), "1234.5");
  }

  // 7. Destruction: the entity set, then the database; no source is current.
  delete param;
  EXPECT_EQ(CTrasRecordset::m_pParam, nullptr);
  EXPECT_TRUE(messages.seen.empty());
}

}  // namespace
}  // namespace lumo_testing
