// Fuzz target: one table file with its memo file, read through the reader
// (xbase::Table) and through CDaoDatabase/CDaoRecordset. Every record is
// visited forwards, backwards and in jumps, and every field of each is read;
// the reads must agree with one another, every value must be of its field's
// type, every error must be one of the engine's classes and name the file,
// the field and the record, and the recordset must deliver what the reader
// decodes. Read again with the salvages on, every value that could not be
// decoded comes as Null and is told once, and everything else alike.
//
// Input: the bytes of the table file, optionally followed by a separator and
// the bytes of its memo file. The separator names the memo file:
//   "\n~FPT~\n"  the memo file is TABELA.fpt
//   "\n~DBT~\n"  the memo file is tabela.DBT
// The first separator in the input ends the table file. The files lie in
// folder /Dane/FZ, reached as C:\fz through the drive map.
//
// Byte 12 of the table header is reserved and never read by the reader, so
// it chooses the engine settings instead:
//   bit 0     deliver deleted records
//   bits 1-3  the default code page (852 1250 437 620 850 866 1251), or
//             the page guessed from the table's text
//   bit 4     the recordset also sorts: ORDER BY the first field
//   bit 5     the recordset also filters: WHERE the first field IS NOT NULL
//   bit 6     the records are repeated to some 400 KiB and the header's
//             count set to 0xFFFFFFFF, so that the reader's record blocks
//             fill and move; then only the record bytes are checked, at
//             steps across the blocks' edges in both directions and at
//             jumps, against where the layout puts them
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/dao_failure.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_env.h"
#include "fuzz/value_checks.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_recordset.h"
#include "platform/dao/sql_collation.h"
#include "platform/xbase/error.h"
#include "platform/xbase/record_cache.h"
#include "platform/xbase/table.h"

namespace {

using fuzzing::CatchDao;
using fuzzing::DaoFailure;

constexpr std::string_view kFptSeparator = "\n~FPT~\n";
constexpr std::string_view kDbtSeparator = "\n~DBT~\n";
constexpr const char* kFolder = "/Dane/FZ";
constexpr const char* kTablePath = "/Dane/FZ/Tabela.DBF";
constexpr const char* kFptPath = "/Dane/FZ/TABELA.fpt";
constexpr const char* kDbtPath = "/Dane/FZ/tabela.DBT";
constexpr int kCodePages[8] = {852, 1250, 437, 620, 850, 866, 1251, xbase::kGuessCodePage};
constexpr std::size_t kSettingsByte = 12;
constexpr std::uint8_t kStretch = 0x40;
constexpr std::size_t kStretchedRecordBytes = 400 * 1024;

fuzzing::MemoryEnv& Env() {
  static fuzzing::MemoryEnv* env = [] {
    auto* e = new fuzzing::MemoryEnv("/");
    e->AddFolder(kFolder);
    afx::fs::SetEnv(e);
    afx::fs::SetDriveMapping('C', "/Dane");
    return e;
  }();
  return *env;
}

// One field of one record as the reader gave it: a value or an error.
struct Cell {
  bool failed = false;
  xbase::ErrorKind kind = xbase::ErrorKind::kIo;
  std::string message;
  xbase::Value value;
};

struct Record {
  std::uint32_t recno = 0;
  std::vector<Cell> cells;
};

std::string RecordText(std::uint32_t recno) { return "record " + std::to_string(recno); }

// The fields that failed in the forward pass that each later pass reads
// again (each failure costs a throw, the dearest step of a run).
constexpr int kFailuresPerPass = 12;

// Whether a pass may read one more field that failed before.
bool SpendFailure(int* left) {
  if (*left <= 0) return false;
  --*left;
  return true;
}

// Whether the later passes over a result of `count` rows read the fields of
// row `index`: the first and last rows and a sample between them, so that a
// table of thousands of short records costs no more than a few hundred.
bool IsSampled(std::size_t index, std::size_t count) {
  return index < 48 || index + 48 >= count || index % 53 == 0;
}

bool SameCell(const Cell& a, const Cell& b) {
  if (a.failed != b.failed) return false;
  if (a.failed) return a.kind == b.kind && a.message == b.message;
  return fuzzing::SameValue(a.value, b.value);
}

std::string DescribeCell(const Cell& c) {
  return c.failed ? "error \"" + c.message + "\"" : fuzzing::Describe(c.value);
}

class TableWalk {
 public:
  explicit TableWalk(xbase::Table& table) : t_(table) {}

