// The data-set choice of source 3 through its dialog, driven by the
// scripted presenter on an installation whose "users" table names folders
// in every form it meets: mixed case, with one or two trailing separators,
// empty, missing, refused, on a mapped and an unmapped drive, outside the
// installation, and the default folder itself; each row that becomes no
// data set is told with its reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/afx/resources.h"
#include "platform/afx/scripted_presenter.h"
#include "res/resource.h"
#include "tests/sales/fenn_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scoped_drive.h"
#include "tests/support/string_lists.h"

namespace {

using dbf_testing::Texts;
using fenn_testing::FennProbe;
using fenn_testing::kCaption;
using fenn_testing::kNoChoice;
using Script = afx::ScriptedPresenter;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

constexpr const char* kOldName = "stara nazwa";

class DataSetDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    inst_.DataSet("FENN/DANE1", "Alfa Sp. z o.o.");
    inst_.DataSet("FENN/DANE2", "Beta S.A.");
    inst_.DataSet("FENN/DANE3", "Gamma i Synowie");
    inst_.DataSet("FENN/ZL]Y", "Zły folder");
    inst_.DataSet("C_DRIVE/FENN/DANE4", "Delta Łódź");
    inst_.OwnerWithoutRows("FENN/BEZ_NAZWY");
    inst_.Folder("FENN/PUSTY");
    inst_.Users({
        "{root}/Fenn/Dane2/",      // named before dane1: the box sorts
        "{root}/FENN/Dane1",
        "{root}/fenn/DANE1\\",     // the same folder again
        "{root}/fenn/dane3\\\\",   // two separators: one stays
        "{root}/fenn/dane3",
        "",
        "{root}/fenn/brak",        // missing
        "{root}/DBFS",             // the default folder, which seeds the list
        "{root}/fenn/pusty",       // no "owner" table
        "{root}/fenn/zl]y",        // a text that cannot go into a statement
        "{root}/fenn/dane1;pwd=x", // an option smuggled into the connect text
        "Q:\\DANE",                // an unmapped drive
        "C:\\FENN\\DANE4\\",       // a mapped drive
        "{root}/fenn/bez_nazwy",   // opens, but its company cannot be read
        "{root}/fenn/da\tne",      // a control character
        "I:\\ELSEWHERE",            // outside the installation folder
    });
    fenn_testing::Connect(param_, inst_);
    param_.m_strPodmiotName = kOldName;
  }

  std::string L(const std::string& text) const { return inst_.Fill(text); }

  // The candidates of a first call on a new object.
  std::vector<std::string> FirstCandidates() const {
    return {L("{lower}\\dbfs"),   L("{lower}/fenn/dane2"), L("{lower}/fenn/dane1"), L("{lower}/fenn/dane3\\"),
            L("{lower}/fenn/dane3"), "c:\\fenn\\dane4",      L("{lower}/fenn/bez_nazwy")};
  }

  static std::vector<std::string> Entries(const afx::DialogView& view) {
    const afx::ControlView* list = view.Find(IDC_ZESTAWY);
    return list != nullptr ? Texts(list->entries) : std::vector<std::string>{};
  }

  void ExpectDataSet(const std::string& folder, const std::string& name) {
    EXPECT_EQ(param_.m_bZestawDanych, 1);
    EXPECT_EQ(param_.m_strZestawDanych, folder.c_str());
    EXPECT_EQ(param_.GetDbfsPath(), folder.c_str());
    EXPECT_EQ(param_.GetPodmiotPath(), folder.c_str());
    EXPECT_EQ(param_.GetArchiwPath(), (folder + "\\archiw").c_str());
    EXPECT_EQ(param_.GetPodmiotName(), name.c_str());
    EXPECT_EQ(CTrasRecordset::m_pParam, &param_);
  }

  fenn_testing::Installation inst_;
  dbf_testing::ScopedDrive drive_{'C', inst_.host_root() + "/C_DRIVE"};
  dbf_testing::MessageRecorder messages_;
  FennProbe param_;
};

