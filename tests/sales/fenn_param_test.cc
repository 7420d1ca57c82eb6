#include "sales/fenn_param.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "core/tras_recordset.h"
#include "core/rok_info.h"
#include "platform/afx/exception.h"
#include "platform/afx/file_system.h"
#include "platform/afx/scripted_presenter.h"
#include "tests/sales/fenn_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

using fenn_testing::FennProbe;
using fenn_testing::Installation;
using fenn_testing::kDefaultCompany;

constexpr const char* kOldName = "stara nazwa";

TEST(FennParamTest, PathsFollowTheMode) {
  FennProbe param;
  param.SetPath("C:\\Sprzedaz");
  param.SetAktiYear("2024");
  EXPECT_EQ(param.m_bZestawDanych, 0);
  EXPECT_EQ(param.GetDbfsPath(), "C:\\Sprzedaz\\dbfs");
  EXPECT_EQ(param.GetPodmiotPath(), "C:\\Sprzedaz\\dbfs");
  EXPECT_EQ(param.GetArchiwPath(), "C:\\Sprzedaz\\dbfs\\archiw");
  EXPECT_EQ(param.GetAktYear(), "");
  EXPECT_EQ(param.GetPodmiotID(), -1);

  param.m_bZestawDanych = 1;
  EXPECT_EQ(param.GetDbfsPath(), "");  // no choice made yet
  param.m_strZestawDanych = "d:\\dane\\firma";
  EXPECT_EQ(param.GetDbfsPath(), "d:\\dane\\firma");
  EXPECT_EQ(param.GetPodmiotPath(), "d:\\dane\\firma");
  EXPECT_EQ(param.GetArchiwPath(), "d:\\dane\\firma\\archiw");
  EXPECT_EQ(param.GetAktYear(), "");
}

TEST(FennParamTest, LadujOkresyLeavesNoPeriods) {
  FennProbe param;
  CArray<_tagROKINFO, _tagROKINFO> okresy;
  okresy.SetSize(3);
  EXPECT_EQ(param.LadujOkresy(okresy), 0);
  EXPECT_EQ(okresy.GetSize(), 0);
  EXPECT_EQ(okresy.GetData(), nullptr);
  EXPECT_EQ(param.LadujOkresy(okresy), 0);
}

// Installations that offer one candidate at most: no dialog is shown.
struct SingleCase {
  const char* name;
  bool users_table;
  std::vector<std::string> users;
  bool default_company;  // whether the default folder's "owner" has a row
  int result;
  int mode;
  const char* folder;  // m_strZestawDanych afterwards ({lower}: the installation folder in lower case)
  const char* company;
};

const SingleCase kSingleCases[] = {
    {"empty_users", true, {}, true, 0, 0, "", kDefaultCompany},
    {"only_empty_rows", true, {"", ""}, true, 0, 0, "", kDefaultCompany},
    {"default_folder_named", true, {"{root}/DBFS/"}, true, 0, 1, "{lower}\\dbfs", kDefaultCompany},
    {"default_folder_named_with_backslashes", true, {"{root}\\Dbfs\\"}, true, 0, 1, "{lower}\\dbfs", kDefaultCompany},
    {"no_row_opens", true, {"{root}/fenn/brak", "Q:\\DANE", "{root}/pusty", "{root}/zl;y"}, true, 0, 0, "",
     kDefaultCompany},
    {"no_row_opens_and_no_default_company", true, {"{root}/fenn/brak"}, false, -1, 0, "", kOldName},
    {"default_folder_named_without_company", true, {"{root}/dbfs"}, false, -1, 1, "{lower}\\dbfs", kOldName},
    {"no_users_table", false, {}, true, -1, 0, "", kOldName},
};

void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }

class FennSingleTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(FennSingleTest, NoDialogAndTheDefaultFolderDecides) {
  const SingleCase& c = GetParam();
  Installation inst;
  inst.Folder("PUSTY");
  inst.DataSet("ZL;Y", "Zły folder");
  if (!c.default_company) inst.OwnerWithoutRows("DBFS");
  if (c.users_table) inst.Users(c.users);
  afx::ScriptedPresenter script({afx::ScriptedPresenter::Escape()});
  afx::ScopedDialogPresenter scoped(&script);
  dbf_testing::MessageRecorder messages;
  FennProbe param;
  fenn_testing::Connect(param, inst);
  param.m_strPodmiotName = kOldName;