  // Reads every field of the current record (reusing one value) and checks
  // each; `twice` reads each again into a fresh value, which must agree.
  // Given what an earlier pass read, fields that failed there are read again
  // only while the pass's budget of failures lasts (each costs a throw), and
  // are otherwise taken as they were.
  Record ReadCurrent(bool twice, const Record* before = nullptr) {
    Record rec;
    rec.recno = t_.current_record();
    const std::vector<xbase::FieldDescriptor>& fields = t_.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int index = static_cast<int>(i);
      if (before != nullptr && before->cells[i].failed && !SpendFailure(&failures_left_)) {
        rec.cells.push_back(before->cells[i]);
        continue;
      }
      std::string_view raw = t_.RawField(index);
      FUZZ_CHECK(raw.size() == static_cast<std::size_t>(fields[i].length),
                 "field " + fields[i].name + " has " + std::to_string(raw.size()) + " raw bytes");
      Cell cell;
      try {
        t_.ReadValue(index, &reused_);
        cell.value = reused_;
        std::string bad = fuzzing::CheckDecoded(fields[i], raw, cell.value);
        FUZZ_CHECK(bad.empty(), bad + " in " + RecordText(rec.recno + 1));
      } catch (const xbase::Error& e) {
        std::string bad = fuzzing::CheckFieldError(e, t_.path(), fields[i], rec.recno);
        FUZZ_CHECK(bad.empty(), bad);
        cell.failed = true;
        cell.kind = e.kind();
        cell.message = e.what();
      }
      Cell again;
      if (twice) {
        try {
          again.value = t_.GetValue(index);
        } catch (const xbase::Error& e) {
          again.failed = true;
          again.kind = e.kind();
          again.message = e.what();
        }
      }
      FUZZ_CHECK(!twice || SameCell(cell, again), "field " + fields[i].name + " of " + RecordText(rec.recno + 1) +
                                            " read as " + DescribeCell(cell) + " then as " +
                                            DescribeCell(again));
      rec.cells.push_back(std::move(cell));
    }
    return rec;
  }

