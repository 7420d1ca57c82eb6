/*
 * Runs CFennParam on small installations in a temporary folder and checks which data set it
 * settles on, which paths and company name follow, and what a failing call leaves behind. A test
 * lays out the folders and the "users" table first, then connects, then puts a scripted presenter
 * in the user's place, and calls SetAktiPodmiotDane last. Two case tables hold folder texts with
 * their expected outcome, one for runs without a dialog and one for where a folder may lie. The
 * tests share the static CTrasRecordset::m_pParam: SetAktiPodmiotDane points it at its own object,
 * and GetNextPodmiotName takes the folder from whatever it points at.
 */
#include "sales/fenn_param.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <new>
#include <string>
#include <vector>

#include "core/rok_info.h"
#include "core/tras_recordset.h"
#include "platform/afx/exception.h"
#include "platform/afx/file_system.h"
#include "platform/afx/scripted_presenter.h"
#include "res/resource.h"
#include "tests/sales/fenn_fixture.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scoped_drive.h"
#include "tests/support/temp_dir.h"

namespace {

using fenn_testing::FennProbe;
using fenn_testing::Installation;
using fenn_testing::kDefaultCompany;

// Put into m_strPodmiotName before a call, so that a call which fails can be seen to leave the
// earlier name alone instead of clearing it.
constexpr const char* kOldName = "stara nazwa";

// Needs nothing on disk: in mode 0 the paths are put together from the root, in mode 1 from
// m_strZestawDanych.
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

  // Mode 1 no longer uses the root at all, so before a choice the path is empty and does not fall
  // back to C:\Sprzedaz\dbfs.
  param.m_bZestawDanych = 1;
  EXPECT_EQ(param.GetDbfsPath(), "");  // no choice made yet
  param.m_strZestawDanych = "d:\\dane\\firma";
  EXPECT_EQ(param.GetDbfsPath(), "d:\\dane\\firma");
  EXPECT_EQ(param.GetPodmiotPath(), "d:\\dane\\firma");
  EXPECT_EQ(param.GetArchiwPath(), "d:\\dane\\firma\\archiw");
  EXPECT_EQ(param.GetAktYear(), "");
}

// Starts from three elements to show that the array is emptied and its storage given up (GetData
// is null), then calls again on the empty array.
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
  // What SetAktiPodmiotDane returns: 0 once a company name has been read, otherwise -1.
  int result;
  // m_bZestawDanych afterwards: 0 for the default folder under the root, 1 once a row of "users"
  // has opened, even if that row names the default folder.
  int mode;
  const char* folder;  // m_strZestawDanych afterwards ({lower}: the installation folder in lower case)
  // kOldName wherever result is -1, because the name changes only on success.
  const char* company;
};

// A row that names the default folder adds no second candidate but does switch the mode:
// "I:\Fenn/DBFS/" matches the seed "i:\fenn\dbfs", and the seed's spelling with its backslash is
// the one kept. Rows that do not open leave mode 0. Without a "users" table the call fails before
// the default company is read, so the old name stays although DBFS has one.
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

// GoogleTest finds this overload through the argument's type and prints the case name in its
// reports, not the bytes of the struct.
void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }

class FennSingleTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(FennSingleTest, NoDialogAndTheDefaultFolderDecides) {
  const SingleCase& c = GetParam();
  Installation inst;
  // PUSTY gets no "owner" table, while ZL;Y has a company and can fail only for the semicolon in
  // its name. With the missing folder and the unmapped drive Q:, "no_row_opens" thus meets four
  // different grounds for passing a row over.
  inst.Folder("PUSTY");
  inst.DataSet("ZL;Y", "Zły folder");
  // The Installation constructor has already given DBFS a company; this writes its "owner" again
  // without rows.
  if (!c.default_company) inst.OwnerWithoutRows("DBFS");
  if (c.users_table) inst.Users(c.users);
  // The Escape step is not expected to run; a dialog that did open would show up in runs() below.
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
  // In mode 0 the path keeps the case of the root, "I:\Fenn\dbfs"; in mode 1 it is the stored
  // folder in lower case, "i:\fenn\dbfs".
  EXPECT_EQ(param.GetDbfsPath(), c.mode == 0 ? (inst.root() + "\\dbfs").c_str() : inst.Fill(c.folder).c_str());
  EXPECT_EQ(param.GetPodmiotName(), c.company);
  // Holds for the failing rows too: the object becomes the current source even when the call
  // returns -1.
  EXPECT_EQ(CTrasRecordset::m_pParam, &param);
}

