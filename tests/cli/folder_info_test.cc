// tras info on a folder of tables that belongs to none of the sources: its
// tables found as it is given (and with --recursive in every folder below
// it), each with the facts and the check of an installation's tables, and
// what it cannot take: a folder that holds no table, a damaged table, a
// name no table can have, a folder below that cannot be listed, a link.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/tras_process.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace tras_testing {
namespace {

namespace fs = std::filesystem;
using dbf_testing::DbfWriter;
using dbf_testing::NameCase;

// The lines of text that start with one of kinds and a tab.
std::string LinesOf(const std::string& text, const std::vector<std::string>& kinds) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    for (const std::string& kind : kinds) {
      if (line.rfind(kind + "\t", 0) == 0) out += line + "\n";
    }
    pos = end + 1;
  }
  return out;
}

DbfWriter Numbers(int rows) {
  DbfWriter w;
  w.CodePage(852).CodePageMark(0x64).Field(dbf_testing::NumField("NR", 3));
  for (int i = 1; i <= rows; ++i) w.Record({i});
  return w;
}

// A folder of tables: two of its own (their names differing in case only),
// one in a folder below, one deeper.
struct LooseFolder {
  dbf_testing::TempDir dir;
  LooseFolder() {
    Numbers(2).WriteFiles(path(), "KSIEGA.DBF");
    Numbers(1).WriteFiles(path(), "ksiega.dbf");
    Numbers(3).WriteTo(dir.Sub("LUZEM/ARCHIWUM"), "RUCHY", NameCase::kUpper);
    Numbers(4).WriteTo(dir.Sub("LUZEM/ARCHIWUM/2023"), "STARE", NameCase::kUpper);
  }
  std::string path() const { return dir.Sub("LUZEM"); }
};

