// Helpers of the table reader's tests: catching a reader Error and opening a
// table that a DbfWriter has just written.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace xbase_testing {

// The Error that fn throws, or nothing when it throws none.
inline std::optional<xbase::Error> ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const xbase::Error& e) {
    return e;
  }
  return std::nullopt;
}

inline const char* KindName(xbase::ErrorKind k) {
  switch (k) {
    case xbase::ErrorKind::kNotFound: return "kNotFound";
    case xbase::ErrorKind::kNotXbase: return "kNotXbase";
    case xbase::ErrorKind::kDamagedHeader: return "kDamagedHeader";
    case xbase::ErrorKind::kCutShort: return "kCutShort";
    case xbase::ErrorKind::kMemoMissing: return "kMemoMissing";
    case xbase::ErrorKind::kBadMemoPointer: return "kBadMemoPointer";
    case xbase::ErrorKind::kBadFieldValue: return "kBadFieldValue";
    case xbase::ErrorKind::kNotPermitted: return "kNotPermitted";
    case xbase::ErrorKind::kMemoTooLarge: return "kMemoTooLarge";
    case xbase::ErrorKind::kIo: return "kIo";
  }
  return "?";
}

// Checks that fn throws an Error of that kind whose message holds `text`.
inline ::testing::AssertionResult Throws(const std::function<void()>& fn, xbase::ErrorKind kind,
                                         const std::string& text) {
  std::optional<xbase::Error> e = ErrorOf(fn);
  if (!e) return ::testing::AssertionFailure() << "no error thrown";
  if (e->kind() != kind) {
    return ::testing::AssertionFailure()
           << "kind " << KindName(e->kind()) << " instead of " << KindName(kind) << ": " << e->what();
  }
  if (std::string(e->what()).find(text) == std::string::npos) {
    return ::testing::AssertionFailure() << "message lacks \"" << text << "\": " << e->what();
  }
  return ::testing::AssertionSuccess();
}

// A folder with one table "t" written from a writer, opened on demand.
class TableFixture {
 public:
  std::unique_ptr<xbase::Table> Write(const dbf_testing::DbfWriter& w,
                                      const xbase::OpenOptions& options = {}) {
    w.WriteTo(dir.path(), "t");
    return xbase::Table::Open(dir.path(), "t", options);
  }
  // Writes the table file (and memo file) as given bytes, then opens it.
  std::unique_ptr<xbase::Table> WriteBytes(const std::string& dbf, const std::string& memo = "",
                                           const std::string& memo_name = "t.fpt",
                                           const xbase::OpenOptions& options = {}) {
    dbf_testing::WriteFile(dir.File("t.dbf"), dbf);
    if (!memo.empty()) dbf_testing::WriteFile(dir.File(memo_name), memo);
    return xbase::Table::Open(dir.path(), "t", options);
  }
  std::string dbf_path() const { return dir.File("t.dbf"); }

  dbf_testing::TempDir dir;
};

}  // namespace xbase_testing
