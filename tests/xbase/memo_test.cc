// Memo fields in the three memo file formats: good values, damaged
// pointers and lengths, damaged headers and missing files.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/fault_env.h"
#include "tests/xbase/xbase_test_util.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::MemoFormat;
using xbase::ErrorKind;
using xbase::ValueKind;
using xbase_testing::TableFixture;
using xbase_testing::Throws;

// One row per memo format. The tests loop over these rows, so one test body covers all three and
// SCOPED_TRACE(name) tells which row failed.
struct Format {
  const char* name;
  std::uint8_t version;
  // The name the memo file must have in the fixture's folder; TextMemosOfEachFormat compares it
  // with memo_path().
  const char* memo_file;
};

// The order matters: later tests pick rows by index, BinaryMemosKeepTheirBytes to leave out DBT
// III and the size limit test to pair each format with its own message.
const Format kFormats[] = {
    {"FPT", 0xF5, "t.fpt"},
    {"DBT III", 0x83, "t.dbt"},
    {"DBT IV", 0x8B, "t.dbt"},
};

// Bytes no text memo of a dBase III file can hold (0x1A ends it there).
std::string BinaryBytes() {
  std::string b;
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
  return b;
}

// Returns at least n bytes, not exactly n: whole phrases are added, so no multi-byte letter is
// ever cut. In UTF-8 the phrase is 28 bytes, so LongText(3000) gives 108 phrases, 3024 bytes.
// Compare against another call with the same n, not against a size.
std::string LongText(std::size_t n) {
  std::string s;
  while (s.size() < n) s += "Zażółć gęślą jaźń. ";
  return s;
}

// TextMemosOfEachFormat reads these records by index, so their order is part of the contract: 0 is
// plain text, 1 has no memo, 2 has a pointer of zero, 3 is long and 4 is an empty text. OPIS is
// field 1 in each.
DbfWriter MemoTable(const Format& format) {
  DbfWriter w;
  w.Version(format.version)
      .CodePageMark(0x64)
      .Field(dbf_testing::CharField("NAZWA", 8))
      .Field(dbf_testing::MemoField("OPIS"))
      .Record({"pierwszy", "Uwagi: płatność przelewem"})
      .Record({"pusty", nullptr})
      .Record({"zero", Cell::Raw("         0")})
      .Record({"długi", LongText(100000)})  // over the memo window and many blocks
      .Record({"pusty2", ""});
  return w;
}

TEST(Memo, TextMemosOfEachFormat) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    TableFixture f;
    auto t = f.Write(MemoTable(format));
    EXPECT_EQ(t->memo_path(), f.dir.File(format.memo_file));
    t->Seek(0);
    xbase::Value v = t->GetValue(1);
    EXPECT_EQ(v.kind, ValueKind::kText);
    EXPECT_EQ(v.bytes, "Uwagi: płatność przelewem");
    t->Seek(1);
    EXPECT_TRUE(t->GetValue(1).is_null());
    t->Seek(2);
    // A stored block number of 0 reads as Null, just as the record written without a memo does.
    EXPECT_TRUE(t->GetValue(1).is_null());
    t->Seek(3);
    EXPECT_EQ(t->GetValue(1).bytes, LongText(100000));
    t->Seek(4);
    EXPECT_EQ(t->GetValue(1).bytes, "");
    t->Seek(0);  // back to the first, after the window moved on
    EXPECT_EQ(t->GetValue(1).bytes, "Uwagi: płatność przelewem");
  }
}

TEST(Memo, BinaryMemosKeepTheirBytes) {
  // dBase III ends a memo at 0x1A, so binary data is read from FPT and DBT IV.
  for (const Format& format : {kFormats[0], kFormats[2]}) {
    SCOPED_TRACE(format.name);
    TableFixture f;
    auto t = f.Write(DbfWriter()
                         .Version(format.version)
                         .Field(dbf_testing::GeneralField("OBIEKT"))
                         .Field(dbf_testing::PictureField("OBRAZ"))
                         .Field(dbf_testing::MemoField("OPIS"))
                         .Record({Cell::Binary(BinaryBytes()), Cell::Binary(std::string("\x89PNG\0\x1A", 6)),
                                  Cell::Binary(std::string("\0\xFF", 2))}));
    t->Seek(0);
    xbase::Value g = t->GetValue(0), p = t->GetValue(1), m = t->GetValue(2);
    EXPECT_EQ(g.kind, ValueKind::kBinary);
    EXPECT_EQ(g.bytes, BinaryBytes());
    EXPECT_EQ(p.kind, ValueKind::kBinary);
    // The explicit length keeps the zero byte: built from the pointer alone, the string would stop
    // there and hold 4 bytes instead of 6.
    EXPECT_EQ(p.bytes, std::string("\x89PNG\0\x1A", 6));
    if (format.version == 0xF5) {
      // An FPT block not marked as text stays bytes, even in an M field.
      EXPECT_EQ(m.kind, ValueKind::kBinary);
      EXPECT_EQ(m.bytes, std::string("\0\xFF", 2));
    }
  }
}