TEST(FolderInfoTest, ItsTablesAndWithRecursiveThoseOfEveryFolderBelow) {
  LooseFolder loose;
  const std::string own = "table\t.\tKSIEGA\t2\t0\t852\tmark\tnone\treads\t0\n"
                          "table\t.\tksiega\t1\t0\t852\tmark\tnone\treads\t0\n";
  const std::string below = "table\tARCHIWUM\tRUCHY\t3\t0\t852\tmark\tnone\treads\t0\n"
                            "table\tARCHIWUM/2023\tSTARE\t4\t0\t852\tmark\tnone\treads\t0\n";
  const std::string left_out = "tras: warning: the subfolder ARCHIWUM of " + loose.path() +
                               " holds tables too, which are left out; give --recursive to take them\n";
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
  };
  const Case cases[] = {
      {{"info", loose.path()}, own + "summary\t2 tables\t3 rows\t0 damaged\t0 other errors\n", left_out},
      {{"info", "dbf", loose.path()}, own + "summary\t2 tables\t3 rows\t0 damaged\t0 other errors\n", left_out},
      {{"info", loose.path(), "--recursive"}, own + below + "summary\t4 tables\t10 rows\t0 damaged\t0 other errors\n", ""},
      {{"info", loose.path() + "/ARCHIWUM", "--recursive"},
       "table\t.\tRUCHY\t3\t0\t852\tmark\tnone\treads\t0\ntable\t2023\tSTARE\t4\t0\t852\tmark\tnone\treads\t0\n"
       "summary\t2 tables\t7 rows\t0 damaged\t0 other errors\n",
       ""},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunTras(c.args);
    EXPECT_EQ(r.exit_code, 0) << c.args.back() << "\n" << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "source\tdbf\t" + c.args[c.args[1] == "dbf" ? 2 : 1] + "\n");
    EXPECT_EQ(LinesOf(r.out, {"table", "error", "summary"}), c.out) << c.args.back();
    EXPECT_EQ(r.err, c.err);
  }
  ProcessResult r = RunTras({"info", loose.path(), "--recursive", "--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("{\"kind\":\"source\",\"source\":\"dbf\",\"install\":\"" + loose.path() + "\"}\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("{\"kind\":\"table\",\"place\":\"ARCHIWUM/2023\",\"folder\":\"" + loose.path() +
                       "/ARCHIWUM/2023\",\"table\":\"STARE\",\"rows\":4,"),
            std::string::npos)
      << r.out;
}

TEST(FolderInfoTest, DamageAndWhatTheExportCouldNotTakeAreCounted) {
  LooseFolder loose;
  // Whole records beyond the header's count: damage, as in an installation.
  std::string dbf = Numbers(3).Bytes();
  dbf_testing::PutBytes(&dbf, 4, std::string("\x01\x00\x00\x00", 4));
  dbf_testing::WriteFile(loose.dir.File("LUZEM/ARCHIWUM/NADMIAR.DBF"), dbf);
  // A name that no statement can name: it reads, but the export could not take it.
  Numbers(1).WriteFiles(loose.path(), "A;B.DBF");
  ProcessResult r = RunTras({"info", loose.path(), "--recursive"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("table\tARCHIWUM\tNADMIAR\t1\t0\t852\tmark\tnone\tdamaged at record 2: "), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("error\ttable A;B.DBF would not be exported whole: its file name cannot name a table"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("summary\t6 tables\t12 rows\t1 damaged\t1 other errors\n"), std::string::npos) << r.out;
}

TEST(FolderInfoTest, AFolderThatHoldsNoTable) {
  dbf_testing::TempDir dir;
  const std::string empty = dir.Sub("PUSTY");
  // Not taken for a folder of tables: it fits no layout and holds none.
  ProcessResult r = RunTras({"info", empty});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tras: cannot tell which source " + empty +
                       " is: it holds neither CFG/USERS.DBF (fenn) nor DBFS/PODMIOTY.DBF (lumo, brix), and " + empty +
                       " holds no tables (.dbf files); name the installation folder or a folder of tables\n");
  // Named as one, it is listed, and that it holds none is an error.
  r = RunTras({"info", "dbf", empty});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(LinesOf(r.out, {"error", "summary"}),
            "error\t" + empty + " holds no tables (.dbf files)\nsummary\t0 tables\t0 rows\t0 damaged\t1 other errors\n");
  // Tables below it are named, for --recursive to take.
  Numbers(1).WriteTo(dir.Sub("PUSTY/ROK2023"), "DANE", NameCase::kUpper);
  r = RunTras({"info", empty});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("the subfolder ROK2023 of " + empty + " holds tables: give --recursive to take them"),
            std::string::npos)
      << r.err;
  r = RunTras({"info", empty, "--recursive"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("table\tROK2023\tDANE\t1\t"), std::string::npos) << r.out;
}

TEST(FolderInfoTest, RecursiveIsForAFolderOfTables) {
  const std::string lumo = std::string(TRAS_SOURCE_DIR) + "/samples/LUMO";
  ProcessResult r = RunTras({"info", lumo, "--recursive"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("--recursive is for a folder of tables, and " + lumo +
                       " is an installation of lumo; to list all its tables as a folder of tables: tras info dbf"),
            std::string::npos)
      << r.err;
  // As a folder of tables, an installation's tables are listed by folder.
  r = RunTras({"info", "dbf", lumo, "--recursive"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("table\tDBFS\tPODMIOTY\t3\t"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("table\tDBFS/FIRM0001\tKSIEGA\t4\t1\t"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("summary\t5 tables\t15 rows\t0 damaged\t0 other errors\n"), std::string::npos) << r.out;
}

TEST(FolderInfoTest, ALinkToAFolderIsNotFollowed) {
  LooseFolder loose;
  // A link back up would walk for ever.
  ASSERT_EQ(::symlink("../..", loose.dir.File("LUZEM/ARCHIWUM/2023/W_GORE").c_str()), 0);
  ProcessResult r = RunTras({"info", loose.path(), "--recursive"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "tras: warning: " + loose.path() +
                       "/ARCHIWUM/2023/W_GORE is a symbolic link to a folder, which --recursive does not follow; name "
                       "the folder it leads to on its own\n");
  EXPECT_NE(r.out.find("summary\t4 tables\t10 rows\t"), std::string::npos) << r.out;
}

constexpr const char* kCannotRun = "tras cannot be run without root from where it was built";

// A folder below that cannot be listed is an error of the inventory, and
// the tables of the others are listed.
TEST(FolderInfoTest, AFolderBelowThatCannotBeListed) {
  LooseFolder loose;
  dbf_testing::OpenForOthers(loose.dir.path());
  const std::string locked = loose.dir.File("LUZEM/ARCHIWUM");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const std::string answer = dbf_testing::WhereAccessIsChecked([&]() -> std::string {
    if (::access(TRAS_BINARY, X_OK) != 0) return kCannotRun;
    ProcessResult r = RunTras({"info", loose.path(), "--recursive"});
    std::string wrong;
    if (r.exit_code != 1) wrong += "exit status " + std::to_string(r.exit_code) + "; ";
    if (r.out.find("error\tthe folder " + locked + " cannot be listed: access to \"" + locked +
                   "\" is not permitted (Permission denied)") == std::string::npos) {
      wrong += "no error for the locked folder; ";
    }
    if (r.out.find("summary\t2 tables\t3 rows\t0 damaged\t1 other errors\n") == std::string::npos) {
      wrong += "not the summary of 2 tables and 1 error; ";
    }
    return wrong.empty() ? "" : wrong + "in:\n" + r.out + r.err;
  });
  ::chmod(locked.c_str(), 0755);
  if (answer == kCannotRun) GTEST_SKIP() << answer;
  EXPECT_EQ(answer, "");
}

}  // namespace
}  // namespace tras_testing
