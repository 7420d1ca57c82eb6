// Records: deleted ones hidden or delivered, seeking visible records in
// both directions, tables cut short at the end, and the read pattern of the
// block cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fault_env.h"
#include "tests/xbase/xbase_test_util.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using xbase::ErrorKind;
using xbase_testing::TableFixture;
using xbase_testing::Throws;

// A table with one N field holding 1..n; record i deleted where deleted[i] is '*'.
DbfWriter Numbered(const std::string& pattern) {
  DbfWriter w;
  w.Field(dbf_testing::NumField("NR", 6));
  // A deleted record keeps its number, so the numbers a scan returns show which records it
  // skipped: the pattern " * " gives 1 and 3.
  for (std::size_t i = 0; i < pattern.size(); ++i) w.Record({static_cast<int>(i + 1)}, pattern[i] == '*');
  return w;
}

std::vector<int> ScanForward(xbase::Table& t) {
  std::vector<int> seen;
  // The position comes back as a signed 64-bit number so that -1 can mean no more records. After
  // the last record r + 1 equals the record count, which also gives -1 and ends the loop.
  for (std::int64_t r = t.SeekVisibleForward(0); r >= 0; r = t.SeekVisibleForward(static_cast<std::uint32_t>(r + 1))) {
    EXPECT_EQ(t.current_record(), static_cast<std::uint32_t>(r));
    seen.push_back(static_cast<int>(t.GetValue(0).number));
  }
  return seen;
}

// Collects the visible numbers from the last record to the first, for comparison with the forward
// scan reversed.
std::vector<int> ScanBackward(xbase::Table& t) {
  std::vector<int> seen;
  // With no records the unsigned count minus 1 would wrap to 4294967295 instead of giving a last
  // record.
  if (t.stored_record_count() == 0) return seen;
  // Record 0 must end the loop by itself. Its r - 1 would be cast to 4294967295, which
  // SeekVisibleBackward clamps to the last record, and the scan would start over without end.
  for (std::int64_t r = t.SeekVisibleBackward(t.stored_record_count() - 1); r >= 0;
       r = r == 0 ? -1 : t.SeekVisibleBackward(static_cast<std::uint32_t>(r - 1))) {
    seen.push_back(static_cast<int>(t.GetValue(0).number));
  }
  return seen;
}

TEST(Records, DeletedAreHiddenUnlessAskedFor) {
  struct Case {
    const char* pattern;  // ' ' live, '*' deleted
    std::vector<int> visible;
  };
  const Case cases[] = {
      {"     ", {1, 2, 3, 4, 5}}, {"*    ", {2, 3, 4, 5}}, {"    *", {1, 2, 3, 4}},
      {" * * ", {1, 3, 5}},      {"*****", {}},            {"", {}},
      {"** **", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.pattern + "\"");
    TableFixture f;
    auto t = f.Write(Numbered(c.pattern));
    EXPECT_EQ(ScanForward(*t), c.visible);
    std::vector<int> reversed(c.visible.rbegin(), c.visible.rend());
    EXPECT_EQ(ScanBackward(*t), reversed);

    // The same files are opened again with deleted records delivered: each record must now come
    // up, and IsDeleted must still tell which ones carry the star.
    xbase::OpenOptions all;
    all.deliver_deleted = true;
    auto u = xbase::Table::Open(f.dir.path(), "t", all);
    std::vector<int> every;
    for (std::size_t i = 0; i < std::string(c.pattern).size(); ++i) every.push_back(static_cast<int>(i + 1));
    EXPECT_EQ(ScanForward(*u), every);
    for (std::uint32_t r = 0; r < u->stored_record_count(); ++r) {
      u->Seek(r);
      EXPECT_EQ(u->IsDeleted(), c.pattern[r] == '*');
    }
  }
}

