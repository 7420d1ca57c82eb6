// The checks of the header and the field descriptors at open, and the
// version bytes that are read or refused.
#include <gtest/gtest.h>

#include <functional>

#include "tests/xbase/xbase_test_util.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using xbase::ErrorKind;
using xbase_testing::TableFixture;
using xbase_testing::Throws;

// A good table: three fields, two records.
DbfWriter GoodTable() {
  // The sizes here are repeated in the expected messages below: a record is 1 + 4 + 10 + 8 = 23
  // bytes, and the header 32 + 3 * 32 + 1 = 129. Adding or resizing a field means changing those
  // numbers too.
  DbfWriter w;
  w.Field(dbf_testing::NumField("SYMBOL", 4))
      .Field(dbf_testing::CharField("NAZWA", 10))
      .Field(dbf_testing::DateField("DATA"))
      .Record({1, "Kowalski", Cell::Date(2001, 1, 1)})
      .Record({2, "Nowak", Cell::Date(2002, 2, 2)});
  return w;
}

// `damage` edits the bytes of a good table in place. `field` is also "" where the fault is in the
// name itself, since there is then no name to give and the message counts the field instead.
struct DamageCase {
  const char* name;
  std::function<void(std::string*)> damage;
  const char* message;  // a part of the message
  const char* field;    // the field the error names, "" for none
};

// Each case breaks one thing in a table that is otherwise good and expects the error to say which,
// so the order of the checks in the reader matters wherever one change could upset two of them.
TEST(Header, EachKindOfDamageIsRefusedByName) {
  const std::size_t d1 = DbfWriter::DescriptorOffset(1);  // NAZWA
  const std::size_t d2 = DbfWriter::DescriptorOffset(2);  // DATA
  // The terminator is byte 128, the last of the 129-byte header. A stated length of 128 therefore
  // just leaves it out, and 97 leaves no room for the third descriptor.
  const std::size_t terminator = DbfWriter::DescriptorOffset(3);
  const DamageCase cases[] = {
      {"no terminator", [&](std::string* b) { (*b)[terminator] = ' '; },
       "has no 0x0D terminator after its field descriptors inside the header (129 bytes)", ""},
      {"field of length 0", [&](std::string* b) { dbf_testing::PutU8(b, d1 + 16, 0); }, "has length 0", "NAZWA"},
      {"record length differs", [](std::string* b) { dbf_testing::PutLe16(b, 10, 24); },
       "record length of 24 bytes, but its fields take 23", ""},
      {"header length too short", [](std::string* b) { dbf_testing::PutLe16(b, 8, 129 - 32); },
       "header length of 97 bytes, too short for its 3 field descriptors and their terminator (129 bytes)", ""},
      {"header length one short", [](std::string* b) { dbf_testing::PutLe16(b, 8, 128); },
       "too short for its 3 field descriptors", ""},
      {"header length past the end", [](std::string* b) { dbf_testing::PutLe16(b, 8, 60000); },
       "header length of 60000 bytes, past the end of the file", ""},
      {"unknown type letter", [&](std::string* b) { (*b)[d1 + 11] = 'X'; }, "has the unknown type letter 'X'", "NAZWA"},
      {"unprintable type", [&](std::string* b) { (*b)[d1 + 11] = '\0'; }, "unknown type letter byte 0x00", "NAZWA"},
      {"lower-case type", [&](std::string* b) { (*b)[d1 + 11] = 'c'; }, "unknown type letter 'c'", "NAZWA"},
      {"date not 8 long", [&](std::string* b) {
         // Shortening the date by two bytes also shortens the record, so its stated length goes
         // from 23 to 21. Without that, the record length would be wrong as well and its error
         // could be reported instead.
         dbf_testing::PutU8(b, d2 + 16, 6);
         dbf_testing::PutLe16(b, 10, 21);
       }, "is a date (D) field of length 6, not 8", "DATA"},
      {"empty name", [&](std::string* b) { dbf_testing::PutBytes(b, d1, std::string(11, '\0')); },
       "field 2 has an empty name", ""},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from fresh bytes, so no damage carries over to the next.
    std::string bytes = GoodTable().Bytes();
    c.damage(&bytes);
    TableFixture f;
    auto e = xbase_testing::ErrorOf([&] { f.WriteBytes(bytes); });
    ASSERT_TRUE(e) << "opened";
    EXPECT_EQ(e->kind(), ErrorKind::kDamagedHeader) << e->what();
    EXPECT_NE(std::string(e->what()).find(c.message), std::string::npos) << e->what();
    // Opening failed, so there is no table object to ask for its path; the fixture supplies it.
    EXPECT_NE(std::string(e->what()).find("table \"" + f.dbf_path() + "\""), std::string::npos) << e->what();
    EXPECT_EQ(e->file(), f.dbf_path());
    EXPECT_EQ(e->field(), c.field);
    // -1 stands for no record, as the error concerns the header.
    EXPECT_EQ(e->record(), -1);
  }
}

