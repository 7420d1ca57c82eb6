// The reader never changes a source: after a run of reads of every kind,
// good and failing, every file is byte-for-byte and in its modification time
// what it was, and the folder holds the same files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "tests/xbase/xbase_test_util.h"

namespace {

namespace fs = std::filesystem;
using dbf_testing::Cell;
using dbf_testing::DbfWriter;

struct Snapshot {
  std::string bytes;
  fs::file_time_type mtime;
  fs::perms perms;
};

std::map<std::string, Snapshot> Take(const std::string& folder) {
  std::map<std::string, Snapshot> files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    files[e.path().filename().string()] = {dbf_testing::ReadFile(e.path().string()), fs::last_write_time(e.path()),
                                           fs::status(e.path()).permissions()};
  }
  return files;
}

TEST(ReadOnly, SourcesAreUnchangedAfterReads) {
  dbf_testing::TempDir dir;
  for (std::uint8_t version : {0xF5, 0x83, 0x8B}) {
    DbfWriter w;
    w.Version(version)
        .CodePageMark(0x64)
        .Field(dbf_testing::NumField("SYMBOL", 5))
        .Field(dbf_testing::CharField("NAZWA", 20))
        .Field(dbf_testing::DateField("DATA"))
        .Field(dbf_testing::LogicalField("AKTYWNY"))
        .Field(dbf_testing::MemoField("UWAGI"))
        .Record({1, "Zakład Łódź", Cell::Date(1998, 3, 1), true, "notatka"})
        .Deleted({2, "usunięty", nullptr, false, nullptr})
        .Record({Cell::Raw("*****"), "błędny", nullptr, nullptr, Cell::Raw("     99999")});
    w.WriteTo(dir.path(), "t" + std::to_string(version));
  }
  // Files from long ago, so that any write would move the time visibly.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) fs::last_write_time(e.path(), old);
  std::map<std::string, Snapshot> before = Take(dir.path());

  for (int pass = 0; pass < 2; ++pass) {
    for (std::uint8_t version : {0xF5, 0x83, 0x8B}) {
      xbase::OpenOptions options;
      options.deliver_deleted = pass == 1;
      auto t = xbase::Table::Open(dir.path(), "T" + std::to_string(version), options);
      for (std::int64_t r = t->SeekVisibleForward(0); r >= 0;
           r = t->SeekVisibleForward(static_cast<std::uint32_t>(r + 1))) {
        xbase::Value v;
        for (int i = 0; i < static_cast<int>(t->fields().size()); ++i) {
          try {
            t->ReadValue(i, &v);
          } catch (const xbase::Error&) {
            // the damaged values of record 3
          }
        }
      }
      t->SeekVisibleBackward(t->stored_record_count() - 1);
    }
  }

  std::map<std::string, Snapshot> after = Take(dir.path());
  ASSERT_EQ(after.size(), before.size());  // nothing created (no lock or temporary files)
  for (const auto& [name, snap] : before) {
    ASSERT_EQ(after.count(name), 1u) << name;
    EXPECT_EQ(after[name].bytes, snap.bytes) << name;
    EXPECT_EQ(after[name].mtime, snap.mtime) << name;
    EXPECT_EQ(after[name].perms, snap.perms) << name;
  }
}

TEST(ReadOnly, ReadsTablesItMayNotWrite) {
  // A read-only copy, as on a CD or a write-protected share, opens and reads.
  dbf_testing::TempDir dir;
  DbfWriter w;
  w.Field(dbf_testing::CharField("NAZWA", 5)).Field(dbf_testing::MemoField("UWAGI")).Record({"abc", "def"});
  dbf_testing::Files files = w.WriteTo(dir.path(), "t");
  for (const std::string& p : {files.dbf, files.memo}) fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
  auto t = xbase::Table::Open(dir.path(), "t", {});
  t->Seek(0);
  EXPECT_EQ(t->GetValue(1).bytes, "def");
}

}  // namespace
