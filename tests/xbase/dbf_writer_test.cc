// The test-only table writer lays files out byte for byte as the programs
// that made the sources did; every other test's fixtures depend on it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::MemoFormat;

// Builds the value from the highest address down, so the byte at `at` ends in the low bits: A1 00
// gives 0xA1, or 161. The cast to unsigned char matters where plain char is signed, as a byte such
// as 0xA1 would otherwise be sign-extended and fill the upper bits. `n` may be at most 4, since
// further bytes would shift out of the result.
std::uint32_t Le(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
// Takes the bytes in rising order, so 00 40 gives 64. Only the checks on the 0xF5 memo file use
// it; the table itself and the other two memo formats are read with Le.
std::uint32_t Be(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Compares one live and one deleted record with the exact bytes expected, so a change of padding,
// rounding or offsets shows here before it reaches the fixtures of other tests.
TEST(DbfWriter, HeaderDescriptorsAndRecords) {
  DbfWriter w;
  w.CodePageMark(0x64)
      .Field(dbf_testing::CharField("NAZWA", 6))
      .Field(dbf_testing::NumField("KWOTA", 8, 2))
      .Field(dbf_testing::DateField("DATA"))
      .Field(dbf_testing::LogicalField("OK"))
      .Record({"Łódź", 3.14159, Cell::Date(2004, 2, 29), true})
      .Deleted({nullptr, -12, nullptr, false});
  std::string b = w.Bytes();
  EXPECT_EQ(static_cast<unsigned char>(b[0]), 0x03);
  EXPECT_EQ(static_cast<unsigned char>(b[1]), 105);  // 2005 - 1900
  EXPECT_EQ(Le(b, 4, 4), 2u);
  // 32 bytes of header, four descriptors of 32 bytes and the terminator make 161.
  EXPECT_EQ(Le(b, 8, 2), 32u + 4 * 32 + 1);
  // The deletion flag counts as part of each record: 1 + 6 + 8 + 8 + 1 = 24.
  EXPECT_EQ(Le(b, 10, 2), 1u + 6 + 8 + 8 + 1);
  EXPECT_EQ(static_cast<unsigned char>(b[29]), 0x64);
  const std::size_t d1 = DbfWriter::DescriptorOffset(1);
  EXPECT_EQ(b.substr(d1, 11), std::string("KWOTA\0\0\0\0\0\0", 11));
  EXPECT_EQ(b[d1 + 11], 'N');
  EXPECT_EQ(Le(b, d1 + 12, 4), 7u);  // displacement: after the flag and NAZWA
  EXPECT_EQ(static_cast<unsigned char>(b[d1 + 16]), 8);
  EXPECT_EQ(static_cast<unsigned char>(b[d1 + 17]), 2);
  // With four fields, index 4 is one past the last descriptor, which is where the terminator
  // stands.
  EXPECT_EQ(b[DbfWriter::DescriptorOffset(4)], '\x0D');
  // "Łódź" is seven bytes in UTF-8 but four as stored, so it fits the six-byte field only because
  // its length is judged after conversion. The literal is split before the "d" because a hex
  // escape would take that letter as another digit. 3.14159 is rounded to two decimals and
  // right-aligned in eight bytes.
  EXPECT_EQ(b.substr(w.RecordOffset(0), w.record_length()),
            std::string(" \x9D\xA2" "d\xAB  ") + "    3.14" + "20040229" + "T");
  // A null cell becomes blanks of the field's full width, both in the character and in the date
  // field, and -12 gains the two declared decimals.
  EXPECT_EQ(b.substr(w.RecordOffset(1), w.record_length()),
            std::string("*      ") + "  -12.00" + "        " + "F");
  EXPECT_EQ(b.back(), '\x1A');
  // RecordOffset(2) is the end of the two records, so only the single end mark may follow.
  EXPECT_EQ(b.size(), w.RecordOffset(2) + 1);
  EXPECT_EQ(w.FieldOffset(1, 2), w.RecordOffset(1) + 1 + 6 + 8);
}

// The writer takes bad cells in Record and refuses them in Bytes. Record stands outside
// EXPECT_THROW, so an exception thrown there would fail the test.
TEST(DbfWriter, RefusesCellsItsFieldsCannotHold) {
  struct Case {
    dbf_testing::FieldSpec field;
    Cell cell;
  };
  const Case cases[] = {
      {dbf_testing::CharField("A", 3), Cell("abcd")},         // too long
      {dbf_testing::CharField("A", 3), Cell("€")},            // not in code page 852
      {dbf_testing::CharField("A", 3), Cell(5)},              // a number in a C field
      {dbf_testing::NumField("A", 4, 2), Cell(123.0)},        // "123.00" does not fit
      {dbf_testing::NumField("A", 4), Cell("12")},            // text in an N field
      {dbf_testing::LogicalField("A"), Cell(1)},
      {dbf_testing::DateField("A"), Cell("20010101")},
      {dbf_testing::MemoField("A"), Cell(true)},
      {dbf_testing::CharField("A", 2), Cell::Raw("abc")},     // raw bytes longer than the field
  };
  // Each case gets its own writer, so a bad record of one case cannot cause the exception expected
  // of the next.
  for (const Case& c : cases) {
    DbfWriter w;
    w.Field(c.field).Record({c.cell});
    EXPECT_THROW(w.Bytes(), std::invalid_argument) << c.field.type << " " << c.cell.bytes;
  }
  DbfWriter w;
  w.Field(dbf_testing::CharField("A", 3)).Record({"a", "b"});
  EXPECT_THROW(w.Bytes(), std::invalid_argument);  // two cells for one field
}

// The version byte selects the memo format, and each block below checks one of the three layouts.
TEST(DbfWriter, MemoLayouts) {
  {
    DbfWriter w;
    w.Version(0xF5).Field(dbf_testing::MemoField("M")).Field(dbf_testing::GeneralField("G"));
    w.Record({"tekst", Cell::Binary(std::string(70, 'x'))});
    std::string m = w.MemoBytes(), b = w.Bytes();
    EXPECT_EQ(Be(m, 6, 2), 64u);                        // block size
    EXPECT_EQ(b.substr(w.FieldOffset(0, 0), 10), "         8");  // after the 512-byte header
    EXPECT_EQ(Be(m, 8 * 64, 4), 1u);                    // text
    EXPECT_EQ(Be(m, 8 * 64 + 4, 4), 5u);
    EXPECT_EQ(m.substr(8 * 64 + 8, 5), "tekst");
    EXPECT_EQ(b.substr(w.FieldOffset(0, 1), 10), "         9");
    EXPECT_EQ(Be(m, 9 * 64, 4), 2u);                    // object
    EXPECT_EQ(Be(m, 0, 4), 11u);                        // next free: 9 + two blocks for 78 bytes
    // The last memo is padded to a full block: its 78 bytes take up 128.
    EXPECT_EQ(m.size(), 11u * 64);
  }
  {
    DbfWriter w;
    // Block 0 is the header and each memo starts a new 512-byte block, so "abc" is in block 1,
    // "de" in block 2 and the next free block is 3. No length is stored; two 0x1A bytes end the
    // text.
    w.Version(0x83).Field(dbf_testing::MemoField("M")).Record({"abc"}).Record({"de"});
    std::string m = w.MemoBytes();
    EXPECT_EQ(Le(m, 0, 4), 3u);
    EXPECT_EQ(m.substr(512, 5), "abc\x1A\x1A");
    EXPECT_EQ(m.substr(1024, 4), "de\x1A\x1A");
  }
  {
    DbfWriter w;
    // Here the block size is set by the caller and stored in the header, and the first memo starts
    // one whole block in, at byte 1024. Its stored length counts the block's own eight bytes, 3 +
    // 8 = 11, unlike the 0xF5 format above, where "tekst" is stored as length 5.
    w.Version(0x8B).MemoBlockSize(1024).Field(dbf_testing::MemoField("M")).Record({"abc"});
    std::string m = w.MemoBytes();
    EXPECT_EQ(Le(m, 20, 2), 1024u);
    EXPECT_EQ(m.substr(1024, 4), std::string("\xFF\xFF\x08\x00", 4));
    EXPECT_EQ(Le(m, 1028, 4), 11u);  // the 8 header bytes included
    EXPECT_EQ(m.substr(1032, 3), "abc");
  }
}

// Feeds the same rows to both writers and compares whole files, so the layout checks made on
// DbfWriter hold for the stream writer too.
TEST(DbfWriter, StreamWriterWritesWhatTheWriterWrites) {
  for (MemoFormat memo : {MemoFormat::kFpt, MemoFormat::kDbt3, MemoFormat::kDbt4}) {
    DbfWriter w;
    w.Version(memo == MemoFormat::kFpt ? 0xF5 : memo == MemoFormat::kDbt3 ? 0x83 : 0x8B)
        .CodePageMark(0x64)
        .Field(dbf_testing::NumField("NR", 5))
        .Field(dbf_testing::MemoField("OPIS"));
    dbf_testing::TempDir dir;
    // The stream writer takes its fields, version and code page mark from the layout, so they must
    // be set on `w` before this line.
    dbf_testing::DbfStreamWriter s(w.layout(), dir.path(), "s", dbf_testing::NameCase::kUpper);
    for (int i = 0; i < 50; ++i) {
      std::string text = "notatka";
      // The memo grows by 13 letters a row, up to 7 + 49 * 13 = 644 characters, so the rows cover
      // memos within one block and memos that run over a 512-byte block. Every third row has no
      // memo and every seventh is deleted; row 0 is both.
      for (int k = 0; k < i * 13; ++k) text += "ż";
      dbf_testing::Row row = {i, i % 3 == 0 ? Cell() : Cell(text)};
      w.Record(row, i % 7 == 0);
      s.Add(row, i % 7 == 0);
    }
    // The files are compared only after Finish, which also returns their paths.
    dbf_testing::Files files = s.Finish();
    // NameCase changes the extension alone; the stem "s" keeps the caller's case.
    EXPECT_EQ(files.dbf, dir.File("s.DBF"));
    EXPECT_EQ(files.memo, dir.File(memo == MemoFormat::kFpt ? "s.FPT" : "s.DBT"));
    EXPECT_EQ(dbf_testing::ReadFile(files.dbf), w.Bytes());
    EXPECT_EQ(dbf_testing::ReadFile(files.memo), w.MemoBytes());
  }
}

// WriteFiles uses both names exactly as given, while WriteTo adds lower-case extensions to a stem.
// A table without memo fields reports an empty memo path.
TEST(DbfWriter, FileNamesAsTheCallerSpellsThem) {
  dbf_testing::TempDir dir;
  DbfWriter w;
  w.Field(dbf_testing::MemoField("M")).Record({"x"});
  dbf_testing::Files a = w.WriteFiles(dir.path(), "PODMIOTY.DBF", "Podmioty.Fpt");
  EXPECT_TRUE(std::filesystem::exists(dir.File("PODMIOTY.DBF")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("Podmioty.Fpt")));
  dbf_testing::Files b = w.WriteTo(dir.path(), "lata");
  EXPECT_EQ(b.dbf, dir.File("lata.dbf"));
  EXPECT_EQ(b.memo, dir.File("lata.fpt"));
  DbfWriter plain;
  plain.Field(dbf_testing::CharField("A", 1));
  EXPECT_EQ(plain.WriteTo(dir.path(), "bez").memo, "");
}

TEST(TempDir, RemovesItselfWithItsContents) {
  std::string path;
  {
    // The inner scope makes the destructor run before the last check, and the path is copied out
    // first because `dir` is gone by then. The file two levels down shows that removal reaches
    // nested directories.
    dbf_testing::TempDir dir;
    path = dir.path();
    dbf_testing::WriteFile(dir.Sub("a/b") + "/f.dbf", "x");
    EXPECT_TRUE(std::filesystem::exists(path + "/a/b/f.dbf"));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
