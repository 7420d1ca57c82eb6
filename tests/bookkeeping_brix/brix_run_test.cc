// A host's whole run over a source-2 installation, from SetPath to the
// destruction of the parameters object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookkeeping/brix_param.h"
#include "core/tras_recordset.h"
#include "platform/dao/dao_database.h"
#include "tests/bookkeeping_brix/brix_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/string_lists.h"

namespace {

using brix_testing::Cell;
using brix_testing::Installation;
using dbf_testing::MessageRecorder;
using dbf_testing::Texts;
using Strings = std::vector<std::string>;

// The order matters: path, year and filter are set before the database is opened, an entity is
// selected before its periods are loaded, and the recordset is closed before the object is
// deleted.
TEST(BrixRunTest, AHostListsSelectsLoadsReadsAndDestroys) {
  MessageRecorder messages;
  Installation inst;
  inst.Podmioty({{"KSIEGI", "Księgowość Sp. z o.o."}, {"Źródło", "Źródło S.A."}, {"STARE", "Przeniesione"}});
  inst.Marker("DBFS/STARE");
  inst.Lata("Źródło", {{"1999", Cell::Date(1999, 1, 1), Cell::Date(1999, 12, 31), 1, true},
                       {"2000", Cell::Date(2000, 1, 1), Cell::Date(2000, 12, 31), 2, true},
                       {"2001", Cell::Date(2001, 4, 1), Cell::Date(2002, 3, 31), 1, false}});
  brix_testing::DbfWriter dok;
  dok.CodePageMark(brix_testing::kCp1250Mark)
      .Field(dbf_testing::CharField("OPIS", 20))
      .Field(dbf_testing::NumField("KWOTA", 10, 2))
      .Record({"Faktura źródłowa", 123.45});
  dok.WriteTo(inst.Entity("Źródło"), "DOK01", dbf_testing::NameCase::kUpper);

  auto* p = new CBrixParam;
  p->SetPath(inst.path());
  p->SetAktiYear("2001");
  // With the limit of 2000 the row of 1999 is left out, so two of the three years are loaded.
  p->m_nFiltrRoku = 1;
  p->m_nRokOd = 2000;
  ASSERT_EQ(p->InitSourceDatabase(), 0);

  CArray<CString, CString> pending;
  ASSERT_EQ(p->GetIloscNiePrzeniesionych(&pending), 2);
  EXPECT_EQ(Texts(pending), (Strings{"KSIEGI", "Źródło"}));

  // The text goes from the pending list straight into the selection, as stored.
  ASSERT_EQ(p->SetAktiPodmiotDane(pending[1]), 0);
  EXPECT_EQ(CTrasRecordset::m_pParam, p);
  EXPECT_EQ(p->GetPodmiotName(), "Źródło S.A.");
  EXPECT_EQ(p->GetPodmiotID(), -1);

  CArray<_tagROKINFO, _tagROKINFO> okresy;
  ASSERT_EQ(p->LadujOkresy(okresy), 0);
  ASSERT_EQ(okresy.GetSize(), 2);
  EXPECT_STREQ(okresy[0].szRok, "2000");
  EXPECT_EQ(okresy[0].byWariant, 2);
  EXPECT_STREQ(okresy[1].szRok, "2001");
  EXPECT_EQ(okresy[1].dtOd, COleDateTime(2001, 4, 1, 0, 0, 0));
  EXPECT_EQ(okresy[1].dtDo, COleDateTime(2002, 3, 31, 0, 0, 0));
  EXPECT_FALSE(okresy[1].bBOZatw);

  {
    // The host reads a table of the entity's year with a recordset of its own.
    CTrasRecordset rs;
    // The file is DOK01 while the name given is "dok": the 01 matches the last two digits of the
    // year 2001 set above. The folder is that of the selected entity, found through the current
    // parameters object.
    rs.OpenPodmiotRecordset("dok", true);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetCString("opis"), "Faktura źródłowa");
    EXPECT_EQ(rs.GetDouble("kwota"), 123.45);
    rs.Close();
  }

  // Deleting the current object clears the shared pointer, so a later recordset does not find a
  // destroyed one. The plain pointer lets the test check this after the deletion.
  delete p;
  EXPECT_EQ(CTrasRecordset::m_pParam, nullptr);
  EXPECT_TRUE(messages.seen.empty());
}

}  // namespace