  EXPECT_EQ(param.SetAktiPodmiotDane("ignored"), c.result);
  EXPECT_EQ(script.runs(), 0);
  EXPECT_TRUE(messages.seen.empty());
  EXPECT_EQ(param.m_bZestawDanych, c.mode);
  EXPECT_EQ(param.m_strZestawDanych, inst.Fill(c.folder).c_str());
  EXPECT_EQ(param.GetDbfsPath(), c.mode == 0 ? (inst.root() + "\\dbfs").c_str() : inst.Fill(c.folder).c_str());
  EXPECT_EQ(param.GetPodmiotName(), c.company);
  EXPECT_EQ(CTrasRecordset::m_pParam, &param);
}

INSTANTIATE_TEST_SUITE_P(Installations, FennSingleTest, ::testing::ValuesIn(kSingleCases),
                         [](const ::testing::TestParamInfo<SingleCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(FennParamTest, WithoutSourceDatabaseFails) {
  Installation inst;
  inst.Users({});
  FennProbe param;
  param.SetPath(inst.root().c_str());
  EXPECT_EQ(param.SetAktiPodmiotDane(""), -1);
  EXPECT_EQ(param.GetPodmiotName(), "");
  EXPECT_EQ(CTrasRecordset::m_pParam, &param);
}

// An Env that fails with an exception that is no engine failure when a
// folder named "pulapka" is looked at: the platform's memory exception, or
// the runtime's.
class TrapEnv : public afx::fs::Env {
 public:
  explicit TrapEnv(bool platform_exception) : platform_exception_(platform_exception) {}
  bool ListDirectory(const std::string& dir, std::vector<afx::fs::DirEntry>* out) override {
    Trap(dir);
    return afx::fs::Env::Default()->ListDirectory(dir, out);
  }
  bool Stat(const std::string& path, bool* is_directory) override {
    Trap(path);
    return afx::fs::Env::Default()->Stat(path, is_directory);
  }
  std::unique_ptr<afx::fs::ReadableFile> OpenRead(const std::string& path, std::string* error) override {
    Trap(path);
    return afx::fs::Env::Default()->OpenRead(path, error);
  }

 private:
  void Trap(const std::string& path) const {
    if (path.find("pulapka") == std::string::npos) return;
    if (platform_exception_) AfxThrowMemoryException();
    throw std::bad_alloc();
  }
  bool platform_exception_;
};

TEST(FennParamTest, OtherExceptionInTheTrialOpenEndsTheCallWithMinusOne) {
  Installation inst;
  inst.DataSet("PULAPKA", "Pułapka");
  inst.DataSet("DANE", "Dane");
  inst.Users({"{root}/pulapka", "{root}/dane"});
  for (bool platform_exception : {true, false}) {
    SCOPED_TRACE(platform_exception ? "CMemoryException" : "std::bad_alloc");
    FennProbe param;
    fenn_testing::Connect(param, inst);
    param.m_strPodmiotName = kOldName;
    afx::ScriptedPresenter script({afx::ScriptedPresenter::Enter()});
    afx::ScopedDialogPresenter scoped(&script);
    TrapEnv trap(platform_exception);
    afx::fs::ScopedEnv env(&trap);
    EXPECT_EQ(param.SetAktiPodmiotDane(""), -1);
    // The first row ended the call: the second was never tried.
    EXPECT_EQ(param.m_bZestawDanych, 0);
    EXPECT_EQ(script.runs(), 0);
    EXPECT_EQ(param.GetPodmiotName(), kOldName);
  }
}

TEST(FennParamTest, GetNextPodmiotNameReadsTheCurrentSourcesFolder) {
  Installation inst;
  inst.DataSet("INNA", "Inna Firma");
  FennProbe param;
  fenn_testing::Connect(param, inst);
  param.m_strPodmiotName = kOldName;
  CTrasRecordset::m_pParam = &param;
  EXPECT_EQ(param.GetNextPodmiotName(0), kDefaultCompany);
  EXPECT_EQ(param.GetNextPodmiotName(-7), kDefaultCompany);
  EXPECT_EQ(param.GetPodmiotName(), kOldName);

  // The folder is the current source's, not the object's own.
  FennProbe other;
  other.m_bZestawDanych = 1;
  other.m_strZestawDanych = (inst.root() + "/inna").c_str();
  CTrasRecordset::m_pParam = &other;
  EXPECT_EQ(param.GetNextPodmiotName(3), "Inna Firma");
  EXPECT_EQ(CTrasRecordset::m_pParam, &other);

  // No "owner" there, or no current source at all: the empty name.
  other.m_strZestawDanych = (inst.root() + "/brak").c_str();
  EXPECT_EQ(param.GetNextPodmiotName(0), "");
  CTrasRecordset::m_pParam = nullptr;
  EXPECT_EQ(param.GetNextPodmiotName(0), "");
  EXPECT_EQ(param.GetPodmiotName(), kOldName);
}

}  // namespace
