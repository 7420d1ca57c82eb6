// Finding a table and its memo file from a folder and a bare name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/file_system.h"
#include "tests/support/fault_env.h"
#include "tests/xbase/xbase_test_util.h"

namespace {

using dbf_testing::DbfWriter;
using dbf_testing::TempDir;
using xbase::ErrorKind;
using xbase::Table;
using xbase_testing::Throws;

// A table with one record and a filled memo, so that reading the memo proves both files were found
// and belong together.
DbfWriter Podmioty() {
  DbfWriter w;
  w.Version(0xF5)
      .Field(dbf_testing::NumField("SYMBOL", 4))
      .Field(dbf_testing::MemoField("UWAGI"))
      .Record({7, "ważne"});
  return w;
}

TEST(TableFind, NamesOfAnyCaseAndBothSeparators) {
  TempDir dir;
  std::string dbfs = dir.Sub("Firma/DBFS");
  Podmioty().WriteFiles(dbfs, "PODMIOTY.DBF", "Podmioty.Fpt");
  // The folder as it is on disk, in lower case, with backslashes and one at the end, and with
  // doubled separators of both kinds. All four must lead to the same files.
  const std::string folders[] = {dbfs, dir.path() + "/firma/dbfs", dir.path() + "\\FIRMA\\dbfs\\",
                                 dir.path() + "//Firma\\\\DBFS"};
  for (const std::string& folder : folders) {
    for (const char* name : {"podmioty", "PODMIOTY", "Podmioty"}) {
      SCOPED_TRACE(folder + " " + name);
      auto t = Table::Open(folder, name, {});
      // The paths carry the names as they are on disk, while name() gives back the spelling the
      // caller used.
      EXPECT_EQ(t->path(), dbfs + "/PODMIOTY.DBF");
      EXPECT_EQ(t->memo_path(), dbfs + "/Podmioty.Fpt");
      EXPECT_EQ(t->name(), name);
      t->Seek(0);
      EXPECT_EQ(t->GetValue(1).bytes, "ważne");
    }
  }
}

TEST(TableFind, ThroughADriveMapping) {
  TempDir dir;
  std::string dbfs = dir.Sub("X/dbfs");
  Podmioty().WriteTo(dbfs, "podmioty", dbf_testing::NameCase::kUpper);
  // The mapping is set with a small letter and used with a capital one. C:\x\DBFS then stands for
  // X/dbfs inside the temporary folder, again whatever the case.
  afx::fs::SetDriveMapping('c', dir.path());
  auto t = Table::Open("C:\\x\\DBFS", "podmioty", {});
  // The mapping is not tied to this test's scope, so it has to be removed by hand or later tests
  // would see it. The paths checked below were settled at the open.
  afx::fs::RemoveDriveMapping('c');
  EXPECT_EQ(t->path(), dbfs + "/podmioty.DBF");
  EXPECT_EQ(t->memo_path(), dbfs + "/podmioty.FPT");
}

TEST(TableFind, OpenFileByPath) {
  TempDir dir;
  Podmioty().WriteFiles(dir.path(), "LATA.DBF", "lata.fpt");
  auto t = Table::OpenFile(dir.path() + "\\lata.dbf", {});
  EXPECT_EQ(t->path(), dir.path() + "/LATA.DBF");
  // The name comes from the path as the caller wrote it, without folder and extension, and not
  // from LATA.DBF on disk.
  EXPECT_EQ(t->name(), "lata");
  EXPECT_EQ(t->memo_path(), dir.path() + "/lata.fpt");
  EXPECT_TRUE(Throws([&] { Table::OpenFile(dir.path() + "/brak.dbf", {}); }, ErrorKind::kNotFound,
                     "brak.dbf\": not found"));
}

TEST(TableFind, MissingTableOrFolderIsNotFound) {
  TempDir dir;
  Podmioty().WriteTo(dir.path(), "podmioty");
  std::filesystem::create_directory(dir.File("lata.dbf"));  // a folder, not a table
  EXPECT_TRUE(Throws([&] { Table::Open(dir.path(), "miesiace", {}); }, ErrorKind::kNotFound,
                     "holds no table file miesiace.dbf"));
  EXPECT_TRUE(Throws([&] { Table::Open(dir.path(), "lata", {}); }, ErrorKind::kNotFound,
                     "holds no table file lata.dbf"));
  EXPECT_TRUE(Throws([&] { Table::Open(dir.File("brak"), "podmioty", {}); }, ErrorKind::kNotFound,
                     "there is no folder \"" + dir.File("brak") + "\""));
  // Here the folder given is a file that exists, which must be reported like a folder that does
  // not.
  EXPECT_TRUE(Throws([&] { Table::Open(dir.File("podmioty.dbf"), "podmioty", {}); }, ErrorKind::kNotFound,
                     "there is no folder"));
  EXPECT_TRUE(Throws([&] { Table::Open("Q:\\dbfs", "podmioty", {}); }, ErrorKind::kNotFound,
                     "there is no folder"));  // an unmapped drive
}

TEST(TableFind, OnlyBareNamesReachATable) {
  // A table beside the folder must not be reachable by a name that climbs
  // out of it, nor any file by a name that carries its own path.
  TempDir dir;
  // This table really exists one level up, so a name that climbs out of the inner folder would
  // find something to open.
  Podmioty().WriteTo(dir.path(), "podmioty");
  std::string inner = dir.Sub("inner");
  // The length of 10 keeps the zero byte and the x after it. A file call that stops at the zero
  // would see just podmioty, so the check has to look at the whole string.
  const std::string names[] = {"../podmioty", "..\\podmioty", "inner/../podmioty", dir.path() + "/podmioty",
                               "C:podmioty", "", ".", "..", std::string("podmioty\0x", 10), "pod\x01mioty"};
  for (const std::string& name : names) {
    // The message matters as much as the kind: a table that is simply absent also gives kNotFound,
    // and only this text shows that the name itself was refused.
    EXPECT_TRUE(Throws([&] { Table::Open(inner, name, {}); }, ErrorKind::kNotFound, "is not a bare table name"))
        << name;
  }
}

// A table that the system refuses to show is not a missing one: each way
// in, with the failure the file layer meets, gives its own kind.
TEST(TableFind, RefusedAccessIsNotMissing) {
  TempDir dir;
  Podmioty().WriteFiles(dir.Sub("Locked"), "PODMIOTY.DBF", "PODMIOTY.FPT");
  Podmioty().WriteFiles(dir.Sub("Open"), "PODMIOTY.DBF", "PODMIOTY.FPT");
  struct Case {
    const char* name;
    // Sets the fault on a fresh FaultEnv before that is put in place. The files on disk keep their
    // ordinary rights, so the result does not depend on the user who runs the test.
    std::function<void(dbf_testing::FaultEnv&)> fault;
    std::string folder;
    ErrorKind kind;
    std::string message;
  };
  // The first four rows are refusals: on the folder, on a folder above it, on the table and on the
  // memo file. The last is a listing that fails for another reason, and so must give kIo and not
  // kNotPermitted.
  const std::vector<Case> cases = {
      {"folder_refuses_access", [](dbf_testing::FaultEnv& f) { f.DenyFolder("Locked"); }, dir.File("Locked"),
       ErrorKind::kNotPermitted,
       "cannot be opened: \"" + dir.File("Locked") + "\": access is not permitted (Permission denied)"},
      {"folder_on_the_way_refuses_access", [&](dbf_testing::FaultEnv& f) { f.DenyFolder(dir.path()); },
       dir.File("Open"), ErrorKind::kNotPermitted, "access is not permitted"},
      {"table_file_refuses_access",
       [](dbf_testing::FaultEnv& f) { f.FailOpen("PODMIOTY.DBF", "Permission denied", afx::fs::Failure::kNotPermitted); },
       dir.File("Open"), ErrorKind::kNotPermitted, "cannot be opened: access is not permitted (Permission denied)"},
      {"memo_file_refuses_access",
       [](dbf_testing::FaultEnv& f) { f.FailOpen("PODMIOTY.FPT", "Permission denied", afx::fs::Failure::kNotPermitted); },
       dir.File("Open"), ErrorKind::kNotPermitted,
       "its memo file \"" + dir.File("Open/PODMIOTY.FPT") + "\" cannot be opened: access is not permitted"},
      {"folder_cannot_be_listed", [](dbf_testing::FaultEnv& f) { f.FailList("Open"); }, dir.File("Open"),
       ErrorKind::kIo, "injected listing failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dbf_testing::FaultEnv env;
    c.fault(env);
    afx::fs::ScopedEnv scoped(&env);
    // Lower case: the folder must be listed to find the file.
    EXPECT_TRUE(Throws([&] { Table::Open(c.folder, "podmioty", {}); }, c.kind, c.message));
  }
}

}  // namespace