INSTANTIATE_TEST_SUITE_P(Installations, FennSingleTest, ::testing::ValuesIn(kSingleCases),
                         [](const ::testing::TestParamInfo<SingleCase>& param_info) {
                           // GoogleTest takes only letters, digits and underscores here and needs
                           // each name once, which limits what a new case may be called.
                           return std::string(param_info.param.name);
                         });

// Only SetPath is called, not InitSourceDatabase, so the "users" table exists on disk but cannot
// be queried.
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
  bool ListDirectory(const std::string& dir, std::vector<afx::fs::DirEntry>* out, afx::fs::Error* error) override {
    Trap(dir);
    return afx::fs::Env::Default()->ListDirectory(dir, out, error);
  }
  bool Stat(const std::string& path, bool* is_directory, afx::fs::Error* error) override {
    Trap(path);
    return afx::fs::Env::Default()->Stat(path, is_directory, error);
  }
  std::unique_ptr<afx::fs::ReadableFile> OpenRead(const std::string& path, afx::fs::Error* error) override {
    Trap(path);
    return afx::fs::Env::Default()->OpenRead(path, error);
  }

 private:
  // Compares in lower case because the folder is created as PULAPKA and named in "users" as
  // "pulapka". Other paths return at once and reach the default Env, so the rest of the
  // installation behaves normally.
  void Trap(const std::string& path) const {
    if (fenn_testing::AsciiLower(path).find("pulapka") == std::string::npos) return;
    if (platform_exception_) AfxThrowMemoryException();
    throw std::bad_alloc();
  }
  bool platform_exception_;
};

