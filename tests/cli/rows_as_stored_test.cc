// tras --fields, --recno and --deleted, run as a process: the columns a
// dump writes, in the order asked for, and the rows as the table stores
// them (record numbers and deletion marks).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/tras_process.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace tras_testing {
namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;

// Gives each test a folder of its own with one table of three records, the middle one marked
// deleted. A plain dump thus yields LP 1 and 3, and the gap tells a stored record number from a
// running count of the rows written.
class RowsAsStoredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfWriter()
        .CodePageMark(0x64)  // 852
        .Field(dbf_testing::NumField("LP", 3))
        .Field(dbf_testing::CharField("NAZWA", 12))
        .Field(dbf_testing::DateField("DATA"))
        .Field(dbf_testing::NumField("KWOTA", 8, 2))
        .Record({1, "Łódź", Cell::Date(2024, 1, 2), 10.5})
        .Deleted({2, "usunięty", Cell::Date(2024, 1, 3), 1.0})
        .Record({3, "Kraków", nullptr, 300.0})
        .WriteTo(dir_.path(), "dok");
  }

  // Puts the options after the three positional arguments, so a case lists nothing but what it
  // varies.
  ProcessResult Run(std::vector<std::string> options) {
    std::vector<std::string> args = {"table", dir_.path(), "dok"};
    args.insert(args.end(), options.begin(), options.end());
    return RunTras(args);
  }

  dbf_testing::TempDir dir_;
};

TEST_F(RowsAsStoredTest, ColumnsAsAsked) {
  struct Case {
    std::vector<std::string> options;
    std::string out;
  };
  // Headings take the table's spelling and the option's order: "kwota,Lp" gives KWOTA,LP. The
  // added columns come last, _recno before _deleted, in whichever order the two options stand.
  // With --deleted and LP > 1 sorted downwards, LP 3 and then the deleted LP 2 come out, still
  // numbered 3 and 2.
  const Case cases[] = {
      {{"--fields", "kwota,Lp"}, "KWOTA,LP\r\n10.5,1\r\n300,3\r\n"},
      {{"--fields", " NAZWA , lp "}, "NAZWA,LP\r\nŁódź,1\r\nKraków,3\r\n"},
      {{"--recno", "--fields", "LP"}, "LP,_recno\r\n1,1\r\n3,3\r\n"},
      {{"--deleted", "--fields=LP"}, "LP,_deleted\r\n1,false\r\n2,true\r\n3,false\r\n"},
      // Record numbers are those of the file, whatever the order and the filter.
      {{"--deleted", "--recno", "--fields", "NAZWA", "--order", "LP DESC", "--where", "LP > 1"},
       "NAZWA,_recno,_deleted\r\nKraków,3,false\r\nusunięty,2,true\r\n"},
      {{"--recno", "--deleted", "--fields", "LP,DATA", "--format", "jsonl"},
       "{\"LP\":1,\"DATA\":\"2024-01-02\",\"_recno\":1,\"_deleted\":false}\n"
       "{\"LP\":2,\"DATA\":\"2024-01-03\",\"_recno\":2,\"_deleted\":true}\n"
       "{\"LP\":3,\"DATA\":null,\"_recno\":3,\"_deleted\":false}\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Run(c.options);
    std::string shown;
    // Joins the options into a label, since a failure inside the loop would not otherwise tell
    // which case it belongs to.
    for (const std::string& o : c.options) shown += o + " ";
    EXPECT_EQ(r.exit_code, 0) << shown << r.err;
    EXPECT_EQ(r.err, "") << shown;
    EXPECT_EQ(r.out, c.out) << shown;
  }
}

TEST_F(RowsAsStoredTest, AFieldListThatNamesNoFieldIsAUsageError) {
  struct Case {
    std::string fields;
    std::string err;
  };
  // A name is looked up without regard to case, so "LP,nazwa,lp" repeats LP, and the message
  // quotes the second spelling. An empty name is refused between commas as well as in an empty
  // list. The escape byte of the last case has to come back as the four characters \x1b, so that
  // it cannot act on a terminal.
  const Case cases[] = {
      {"LP,CENA", "tras: table dok of " + dir_.path() +
                      " has no field CENA for --fields: its fields are LP, NAZWA, DATA, KWOTA\n"},
      {"LP,,DATA", "tras: --fields 'LP,,DATA' names an empty field: write --fields A,B,... with field names\n"},
      {"", "tras: --fields '' names an empty field: write --fields A,B,... with field names\n"},
      {"LP,nazwa,lp", "tras: --fields names the field lp twice: name it once\n"},
      {"LP,NA\x1b[2JZWA", "tras: table dok of " + dir_.path() +
                              " has no field NA\\x1b[2JZWA for --fields: its fields are LP, NAZWA, DATA, KWOTA\n"},
  };
  for (const Case& c : cases) {
    // The list goes in as a separate argument, which lets the empty string reach the program as a
    // value.
    ProcessResult r = Run({"--fields", c.fields});
    EXPECT_EQ(r.exit_code, 2) << c.fields;
    EXPECT_EQ(r.out, "") << c.fields;
    EXPECT_EQ(r.err, c.err) << c.fields;
  }
}

// Fields that share a name are named by the keys the output gives them:
// the plain name is the first, NAME_2 the second; a field whose own name is
// A_2 keeps it, and the second A is then A_3.
TEST(RepeatedFieldNamesTest, FieldsNamesTheOutputKeys) {
  dbf_testing::TempDir dir;
  DbfWriter()
      .Field(dbf_testing::CharField("A", 2))
      .Field(dbf_testing::CharField("A", 2))
      .Field(dbf_testing::CharField("B", 2))
      .Record({"x", "y", "z"})
      .WriteTo(dir.path(), "T");
  // In U the middle field is itself called A_2, so the third field has to skip that key and
  // becomes A_3.
  DbfWriter()
      .Field(dbf_testing::CharField("A", 2))
      .Field(dbf_testing::CharField("A_2", 2))
      .Field(dbf_testing::CharField("A", 2))
      .Record({"x", "y", "z"})
      .WriteTo(dir.path(), "U");
  // The records hold x, y, z in field order, so the values show which field a key picked:
  // "B,a_2,A" on T must give z,y,x.
  const struct {
    std::string table, fields, out;
  } cases[] = {
      {"T", "", "A,A_2,B\r\nx,y,z\r\n"},
      {"T", "A_2", "A_2\r\ny\r\n"},
      {"T", "a", "A\r\nx\r\n"},
      {"T", "B,a_2,A", "B,A_2,A\r\nz,y,x\r\n"},
      {"U", "", "A,A_2,A_3\r\nx,y,z\r\n"},
      {"U", "A_3,A_2", "A_3,A_2\r\nz,y\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table + " --fields " + c.fields);
    std::vector<std::string> args = {"table", dir.path(), c.table};
    // An empty entry means that the option is left out, which shows the keys of the whole table.
    if (!c.fields.empty()) args.insert(args.end(), {"--fields", c.fields});
    ProcessResult r = RunTras(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // T has just two fields named A, so A_3 exists in U but not here, and the error lists the keys
  // rather than the stored names.
  ProcessResult r = RunTras({"table", dir.path(), "T", "--fields", "A_3"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("has no field A_3 for --fields: its fields are A, A_2, B\n"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tras_testing