// Each bad length is one the writer lays down without complaint, so the refusal comes from opening
// the table. The memo types are declared under 0x03, a version that otherwise opens without a memo
// file, and the length is still what the error reports.
TEST(Header, FixedLengthTypesMustHaveTheirLength) {
  struct Case {
    char type;
    int length;
    const char* message;
  };
  const Case cases[] = {{'D', 7, "date (D) field of length 7, not 8"}, {'D', 9, "not 8"},
                        {'L', 2, "logical (L) field of length 2, not 1"},
                        {'M', 4, "memo (M) field of length 4, not 10"},
                        {'G', 8, "general (G) field of length 8, not 10"},
                        {'P', 11, "picture (P) field of length 11, not 10"}};
  for (const Case& c : cases) {
    TableFixture f;
    // The table is written and opened twice because Throws matches a single part of the message:
    // first that the field is named, then the type and the two lengths.
    EXPECT_TRUE(Throws([&] { f.Write(DbfWriter().Version(0x03).Field("POLE", c.type, c.length)); },
                       ErrorKind::kDamagedHeader, std::string("field POLE ") + "is a ")) << c.type;
    EXPECT_TRUE(Throws([&] { f.Write(DbfWriter().Version(0x03).Field("POLE", c.type, c.length)); },
                       ErrorKind::kDamagedHeader, c.message)) << c.type;
  }
}

// Covers files that end too early: with no bytes at all, after the first byte, one byte short of
// the 32-byte header, and inside the descriptors.
TEST(Header, ShortFilesAndNoFields) {
  std::string good = GoodTable().Bytes();
  struct Case {
    std::string bytes;
    const char* message;
  };
  // At 100 bytes the 32-byte header is complete and can be read, but the length of 129 it states
  // runs past the end of the file, so the message is about that length and not about a header cut
  // short.
  const Case cases[] = {
      {"", "is empty (0 bytes)"},
      {good.substr(0, 1), "cut short inside its 32-byte header (the file is 1 bytes long)"},
      {good.substr(0, 31), "cut short inside its 32-byte header (the file is 31 bytes long)"},
      {good.substr(0, 100), "past the end of the file (100 bytes)"},
  };
  for (const Case& c : cases) {
    TableFixture f;
    EXPECT_TRUE(Throws([&] { f.WriteBytes(c.bytes); }, ErrorKind::kDamagedHeader, c.message)) << c.bytes.size();
  }
  TableFixture f;
  // A writer with no fields gives a well-formed but empty list, which is refused too.
  EXPECT_TRUE(Throws([&] { f.Write(DbfWriter()); }, ErrorKind::kDamagedHeader, "lists no fields"));
}