TEST(Records, AnyFlagButAStarIsLive) {
  std::string bytes = Numbered("   ").Bytes();
  // This second writer only supplies offsets. The flag is the first byte of a record, so
  // RecordOffset points straight at it.
  DbfWriter layout = Numbered("   ");
  bytes[layout.RecordOffset(0)] = 'X';
  bytes[layout.RecordOffset(1)] = '\0';
  TableFixture f;
  auto t = f.WriteBytes(bytes);
  EXPECT_EQ(ScanForward(*t), (std::vector<int>{1, 2, 3}));
}

TEST(Records, SeekVisibleEdges) {
  TableFixture f;
  auto t = f.Write(Numbered(" * "));
  // Records 0 and 2 are live and 1 is deleted, so a seek that starts on record 1 moves on to 2
  // going forward and to 0 going backward.
  EXPECT_EQ(t->SeekVisibleForward(1), 2);
  EXPECT_EQ(t->SeekVisibleBackward(1), 0);
  EXPECT_EQ(t->SeekVisibleForward(3), -1);     // past the end
  EXPECT_THROW(t->GetValue(0), std::logic_error);  // no current record after -1
  EXPECT_EQ(t->SeekVisibleBackward(99), 2);    // clamped to the last record
  EXPECT_EQ(t->GetValue(0).number, 3);
}

TEST(Records, CutShortTableHoldsOnlyItsWholeRecords) {
  DbfWriter w = Numbered("          ");  // ten records of 7 bytes
  std::string full = w.Bytes();
  struct Case {
    std::size_t keep_bytes;  // of the file
    std::uint32_t stored;
  };
  // RecordOffset(10) is the byte just after the tenth record. RecordOffset(7) + 3 keeps seven
  // whole records and 3 of the 7 bytes of the next one, so 7 are stored.
  const Case cases[] = {
      {w.RecordOffset(10), 10},      // no 0x1A end mark: fine
      {w.RecordOffset(10) + 1, 10},  // with it
      {w.RecordOffset(7) + 3, 7},    // a partial eighth record is not delivered
      {w.RecordOffset(7), 7},
      {w.RecordOffset(0), 0},        // the header only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep_bytes);
    TableFixture f;
    auto t = f.WriteBytes(full.substr(0, c.keep_bytes));
    // The header still claims ten records whatever the file holds. The stored count follows from
    // the file's length, and the table is cut short only when the stored count is the smaller of
    // the two.
    EXPECT_EQ(t->header_record_count(), 10u);
    EXPECT_EQ(t->stored_record_count(), c.stored);
    EXPECT_EQ(t->is_cut_short(), c.stored < 10);
    std::vector<int> expected;
    for (std::uint32_t i = 1; i <= c.stored; ++i) expected.push_back(static_cast<int>(i));
    EXPECT_EQ(ScanForward(*t), expected);
  }
}

TEST(Records, BytesBeyondTheCountedRecordsAreNotRecords) {
  DbfWriter w = Numbered("   ");
  std::string bytes = w.Bytes();
  bytes.pop_back();  // the 0x1A
  // Each group is a blank flag and six digits, a well-formed live record right after the third
  // one. Only the count of 3 in the header keeps it out.
  bytes += " 999999 888888";  // two stray records' worth
  TableFixture f;
  auto t = f.WriteBytes(bytes);
  EXPECT_EQ(t->stored_record_count(), 3u);
  EXPECT_FALSE(t->is_cut_short());
}

// A table large enough to span many cache blocks.
class LargeTable : public ::testing::Test {
 protected:
  // A record is the flag byte and fields of 10 and 50 characters, 61 bytes. The tests below repeat
  // that number and these two fields, so a change of width must be made there too.
  static constexpr std::uint32_t kRows = 20000;  // 20000 * 61 bytes: ten 128 KiB blocks