  // Every physical record once; then the visible ones forwards, backwards
  // and in jumps, which must agree.
  std::vector<Record> Run(std::uint32_t jump_seed) {
    const std::uint32_t stored = t_.stored_record_count();
    FUZZ_CHECK(stored <= t_.header_record_count(), "more records stored than counted");
    std::vector<bool> visible(stored);
    for (std::uint32_t r = 0; r < stored; ++r) {
      t_.Seek(r);
      FUZZ_CHECK(t_.current_record() == r, "Seek(" + std::to_string(r) + ") stands elsewhere");
      visible[r] = t_.IsVisible();
    }
    bool refused = false;
    try {
      t_.Seek(stored);
    } catch (const std::out_of_range&) {
      refused = true;
    }
    FUZZ_CHECK(refused, "Seek past the stored records was not refused");

    std::vector<Record> forward;
    std::uint32_t expect = 0;
    for (std::int64_t r = t_.SeekVisibleForward(0); r >= 0;
         r = t_.SeekVisibleForward(static_cast<std::uint32_t>(r) + 1)) {
      FUZZ_CHECK(r < stored, "forward to record " + std::to_string(r));
      while (expect < r) FUZZ_CHECK(!visible[expect++], "forward skipped a visible record");
      ++expect;
      FUZZ_CHECK(visible[static_cast<std::size_t>(r)], "forward stopped at a record not delivered");
      forward.push_back(ReadCurrent(false));
    }
    while (expect < stored) FUZZ_CHECK(!visible[expect++], "forward ended before a visible record");
    bool no_record = false;
    try {
      t_.IsDeleted();
    } catch (const std::logic_error&) {
      no_record = true;
    }
    FUZZ_CHECK(no_record, "a current record after the forward scan ended");

    std::size_t k = forward.size();
    failures_left_ = kFailuresPerPass;
    for (std::int64_t r = t_.SeekVisibleBackward(std::numeric_limits<std::uint32_t>::max()); r >= 0;
         r = r > 0 ? t_.SeekVisibleBackward(static_cast<std::uint32_t>(r) - 1) : -1) {
      FUZZ_CHECK(k > 0, "backward found more records than forward");
      const Record& want = forward[--k];
      FUZZ_CHECK(want.recno == r, "backward reached record " + std::to_string(r) + " for " +
                                      std::to_string(want.recno));
      if (IsSampled(k, forward.size())) Compare(want, ReadCurrent(false, &want), "backward");
      if (r == 0) break;
    }
    FUZZ_CHECK(k == 0, "backward found fewer records than forward");

    // Jumps in an order of the input's choosing.
    failures_left_ = kFailuresPerPass;
    std::uint32_t x = jump_seed | 1;
    for (int i = 0; i < 16 && !forward.empty(); ++i) {
      x = x * 1103515245u + 12345u;
      const Record& want = forward[(x >> 8) % forward.size()];
      t_.Seek(want.recno);
      Compare(want, ReadCurrent(true, &want), "after a jump");
    }
    return forward;
  }

 private:
  void Compare(const Record& want, const Record& got, const char* how) {
    for (std::size_t i = 0; i < want.cells.size(); ++i) {
      FUZZ_CHECK(SameCell(want.cells[i], got.cells[i]),
                 std::string(how) + ": field " + t_.fields()[i].name + " of " +
                     RecordText(want.recno + 1) + " read as " + DescribeCell(got.cells[i]) +
                     ", forward as " + DescribeCell(want.cells[i]));
    }
  }

  xbase::Table& t_;
  xbase::Value reused_;
  int failures_left_ = 0;
};

// The same key for a reader value and for the variant the recordset makes of it.
std::string ValueKey(const xbase::Value& v) {
  std::string key(1, static_cast<char>('0' + static_cast<int>(v.kind)));
  switch (v.kind) {
    case xbase::ValueKind::kNull: break;
    case xbase::ValueKind::kText:
    case xbase::ValueKind::kBinary: key += v.bytes; break;
    case xbase::ValueKind::kNumber: key.append(reinterpret_cast<const char*>(&v.number), sizeof v.number); break;
    case xbase::ValueKind::kLogical: key += v.logical ? '1' : '0'; break;
    case xbase::ValueKind::kDate: key += std::to_string(v.date); break;
  }
  return key;
}
std::string VariantKey(const COleVariant& var) { return ValueKey(fuzzing::ValueOf(var)); }

std::string BracketedName(const std::string& name) {
  if (name.find_first_of("];") != std::string::npos) return {};
  return "[" + name + "]";
}

// The rows a recordset must deliver, from the reader's forward scan: all of
// them, or those whose first field is not Null, sorted by that field.
// *open_error is the error that opening must raise instead, if any.
std::vector<const Record*> ExpectedRows(const std::vector<Record>& forward, bool filter, bool sort,
                                        std::optional<Cell>* open_error) {
  std::vector<const Record*> rows;
  for (const Record& r : forward) {
    if ((filter || sort) && r.cells[0].failed) {
      *open_error = r.cells[0];
      return {};
    }
    if (filter && r.cells[0].value.is_null()) continue;
    rows.push_back(&r);
  }
  return rows;
}