TEST(Memo, BlockSizesOtherThanTheDefault) {
  struct Case {
    std::uint8_t version;
    std::uint32_t block_size;
  };
  // 33 is no power of two and 1 puts a block at any byte, so a reader that rounds or assumes
  // alignment fails here.
  const Case cases[] = {{0xF5, 1}, {0xF5, 33}, {0xF5, 512}, {0xF5, 16384}, {0x8B, 1024}, {0x8B, 64}};
  for (const Case& c : cases) {
    TableFixture f;
    auto t = f.Write(DbfWriter()
                         .Version(c.version)
                         .MemoBlockSize(c.block_size)
                         .Field(dbf_testing::MemoField("OPIS"))
                         .Record({"raz"})
                         .Record({LongText(3000)})
                         .Record({"trzy"}));
    // The third memo is read first because its block number counts the blocks of the long memo
    // before it; with a wrong block size the reader would land elsewhere.
    t->Seek(2);
    EXPECT_EQ(t->GetValue(0).bytes, "trzy") << c.block_size;
    t->Seek(1);
    EXPECT_EQ(t->GetValue(0).bytes, LongText(3000)) << c.block_size;
  }
}

TEST(Memo, DbaseIvBlockSizeZeroMeans512) {
  DbfWriter w;
  w.Version(0x8B).Field(dbf_testing::MemoField("OPIS")).Record({"raz"}).Record({"dwa"});
  std::string memo = w.MemoBytes();
  // Clears the 16-bit block size at byte 20 after the blocks were laid out 512 bytes apart. The
  // memo "dwa" is block 2, at byte 2 * 512 = 1024; a zero taken literally would give 2 * 0 = 0,
  // inside the header.
  dbf_testing::PutLe16(&memo, 20, 0);
  TableFixture f;
  auto t = f.WriteBytes(w.Bytes(), memo, "t.dbt");
  t->Seek(1);
  EXPECT_EQ(t->GetValue(0).bytes, "dwa");
}

TEST(Memo, DbaseIiiTextRunsToTheEndOfTheFileWithoutItsEndMark) {
  DbfWriter w;
  w.Version(0x83).Field(dbf_testing::MemoField("OPIS")).Record({"koniec"});
  std::string memo = w.MemoBytes();
  // 512 is the header block, which the first memo follows directly, and 6 is the length of
  // "koniec".
  memo.resize(512 + 6);  // the block cut right after the text, no 0x1A
  TableFixture f;
  auto t = f.WriteBytes(w.Bytes(), memo, "t.dbt");
  t->Seek(0);
  EXPECT_EQ(t->GetValue(0).bytes, "koniec");
}

// Damage to one memo pointer or block, one case per row.
struct PointerCase {
  const char* name;
  std::uint8_t version;
  const char* memo_file;
  // Edits the bytes of either file in place before they are written to disk. The writer is passed
  // only to look up offsets, which stay valid because the damage does not move any field.
  std::function<void(const DbfWriter&, std::string* dbf, std::string* memo)> damage;
  // kBadFieldValue where the pointer's text is not a number at all, kBadMemoPointer where it is a
  // number but the block it leads to cannot be used.
  ErrorKind kind;
  // A part of the expected message, searched for anywhere in it.
  const char* message;
};