  // NR holds the position counted from 0, unlike in Numbered, so a test can compare the value with
  // the record it sought. Records 3, 10, 17 and so on are deleted. The table is written before a
  // test sets its FaultEnv, so these writes are not seen by it.
  void SetUp() override {
    DbfWriter w;
    w.Field(dbf_testing::NumField("NR", 10)).Field(dbf_testing::CharField("TEKST", 50));
    dbf_testing::DbfStreamWriter s(w.layout(), f_.dir.path(), "t");
    for (std::uint32_t i = 0; i < kRows; ++i) s.Add({static_cast<int>(i), "wiersz"}, i % 7 == 3);
    s.Finish();
  }

  TableFixture f_;
};

TEST_F(LargeTable, ScansReadByBlocksNotByRecords) {
  dbf_testing::FaultEnv env;
  afx::fs::ScopedEnv scoped(&env);
  xbase::OpenOptions all;
  all.deliver_deleted = true;
  auto t = xbase::Table::Open(f_.dir.path(), "t", all);
  // Opening the table reads it too; those reads are taken off below so that the limit covers the
  // scan alone.
  std::uint64_t after_open = env.reads("t.dbf");
  const std::uint64_t file_bytes = 61ull * kRows;
  // 1 220 000 bytes hold 9 whole blocks of 131 072, and 2 more allow for the partial last block
  // and one extra read: 11 in all, against 20 000 records.
  const std::uint64_t blocks = file_bytes / (128 * 1024) + 2;

  for (std::uint32_t r = 0; r < kRows; ++r) {
    t->Seek(r);
    ASSERT_EQ(t->GetValue(0).number, r);
  }
  EXPECT_LE(env.reads("t.dbf") - after_open, blocks);

  std::uint64_t before = env.reads("t.dbf");
  // The test comes before the decrement, so the body runs from 19999 down to 0 and the unsigned
  // counter is not used after it wraps.
  for (std::uint32_t r = kRows; r-- > 0;) {
    t->Seek(r);
    ASSERT_EQ(t->GetValue(0).number, r);
  }
  EXPECT_LE(env.reads("t.dbf") - before, blocks + 1);
}

TEST_F(LargeTable, JumpsReadSmallBlocks) {
  dbf_testing::FaultEnv env;
  afx::fs::ScopedEnv scoped(&env);
  auto t = xbase::Table::Open(f_.dir.path(), "t", {});
  std::uint64_t bytes_before = env.bytes_read("t.dbf");
  // Record 9999 is a deleted one (9999 % 7 is 3). Seek goes to a record by number and reaches it
  // even though this table was opened without delivering deleted records.
  const std::uint32_t jumps[] = {15000, 300, 9999, 19999, 0, 7777, 12345};
  for (std::uint32_t r : jumps) {
    t->Seek(r);
    ASSERT_EQ(t->GetValue(0).number, r);
  }
  // Seven jumps, each far from the last: about 4 KiB each, not 128 KiB.
  EXPECT_LE(env.bytes_read("t.dbf") - bytes_before, 7u * 8 * 1024);
}

TEST_F(LargeTable, VisibleScanSkipsEveryDeletedRecord) {
  auto t = xbase::Table::Open(f_.dir.path(), "t", {});
  std::uint32_t count = 0;
  std::int64_t last = -1;
  for (std::int64_t r = t->SeekVisibleForward(0); r >= 0; r = t->SeekVisibleForward(static_cast<std::uint32_t>(r + 1))) {
    ASSERT_NE(r % 7, 3);
    ASSERT_GT(r, last);
    last = r;
    ++count;
  }
  // 20000 / 7 is 2857 and the remainder is 1, too small to hold another deleted record, so 17143
  // must be seen.
  EXPECT_EQ(count, kRows - kRows / 7 - (kRows % 7 > 3 ? 1 : 0));
}