class RecordsetWalk {
 public:
  RecordsetWalk(CDaoRecordset& rs, const std::vector<xbase::FieldDescriptor>& fields)
      : rs_(rs), fields_(fields) {}

  void CheckRow(const Record& want) {
    FUZZ_CHECK(!rs_.IsEOF() && !rs_.IsBOF(), "no current row where " + RecordText(want.recno + 1) + " belongs");
    COleVariant v;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const Cell& cell = want.cells[i];
      if (cell.failed && !SpendFailure(&failures_left_)) continue;
      std::optional<DaoFailure> failure = CatchDao([&] { rs_.GetFieldValue(static_cast<int>(i), v); });
      auto where = [&] { return "field " + fields_[i].name + " of " + RecordText(want.recno + 1); };
      if (cell.failed) {
        FUZZ_CHECK(failure && failure->code == fuzzing::DaoCodeOf(cell.kind) &&
                       failure->description == cell.message,
                   where() + ": the recordset gave " + fuzzing::Describe(failure) + " for " + DescribeCell(cell));
      } else {
        FUZZ_CHECK(!failure, where() + ": the recordset gave " + fuzzing::Describe(failure));
        FUZZ_CHECK(fuzzing::VariantHolds(v, cell.value),
                   where() + ": the variant is not " + fuzzing::Describe(cell.value));
      }
    }
  }

  // Forwards to the end and back to the start, then MoveFirst and MoveLast.
  void Run(const std::vector<const Record*>& rows, bool cut_short) {
    if (rows.empty()) {
      FUZZ_CHECK(rs_.IsEOF() && rs_.IsBOF(), "an empty result with a current row");
      FUZZ_CHECK(rs_.GetRecordCount() == 0, "an empty result counts rows");
      return;
    }
    std::size_t i = 0;
    for (;;) {
      if (IsSampled(i, rows.size())) CheckRow(*rows[i]);
      FUZZ_CHECK(rs_.GetAbsolutePosition() == static_cast<long>(i), "position of row " + std::to_string(i));
      std::optional<DaoFailure> failure = CatchDao([&] { rs_.MoveNext(); });
      if (failure) {
        FUZZ_CHECK(failure->code == dao_error::kTableCutShort && cut_short && i + 1 == rows.size(),
                   "MoveNext from row " + std::to_string(i) + " of " + std::to_string(rows.size()) +
                       " raised " + fuzzing::Describe(failure));
        break;
      }
      if (rs_.IsEOF()) {
        FUZZ_CHECK(i + 1 == rows.size() && !cut_short,
                   "EOF after row " + std::to_string(i) + " of " + std::to_string(rows.size()) +
                       (cut_short ? " of a table cut short" : ""));
        FUZZ_CHECK(rs_.GetRecordCount() == static_cast<long>(rows.size()), "the count at EOF");
        FUZZ_CHECK(!CatchDao([&] { rs_.MovePrev(); }), "MovePrev from EOF failed");
        break;
      }
      ++i;
    }
    failures_left_ = kFailuresPerPass;
    for (std::size_t j = rows.size(); j-- > 0;) {
      if (IsSampled(j, rows.size())) CheckRow(*rows[j]);
      FUZZ_CHECK(!CatchDao([&] { rs_.MovePrev(); }), "MovePrev from row " + std::to_string(j) + " failed");
      FUZZ_CHECK(rs_.IsBOF() == (j == 0), "BOF " + std::string(j == 0 ? "not " : "") +
                                              "reached at row " + std::to_string(j));
    }
    FUZZ_CHECK(!CatchDao([&] { rs_.MoveFirst(); }), "MoveFirst failed");
    CheckRow(*rows.front());
    std::optional<DaoFailure> last = CatchDao([&] { rs_.MoveLast(); });
    if (cut_short) {
      FUZZ_CHECK(last && last->code == dao_error::kTableCutShort,
                 "MoveLast on a table cut short gave " + fuzzing::Describe(last));
    } else {
      FUZZ_CHECK(!last, "MoveLast gave " + fuzzing::Describe(last));
      CheckRow(*rows.back());
      FUZZ_CHECK(rs_.GetAbsolutePosition() == static_cast<long>(rows.size()) - 1, "position after MoveLast");
    }
  }

 private:
  CDaoRecordset& rs_;
  const std::vector<xbase::FieldDescriptor>& fields_;
  int failures_left_ = kFailuresPerPass;
};