TEST(Memo, DamagedPointersAndLengthsNameTableFieldAndRecord) {
  auto pointer = [](const char* stored) {
    // Captures by value because this lambda outlives the call that makes it; a reference to the
    // parameter would dangle.
    return [stored](const DbfWriter& w, std::string* dbf, std::string*) {
      // Each stored text is exactly ten characters, the width of the pointer, so the neighbouring
      // bytes stay as they were. The pointer changed is that of the second record.
      dbf_testing::PutBytes(dbf, w.FieldOffset(1, 1), stored);
    };
  };
  // The offsets aim at the second memo. In FPT, blocks are 64 bytes and the first memo is block 8,
  // after the 512-byte header, so the second starts at 9 * 64 = 576 with its length at 580;
  // cutting at 581 leaves 5 of the 8 header bytes. Block 3 would be byte 192, inside the header.
  // In DBT IV the second memo is block 2, byte 1024, with its length at 1028. That length counts
  // the 8-byte block header too, so 7 is impossible.
  const PointerCase cases[] = {
      {"FPT block past the end", 0xF5, "t.fpt", pointer("     99999"), ErrorKind::kBadMemoPointer,
       "points to block 99999 of memo file"},
      {"FPT block in the header", 0xF5, "t.fpt", pointer("         3"), ErrorKind::kBadMemoPointer,
       "which lies inside its header"},
      {"FPT length past the end", 0xF5, "t.fpt",
       [](const DbfWriter&, std::string*, std::string* memo) { dbf_testing::PutBe32(memo, 9 * 64 + 4, 0x7FFFFFFF); },
       ErrorKind::kBadMemoPointer, "whose length of 2147483647 bytes runs past the end of the file"},
      {"FPT block header cut off", 0xF5, "t.fpt",
       [](const DbfWriter&, std::string*, std::string* memo) { memo->resize(9 * 64 + 5); },
       ErrorKind::kBadMemoPointer, "whose block header runs past the end of the file"},
      {"DBT III block past the end", 0x83, "t.dbt", pointer("4000000000"), ErrorKind::kBadMemoPointer,
       "points to block 4000000000 of memo file"},
      {"DBT IV block past the end", 0x8B, "t.dbt", pointer("        77"), ErrorKind::kBadMemoPointer,
       "which lies past its end"},
      {"DBT IV length past the end", 0x8B, "t.dbt",
       [](const DbfWriter&, std::string*, std::string* memo) { dbf_testing::PutLe32(memo, 2 * 512 + 4, 0xFFFFFFF0); },
       ErrorKind::kBadMemoPointer, "whose length of 4294967280 bytes runs past the end of the file"},
      {"DBT IV length under its header", 0x8B, "t.dbt",
       [](const DbfWriter&, std::string*, std::string* memo) { dbf_testing::PutLe32(memo, 2 * 512 + 4, 7); },
       ErrorKind::kBadMemoPointer, "is less than its own 8-byte block header"},
      {"DBT IV block without its mark", 0x8B, "t.dbt",
       [](const DbfWriter&, std::string*, std::string* memo) { dbf_testing::PutU8(memo, 2 * 512, 0); },
       ErrorKind::kBadMemoPointer, "does not start with the memo block mark FF FF 08 00"},
      {"pointer not a number", 0xF5, "t.fpt", pointer("     12a45"), ErrorKind::kBadFieldValue,
       "holds \"12a45\", which is not a memo block number"},
      {"pointer with a sign", 0xF5, "t.fpt", pointer("        -9"), ErrorKind::kBadFieldValue,
       "not a memo block number"},
  };
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.name);
    DbfWriter w;
    w.Version(c.version)
        .Field(dbf_testing::CharField("NAZWA", 4))
        .Field(dbf_testing::MemoField("OPIS"))
        .Record({"a", "pierwsza"})
        .Record({"b", "druga"});
    std::string dbf = w.Bytes(), memo = w.MemoBytes();
    c.damage(w, &dbf, &memo);
    TableFixture f;
    auto t = f.WriteBytes(dbf, memo, c.memo_file);
    t->Seek(0);
    EXPECT_EQ(t->GetValue(1).bytes, "pierwsza");  // the good one still reads
    t->Seek(1);
    auto e = xbase_testing::ErrorOf([&] { t->GetValue(1); });
    // Must be an ASSERT: the lines below dereference e.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), c.kind) << e->what();
    std::string what = e->what();
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
    // rfind with position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(what.rfind("table \"" + t->path() + "\": field OPIS of record 2 ", 0), 0u) << what;
    if (c.kind == ErrorKind::kBadMemoPointer) {
      EXPECT_NE(what.find("memo file \"" + t->memo_path() + "\""), std::string::npos) << what;
    }
    EXPECT_EQ(e->field(), "OPIS");
    // Errors count records from 1 while Seek counts from 0, so Seek(1) is reported as record 2.
    EXPECT_EQ(e->record(), 2);
  }
}