TEST(FennParamTest, OtherExceptionInTheTrialOpenEndsTheCallWithMinusOne) {
  Installation inst;
  inst.DataSet("PULAPKA", "Pułapka");
  inst.DataSet("DANE", "Dane");
  // The trapped row stands first and a good one second: if the first were merely passed over,
  // "dane" would join the default folder as a second candidate and the dialog would run.
  inst.Users({"{root}/pulapka", "{root}/dane"});
  for (bool platform_exception : {true, false}) {
    SCOPED_TRACE(platform_exception ? "CMemoryException" : "std::bad_alloc");
    FennProbe param;
    fenn_testing::Connect(param, inst);
    param.m_strPodmiotName = kOldName;
    afx::ScriptedPresenter script({afx::ScriptedPresenter::Enter()});
    afx::ScopedDialogPresenter scoped(&script);
    // Installed after Connect, so the source database opens through the default Env. The trap is
    // declared before ScopedEnv, which therefore ends first and never refers to a destroyed Env.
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
  // Set by hand because this test never calls SetAktiPodmiotDane, which would otherwise do it.
  CTrasRecordset::m_pParam = &param;
  EXPECT_EQ(param.GetNextPodmiotName(0), kDefaultCompany);
  // The argument has no influence: 0 and -7 give the same company. The name is only returned, and
  // m_strPodmiotName stays as it was.
  EXPECT_EQ(param.GetNextPodmiotName(-7), kDefaultCompany);
  EXPECT_EQ(param.GetPodmiotName(), kOldName);

  // The folder is the current source's, not the object's own.
  FennProbe other;
  // This object gets a mode and a folder but no path and no open database; those two members are
  // enough for the lookup.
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

// Folder texts of "users" in every form, inside the installation and out of
// it: whatever the form, a folder that lies in the installation folder is a
// data set and one outside it is refused; a link inside the installation is
// followed. A machine's folder stands for drive K:; the installation lies in
// its INSTALL folder, given as K:\INSTALL or as this machine's path:
//   <tmp>/OUTSIDE                  outside the machine
//   <tmp>/machine/OUTSIDE          K:\OUTSIDE
//   <tmp>/machine/ELSEWHERE/DANE   K:\ELSEWHERE\DANE
//   <tmp>/machine/INSTALL/DANE     K:\INSTALL\DANE
struct HostilePathCase {
  const char* name;
  bool on_drive;       // the installation is given as K:\INSTALL, else as this machine's path
  const char* stored;  // the "US_PTH2DBF" text
  const char* folder;  // the data set it names, "{install}" standing for the installation
                       // folder in lower case; nullptr: refused
  const char* company;
};

// Climbing stops at a drive's root: from K:\INSTALL, "..\..\..\OUTSIDE" comes to K:\OUTSIDE, which
// exists but lies outside. "DANE\..\..\OUTSIDE" starts inside, yet ends beside the installation
// and is refused as well. An accepted relative text is joined to the installation folder and kept
// unresolved, as in "k:\install\..\install\dane". For LINK the place of the link counts, not that
// of its target.
const HostilePathCase kHostilePathCases[] = {
    {"rooted_inside_on_the_installations_drive", true, "\\INSTALL\\DANE", "k:\\install\\dane", "W instalacji"},
    {"rooted_outside_on_the_installations_drive", true, "\\ELSEWHERE\\DANE", nullptr, nullptr},
    {"relative_lies_below_the_installation", true, "DANE", "{install}\\dane", "W instalacji"},
    {"relative_climbing_out_on_the_drive", true, "..\\ELSEWHERE\\DANE", nullptr, nullptr},
    {"relative_climbing_back_in_on_the_drive", true, "..\\INSTALL\\DANE", "{install}\\..\\install\\dane",
     "W instalacji"},
    {"relative_stops_at_the_drives_root", true, "..\\..\\..\\OUTSIDE", nullptr, nullptr},
    {"drive_path_inside", true, "K:\\INSTALL\\DANE", "k:\\install\\dane", "W instalacji"},
    {"drive_path_stops_at_the_drives_root", true, "K:\\..\\..\\OUTSIDE", nullptr, nullptr},
    {"rooted_without_a_drive_to_take", false, "\\ELSEWHERE\\DANE", nullptr, nullptr},
    {"this_machines_absolute_path_outside", false, "{tmp}/OUTSIDE", nullptr, nullptr},
    {"this_machines_absolute_path_inside", false, "{tmp}/machine/INSTALL/DANE", "{tmp}/machine/install/dane",
     "W instalacji"},
    {"drive_path_into_a_host_installation", false, "K:\\INSTALL\\DANE", "k:\\install\\dane", "W instalacji"},
    {"relative_below_a_host_installation", false, "DANE", "{install}\\dane", "W instalacji"},
    {"relative_climbing_out_of_a_host_installation", false, "..\\ELSEWHERE\\DANE", nullptr, nullptr},
    {"relative_climbing_out_on_its_way_back", false, "DANE\\..\\..\\OUTSIDE", nullptr, nullptr},
    {"a_link_inside_is_followed", false, "LINK", "{install}\\link", "Gdzie indziej"},
};

void PrintTo(const HostilePathCase& c, std::ostream* os) { *os << c.name; }

class HostilePathTest : public ::testing::TestWithParam<HostilePathCase> {
 protected:
  static void Company(const std::string& folder, const std::string& name) {
    dbf_testing::DbfWriter owner;
    owner.CodePageMark(0x64).Field(dbf_testing::CharField("FI_NAZWA", 40)).Record({name});
    owner.WriteTo(folder, "OWNER", dbf_testing::NameCase::kUpper);
  }
  // Replaces the first occurrence only, which is enough as long as a case text holds each
  // placeholder at most once.
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  // Must stay ahead of drive_, whose initializer calls tmp_.Sub; in reverse order the drive also
  // goes before the folder it stands for.
  dbf_testing::TempDir tmp_;
  dbf_testing::ScopedDrive drive_{'K', tmp_.Sub("machine")};
  dbf_testing::MessageRecorder messages_;
};

TEST_P(HostilePathTest, AFolderOfUsersStaysWithinTheInstallationsReach) {
  const HostilePathCase& c = GetParam();
  const std::string host_install = tmp_.Sub("machine/INSTALL");
  // Every folder gets a company of its own, so the name read afterwards tells which folder was
  // really opened.
  Company(tmp_.Sub("OUTSIDE"), "Poza maszyną");
  Company(tmp_.Sub("machine/OUTSIDE"), "Na dysku");
  Company(tmp_.Sub("machine/ELSEWHERE/DANE"), "Gdzie indziej");
  Company(tmp_.Sub("machine/INSTALL/DANE"), "W instalacji");
  Company(tmp_.Sub("machine/INSTALL/DBFS"), kDefaultCompany);
  dbf_testing::DbfWriter users;
  users.CodePageMark(0x64)
      .Field(dbf_testing::CharField("US_PTH2DBF", 120))
      .Record({Replaced(c.stored, "{tmp}", tmp_.path())});
  users.WriteTo(tmp_.Sub("machine/INSTALL/CFG"), "USERS", dbf_testing::NameCase::kUpper);

  // A link inside the installation, to a data set outside it.
  std::filesystem::create_directory_symlink(tmp_.Sub("machine/ELSEWHERE/DANE"), host_install + "/LINK");
  const std::string install = c.on_drive ? "K:\\INSTALL" : host_install;
  FennProbe param;
  param.SetPath(install.c_str());
  ASSERT_EQ(param.InitSourceDatabase(), 0);
  std::string folder = c.folder == nullptr ? "" : Replaced(c.folder, "{install}", fenn_testing::AsciiLower(install));
  folder = Replaced(folder, "{tmp}", fenn_testing::AsciiLower(tmp_.path()));
  // SelectText looks for the exact folder text, so a candidate spelled differently would count as
  // a failed step. Refused cases never reach these steps.
  afx::ScriptedPresenter script(
      {afx::ScriptedPresenter::SelectText(IDC_ZESTAWY, folder), afx::ScriptedPresenter::Press(IDOK)});
  afx::ScopedDialogPresenter scoped(&script);
  // A refused row is no failure: the default data set remains and the call still returns 0.
  ASSERT_EQ(param.SetAktiPodmiotDane(""), 0);
  if (c.folder == nullptr) {
    // Passed over, and told why: the default data set stays.
    EXPECT_EQ(script.runs(), 0);
    EXPECT_EQ(param.m_bZestawDanych, 0);
    EXPECT_EQ(param.GetPodmiotName(), kDefaultCompany);
    // Asserted, not just expected, because the next lines index the first element.
    ASSERT_EQ(param.GetPassedOver().size(), 1u);
    EXPECT_EQ(param.GetPassedOver()[0].m_nReason, CFennPassedOver::kOutside);
    EXPECT_EQ(param.GetPassedOver()[0].m_nRow, 1);
  } else {
    EXPECT_TRUE(param.GetPassedOver().empty());
    // The default folder seeds the list, so one accepted row makes two candidates and the dialog
    // has to ask.
    EXPECT_EQ(script.runs(), 1);
    EXPECT_EQ(script.failed_steps(), 0);
    EXPECT_EQ(param.GetDbfsPath(), folder.c_str());
    EXPECT_EQ(param.GetPodmiotName(), c.company);
  }
  EXPECT_TRUE(messages_.seen.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, HostilePathTest, ::testing::ValuesIn(kHostilePathCases),
                         [](const ::testing::TestParamInfo<HostilePathCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