TEST(Header, RecordsStartAtTheStatedHeaderLength) {
  // dBase writes 0x0D 0x00 and some programs leave room after the
  // terminator; records begin at the header length, not after the 0x0D.
  std::string bytes = GoodTable().Bytes();
  // One past the terminator: 128 + 1 = 129. The 263 bytes put in here move the first record to
  // 392, and the header length is raised to match. A reader that started right after the 0x0D
  // would take the NULs for records.
  std::size_t end = DbfWriter::DescriptorOffset(3) + 1;
  bytes.insert(end, std::string(263, '\0'));
  dbf_testing::PutLe16(&bytes, 8, static_cast<std::uint16_t>(end + 263));
  TableFixture f;
  auto t = f.WriteBytes(bytes);
  EXPECT_EQ(t->stored_record_count(), 2u);
  // The second record is read because it depends on both the start of the records and their
  // length.
  t->Seek(1);
  EXPECT_EQ(t->GetValue(1).bytes, "Nowak");
}

// The version byte alone decides which memo file goes with the table: 0xF5 takes .fpt, and the
// other versions with a memo take .dbt. Reading the memo text back shows that the format inside
// fits the version as well.
TEST(Header, ReadableVersions) {
  struct Case {
    std::uint8_t version;
    bool memo;
    const char* memo_file;
  };
  const Case cases[] = {{0x03, false, ""},      {0x83, true, "t.dbt"}, {0x8B, true, "t.dbt"},
                        {0xF5, true, "t.fpt"},  {0xFB, true, "t.dbt"}, {0x43, false, ""},
                        {0x63, false, ""},      {0xCB, true, "t.dbt"}};
  for (const Case& c : cases) {
    DbfWriter w;
    w.Version(c.version).Field(dbf_testing::CharField("NAZWA", 8));
    if (c.memo) w.Field(dbf_testing::MemoField("OPIS"));
    // The number of cells must match the number of fields or the writer throws, so the memo cell
    // is given only when the memo field exists.
    if (c.memo) {
      w.Record({"Nowak", "notatka"});
    } else {
      w.Record({"Nowak"});
    }
    TableFixture f;
    auto t = f.Write(w);
    SCOPED_TRACE(static_cast<int>(c.version));
    EXPECT_EQ(t->version(), c.version);
    t->Seek(0);
    EXPECT_EQ(t->GetValue(0).bytes, "Nowak");
    if (c.memo) {
      EXPECT_EQ(t->GetValue(1).bytes, "notatka");
      // The path is checked as well as the text, so the test also fails if the memo was read from
      // a file of another name.
      EXPECT_EQ(t->memo_path(), f.dir.File(c.memo_file));
    }
  }
}

// These have their own kind, kNotXbase, so a caller can tell a table of another program from a
// damaged one. The message names the format where it is known and gives the byte in every case.
TEST(Header, OtherVersionsAreRefusedAsNotATable) {
  struct Case {
    std::uint8_t version;
    const char* what;
  };
  const Case cases[] = {{0x02, "a dBase II table (version byte 0x02)"},
                        {0x30, "a Visual FoxPro table (version byte 0x30)"},
                        {0x31, "a Visual FoxPro table with an autoincrement field (version byte 0x31)"},
                        {0x32, "a Visual FoxPro table with variable-length fields (version byte 0x32)"},
                        {0x04, "a dBase 7 table (version byte 0x04)"},
                        {0x8C, "a dBase 7 table with memo (version byte 0x8C)"},
                        {0x00, "of an unknown kind (version byte 0x00)"},
                        {0x7B, "of an unknown kind (version byte 0x7B)"},
                        {0xFF, "of an unknown kind (version byte 0xFF)"}};
  for (const Case& c : cases) {
    std::string bytes = GoodTable().Bytes();
    // Only the first byte changes. The rest is still a good table, so nothing but the version can
    // be the reason for refusing it.
    bytes[0] = static_cast<char>(c.version);
    TableFixture f;
    auto e = xbase_testing::ErrorOf([&] { f.WriteBytes(bytes); });
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(e->kind(), ErrorKind::kNotXbase);
    EXPECT_EQ(std::string(e->what()), "table \"" + f.dbf_path() +
                                          "\": is not a FoxPro 2.6 or dBase table: it is " + c.what);
  }
}

}  // namespace