// Whether ORDER BY put the rows in the engine's order of their first field
// (CompareValues: Null first, then by kind, text of a memo field before its
// binary values), file order among equals.
void CheckSorted(const std::vector<const Record*>& rows) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const xbase::Value& a = rows[i - 1]->cells[0].value;
    const xbase::Value& b = rows[i]->cells[0].value;
    int c = dao::sql::CompareValues(a, b);
    FUZZ_CHECK(c < 0 || (c == 0 && rows[i - 1]->recno < rows[i]->recno),
               "ORDER BY put " + fuzzing::Describe(a) + " (" + RecordText(rows[i - 1]->recno + 1) +
                   ") before " + fuzzing::Describe(b) + " (" + RecordText(rows[i]->recno + 1) + ")");
  }
}

// Opens the table through the recordset and walks it as the reader did.
void CheckRecordset(const xbase::Table* table, const std::optional<xbase::Error>& open_error,
                    const std::vector<Record>& forward, std::uint8_t settings) {
  CDaoDatabase db;
  std::optional<DaoFailure> failure =
      CatchDao([&] { db.Open("C:\\FZ", FALSE, TRUE, "FoxPro 2.6;DATABASE=c:\\fz"); });
  FUZZ_CHECK(!failure, "the database did not open: " + fuzzing::Describe(failure));

  const bool sort = (settings & 0x10) != 0, filter = (settings & 0x20) != 0;
  std::string sql = "SELECT * FROM tabela";
  std::string first;
  if (table != nullptr && (sort || filter)) {
    first = BracketedName(table->fields()[0].name);
    if (first.empty()) return;  // a name that no statement can quote
    if (filter) sql += " WHERE " + first + " IS NOT NULL";
    if (sort) sql += " ORDER BY " + first;
  }
  CDaoRecordset rs(&db);
  failure = CatchDao([&] { rs.Open(dbOpenSnapshot, sql.c_str()); });
  if (table == nullptr) {
    FUZZ_CHECK(failure && failure->code == fuzzing::DaoCodeOf(open_error->kind()) &&
                   failure->description == open_error->what(),
               "the reader refused the table with \"" + std::string(open_error->what()) +
                   "\", the recordset with " + fuzzing::Describe(failure));
    return;
  }
  std::optional<Cell> row_error;
  std::vector<const Record*> rows = ExpectedRows(forward, filter, sort, &row_error);
  if (row_error) {
    FUZZ_CHECK(failure && failure->code == fuzzing::DaoCodeOf(row_error->kind) &&
                   failure->description == row_error->message,
               "opening " + sql + " gave " + fuzzing::Describe(failure) + ", not the first bad value: " +
                   row_error->message);
    return;
  }
  const bool cut_short = table->is_cut_short();
  if (rows.empty() && cut_short) {
    FUZZ_CHECK(failure && failure->code == dao_error::kTableCutShort,
               "an empty result of a table cut short opened with " + fuzzing::Describe(failure));
    return;
  }
  FUZZ_CHECK(!failure, "opening " + sql + " gave " + fuzzing::Describe(failure));
  FUZZ_CHECK(rs.GetFieldCount() == static_cast<short>(table->fields().size()), "the field count");
  if (sort) {
    // The recordset's order is checked against the rows' values: find each
    // delivered row by walking, then compare the order.
    std::vector<const Record*> delivered;
    if (!rows.empty()) {
      // Rows of one value are taken in file order; the walk below reads
      // every field of each, so a sort that is not stable shows there.
      std::map<std::string, std::deque<const Record*>> by_value;
      for (const Record* r : rows) by_value[ValueKey(r->cells[0].value)].push_back(r);
      for (;;) {
        COleVariant v;
        FUZZ_CHECK(!CatchDao([&] { rs.GetFieldValue(0, v); }), "reading the sort field failed");
        auto it = by_value.find(VariantKey(v));
        FUZZ_CHECK(it != by_value.end() && !it->second.empty(), "ORDER BY delivered a value no row holds");
        delivered.push_back(it->second.front());
        it->second.pop_front();
        std::optional<DaoFailure> moved = CatchDao([&] { rs.MoveNext(); });
        if (moved || rs.IsEOF()) break;
      }
      FUZZ_CHECK(delivered.size() == rows.size(), "ORDER BY delivered " + std::to_string(delivered.size()) +
                                                       " of " + std::to_string(rows.size()) + " rows");
      CheckSorted(delivered);
      FUZZ_CHECK(!CatchDao([&] { rs.MoveFirst(); }), "MoveFirst failed");
    }
    RecordsetWalk(rs, table->fields()).Run(delivered, cut_short);
    return;
  }
  RecordsetWalk(rs, table->fields()).Run(rows, cut_short);
}