TEST_F(LargeTable, ReadFailureIsAnIoErrorNamingTheRecord) {
  dbf_testing::FaultEnv env;
  afx::fs::ScopedEnv scoped(&env);
  // Has the fields of the fixture's table but no records; it is used only to work out a byte
  // offset.
  DbfWriter layout;
  layout.Field(dbf_testing::NumField("NR", 10)).Field(dbf_testing::CharField("TEKST", 50));
  env.FailReadsFrom("t.dbf", layout.RecordOffset(15000), "Input/output error");
  auto t = xbase::Table::Open(f_.dir.path(), "t", {});
  t->Seek(0);
  EXPECT_EQ(t->GetValue(0).number, 0);
  auto e = xbase_testing::ErrorOf([&] {
    for (std::uint32_t r = 0; r < kRows; ++r) t->Seek(r);
  });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind(), ErrorKind::kIo);
  // The error need not name record 15000 itself: a block that starts before the fault and reaches
  // into it fails for the earlier record that asked for it. The highest number possible is 15001,
  // which is position 15000 counted from 1.
  EXPECT_GT(e->record(), 0);
  EXPECT_LE(e->record(), 15001);
  EXPECT_NE(std::string(e->what()).find("cannot be read: Input/output error"), std::string::npos) << e->what();
  EXPECT_THROW(t->GetValue(0), std::logic_error);  // no current record after a failed read
}

TEST_F(LargeTable, ReadAheadServesRecordsInTheOrderAskedWithFewReads) {
  dbf_testing::FaultEnv env;
  afx::fs::ScopedEnv scoped(&env);
  xbase::OpenOptions all;
  all.deliver_deleted = true;
  auto t = xbase::Table::Open(f_.dir.path(), "t", all);
  // Every third record of a stretch, backwards, and two far away.
  std::vector<std::uint32_t> recnos = {19999, 0};
  // Goes from 3000 down to 1002, which is 667 records. With the two before them, recnos[2] is 3000
  // and the last entry is 1002.
  for (std::uint32_t r = 3000; r > 1000; r -= 3) recnos.push_back(r);
  const std::uint64_t before = env.reads("t.dbf");
  t->ReadAhead(recnos.data(), recnos.size());
  // The stretch spans 122 KB: one read for it, one for each far record.
  EXPECT_LE(env.reads("t.dbf") - before, 4u);
  const std::uint64_t read_ahead = env.reads("t.dbf");
  // SeekAhead takes a place in the list, not a record number: place 5 is record 2991. The places
  // are asked for out of order to show that they need not be used in turn.
  for (std::size_t k : {std::size_t{5}, std::size_t{0}, recnos.size() - 1, std::size_t{1}, std::size_t{2}}) {
    t->SeekAhead(k);
    EXPECT_EQ(t->current_record(), recnos[k]);
    EXPECT_EQ(t->GetValue(0).number, recnos[k]);
  }
  EXPECT_EQ(env.reads("t.dbf"), read_ahead);  // served without a read
  // A later read ahead replaces the first; plain seeks go on as before.
  const std::uint32_t again[] = {42, 41};
  t->ReadAhead(again, 2);
  t->SeekAhead(1);
  EXPECT_EQ(t->GetValue(0).number, 41);
  t->Seek(7);
  EXPECT_EQ(t->GetValue(0).number, 7);
}

