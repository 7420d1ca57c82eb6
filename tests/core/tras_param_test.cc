/*
 * Checks how a data source object connects to an installation folder and how recordsets depend on
 * it. The tests follow one order: SetPath, then InitSourceDatabase, then SetAktiPodmiotDane, after
 * which CTrasRecordset opens tables through the static pointer m_pParam. That pointer and the
 * document type map are shared by the whole process, so the tests about them set up or empty that
 * state first. The last test checks the texts and the dialog layout that are registered without a
 * call from the test.
 */
#include "core/tras_param.h"

#include <gtest/gtest.h>

#include "core/tras_recordset.h"
#include "platform/afx/resources.h"
#include "platform/dao/dao_database.h"
#include "res/resource.h"
#include "tests/core/core_fixture.h"
#include "tests/support/dao_error.h"
#include "tests/support/message_recorder.h"

namespace {

using core_testing::Installation;
using core_testing::TestParam;
using dbf_testing::DaoErrorOf;
using dbf_testing::MessageRecorder;

TEST(TrasParamTest, ANewObjectHasNoSettingsEntityOrDatabase) {
  TestParam p;
  EXPECT_EQ(p.GetPath(), "");
  EXPECT_EQ(p.GetPassword(), "");
  EXPECT_EQ(p.GetPodmiotName(), "");
  EXPECT_EQ(p.GetPodmiotFolder(), "");
  EXPECT_EQ(p.GetPodmiotID(), -1);
  EXPECT_EQ(p.GetSourceDatabase(), nullptr);
  // The password holds a semicolon, which separates the parts of a connect text, and a Polish
  // letter. It must come back unchanged.
  p.SetPassword("tajne;hasło");
  EXPECT_EQ(p.GetPassword(), "tajne;hasło");
}

TEST(TrasParamTest, AFolderThatCannotBeOpenedShowsMessage8610Once) {
  MessageRecorder messages;
  TestParam p;
  p.SetPath("/nie/ma/takiej/instalacji");
  EXPECT_EQ(p.InitSourceDatabase(), -1);
  ASSERT_EQ(messages.seen.size(), 1u);
  EXPECT_EQ(messages.seen[0].resource_id, static_cast<UINT>(IDS_ZLA_SCIEZKA));
  EXPECT_EQ(messages.seen[0].text, "Podana ścieżka nie jest poprawna.");
  EXPECT_EQ(messages.seen[0].type, MB_OK);
  // A failed connect still leaves a database object behind, so a non-null pointer does not mean
  // connected. IsOpen is what tells.
  ASSERT_NE(p.GetSourceDatabase(), nullptr);
  EXPECT_FALSE(p.GetSourceDatabase()->IsOpen());

  // A folder text that could change the connect text is refused the same way.
  p.SetPath("/tmp;DATABASE=/etc");
  EXPECT_EQ(p.InitSourceDatabase(), -1);
  // The recorder keeps adding up: one message for each of the two failed connects.
  EXPECT_EQ(messages.seen.size(), 2u);
}

TEST(TrasParamTest, ReconnectingKeepsTheDatabaseObject) {
  MessageRecorder messages;
  Installation inst;
  TestParam p;
  p.SetPath(inst.path());
  ASSERT_EQ(p.InitSourceDatabase(), 0);
  // The address is kept to show below that a second connect reopens this same object, so pointers
  // taken earlier stay valid.
  CDaoDatabase* first = p.GetSourceDatabase();
  EXPECT_TRUE(first->IsOpen());
  EXPECT_EQ(first->GetConnect(), "FOXPRO 2.6; DATABASE=" + inst.path() + "\\dbfs");

  p.SetPath("/elsewhere");  // no effect until the next connect
  EXPECT_TRUE(first->IsOpen());
  EXPECT_EQ(first->GetName(), inst.path() + "\\dbfs");
  p.SetPath(inst.path());
  ASSERT_EQ(p.InitSourceDatabase(), 0);
  EXPECT_EQ(p.GetSourceDatabase(), first);
  EXPECT_TRUE(messages.seen.empty());
}

TEST(TrasParamTest, DestroyingTheCurrentSourceClearsTheCurrentPointer) {
  Installation inst;
  // Allocated by hand so that the test chooses the moment of destruction. After the delete, p must
  // not be followed.
  auto* p = new TestParam;
  p->SetPath(inst.path());
  ASSERT_EQ(p->InitSourceDatabase(), 0);
  p->SetAktiPodmiotDane("firm0001");
  EXPECT_EQ(CTrasRecordset::m_pParam, p);
  delete p;
  EXPECT_EQ(CTrasRecordset::m_pParam, nullptr);

  // With no current source an open says so instead of touching freed memory.
  CTrasRecordset rs;
  EXPECT_EQ(DaoErrorOf([&] { rs.OpenCommonPodmiotRecordset("podmioty"); }), dao_error::kObjectInvalid);
  EXPECT_FALSE(rs.IsOpen());

  // Destroying another object leaves the pointer alone.
  TestParam current, other;
  // The pointer is static, so setting it through a temporary recordset outlasts that recordset.
  CTrasRecordset().SetParam(&current);
  { TestParam gone; }
  EXPECT_EQ(CTrasRecordset::m_pParam, &current);
  // A current source without a database is refused too.
  EXPECT_EQ(DaoErrorOf([&] { rs.OpenCommonPodmiotRecordset("podmioty"); }), dao_error::kObjectInvalid);
}

TEST(TrasParamTest, ARecordsetWhoseSourceWasDestroyedSaysSoOnReopening) {
  Installation first_inst, second_inst;
  CTrasRecordset rs;  // takes the source database at its first open
  {
    // The inner block ends the life of this source, and of its database, while rs lives on.
    TestParam first;
    first.SetPath(first_inst.path());
    ASSERT_EQ(first.InitSourceDatabase(), 0);
    first.SetAktiPodmiotDane("FIRM0001");
    rs.OpenCommonPodmiotRecordset("podmioty");
    rs.Close();
  }
  TestParam second;
  // A second, connected source is made current, so the error below cannot come from a missing
  // current source. It comes from the database rs took at its first open.
  second.SetPath(second_inst.path());
  ASSERT_EQ(second.InitSourceDatabase(), 0);
  second.SetAktiPodmiotDane("FIRM0001");
  // The database it took is gone with its source: an error, not a read of freed memory.
  EXPECT_EQ(DaoErrorOf([&] { rs.OpenCommonPodmiotRecordset("podmioty"); }), dao_error::kObjectInvalid);
  EXPECT_FALSE(rs.IsOpen());
}

TEST(TrasParamTest, DocumentTypesMapToTheTargetCodes) {
  TestParam p;
  // Emptied so that the lookup on the next line has to fill the map itself.
  CTrasParam::m_mapTypDok.RemoveAll();
  EXPECT_EQ(p.GetF4TypDok2KV(11), 5);
  EXPECT_EQ(CTrasParam::m_mapTypDok.GetCount(), 21);
  // Pairs of source type and target code. The targets run from 1 to 21 without a gap while the
  // sources jump, as from 14 to 22, whose codes are 8 and 9.
  const int expected[][2] = {{1, 1},   {2, 2},   {3, 3},   {4, 4},   {11, 5},  {12, 6},  {13, 7},
                             {14, 8},  {22, 9},  {23, 10}, {24, 11}, {25, 12}, {26, 13}, {27, 14},
                             {41, 15}, {42, 16}, {51, 17}, {52, 18}, {53, 19}, {54, 20}, {56, 21}};
  for (const auto& pair : expected) EXPECT_EQ(p.GetF4TypDok2KV(static_cast<BYTE>(pair[0])), pair[1]);
  // Zero means that a type has no code, and no real code is zero. The values tried lie beside or
  // between the runs of known types, with both ends of the BYTE range.
  for (int absent : {0, 5, 10, 15, 21, 28, 40, 43, 50, 55, 57, 255}) {
    EXPECT_EQ(p.GetF4TypDok2KV(static_cast<BYTE>(absent)), 0) << absent;
  }
  // Filling a filled map again must not add entries.
  CTrasParam::InitTypDokMap();
  CTrasParam::InitTypDokMap();
  EXPECT_EQ(CTrasParam::m_mapTypDok.GetCount(), 21);
}

TEST(TrasParamTest, TheLibraryRegistersItsResourcesAtLoad) {
  CString text;
  ASSERT_TRUE(AfxLoadString(IDS_BRAK_DOSTEPU, text));
  EXPECT_EQ(text, "Brak dostępu do danych podmiotów.\nPrzeniesienie danych nie jest możliwe.");
  const afx::DialogTemplate* dialog = afx::FindDialog(IDD_WYBOR_ZESTAWU);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->style, 0x80C800C0u);
  EXPECT_EQ(dialog->caption, "Wybierz ścieżkę do zestawów danych");
  // Stops the test here on a wrong count, because the loop below indexes four controls.
  ASSERT_EQ(dialog->controls.size(), 4u);
  const DWORD styles[] = {0x50A10103u, 0x50010001u, 0x50010000u, 0x50010000u};
  const int ids[] = {IDC_ZESTAWY, IDOK, IDCANCEL, 57670};
  // Styles and ids are compared by position, so a change in the order of the controls fails too.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(dialog->controls[i].style, styles[i]) << i;
    EXPECT_EQ(dialog->controls[i].id, ids[i]) << i;
  }
  EXPECT_EQ(dialog->controls[2].text, "Anuluj");
}

}  // namespace