// The table file with its records (all bytes after the header length)
// repeated to kStretchedRecordBytes and the record count at its maximum;
// false when the header length leaves no records to repeat.
bool StretchRecords(std::string_view dbf, std::string* out) {
  if (dbf.size() < 32) return false;
  const std::size_t header_length = static_cast<std::uint8_t>(dbf[8]) | static_cast<std::uint8_t>(dbf[9]) << 8;
  if (header_length >= dbf.size()) return false;
  out->assign(dbf);
  while (out->size() - header_length < kStretchedRecordBytes) out->append(*out, header_length, out->size() - header_length);
  for (int i = 4; i < 8; ++i) (*out)[static_cast<std::size_t>(i)] = '\xFF';
  return true;
}

// Steps forwards and backwards across the edges of the reader's record
// blocks, and jumps, each record's bytes checked against the layout.
void CheckRecordBlocks(xbase::Table& table, std::string_view file, std::uint32_t seed) {
  const std::size_t header_length = static_cast<std::uint8_t>(file[8]) | static_cast<std::uint8_t>(file[9]) << 8;
  std::size_t record_length = 1;
  for (const xbase::FieldDescriptor& f : table.fields()) record_length += static_cast<std::size_t>(f.length);
  const std::uint64_t n = table.stored_record_count();
  FUZZ_CHECK(n == (file.size() - header_length) / record_length,
             std::to_string(n) + " records stored in " + std::to_string(file.size()) + " bytes of records of " +
                 std::to_string(record_length));
  if (n == 0) return;
  auto check = [&](std::uint64_t r) {
    table.Seek(static_cast<std::uint32_t>(r));
    const std::size_t at = header_length + static_cast<std::size_t>(r) * record_length;
    FUZZ_CHECK(table.IsDeleted() == (file[at] == '*'), "the deletion flag of record " + std::to_string(r + 1));
    for (std::size_t i = 0; i < table.fields().size(); ++i) {
      const xbase::FieldDescriptor& f = table.fields()[i];
      FUZZ_CHECK(table.RawField(static_cast<int>(i)) ==
                     file.substr(at + 1 + static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length)),
                 "field " + f.name + " of record " + std::to_string(r + 1) + " is not the bytes at offset " +
                     std::to_string(at));
    }
  };
  const std::uint64_t block = std::max<std::size_t>(1, xbase::RecordCache::kBlockBytes / record_length);
  const std::uint64_t jump = std::max<std::size_t>(1, xbase::RecordCache::kJumpBytes / record_length);
  std::uint32_t x = seed | 1;
  auto random = [&] {
    x = x * 1103515245u + 12345u;
    return (x >> 4) % n;
  };
  for (std::uint64_t start : {std::uint64_t{0}, block - 3, 2 * block - 3, n - 5, jump, random()}) {
    for (std::uint64_t r = start; r < start + 8 && r < n; ++r) check(r);
  }
  for (std::uint64_t start : {n - 1, 2 * block + 2, block + 2, jump / 2 + 2, random()}) {
    for (std::uint64_t r = std::min(start, n - 1), k = 0; k < 8; --r, ++k) {
      check(r);
      if (r == 0) break;
    }
  }
  for (int i = 0; i < 32; ++i) check(random());
}