TEST_F(DataSetDialogTest, EveryRowThatBecomesNoDataSetIsToldWhy) {
  Script script({Script::SelectText(IDC_ZESTAWY, L("{lower}/fenn/dane2")), Script::Press(IDOK)});
  afx::ScopedDialogPresenter scoped(&script);
  EXPECT_EQ(param_.SetAktiPodmiotDane(""), 0);
  struct Row {
    int row;
    CFennPassedOver::Reason reason;
    int same_as_row;
  };
  const std::vector<Row> expected = {
      {3, CFennPassedOver::kDuplicate, 2},           {7, CFennPassedOver::kNoFolder, 0},
      {9, CFennPassedOver::kNoOwner, 0},             {10, CFennPassedOver::kUnusableCharacter, 0},
      {11, CFennPassedOver::kUnusableCharacter, 0},  {12, CFennPassedOver::kUnmappedDrive, 0},
      {15, CFennPassedOver::kControlCharacter, 0},   {16, CFennPassedOver::kOutside, 0},
  };
  const std::vector<CFennPassedOver>& passed = param_.GetPassedOver();
  ASSERT_EQ(passed.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(passed[i].m_nRow, expected[i].row) << i;
    EXPECT_EQ(passed[i].m_nReason, expected[i].reason) << passed[i].m_nRow;
    EXPECT_EQ(passed[i].m_nSameAsRow, expected[i].same_as_row) << passed[i].m_nRow;
  }
  EXPECT_EQ(passed[1].m_strStored, L("{root}/fenn/brak").c_str());
  EXPECT_EQ(passed[1].m_strFolder, L("{lower}/fenn/brak").c_str());
  EXPECT_NE(passed[1].m_strDetail.str().find("no such folder"), std::string::npos) << passed[1].m_strDetail.str();
  // The library itself says nothing of them.
  EXPECT_TRUE(messages_.seen.empty());
}

TEST_F(DataSetDialogTest, ChoiceAnswersEveryFolderQuestion) {
  Script script({Script::SelectText(IDC_ZESTAWY, L("{lower}/fenn/dane2")), Script::Press(IDOK)});
  afx::ScopedDialogPresenter scoped(&script);
  EXPECT_EQ(param_.SetAktiPodmiotDane("ignored"), 0);
  ASSERT_EQ(script.runs(), 1);
  EXPECT_EQ(script.failed_steps(), 0);

  const afx::DialogView& view = script.views().at(0);
  EXPECT_EQ(view.caption, kCaption);
  std::vector<int> ids;
  for (const afx::ControlView& c : view.controls) ids.push_back(c.id);
  EXPECT_THAT(ids, ElementsAre(IDC_ZESTAWY, IDOK, IDCANCEL, ID_HELP));
  std::vector<std::string> entries = Entries(view);
  EXPECT_THAT(entries, UnorderedElementsAreArray(FirstCandidates()));
  auto at = [&](const std::string& e) { return std::find(entries.begin(), entries.end(), e) - entries.begin(); };
  EXPECT_LT(at(L("{lower}/fenn/dane1")), at(L("{lower}/fenn/dane2")));
  EXPECT_EQ(view.Find(IDC_ZESTAWY)->selection, -1);

  ExpectDataSet(L("{lower}/fenn/dane2"), "Beta S.A.");
  EXPECT_TRUE(messages_.seen.empty());
}

TEST_F(DataSetDialogTest, OkWithoutChoiceShowsTheMessageEachTimeAndKeepsTheDialogOpen) {
  Script script({Script::Press(IDOK), Script::Enter(), Script::SelectText(IDC_ZESTAWY, "c:\\fenn\\dane4"),
                 Script::Enter()});
  afx::ScopedDialogPresenter scoped(&script);
  EXPECT_EQ(param_.SetAktiPodmiotDane(""), 0);
  ASSERT_EQ(messages_.seen.size(), 2u);
  for (const afx::MessageBoxRequest& r : messages_.seen) {
    EXPECT_EQ(r.text, kNoChoice);
    EXPECT_EQ(r.type, MB_OK);
    EXPECT_EQ(r.help_id, 0u);
    EXPECT_EQ(r.resource_id, 0u);
  }
  // The company comes from the data set on the mapped drive.
  ExpectDataSet("c:\\fenn\\dane4", "Delta Łódź");
}

struct CancelCase {
  const char* name;
  Script::Step cancel;
};

class DataSetCancelTest : public DataSetDialogTest, public ::testing::WithParamInterface<int> {
 public:
  static std::vector<CancelCase> Cases() {
    return {{"cancel_button", Script::Press(IDCANCEL)}, {"escape", Script::Escape()}, {"close_box", Script::CloseBox()}};
  }
};

