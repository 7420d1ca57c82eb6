// Table: a read-only FoxPro 2.6 / dBase III / dBase IV table with its memo
// file. The header and every field descriptor are checked at open; values are
// decoded on demand, one decoder per field type letter. Records are read
// through a block cache, so a forward or backward scan costs one read per
// block, not per record, and memory stays at about one block.
//
// A Table is not thread-safe. Nothing is ever written, locked or created.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/code_page_guess.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/text_room.h"
#include "platform/xbase/value.h"

namespace xbase {

// Whether `name` names a file of a folder and nothing else: not empty, not
// "." or "..", and without "/", "\\", ":" or a control character, so that
// it can never lead outside the folder or name another one.
bool IsPlainFileName(std::string_view name);

// OpenOptions::default_code_page that has the page chosen from the table's
// own text (GuessCodePage over a SampleText).
constexpr int kGuessCodePage = 0;

// A stored value that the reader delivered as Null instead of raising the
// error that it holds (OpenOptions::null_for_bad_values and
// null_for_missing_memo). The references live while the sink runs.
struct SalvagedValue {
  const std::string& table_path;  // the real path of the table file
  const FieldDescriptor& field;
  std::uint32_t recno;            // 0-based physical record
  std::string_view raw;           // the field's bytes in the record, as stored
  const Error& error;             // kBadFieldValue, kBadMemoPointer, kMemoTooLarge or kMemoMissing
};
using SalvageSink = std::function<void(const SalvagedValue&)>;

struct OpenOptions {
  // Code page of a table whose header carries no code-page mark (0 at
  // kCodePageMarkOffset) or a mark without a table here; kGuessCodePage to
  // guess it.
  int default_code_page = 852;
  // When not 0, the code page of every table, whatever its mark says.
  int force_code_page = 0;
  // Whether records flagged deleted ("*") are delivered.
  bool deliver_deleted = false;
  // Whether a table whose memo file is missing opens all the same (its memo
  // fields then raise kMemoMissing when read), for a look at its header; so
  // does one whose memo file has a damaged header (memo_damage() tells why;
  // its memo fields then raise kDamagedHeader when read).
  bool open_without_memo = false;
  // Salvage instead of stop. With null_for_bad_values a stored value that is
  // not of its field's type (kBadFieldValue: "*****" in a number field, a
  // date that names no day, a logical that is none) or whose memo pointer
  // lies outside the memo file (kBadMemoPointer: a memo file cut short) is
  // read as Null. With null_for_missing_memo a table whose memo file is
  // missing opens, and each of its memo fields that points to a memo is read
  // as Null (kMemoMissing). Each such value goes to `salvaged` once per
  // Table, the first time it is read. Damage that ends the table (a header
  // that contradicts itself, a file cut short) and failed reads stay errors.
  bool null_for_bad_values = false;
  bool null_for_missing_memo = false;
  SalvageSink salvaged;  // may be empty
  // The largest memo read: one whose stored length is above it (a damaged
  // length word, most likely) raises kMemoTooLarge, salvaged with
  // null_for_bad_values as the other bad values are.
  std::uint64_t max_memo_bytes = MemoFile::kDefaultMaxBytes;
};

// Where the code page of a table's text came from.
enum class CodePageSource {
  kMark,       // the header's mark
  kDefault,    // no mark (or an unknown one): OpenOptions::default_code_page
  kGuessed,    // no mark (or an unknown one): guessed from the text, clearly
  kUndecided,  // no mark (or an unknown one): the text did not tell (no byte
               // above 0x7F, no clear winner, no language the guess knows),
               // so the guess's fallback
  kForced,     // OpenOptions::force_code_page, whatever the mark
  kMixed,      // no mark (or an unknown one): the text's lines read best in
               // different pages; the page of most of them
};

struct CodePageChoice {
  int code_page = 852;        // the page text is read in
  CodePageSource source = CodePageSource::kMark;
  std::uint8_t mark = 0;      // header byte 29 as stored
  int marked_code_page = 0;   // the page the mark names; 0 for no mark or an unknown one
  double confidence = 1;      // of a guess (kGuessed, kUndecided, kMixed); else 1
  std::size_t sample_bytes = 0;  // of text the guess read
  std::size_t high_bytes = 0;    // bytes above 0x7F among them
  // What the guess found, and what it read (a guess only):
  GuessVerdict verdict = GuessVerdict::kNoEvidence;
  std::vector<PageShare> shares;  // kMixed: the pages of its lines, largest share first
  std::vector<int> alike;         // the other candidates that read the sample alike
  std::string language;           // what the sample reads as in code_page
  std::uint32_t sample_records = 0;  // records looked at
  std::uint32_t sample_blocks = 0;   // the blocks they lie in, spread over the table
  bool sample_whole = false;         // every record and text memo of the table was read
};

class Table {
 public:
  // Opens <folder>/<name>.dbf (folder and name found whatever their case,
  // "\" or "/" separated). Throws Error: kNotFound, kNotXbase,
  // kDamagedHeader, kMemoMissing, kNotPermitted (the system refuses access
  // to the folder, the table or its memo file), kIo.
  // A name that is no plain file name (IsPlainFileName) is refused with
  // kNotFound, so that a name can never lead outside the folder. Throws
  // std::invalid_argument when options.default_code_page has no table here
  // (437, 620, 850, 852, 866, 1250, 1251, 1252).
  //
  // A table with memo fields is refused unless its memo file is beside it
  // (or options.open_without_memo or null_for_missing_memo). An unknown
  // non-zero code-page mark is read as no mark: in the default code page of
  // the options, or in the guessed one (code_page_choice() tells which).
  static std::unique_ptr<Table> Open(std::string_view folder, std::string_view name,
                                     const OpenOptions& options);
  // Opens a table file by its path (resolved like Open's folder).
  static std::unique_ptr<Table> OpenFile(std::string_view dbf_path, const OpenOptions& options);