// A read ahead of many of the file's records (more than an eighth: they are
// put in file order another way than a few are), in orders that no sort of
// the slots would give, and with the file cut short under it.
TEST_F(LargeTable, ReadAheadOfManyRecordsServesEachFromItsSlot) {
  struct Case {
    const char* what;
    std::uint32_t step;   // recnos[k] = (k * step + shift) % kRows, all distinct
    std::uint32_t shift;
    std::size_t count;
    std::uint32_t cut_at;  // reads end at this record (kRows: not cut)
  };
  // Steps of 7919 and 19999 share no factor with 20000, so no record comes twice. The first row
  // starts 13, 7932, 15851, 3770; the third gives 19999, 19998 and so on down to 0. Even a third
  // of the records, 6666, is well over an eighth, 2500.
  const Case cases[] = {
      {"every record, scattered", 7919, 13, kRows, kRows},
      {"a third of them, scattered", 7919, 5, kRows / 3, kRows},
      {"every record, backwards", kRows - 1, kRows - 1, kRows, kRows},
      {"every record, cut short", 7919, 13, kRows, 15000},
  };
  xbase::OpenOptions all;
  all.deliver_deleted = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dbf_testing::FaultEnv env;
    afx::fs::ScopedEnv scoped(&env);
    DbfWriter layout;
    layout.Field(dbf_testing::NumField("NR", 10)).Field(dbf_testing::CharField("TEKST", 50));
    if (c.cut_at < kRows) env.ShortReadsFrom("t.dbf", layout.RecordOffset(c.cut_at));
    auto t = xbase::Table::Open(f_.dir.path(), "t", all);
    std::vector<std::uint32_t> recnos(c.count);
    for (std::size_t k = 0; k < c.count; ++k) {
      recnos[k] = static_cast<std::uint32_t>((k * c.step + c.shift) % kRows);
    }
    t->ReadAhead(recnos.data(), recnos.size());
    for (std::size_t k = 0; k < c.count; ++k) {
      // ReadAhead itself does not fail at the cut. The records before it are still served, and
      // each one from it onwards fails when it is sought.
      if (recnos[k] >= c.cut_at) {
        ASSERT_TRUE(Throws([&] { t->SeekAhead(k); }, ErrorKind::kIo, "shorter than when it was opened")) << k;
        continue;
      }
      t->SeekAhead(k);
      ASSERT_EQ(t->current_record(), recnos[k]) << k;
      ASSERT_EQ(t->GetValue(0).number, recnos[k]) << k;
    }
  }
}

// Records far enough apart that each takes a read of its own, so many that
// the reads are shared out among threads (started through the Env; without
// a thread to spare, all on the caller's): each record in its slot, in an
// order no sort of the slots gives, and with the file cut short or failing
// under it, the records it cannot read left out.
TEST(RecordsIo, ReadAheadOfManyFarApartRecordsServesEachFromItsSlot) {
  constexpr std::uint32_t kWideRows = 12000;  // 1,011-byte records: 12 MB
  constexpr std::uint32_t kApart = 10;        // 9 KB between two records asked for
  constexpr std::size_t kCount = kWideRows / kApart;
  TableFixture f;
  DbfWriter w;
  w.Field(dbf_testing::NumField("NR", 10));
  for (const char* name : {"A", "B", "C", "D"}) w.Field(dbf_testing::CharField(name, 250));
  {
    dbf_testing::DbfStreamWriter s(w.layout(), f.dir.path(), "t");
    for (std::uint32_t i = 0; i < kWideRows; ++i) s.Add({static_cast<int>(i), "a", "b", "c", "d"});
    s.Finish();
  }
  struct Case {
    const char* what;
    bool fail;             // reads fail from the cut, else they end there
    std::uint32_t cut_at;  // kWideRows: neither
    bool refuse_threads;   // the Env starts no thread: all reads on the caller's
  };
  for (const Case& c : {Case{"whole", false, kWideRows, false}, Case{"cut short", false, 7000, false},
                        Case{"failing", true, 3001, false}, Case{"whole, no thread", false, kWideRows, true},
                        Case{"cut short, no thread", false, 7000, true}}) {
    SCOPED_TRACE(c.what);
    dbf_testing::FaultEnv env;
    if (c.refuse_threads) env.RefuseThreads();
    afx::fs::ScopedEnv scoped(&env);
    if (c.cut_at < kWideRows && c.fail) env.FailReadsFrom("t.dbf", w.RecordOffset(c.cut_at), "Input/output error");
    if (c.cut_at < kWideRows && !c.fail) env.ShortReadsFrom("t.dbf", w.RecordOffset(c.cut_at));
    auto t = xbase::Table::Open(f.dir.path(), "t", {});
    std::vector<std::uint32_t> recnos(kCount);
    for (std::size_t k = 0; k < kCount; ++k) recnos[k] = static_cast<std::uint32_t>((k * 577 + 3) % kCount * kApart);
    const std::uint64_t before = env.reads("t.dbf");
    t->ReadAhead(recnos.data(), recnos.size());
    EXPECT_EQ(env.reads("t.dbf") - before, kCount);  // one read per record
    for (std::size_t k = 0; k < kCount; ++k) {
      if (recnos[k] >= c.cut_at) {
        ASSERT_TRUE(Throws([&] { t->SeekAhead(k); }, ErrorKind::kIo, c.fail ? "Input/output error" : "shorter than when it was opened")) << k;
        continue;
      }
      t->SeekAhead(k);
      ASSERT_EQ(t->GetValue(0).number, recnos[k]) << k;
      ASSERT_EQ(t->GetValue(4).bytes, "d") << k;
    }
  }
}