// A memo whose stored length (or, in a dBase III file, its text before the
// end mark) runs past the limit of what is read is refused before anything
// is allocated for it, naming table, record, field and the length it
// claims; a memo of the limit's size reads, and with the bad values
// salvaged the long one is Null and the table reads on.
TEST(Memo, AMemoLongerThanTheLimitIsABadValue) {
  constexpr std::uint64_t kLimit = 4096;
  struct Case {
    // A reference into kFormats, which lives as long as the program.
    const Format& format;
    const char* message;
  };
  // The same 5000-byte memo gives three messages. FPT stores 5000; DBT IV stores 5000 + 8 = 5008,
  // as its length includes the block header; DBT III stores no length, so the reader can only say
  // that no end mark came within the limit.
  const Case cases[] = {
      {kFormats[0], "whose length of 5000 bytes is more than the 4096 bytes a memo may hold"},
      {kFormats[1], "whose text runs on past 4096 bytes, the most a memo may hold, without its end mark"},
      {kFormats[2], "whose length of 5008 bytes is more than the 4096 bytes a memo may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.name);
    DbfWriter w;
    w.Version(c.format.version)
        .Field(dbf_testing::MemoField("OPIS"))
        .Record({std::string(kLimit, 'a')})
        .Record({std::string(5000, 'b')})
        .Record({"krótka"});
    TableFixture f;
    xbase::OpenOptions options;
    options.max_memo_bytes = kLimit;
    auto t = f.Write(w, options);
    t->Seek(0);
    // The limit is inclusive and applies to the memo's content: in DBT IV this memo's stored
    // length is 4096 + 8 = 4104, yet it reads.
    EXPECT_EQ(t->GetValue(0).bytes.size(), kLimit);
    t->Seek(1);
    EXPECT_TRUE(Throws([&] { t->GetValue(0); }, ErrorKind::kMemoTooLarge,
                       "table \"" + t->path() + "\": field OPIS of record 2 points to block"));
    // The failed read above leaves the record current, so the same value can be asked for again,
    // this time to check the part of the message that differs by format.
    EXPECT_TRUE(Throws([&] { t->GetValue(0); }, ErrorKind::kMemoTooLarge, c.message));

    options.null_for_bad_values = true;
    std::vector<std::string> salvaged;
    options.salvaged = [&](const xbase::SalvagedValue& v) { salvaged.push_back(v.error.what()); };
    // Opens the same files again with max_memo_bytes still set, so the long memo is still refused
    // but now goes to the callback instead of being thrown.
    t = xbase::Table::Open(f.dir.path(), "t", options);
    t->Seek(1);
    EXPECT_TRUE(t->GetValue(0).is_null());
    t->Seek(2);
    EXPECT_EQ(t->GetValue(0).bytes, "krótka");
    // Just the one refused value is reported; the good memo of record 3 adds nothing.
    ASSERT_EQ(salvaged.size(), 1u);
    EXPECT_NE(salvaged[0].find(c.message), std::string::npos) << salvaged[0];
  }
}

TEST(Memo, DamagedMemoHeadersAreRefusedAtOpen) {
  {
    DbfWriter w;
    w.Version(0xF5).Field(dbf_testing::MemoField("OPIS")).Record({"raz"});
    std::string memo = w.MemoBytes();
    // The FPT block size is the big-endian 16-bit number at byte 6. Unlike in DBT IV, zero has no
    // default meaning here and the table is refused.
    dbf_testing::PutBe16(&memo, 6, 0);
    TableFixture f;
    // WriteBytes also opens the table it writes, so the error comes without any record being read.
    EXPECT_TRUE(Throws([&] { f.WriteBytes(w.Bytes(), memo, "t.fpt"); }, ErrorKind::kDamagedHeader,
                       "t.fpt\" declares a block size of 0"));
  }
  struct Case {
    std::uint8_t version;
    const char* file;
    // Bytes of the memo file kept. Both values cut the block size in half: FPT has it in bytes 6
    // and 7, DBT IV in bytes 20 and 21, and only the first of the two is left.
    std::size_t keep;
  };
  for (const Case& c : {Case{0xF5, "t.fpt", 7}, Case{0x8B, "t.dbt", 21}}) {
    DbfWriter w;
    w.Version(c.version).Field(dbf_testing::MemoField("OPIS")).Record({"raz"});
    TableFixture f;
    EXPECT_TRUE(Throws([&] { f.WriteBytes(w.Bytes(), w.MemoBytes().substr(0, c.keep), c.file); },
                       ErrorKind::kDamagedHeader, "is cut short inside its header"))
        << c.file;
  }
}

TEST(Memo, MissingMemoFileIsRefusedAtOpenNamingIt) {
  struct Case {
    std::uint8_t version;
    // Ends with the quote that closes the path in the message. Version 0x03 does not tell the
    // format, so that row expects both names: the text runs on through "nor" to the quote opening
    // the second path.
    const char* named;
  };
  const Case cases[] = {{0xF5, "t.fpt\""}, {0x83, "t.dbt\""}, {0x8B, "t.dbt\""}, {0x03, "t.fpt\" nor \""}};
  for (const Case& c : cases) {
    DbfWriter w;
    // The only memo is Null, yet the open must fail: having a memo field is enough to need the
    // file.
    w.Version(c.version).Field(dbf_testing::MemoField("OPIS")).Record({nullptr});
    TableFixture f;
    auto e = xbase_testing::ErrorOf([&] { f.WriteBytes(w.Bytes()); });
    // The cast prints the version as a number; a std::uint8_t would be streamed as a character.
    ASSERT_TRUE(e) << static_cast<int>(c.version);
    EXPECT_EQ(e->kind(), ErrorKind::kMemoMissing);
    EXPECT_NE(std::string(e->what()).find("its memo file is missing: there is no \"" + f.dir.File(c.named)),
              std::string::npos)
        << e->what();
  }
  // A table without memo fields needs no memo file.
  TableFixture f;
  // The version byte is one that goes with an FPT file, so this shows that the fields decide, not
  // the version.
  EXPECT_NO_THROW(f.Write(DbfWriter().Version(0xF5).Field(dbf_testing::CharField("A", 1))));
}

TEST(Memo, VersionWithoutMemoBitFindsEitherFile) {
  // Some programs write 0x03 although the table has memo fields.
  for (MemoFormat memo : {MemoFormat::kFpt, MemoFormat::kDbt3}) {
    DbfWriter w;
    // Memo() has to choose the format here, because version 0x03 does not imply one.
    w.Version(0x03).Memo(memo).Field(dbf_testing::MemoField("OPIS")).Record({"tekst"});
    TableFixture f;
    auto t = f.Write(w);
    t->Seek(0);
    EXPECT_EQ(t->GetValue(0).bytes, "tekst");
  }
}

TEST(Memo, MemoReadFailureIsAnIoError) {
  TableFixture f;
  DbfWriter w;
  w.Version(0xF5).Field(dbf_testing::MemoField("OPIS")).Record({"raz"});
  // Written before the FaultEnv is in place, so the faults meet only the reader.
  w.WriteTo(f.dir.path(), "t");
  dbf_testing::FaultEnv env;
  afx::fs::ScopedEnv scoped(&env);
  // Reads fail from byte 512, where the first memo block starts. The header before it stays
  // readable, so Open succeeds and the error comes from GetValue.
  env.FailReadsFrom("t.fpt", 512, "Input/output error");
  auto t = xbase::Table::Open(f.dir.path(), "t", {});
  t->Seek(0);
  EXPECT_TRUE(Throws([&] { t->GetValue(0); }, ErrorKind::kIo, "field OPIS of record 1 cannot be read"));
  EXPECT_TRUE(Throws([&] { t->GetValue(0); }, ErrorKind::kIo, "(Input/output error)"));
}

TEST(Memo, ForwardScanReadsTheMemoFileByWindows) {
  TableFixture f;
  DbfWriter w;
  w.Version(0xF5).Field(dbf_testing::MemoField("OPIS"));
  // The longest memo, "notatka numer 1999", is 18 bytes plus the 8-byte block header, so each fits
  // one 64-byte block.
  for (int i = 0; i < 2000; ++i) w.Record({"notatka numer " + std::to_string(i)});
  w.WriteTo(f.dir.path(), "t");
  dbf_testing::FaultEnv env;
  afx::fs::ScopedEnv scoped(&env);
  auto t = xbase::Table::Open(f.dir.path(), "t", {});
  for (std::uint32_t r = 0; r < 2000; ++r) {
    t->Seek(r);
    ASSERT_EQ(t->GetValue(0).bytes, "notatka numer " + std::to_string(r));
  }
  // 2000 memos of one 64-byte block each: 128 000 bytes, two or three windows.
  EXPECT_LE(env.reads("t.fpt"), 5u);
}

}  // namespace
