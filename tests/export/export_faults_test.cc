// tras export run in this process with a file-system Env that fails its
// writes: a disk that fills up half-way, a flush that fails and a rename
// that fails. Each ends the export with a message that says what failed,
// leaves DEST as it was and no temporary file behind.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/program.h"
#include "host/base/host_error.h"
#include "host/base/output_stream.h"
#include "platform/afx/file_system.h"
#include "tests/export/target_reader.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/fault_env.h"
#include "tests/support/temp_dir.h"

namespace export_testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string message;  // the HostError's, when one ended it
};

// One command line of tras, run here; its standard output discarded.
Outcome RunHere(const std::vector<std::string>& args) {
  int null_fd = ::open("/dev/null", O_WRONLY);
  Outcome outcome;
  try {
    tras_host::OutputStream out(null_fd);
    outcome.exit_code = tras_cli::RunProgram(args, out);
  } catch (const tras_host::HostError& e) {
    outcome.exit_code = e.exit_code();
    outcome.message = e.what();
  }
  ::close(null_fd);
  return outcome;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Samples() { return std::string(TRAS_SOURCE_DIR) + "/samples"; }

// An installation of source 1 whose entity FIRM0001 holds a table of 40,000
// rows (5 MB): more than SQLite holds in its cache, so that its pages are
// written while the rows arrive.
struct LargeInstall {
  dbf_testing::TempDir dir;
  LargeInstall() {
    dbf_testing::DbfWriter podmioty;
    podmioty.Field(dbf_testing::NumField("SYMBOL", 4)).Field(dbf_testing::CharField("NAZWA", 50));
    podmioty.Record({1, "Zakład Próbny Łódź"});
    podmioty.WriteTo(dir.Sub("DBFS"), "PODMIOTY", dbf_testing::NameCase::kUpper);
    dbf_testing::DbfWriter months;
    months.Field(dbf_testing::NumField("ROK", 2)).Field(dbf_testing::NumField("MIESIAC", 2));
    months.Record({24, 1});
    months.WriteTo(dir.Sub("DBFS/FIRM0001"), "MIESIACE", dbf_testing::NameCase::kUpper);
    dbf_testing::TableSpec layout;
    layout.fields = {dbf_testing::NumField("NR", 9), dbf_testing::CharField("OPIS", 100)};
    dbf_testing::DbfStreamWriter w(layout, dir.Sub("DBFS/FIRM0001"), "DUZA", dbf_testing::NameCase::kUpper);
    for (int i = 0; i < 40000; ++i) w.Add({i, "Pozycja księgowa numer " + std::to_string(i) + std::string(70, '.')});
    w.Finish();
  }
};

TEST(ExportFaultsTest, AnExportWritesItsFileThroughTheEnv) {
  dbf_testing::TempDir dir;
  dbf_testing::FaultEnv env;
  afx::fs::ScopedEnv scoped(&env);
  const std::string dest = dir.File("out.sqlite");
  Outcome r = RunHere({"export", "lumo", Samples() + "/LUMO", "firm0001", dest});
  ASSERT_EQ(r.exit_code, 0) << r.message;
  ASSERT_EQ(env.created().size(), 1u);
  EXPECT_EQ(env.created()[0].rfind(dir.File(".out.sqlite.tras-"), 0), 0u) << env.created()[0];
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.sqlite"});
  EXPECT_EQ(SqliteQuery(dest, "SELECT count(*) FROM miesiace"), (Rows{{"i:5"}}));
}

TEST(ExportFaultsTest, AFailedWriteFlushOrRenameLeavesDestAsItWasAndNoTemporaryFile) {
  struct Case {
    const char* what;
    bool large;  // the large installation, else the sample's small entity
    void (*fault)(dbf_testing::FaultEnv&);
    const char* says;
  };
  const Case cases[] = {
      {"a disk that fills up as the rows are written", true,
       [](dbf_testing::FaultEnv& e) { e.FillDiskAfter(1 << 20); },
       "the SQLite file for DEST cannot be finished: writing a row failed: database or disk is full (No space left "
       "on device); DEST is left as it was"},
      {"a disk that fills up at the commit", false, [](dbf_testing::FaultEnv& e) { e.FillDiskAfter(16 * 1024); },
       "committing the export failed: database or disk is full (No space left on device) (the SQLite file for "
       "DEST); DEST is left as it was"},
      {"a flush that fails", false, [](dbf_testing::FaultEnv& e) { e.FailSync(); },
       "flushing the SQLite file for DEST to the disk failed: Input/output error; DEST is left as it was"},
      {"a rename that fails", false, [](dbf_testing::FaultEnv& e) { e.FailRename(); },
       "putting the SQLite file in place as DEST failed: Input/output error; DEST is left as it was"},
  };
  LargeInstall large;
  for (const Case& c : cases) {
    // Over an old export with --replace (with --keep-going too: no table
    // failure is kept going past), and into a new file.
    for (const char* old : {"the old export", ""}) {
      for (bool keep_going : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (*old ? ", over an old file" : ", a new file") +
                     (keep_going ? ", --keep-going" : ""));
        dbf_testing::TempDir dir;
        const std::string dest = dir.File("out.sqlite");
        if (*old) dir.WriteFile("out.sqlite", old);
        dbf_testing::FaultEnv env;
        c.fault(env);
        afx::fs::ScopedEnv scoped(&env);
        std::vector<std::string> args = {"export", "lumo", c.large ? large.dir.path() : Samples() + "/LUMO",
                                         "firm0001", dest};
        if (*old) args.push_back("--replace");
        if (keep_going) args.push_back("--keep-going");
        Outcome r = RunHere(args);
        EXPECT_EQ(r.exit_code, 1) << r.message;
        std::string says = c.says;
        for (std::size_t at = says.find("DEST"); at != std::string::npos; at = says.find("DEST")) says.replace(at, 4, dest);
        EXPECT_NE(r.message.find(says), std::string::npos) << r.message;
        EXPECT_EQ(env.created().size(), 1u);
        if (*old) {
          EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.sqlite"}) << "no temporary file";
          EXPECT_EQ(dbf_testing::ReadFile(dest), old);
        } else {
          EXPECT_TRUE(Entries(dir.path()).empty()) << "nothing at all";
        }
      }
    }
  }
}

}  // namespace
}  // namespace export_testing