  virtual ~Table();

  const std::string& path() const;   // the real path of the .dbf file
  const std::string& memo_path() const;  // the real path of the memo file; empty when none
  const std::string& name() const;   // the table name as the caller gave it
  std::uint8_t version() const;
  int code_page() const;             // the code page text is translated from
  const CodePageChoice& code_page_choice() const;
  // The date of the last update as the header stores it: years since 1900,
  // month, day (not checked).
  int update_year() const;
  int update_month() const;
  int update_day() const;
  const MemoFile* memo() const;      // null when the table has none (or it is missing)
  bool memo_missing() const;         // memo fields without their memo file (open_without_memo)
  // Why the memo file cannot be read, when it is there but its header is
  // damaged ("memo file \"…\" declares a block size of 0"; open_without_memo
  // only); empty otherwise.
  const std::string& memo_damage() const;
  const OpenOptions& options() const;
  const std::vector<FieldDescriptor>& fields() const;
  // Index of the field with that name, compared case-insensitively; -1 if none.
  int FieldIndex(std::string_view field_name) const;

  // The bytes of one record, its deletion flag included.
  std::size_t record_length() const;
  // The record count that the header states.
  std::uint32_t header_record_count() const;
  // The whole records that the file really holds: min(header count, what fits).
  std::uint32_t stored_record_count() const;
  bool is_cut_short() const { return stored_record_count() < header_record_count(); }
  // The whole records that the file holds after the header's count: never
  // read (the header's count is what the file says), but a sign of a count
  // that was not brought up to date.
  std::uint32_t records_beyond_count() const;

  // Positions on physical record `recno` (0-based, < stored_record_count();
  // std::out_of_range otherwise). Throws Error kIo on a failed read, after
  // which there is no current record.
  void Seek(std::uint32_t recno);
  // Reads records recnos[0 .. count) (distinct, each < stored_record_count(),
  // in any order) ahead, in file order and the near ones together, so that
  // SeekAhead(k) then positions on recnos[k] without a read; replaces what an
  // earlier call read ahead. Never fails: a record that cannot be read ahead
  // is read by its SeekAhead, which fails as Seek would. Memory: about the
  // records' bytes. Clears the current record. room (at least count): how
  // many records later calls may ask for, so that read-aheads that grow
  // step by step allocate their memory once (only what is read into is
  // touched).
  void ReadAhead(const std::uint32_t* recnos, std::size_t count, std::size_t room = 0);
  // Seek(recnos[k]) of the last ReadAhead (k < its count).
  void SeekAhead(std::size_t k);
  // The record of the last Seek.
  std::uint32_t current_record() const;
  // Whether the current record is flagged deleted ("*"). The reads of the
  // current record throw std::logic_error when there is none.
  bool IsDeleted() const;
  // Whether the current record is delivered under the open options.
  bool IsVisible() const { return options().deliver_deleted || !IsDeleted(); }
  // The next (or previous) physical record at or after (before) `recno` that is
  // delivered under the open options, or -1 when there is none. Seeks to it;
  // after -1 there is no current record. Backward from a recno past the end
  // starts at the last record.
  std::int64_t SeekVisibleForward(std::uint32_t recno);
  std::int64_t SeekVisibleBackward(std::uint32_t recno);

  // Decodes field `index` (std::out_of_range if there is none) of the
  // current record. Throws Error kBadFieldValue, kBadMemoPointer or
  // kMemoTooLarge naming table, field and record (unless the options
  // salvage them as Null), and kIo for a failed memo read.
  Value GetValue(int index) const;
  // The same into *out, reusing its storage (the fast path of a scan). After
  // a throw *out holds some unspecified valid value.
  void ReadValue(int index, Value* out) const;
  // The text of C field `index` of the current record, as ReadValue gives
  // it, decoded straight into room->Room(...); returns its length in bytes.
  // Throws std::invalid_argument for a field of another type, and whatever
  // Room throws.
  std::size_t ReadText(int index, TextRoom* room) const;
  // The text of C field `index` of a record whose field stores `stored`
  // (RawField's bytes, or those without their trailing blanks), as ReadText
  // gives it. Reads nothing of the table but the field's code page, so that
  // several threads may call it at once while another reads records.
  // Throws as ReadText does.
  std::size_t DecodeStoredText(int index, std::string_view stored, TextRoom* room) const;
  // The exact value that N or F field `index` of the current record stores,
  // as decimal text in normal form (ParseStoredDigits), into *out; false for
  // a blank field (*out empty) and for a value salvaged as Null. Throws
  // Error kBadFieldValue as ReadValue does, std::invalid_argument for a
  // field of another type.
  bool ReadDigits(int index, std::string* out) const;
  // Raw bytes of field `index` of the current record, as stored; valid until
  // the next Seek.
  std::string_view RawField(int index) const;

 private:
  class Impl;
  explicit Table(std::unique_ptr<Impl> impl);
  static std::unique_ptr<Table> OpenResolved(const std::string& real_path, std::string_view name,
                                             const OpenOptions& options);
  std::unique_ptr<Impl> impl_;
};

}  // namespace xbase