TEST(RecordsIo, ReadAheadLeavesOutWhatItCannotReadAndItsSeekFailsAsSeekWould) {
  TableFixture f;
  DbfWriter w = Numbered("    ");
  w.WriteTo(f.dir.path(), "t");
  dbf_testing::FaultEnv env;
  afx::fs::ScopedEnv scoped(&env);
  // Records 0 and 1 lie before the cut, 2 and 3 after it. In the list below these are places 1 and
  // 3, which are served, and places 2 and 0, which fail.
  env.ShortReadsFrom("t.dbf", w.RecordOffset(2));  // cut short after the open
  auto t = xbase::Table::Open(f.dir.path(), "t", {});
  const std::uint32_t recnos[] = {3, 0, 2, 1};
  t->ReadAhead(recnos, 4);
  t->SeekAhead(1);
  EXPECT_EQ(t->GetValue(0).number, 1);
  t->SeekAhead(3);
  EXPECT_EQ(t->GetValue(0).number, 2);
  EXPECT_TRUE(Throws([&] { t->SeekAhead(0); }, ErrorKind::kIo, "shorter than when it was opened"));
  EXPECT_TRUE(Throws([&] { t->SeekAhead(2); }, ErrorKind::kIo, "shorter than when it was opened"));
}

TEST(RecordsIo, FailuresAtOpenAndAFileShortenedAfterOpen) {
  TableFixture f;
  DbfWriter w = Numbered("    ");
  w.WriteTo(f.dir.path(), "t");
  {
    // Each block has its own FaultEnv, so a fault set in one does not carry over to the next.
    dbf_testing::FaultEnv env;
    afx::fs::ScopedEnv scoped(&env);
    env.FailOpen("T.DBF", "Permission denied");
    EXPECT_TRUE(Throws([&] { xbase::Table::Open(f.dir.path(), "t", {}); }, ErrorKind::kIo,
                       "cannot be opened: Permission denied"));
  }
  {
    dbf_testing::FaultEnv env;
    afx::fs::ScopedEnv scoped(&env);
    env.FailReadsFrom("t.dbf", 0, "Input/output error");
    EXPECT_TRUE(Throws([&] { xbase::Table::Open(f.dir.path(), "t", {}); }, ErrorKind::kIo,
                       "reading its header failed (Input/output error)"));
  }
  {
    dbf_testing::FaultEnv env;
    afx::fs::ScopedEnv scoped(&env);
    env.ShortReadsFrom("t.dbf", w.RecordOffset(2));
    auto t = xbase::Table::Open(f.dir.path(), "t", {});
    // The open still counts four records, because the shortage shows only when data is read.
    // Seek(0) then fails although record 0 lies before the cut, whereas ReadAhead with the same
    // cut can serve it.
    EXPECT_EQ(t->stored_record_count(), 4u);
    EXPECT_TRUE(Throws([&] { t->Seek(0); }, ErrorKind::kIo, "shorter than when it was opened"));
  }
}

}  // namespace
