// tras report run as a process, for what the browser's test of the sample
// reports does not reach: salvaged values listed one by one (from the
// inventory and from the export), exact monthly sums, several entities'
// exports in one folder, a missing export reported on the page, the page on
// standard output, and the command line's mistakes.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/tras_process.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace report_testing {
namespace {

namespace fs = std::filesystem;
using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using tras_testing::ProcessResult;
using tras_testing::RunTras;

// The sample LUMO with firm0001's tax book as the test writes it.
class Installation {
 public:
  // Works on a copy, so the sample itself stays unchanged for the other tests. The old table and
  // its memo file are both removed first, so nothing of the sample's book is left beside the new
  // one.
  explicit Installation(const DbfWriter& book) {
    fs::copy(std::string(TRAS_SOURCE_DIR) + "/samples/LUMO", dir_.path(), fs::copy_options::recursive);
    std::string folder = dir_.path() + "/DBFS/FIRM0001";
    fs::remove(folder + "/KSIEGA.DBF");
    fs::remove(folder + "/KSIEGA.FPT");
    book.WriteFiles(folder, "KSIEGA.DBF", "KSIEGA.FPT");
  }
  const std::string& path() const { return dir_.path(); }

 private:
  dbf_testing::TempDir dir_;
};

// One number field has decimals and one has none, because the report sums only the first kind. The
// tests add their own records.
DbfWriter Book() {
  DbfWriter w;
  w.CodePageMark(0x64)
      .Field(dbf_testing::NumField("LP", 5))
      .Field(dbf_testing::DateField("DATA"))
      .Field(dbf_testing::NumField("KWOTA", 12, 2))
      .Field(dbf_testing::NumField("ILE", 5));
  return w;
}

std::string Page(const std::string& file) { return dbf_testing::ReadFile(file); }

// January adds 0.1 and 0.2, which in binary doubles gives 0.30000000000000004; the page must say
// 0.3. The record without a date gets a row of its own, and the deleted one with 1000.0 must not
// reach January's count or sum.
TEST(ReportTest, MonthlySumsAreExactAndCountEveryRecord) {
  DbfWriter book = Book();
  book.Record({1, Cell::Date(2024, 1, 3), 0.1, 1})
      .Record({2, Cell::Date(2024, 1, 30), 0.2, 2})
      .Record({3, Cell::Date(2024, 3, 1), -0.05, 3})
      .Record({4, Cell(), 7.25, 4})
      .Deleted({5, Cell::Date(2024, 1, 9), 1000.0, 5});
  Installation install(book);
  dbf_testing::TempDir out;
  // The export has to exist before the report is asked to read it.
  ASSERT_EQ(RunTras({"export", "lumo", install.path(), "firm0001", out.File("e.sqlite")}).exit_code, 0);
  ProcessResult r = RunTras({"report", "lumo", install.path(), "firm0001", "--export", out.File("e.sqlite"), "-o", out.File("r.html")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The whole of standard error is compared, so an added warning fails the test too.
  EXPECT_EQ(r.err, "tras: the report is in " + out.File("r.html") + "\n");
  std::string page = Page(out.File("r.html"));
  // The sum of the decimal field; ILE has no decimals and is no sum.
  EXPECT_NE(page.find("<th class=\"n\" scope=\"col\" data-sum=\"kwota\">kwota</th></tr>"), std::string::npos);
  EXPECT_NE(page.find("<tr data-month=\"2024-01\"><td>2024-01</td><td class=\"n\" data-k=\"records\">2</td><td class=\"n\">0.3</td></tr>"),
            std::string::npos);
  // February holds no record and still has its place on the chart.
  EXPECT_NE(page.find("<tr data-month=\"2024-02\"><td>2024-02</td><td class=\"n\" data-k=\"records\">0</td><td class=\"n\">0</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"n\" data-k=\"records\">1</td><td class=\"n\">-0.05</td>"), std::string::npos);
  EXPECT_NE(page.find("<tr data-month=\"\"><td>no date</td><td class=\"n\" data-k=\"records\">1</td><td class=\"n\">7.25</td>"),
            std::string::npos);
  // The page has to work without any script.
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

// Only the second record is damaged, in two fields: 30 February, which no calendar has, and stars
// in place of an amount. Both commands get the same --bad-values choice.
TEST(ReportTest, EverySalvagedValueIsListed) {
  DbfWriter book = Book();
  book.Record({1, Cell::Date(2024, 1, 3), 10.0, 1})
      .Record({2, Cell::Raw("20240230"), Cell::Raw("*******"), 2})
      .Record({3, Cell::Date(2024, 2, 1), 5.0, 3});
  Installation install(book);
  dbf_testing::TempDir out;
  ProcessResult e = RunTras({"export", "lumo", install.path(), "firm0001", out.File("e.sqlite"), "--bad-values", "null"});
  ASSERT_EQ(e.exit_code, 1) << e.err;  // salvaged: not clean
  ProcessResult r = RunTras({"report", "lumo", install.path(), "firm0001", "--export", out.File("e.sqlite"), "-o",
                             out.File("r.html"), "--bad-values", "null"});
  // The report ends with 1 as the export did, yet still writes its page.
  EXPECT_EQ(r.exit_code, 1) << r.err;
  std::string page = Page(out.File("r.html"));
  // Once from the inventory's reading, once from the export's tras_salvaged.
  for (const char* stored : {"&quot;20240230&quot;", "&quot;*******"}) {
    // Searching again from just after the first hit proves a second listing. The stars are
    // searched without a closing quote, as seven of them do not fill the field of 12.
    std::size_t first = page.find(stored);
    ASSERT_NE(first, std::string::npos) << stored;
    EXPECT_NE(page.find(stored, first + 1), std::string::npos) << stored << " is listed once only";
  }
  // Two values, although each is listed twice: the count is of values, not of listings.
  EXPECT_NE(page.find("<b>2</b>values salvaged"), std::string::npos);
  EXPECT_NE(page.find("not a date"), std::string::npos);
}

// Exports all entities into one folder, a file for each, and then reports on them together by
// naming just the folder.
TEST(ReportTest, SeveralEntitiesFindTheirExportsInTheFolder) {
  dbf_testing::TempDir out;
  std::string samples = std::string(TRAS_SOURCE_DIR) + "/samples/LUMO";
  ASSERT_EQ(RunTras({"export", "lumo", samples, "--all", out.Sub("all")}).exit_code, 0);
  // Taking one export away afterwards gives a single run both cases, exports found and an export
  // missing.
  fs::remove(out.File("all/firm0003.sqlite"));
  ProcessResult r = RunTras({"report", "lumo", samples, "--export", out.File("all"), "-o", "-"});
  // The missing export changes the exit code but does not stop the report: the page still has a
  // section for each of the three entities.
  EXPECT_EQ(r.exit_code, 1) << "an export is missing";
  for (const char* entity : {"firm0001", "firm0002", "firm0003"}) {
    EXPECT_NE(r.out.find(std::string("<section class=\"entity\" data-entity=\"") + entity + "\">"), std::string::npos)
        << entity;
  }
  EXPECT_NE(r.out.find("In <span class=\"path\">" + out.File("all") + "/firm0002.sqlite</span>"), std::string::npos);
  // The gap is told on the page itself, with the path that was looked for; standard error stays
  // empty.
  EXPECT_NE(r.out.find("there is no export " + out.File("all") + "/firm0003.sqlite"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

// Each command line has one mistake: no export, no output file, a schema given with a SQLite file,
// a folder as the output file, and an unknown source. All must end with 2, unlike the 1 of a
// report that ran but found something amiss.
TEST(ReportTest, CommandLineMistakes) {
  // Serves only as a folder that exists, for the case where -o names one.
  dbf_testing::TempDir out;
  std::string samples = std::string(TRAS_SOURCE_DIR) + "/samples/LUMO";
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"report", "lumo", samples, "firm0001", "-o", "x.html"}, "--export DEST"},
      {{"report", "lumo", samples, "firm0001", "--export", "x.sqlite"}, "-o report.html"},
      {{"report", "lumo", samples, "firm0001", "--export", "x.sqlite", "--schema", "s", "-o", "x.html"},
       "--schema is for a PostgreSQL export"},
      {{"report", "lumo", samples, "firm0001", "--export", "x.sqlite", "-o", out.path()}, "is a folder"},
      {{"report", "nope", samples, "--export", "x.sqlite", "-o", "x.html"}, "unknown source"},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunTras(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.says << ": " << r.err;
    // The message must name the mistake, so that a refusal for some other reason does not pass.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace report_testing