TEST_P(DataSetCancelTest, CancelAfterSelectingLeavesTheModeAndNoFolder) {
  const CancelCase c = Cases()[static_cast<std::size_t>(GetParam())];
  Script script({Script::SelectText(IDC_ZESTAWY, L("{lower}/fenn/dane1")), c.cancel});
  afx::ScopedDialogPresenter scoped(&script);
  EXPECT_EQ(param_.SetAktiPodmiotDane(""), -1);
  EXPECT_EQ(script.failed_steps(), 0);
  EXPECT_EQ(param_.m_bZestawDanych, 1);
  EXPECT_EQ(param_.m_strZestawDanych, "");
  EXPECT_EQ(param_.GetDbfsPath(), "");
  EXPECT_EQ(param_.GetPodmiotName(), kOldName);
  EXPECT_EQ(CTrasRecordset::m_pParam, &param_);
}

INSTANTIATE_TEST_SUITE_P(Ways, DataSetCancelTest, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return std::string(DataSetCancelTest::Cases()[static_cast<std::size_t>(param_info.param)].name);
                         });

TEST_F(DataSetDialogTest, WithoutPresenterTheDialogCannotBeShown) {
  afx::ScopedDialogPresenter none(nullptr);
  EXPECT_EQ(param_.SetAktiPodmiotDane(""), -1);
  EXPECT_EQ(param_.m_bZestawDanych, 1);
  EXPECT_EQ(param_.m_strZestawDanych, "");
  EXPECT_EQ(param_.GetPodmiotName(), kOldName);
}

// After a cancel the folder is empty, so the next call seeds the list with
// the empty text; it can be chosen, but no company is found there.
TEST_F(DataSetDialogTest, AfterCancelTheEmptyFolderIsOffered) {
  Script script({Script::Escape(), Script::SelectText(IDC_ZESTAWY, ""), Script::Press(IDOK),
                 Script::SelectText(IDC_ZESTAWY, L("{lower}/fenn/dane1")), Script::Press(IDOK)});
  afx::ScopedDialogPresenter scoped(&script);
  EXPECT_EQ(param_.SetAktiPodmiotDane(""), -1);
  EXPECT_EQ(param_.SetAktiPodmiotDane(""), -1);
  EXPECT_EQ(param_.m_strZestawDanych, "");
  EXPECT_EQ(param_.GetPodmiotName(), kOldName);
  EXPECT_EQ(param_.SetAktiPodmiotDane(""), 0);
  EXPECT_EQ(script.failed_steps(), 0);
  ASSERT_EQ(script.runs(), 3);

  std::vector<std::string> second = FirstCandidates();
  second[0] = "";                          // the seed: the empty folder
  second.push_back(L("{lower}/dbfs"));     // the default folder, now only as "users" names it
  EXPECT_THAT(Entries(script.views().at(1)), UnorderedElementsAreArray(second));
  ExpectDataSet(L("{lower}/fenn/dane1"), "Alfa Sp. z o.o.");
}

TEST_F(DataSetDialogTest, SecondCallSeedsTheListWithTheChosenFolder) {
  Script script({Script::SelectText(IDC_ZESTAWY, L("{lower}/fenn/dane2")), Script::Press(IDOK), Script::Escape()});
  afx::ScopedDialogPresenter scoped(&script);
  ASSERT_EQ(param_.SetAktiPodmiotDane(""), 0);
  EXPECT_EQ(param_.SetAktiPodmiotDane(""), -1);
  ASSERT_EQ(script.views().size(), 3u);
  std::vector<std::string> second = FirstCandidates();
  second[0] = L("{lower}/dbfs");  // named by "users"; the chosen folder is the seed and stands once
  EXPECT_THAT(Entries(script.views()[2]), UnorderedElementsAreArray(second));
  // The cancel keeps the earlier choice.
  ExpectDataSet(L("{lower}/fenn/dane2"), "Beta S.A.");
}

TEST_F(DataSetDialogTest, ChosenDataSetWithoutCompanyFails) {
  Script script({Script::SelectText(IDC_ZESTAWY, L("{lower}/fenn/bez_nazwy")), Script::Press(IDOK)});
  afx::ScopedDialogPresenter scoped(&script);
  EXPECT_EQ(param_.SetAktiPodmiotDane(""), -1);
  EXPECT_EQ(param_.m_bZestawDanych, 1);
  EXPECT_EQ(param_.m_strZestawDanych, L("{lower}/fenn/bez_nazwy").c_str());
  EXPECT_EQ(param_.GetPodmiotName(), kOldName);
}

}  // namespace