bool IsSalvaged(xbase::ErrorKind kind) {
  return kind == xbase::ErrorKind::kBadFieldValue || kind == xbase::ErrorKind::kBadMemoPointer ||
         kind == xbase::ErrorKind::kMemoTooLarge || kind == xbase::ErrorKind::kMemoMissing;
}

// The table read again with both salvages on (OpenOptions::null_for_bad_values
// and null_for_missing_memo). It opens where the plain open failed only for
// a missing memo file. Each value that the plain read decoded comes alike;
// each that failed as damage of a value comes as Null and is told once, with
// its record, its field and its raw bytes, however often it is read; a
// table without its memo file gives its memo fields as Null; nothing else
// is told and no other error changes.
void CheckSalvage(xbase::OpenOptions options, const std::optional<xbase::Error>& open_error,
                  const std::vector<Record>& forward) {
  if (open_error && open_error->kind() != xbase::ErrorKind::kMemoMissing) return;
  std::map<std::pair<std::uint32_t, std::size_t>, int> told;
  const std::vector<xbase::FieldDescriptor>* fields = nullptr;
  const xbase::Table* current = nullptr;
  options.null_for_bad_values = true;
  options.null_for_missing_memo = true;
  options.salvaged = [&](const xbase::SalvagedValue& v) {
    FUZZ_CHECK(IsSalvaged(v.error.kind()), "salvaged \"" + std::string(v.error.what()) + "\"");
    FUZZ_CHECK(fields != nullptr && &v.field >= fields->data() && &v.field < fields->data() + fields->size(),
               "a salvaged value of a field the table does not have");
    const std::size_t index = static_cast<std::size_t>(&v.field - fields->data());
    FUZZ_CHECK(v.recno == current->current_record() && v.raw == current->RawField(static_cast<int>(index)),
               "the salvaged value of field " + v.field.name + " is told with another record or other bytes");
    ++told[{v.recno, index}];
  };
  std::unique_ptr<xbase::Table> table;
  try {
    table = xbase::Table::Open("C:\\fz", "TABELA", options);
  } catch (const xbase::Error& e) {
    FUZZ_CHECK(false, "with salvage, opening raised \"" + std::string(e.what()) + "\"");
  }
  fields = &table->fields();
  current = table.get();
  std::size_t salvaged = 0;
  auto read = [&](std::uint32_t recno, std::size_t i, const Cell* plain) {
    xbase::Value v;
    for (int time = 0; time < 2; ++time) {  // a value is told once, however often it is read
      try {
        table->ReadValue(static_cast<int>(i), &v);
      } catch (const xbase::Error& e) {
        FUZZ_CHECK(!IsSalvaged(e.kind()) && plain != nullptr && plain->failed && plain->kind == e.kind(),
                   "with salvage, field " + (*fields)[i].name + " of " + RecordText(recno + 1) + " raised \"" +
                       e.what() + "\"");
        return;
      }
    }
    const bool memo_lost = open_error && ((*fields)[i].type == xbase::FieldType::kMemo ||
                                          (*fields)[i].type == xbase::FieldType::kGeneral ||
                                          (*fields)[i].type == xbase::FieldType::kPicture);
    if (plain != nullptr && !plain->failed) {
      FUZZ_CHECK(fuzzing::SameValue(plain->value, v), "with salvage, field " + (*fields)[i].name + " of " +
                                                          RecordText(recno + 1) + " read as " + fuzzing::Describe(v));
      return;
    }
    FUZZ_CHECK((plain == nullptr && !memo_lost) || v.is_null(),
               "a salvaged value is " + fuzzing::Describe(v) + ", not Null");
    auto it = told.find({recno, i});
    if (it != told.end()) {
      FUZZ_CHECK(it->second == 1, "a salvaged value was told " + std::to_string(it->second) + " times");
      ++salvaged;
    } else {
      FUZZ_CHECK(plain == nullptr, "field " + (*fields)[i].name + " of " + RecordText(recno + 1) +
                                       " was salvaged untold");
    }
  };
  if (!open_error) {
    for (std::size_t n = 0; n < forward.size(); ++n) {
      if (!IsSampled(n, forward.size())) continue;
      table->Seek(forward[n].recno);
      for (std::size_t i = 0; i < fields->size(); ++i) read(forward[n].recno, i, &forward[n].cells[i]);
    }
  } else {
    std::size_t n = 0;
    for (std::int64_t r = table->SeekVisibleForward(0); r >= 0 && n < 200;
         r = table->SeekVisibleForward(static_cast<std::uint32_t>(r) + 1), ++n) {
      for (std::size_t i = 0; i < fields->size(); ++i) read(static_cast<std::uint32_t>(r), i, nullptr);
    }
  }
  FUZZ_CHECK(salvaged == told.size(), std::to_string(told.size()) + " values told for " +
                                          std::to_string(salvaged) + " salvaged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::MemoryEnv& env = Env();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t fpt = input.find(kFptSeparator), dbt = input.find(kDbtSeparator);
  std::size_t cut = std::min(fpt, dbt);
  std::string_view dbf = input.substr(0, cut);
  const std::uint8_t settings = dbf.size() > kSettingsByte ? static_cast<std::uint8_t>(dbf[kSettingsByte]) : 0;
  // Kept from run to run, so that its storage is not mapped afresh each time.
  static std::string stretched;
  const bool stretch = (settings & kStretch) != 0 && StretchRecords(dbf, &stretched);
  env.Remove(kFptPath);
  env.Remove(kDbtPath);
  env.AddFile(kTablePath, stretch ? std::string_view(stretched) : dbf);
  if (cut != std::string_view::npos) {
    env.AddFile(cut == fpt ? kFptPath : kDbtPath, input.substr(cut + kFptSeparator.size()));
  }

  xbase::OpenOptions options;
  options.deliver_deleted = (settings & 1) != 0;
  options.default_code_page = kCodePages[(settings >> 1) & 7];
  dao::Engine().deliver_deleted = options.deliver_deleted;
  dao::Engine().default_code_page = options.default_code_page;

  std::unique_ptr<xbase::Table> table;
  std::optional<xbase::Error> open_error;
  try {
    table = xbase::Table::Open("C:\\fz", "TABELA", options);
  } catch (const xbase::Error& e) {
    FUZZ_CHECK(e.kind() == xbase::ErrorKind::kNotXbase || e.kind() == xbase::ErrorKind::kDamagedHeader ||
                   e.kind() == xbase::ErrorKind::kMemoMissing,
               "opening raised \"" + std::string(e.what()) + "\" of kind " +
                   std::to_string(static_cast<int>(e.kind())));
    FUZZ_CHECK(e.file() == kTablePath && std::string_view(e.what()).find(kTablePath) != std::string_view::npos,
               "the open error \"" + std::string(e.what()) + "\" does not name the table file");
    open_error = e;
  }
  std::uint32_t seed = 0;
  for (std::size_t i = 0; i < size && i < 64; ++i) seed = seed * 31 + data[i];
  if (stretch) {
    if (table) CheckRecordBlocks(*table, stretched, seed);
    return 0;
  }
  std::vector<Record> forward;
  if (table) forward = TableWalk(*table).Run(seed);
  CheckRecordset(table.get(), open_error, forward, settings);
  CheckSalvage(options, open_error, forward);
  return 0;
}
