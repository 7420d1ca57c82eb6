#include "platform/xbase/table.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "platform/afx/ascii.h"
#include "platform/afx/file_system.h"
#include "platform/xbase/code_page.h"
#include "platform/xbase/code_page_guess.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field_decoders.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/record_cache.h"
#include "platform/xbase/text_sample.h"

namespace xbase {

namespace {

// The reader's kind of a file-system failure.
ErrorKind KindOf(afx::fs::Failure failure) {
  switch (failure) {
    case afx::fs::Failure::kNotFound: return ErrorKind::kNotFound;
    case afx::fs::Failure::kNotPermitted: return ErrorKind::kNotPermitted;
    case afx::fs::Failure::kExists:
    case afx::fs::Failure::kNoSpace:
    case afx::fs::Failure::kOther: break;
  }
  return ErrorKind::kIo;
}

// Why a path could not be reached or opened: "access is not permitted
// (<detail>)" when the system refuses access, else the system's words.
std::string CauseOf(const afx::fs::Error& e) {
  if (e.failure == afx::fs::Failure::kNotPermitted) return "access is not permitted (" + e.detail + ")";
  return e.detail;
}

// The entry that path names, or nothing when there is none (for the
// caller's own message). Any other failure raises at site: `<lead>"<the
// path that failed>": <cause>`.
std::optional<afx::fs::Resolved> ResolveOrRaise(std::string_view path, std::string_view site, const std::string& lead) {
  afx::fs::Error error;
  std::optional<afx::fs::Resolved> found = afx::fs::Resolve(path, &error);
  if (!found && error.failure != afx::fs::Failure::kNotFound) {
    Raise(KindOf(error.failure), ErrorSite{site}, lead + "\"" + error.path + "\": " + CauseOf(error));
  }
  return found;
}

// A caller's text for a message, with control bytes written as \xNN.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string JoinPath(std::string_view dir, std::string_view leaf) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path.append(leaf);
  return path;
}

// The last component of a "/" or "\" separated path, and that without its extension.
std::string_view LeafOf(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
std::string_view StemOf(std::string_view leaf) {
  std::size_t dot = leaf.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? leaf : leaf.substr(0, dot);
}

// Reads up to n bytes from the start of a table file, at least `required`
// of them, or raises kIo.
void ReadHeaderBytes(afx::fs::ReadableFile& file, const std::string& path, std::size_t n,
                     std::size_t required, std::string* out) {
  out->resize(n);
  std::string error;
  std::int64_t got = n == 0 ? 0 : file.ReadAt(0, &(*out)[0], n, &error);
  if (got >= 0) out->resize(static_cast<std::size_t>(got));
  if (got < 0 || static_cast<std::size_t>(got) < required) {
    Raise(ErrorKind::kIo, ErrorSite{path},
          "cannot be read: reading its header failed (" +
              (got < 0 ? error : std::string("the file is shorter than it says")) + ")");
  }
}

// The header bytes that ParseDbfHeader needs of a file of `size` bytes: the
// fixed header first, for the header length; then the descriptors, with the
// bytes after them that the checks look at (as far as they go).
std::string ReadHead(afx::fs::ReadableFile& file, const std::string& path, std::uint64_t size) {
  std::string head;
  std::size_t fixed = static_cast<std::size_t>(std::min<std::uint64_t>(size, kFileHeaderSize));
  ReadHeaderBytes(file, path, fixed, fixed, &head);
  if (head.size() >= kFileHeaderSize) {
    std::uint16_t header_length = 0;
    ByteView(head).U16Le(kHeaderLengthOffset, &header_length);
    std::uint64_t wanted = std::min<std::uint64_t>(size, header_length + kDescriptorProbeBytes);
    std::size_t required = static_cast<std::size_t>(std::min<std::uint64_t>(size, header_length));
    if (wanted > head.size()) ReadHeaderBytes(file, path, static_cast<std::size_t>(wanted), required, &head);
  }
  return head;
}

// The code page that the options and the header's mark choose, before any
// guess: field names are read in it; a guess, which needs the fields to
// find the text, may change it (kUndecided).
CodePageChoice ChoiceBeforeGuess(const OpenOptions& options, ByteView head) {
  CodePageChoice choice;
  head.U8(kCodePageMarkOffset, &choice.mark);
  choice.marked_code_page = CodePageOfMark(choice.mark);
  if (options.force_code_page != 0) {
    choice.source = CodePageSource::kForced;
    choice.code_page = options.force_code_page;
  } else if (choice.marked_code_page != 0) {
    choice.source = CodePageSource::kMark;
    choice.code_page = choice.marked_code_page;
  } else if (options.default_code_page != kGuessCodePage) {
    choice.source = CodePageSource::kDefault;
    choice.code_page = options.default_code_page;
  } else {
    choice.source = CodePageSource::kUndecided;
    choice.code_page = kGuessFallbackCodePage;
  }
  return choice;
}

void CheckCodePageOptions(const OpenOptions& options) {
  if (options.default_code_page != kGuessCodePage && FindCodePage(options.default_code_page) == nullptr) {
    throw std::invalid_argument("xbase::OpenOptions: no code page table for default_code_page " +
                                std::to_string(options.default_code_page));
  }
  if (options.force_code_page != 0 && FindCodePage(options.force_code_page) == nullptr) {
    throw std::invalid_argument("xbase::OpenOptions: no code page table for force_code_page " +
                                std::to_string(options.force_code_page));
  }
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
  });
}

class Table::Impl {
 public:
  std::string path;
  std::string name;
  OpenOptions options;
  DbfHeader header;
  const CodePage* code_page = nullptr;
  std::unique_ptr<afx::fs::ReadableFile> file;
  std::unique_ptr<MemoFile> memo;
  std::unique_ptr<RecordCache> cache;
  std::vector<std::uint32_t> ahead;  // the records of the last ReadAhead, by slot
  // Per field: its decoder, where it lies in the record, and its context.
  struct Slot {
    FieldDecoder decode;
    std::size_t offset;  // from the start of the record, the flag included
    std::size_t length;
    DecodeContext context;
    bool text;  // a C field, which ReadText reads
  };
  std::vector<Slot> slots;
  std::uint32_t stored_count = 0;
  std::uint32_t beyond_count = 0;  // whole records after the header's count
  const char* record = nullptr;  // current record's bytes; null before a Seek
  std::uint32_t current = 0;
  mutable std::string scratch;
  CodePageChoice choice;
  bool memo_missing = false;
  std::string memo_damage;  // why the memo file beside the table cannot be read

  std::size_t field_count = 0;
  // The values salvaged as Null so far, by record * field_count + field:
  // each is told to the sink once.
  mutable std::unordered_set<std::uint64_t> salvaged;

  void OpenMemo();
  // Chooses the code page of a table without a (known) mark from its text,
  // and reads the field names again in it; head and size as at open.
  void GuessCodePage(ByteView head, std::uint64_t size);
  // Whether the options read a value that raised `kind` as Null.
  bool Salvages(ErrorKind kind) const {
    switch (kind) {
      case ErrorKind::kBadFieldValue:
      case ErrorKind::kBadMemoPointer:
      case ErrorKind::kMemoTooLarge: return options.null_for_bad_values;
      case ErrorKind::kMemoMissing: return options.null_for_missing_memo;
      default: return false;
    }
  }
  // Field `index` of the current record raised e, which the options salvage.
  void Salvage(int index, const Error& e) const;
  // Whether the options salvage any kind of value (Salvages).
  bool salvaging = false;
  // ReadValue when the options salvage: a salvaged value becomes Null.
  void ReadSalvaging(int index, const char* record, Value* out) const;
  const char* RecordOrThrow() const {
    if (record == nullptr) ThrowNoRecord();
    return record;
  }
  void CheckIndex(int index) const {
    if (static_cast<std::size_t>(index) >= field_count) ThrowBadIndex(index);
  }
  [[noreturn]] __attribute__((noinline, cold)) static void ThrowNoRecord() {
    throw std::logic_error("xbase::Table: no current record (call Seek first)");
  }
  [[noreturn]] __attribute__((noinline, cold)) void ThrowBadIndex(int index) const {
    throw std::out_of_range("xbase::Table: field index " + std::to_string(index) +
                            " out of range for table \"" + path + "\"");
  }
};

// The memo file beside the table has its base name and .fpt or .dbt, in any
// case. Which of the two, and its layout, follows from the version byte; a
// version without a memo bit (0x03, 0x43, 0x63) that still declares memo
// fields takes an .fpt if there is one, else a .dbt (dBase III for 0x03,
// dBase IV for the dBase IV forms).
void Table::Impl::OpenMemo() {
  std::string_view leaf = LeafOf(path);
  std::string folder(path.substr(0, path.size() - leaf.size()));
  std::string stem(StemOf(leaf));
  // The memo file is looked for in any case, and named (when it is missing)
  // in the case of the table file's extension: KSIEGA.FPT beside KSIEGA.DBF.
  const std::string_view table_extension = leaf.substr(stem.size());
  const bool upper_case = table_extension != afx::AsciiLowered(std::string(table_extension));
  struct Candidate {
    const char* extension;
    MemoKind kind;
  };
  Candidate candidates[2] = {{".fpt", MemoKind::kFpt}, {".dbt", MemoKind::kNone}};
  std::size_t count = 1;
  switch (header.memo) {
    case MemoKind::kFpt: candidates[0] = {".fpt", MemoKind::kFpt}; break;
    case MemoKind::kDbt3: candidates[0] = {".dbt", MemoKind::kDbt3}; break;
    case MemoKind::kDbt4: candidates[0] = {".dbt", MemoKind::kDbt4}; break;
    case MemoKind::kNone:
      candidates[1].kind = header.version == 0x03 ? MemoKind::kDbt3 : MemoKind::kDbt4;
      count = 2;
      break;
  }
  std::string wanted;
  for (std::size_t i = 0; i < count; ++i) {
    const Candidate& c = candidates[i];
    std::string memo_path = folder + stem + (upper_case ? afx::AsciiUppered(c.extension) : std::string(c.extension));
    if (!wanted.empty()) wanted += "\" nor \"";
    wanted += memo_path;
    std::optional<afx::fs::Resolved> found =
        ResolveOrRaise(memo_path, path, "cannot be read: its memo file cannot be looked for: ");
    if (!found || found->is_directory) continue;
    afx::fs::Error error;
    std::unique_ptr<afx::fs::ReadableFile> f = afx::fs::CurrentEnv()->OpenRead(found->path, &error);
    if (f == nullptr) {
      const std::string cause = CauseOf(error);
      Raise(KindOf(error.failure), ErrorSite{path},
            "cannot be read: its memo file \"" + found->path + "\" cannot be opened" +
                (error.failure == afx::fs::Failure::kNotPermitted ? ": " + cause : " (" + cause + ")"));
    }
    try {
      memo = std::make_unique<MemoFile>(std::move(f), c.kind, found->path, path, options.max_memo_bytes);
    } catch (const Error& e) {
      // A look at the header still tells the table's own facts.
      if (!options.open_without_memo || e.kind() != ErrorKind::kDamagedHeader) throw;
      const std::string prefix = "table \"" + path + "\": ";
      std::string_view reason = e.what();
      if (reason.substr(0, prefix.size()) == prefix) reason.remove_prefix(prefix.size());
      memo_damage = std::string(reason);
    }
    return;
  }
  // Without it, the memo fields raise kMemoMissing when read (DecodeMemo).
  if (options.open_without_memo || options.null_for_missing_memo) {
    memo_missing = true;
    return;
  }
  Raise(ErrorKind::kMemoMissing, ErrorSite{path},
        "has memo fields, but its memo file is missing: there is no \"" + wanted + "\"");
}

void Table::Impl::GuessCodePage(ByteView head, std::uint64_t size) {
  const TextSample sample =
      SampleText(*cache, stored_count, header.record_length, header.fields, memo.get(), path);
  CodePageGuess guess = xbase::GuessCodePage(sample.text);
  choice.code_page = guess.code_page;
  choice.source = guess.decided                                ? CodePageSource::kGuessed
                  : guess.verdict == GuessVerdict::kMixed ? CodePageSource::kMixed
                                                               : CodePageSource::kUndecided;
  choice.confidence = guess.confidence;
  choice.sample_bytes = sample.text.size();
  choice.high_bytes = guess.high_bytes;
  choice.verdict = guess.verdict;
  choice.shares = std::move(guess.shares);
  choice.alike = std::move(guess.alike);
  choice.language = std::move(guess.language);
  choice.sample_records = sample.records;
  choice.sample_blocks = sample.blocks;
  choice.sample_whole = sample.whole;
  // The field names again, in the page the text tells.
  if (choice.code_page != kGuessFallbackCodePage) header = ParseDbfHeader(head, size, path, choice.code_page);
}

void Table::Impl::Salvage(int index, const Error& e) const {
  const std::uint64_t key = std::uint64_t{current} * field_count + static_cast<std::uint64_t>(index);
  if (!salvaged.insert(key).second || !options.salvaged) return;
  const Slot& slot = slots[static_cast<std::size_t>(index)];
  options.salvaged(SalvagedValue{path, *slot.context.field, current,
                                 std::string_view(record + slot.offset, slot.length), e});
}

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Table::~Table() = default;

std::unique_ptr<Table> Table::Open(std::string_view folder, std::string_view name,
                                   const OpenOptions& options) {
  std::string shown = Printable(JoinPath(folder, std::string(name) + ".dbf"));
  if (!IsPlainFileName(name)) {
    Raise(ErrorKind::kNotFound, ErrorSite{shown},
          "cannot be opened: \"" + Printable(name) +
              "\" is not a bare table name (no folder, drive or separator allowed)");
  }
  std::optional<afx::fs::Resolved> dir = ResolveOrRaise(folder, shown, "cannot be opened: ");
  if (!dir || !dir->is_directory) {
    Raise(ErrorKind::kNotFound, ErrorSite{shown},
          "not found: there is no folder \"" + std::string(folder) + "\"");
  }
  std::optional<afx::fs::Resolved> file =
      ResolveOrRaise(JoinPath(dir->path, std::string(name) + ".dbf"), shown, "cannot be opened: ");
  if (!file || file->is_directory) {
    Raise(ErrorKind::kNotFound, ErrorSite{shown},
          "not found: folder \"" + dir->path + "\" holds no table file " + std::string(name) + ".dbf");
  }
  return OpenResolved(file->path, name, options);
}

std::unique_ptr<Table> Table::OpenFile(std::string_view dbf_path, const OpenOptions& options) {
  std::optional<afx::fs::Resolved> file = ResolveOrRaise(dbf_path, dbf_path, "cannot be opened: ");
  if (!file || file->is_directory) {
    Raise(ErrorKind::kNotFound, ErrorSite{dbf_path}, "not found: there is no such table file");
  }
  return OpenResolved(file->path, StemOf(LeafOf(dbf_path)), options);
}

std::unique_ptr<Table> Table::OpenResolved(const std::string& real_path, std::string_view name,
                                           const OpenOptions& options) {
  auto impl = std::make_unique<Impl>();
  impl->path = real_path;
  impl->name = std::string(name);
  impl->options = options;
  impl->salvaging = options.null_for_bad_values || options.null_for_missing_memo;
  CheckCodePageOptions(options);
  afx::fs::Error error;
  impl->file = afx::fs::CurrentEnv()->OpenRead(real_path, &error);
  if (impl->file == nullptr) {
    Raise(KindOf(error.failure), ErrorSite{real_path}, "cannot be opened: " + CauseOf(error));
  }
  std::uint64_t size = impl->file->Size();

  const std::string head = ReadHead(*impl->file, real_path, size);
  impl->choice = ChoiceBeforeGuess(options, ByteView(head));
  impl->header = ParseDbfHeader(ByteView(head), size, real_path, impl->choice.code_page);
  const DbfHeader& h = impl->header;
  if (h.has_memo_fields) impl->OpenMemo();
  std::uint64_t whole = (size - h.header_length) / h.record_length;
  impl->stored_count = static_cast<std::uint32_t>(std::min<std::uint64_t>(h.record_count, whole));
  if (whole > h.record_count) {
    impl->beyond_count = static_cast<std::uint32_t>(std::min<std::uint64_t>(whole - h.record_count, UINT32_MAX));
  }
  impl->cache = std::make_unique<RecordCache>(impl->file.get(), h.header_length, h.record_length,
                                              impl->stored_count);
  if (impl->choice.source == CodePageSource::kUndecided) impl->GuessCodePage(ByteView(head), size);
  impl->code_page = FindCodePage(impl->choice.code_page);
  impl->field_count = h.fields.size();
  for (const FieldDescriptor& f : h.fields) {
    impl->slots.push_back({DecoderFor(f.type), static_cast<std::size_t>(f.offset) + kDeletionFlagSize,
                           static_cast<std::size_t>(f.length),
                           DecodeContext{&impl->path, &f, &impl->current, impl->code_page, impl->memo.get(),
                                         &impl->scratch, &impl->memo_damage},
                           f.type == FieldType::kCharacter});
  }
  return std::unique_ptr<Table>(new Table(std::move(impl)));
}

const std::string& Table::path() const { return impl_->path; }
const std::string& Table::memo_path() const {
  static const std::string kNone;
  return impl_->memo ? impl_->memo->path() : kNone;
}
const std::string& Table::name() const { return impl_->name; }
std::uint8_t Table::version() const { return impl_->header.version; }
int Table::code_page() const { return impl_->code_page->number(); }
const CodePageChoice& Table::code_page_choice() const { return impl_->choice; }
int Table::update_year() const { return impl_->header.update[0]; }
int Table::update_month() const { return impl_->header.update[1]; }
int Table::update_day() const { return impl_->header.update[2]; }
const MemoFile* Table::memo() const { return impl_->memo.get(); }
bool Table::memo_missing() const { return impl_->memo_missing; }
const std::string& Table::memo_damage() const { return impl_->memo_damage; }
const OpenOptions& Table::options() const { return impl_->options; }
const std::vector<FieldDescriptor>& Table::fields() const { return impl_->header.fields; }

int Table::FieldIndex(std::string_view field_name) const {
  const std::vector<FieldDescriptor>& fields = impl_->header.fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (afx::fs::NamesEqualNoCase(fields[i].name, field_name)) return static_cast<int>(i);
  }
  return -1;
}

std::size_t Table::record_length() const { return impl_->header.record_length; }
std::uint32_t Table::header_record_count() const { return impl_->header.record_count; }
std::uint32_t Table::stored_record_count() const { return impl_->stored_count; }
std::uint32_t Table::records_beyond_count() const { return impl_->beyond_count; }

void Table::Seek(std::uint32_t recno) {
  Impl& t = *impl_;
  if (recno >= t.stored_count) {
    throw std::out_of_range("xbase::Table::Seek: record " + std::to_string(recno) + " of " +
                            std::to_string(t.stored_count) + " in \"" + t.path + "\"");
  }
  t.record = nullptr;
  std::string error;
  const char* record = t.cache->Fetch(recno, &error);
  if (record == nullptr) {
    Raise(ErrorKind::kIo, ErrorSite{t.path, {}, recno}, "cannot be read: " + error);
  }
  t.record = record;
  t.current = recno;
}

void Table::ReadAhead(const std::uint32_t* recnos, std::size_t count, std::size_t room) {
  impl_->record = nullptr;
  impl_->ahead.assign(recnos, recnos + count);
  impl_->cache->ReadAhead(recnos, count, room);
}

void Table::SeekAhead(std::size_t k) {
  Impl& t = *impl_;
  const char* record = t.cache->Ahead(k);
  if (record == nullptr) {
    Seek(t.ahead.at(k));
    return;
  }
  t.record = record;
  t.current = t.ahead[k];
}

std::uint32_t Table::current_record() const { return impl_->current; }

bool Table::IsDeleted() const { return impl_->RecordOrThrow()[0] == kDeletedMark; }

std::int64_t Table::SeekVisibleForward(std::uint32_t recno) {
  for (std::uint32_t r = recno; r < impl_->stored_count; ++r) {
    Seek(r);
    if (IsVisible()) return r;
  }
  impl_->record = nullptr;
  return -1;
}

std::int64_t Table::SeekVisibleBackward(std::uint32_t recno) {
  if (impl_->stored_count == 0) {
    impl_->record = nullptr;
    return -1;
  }
  std::int64_t r = std::min<std::int64_t>(recno, impl_->stored_count - 1);
  for (; r >= 0; --r) {
    Seek(static_cast<std::uint32_t>(r));
    if (IsVisible()) return r;
  }
  impl_->record = nullptr;
  return -1;
}

Value Table::GetValue(int index) const {
  Value v;
  ReadValue(index, &v);
  return v;
}

void Table::ReadValue(int index, Value* out) const {
  const Impl& t = *impl_;
  t.CheckIndex(index);
  const char* record = t.RecordOrThrow();
  if (t.salvaging) {
    t.ReadSalvaging(index, record, out);
    return;
  }
  // Nothing to catch: the decoder is the last call, and a scan's hottest.
  const Impl::Slot& slot = t.slots[static_cast<std::size_t>(index)];
  slot.decode(slot.context, std::string_view(record + slot.offset, slot.length), out);
}

void Table::Impl::ReadSalvaging(int index, const char* record, Value* out) const {
  const Slot& slot = slots[static_cast<std::size_t>(index)];
  try {
    slot.decode(slot.context, std::string_view(record + slot.offset, slot.length), out);
  } catch (const Error& e) {
    if (!Salvages(e.kind())) throw;
    out->kind = ValueKind::kNull;
    out->bytes.clear();
    Salvage(index, e);
  }
}

std::size_t Table::ReadText(int index, TextRoom* room) const {
  const Impl& t = *impl_;
  t.CheckIndex(index);
  const Impl::Slot& slot = t.slots[static_cast<std::size_t>(index)];
  if (!slot.text) {
    throw std::invalid_argument("xbase::Table::ReadText: field " + slot.context.field->name + " of table \"" +
                                t.path + "\" is not a text field (C)");
  }
  const char* record = t.RecordOrThrow();
  return DecodeCharacterInto(slot.context, std::string_view(record + slot.offset, slot.length), room);
}

std::size_t Table::DecodeStoredText(int index, std::string_view stored, TextRoom* room) const {
  const Impl& t = *impl_;
  t.CheckIndex(index);
  const Impl::Slot& slot = t.slots[static_cast<std::size_t>(index)];
  if (!slot.text) {
    throw std::invalid_argument("xbase::Table::DecodeStoredText: field " + slot.context.field->name + " of table \"" +
                                t.path + "\" is not a text field (C)");
  }
  return DecodeCharacterIntoOutOfLine(slot.context, stored, room);
}

bool Table::ReadDigits(int index, std::string* out) const {
  const Impl& t = *impl_;
  t.CheckIndex(index);
  const Impl::Slot& slot = t.slots[static_cast<std::size_t>(index)];
  FieldType type = slot.context.field->type;
  if (type != FieldType::kNumeric && type != FieldType::kFloat) {
    throw std::invalid_argument("xbase::Table::ReadDigits: field " + slot.context.field->name +
                                " of table \"" + t.path + "\" is not a number field (N or F)");
  }
  const char* record = t.RecordOrThrow();
  try {
    return DecodeNumberDigits(slot.context, std::string_view(record + slot.offset, slot.length), out);
  } catch (const Error& e) {
    if (!t.Salvages(e.kind())) throw;
    out->clear();
    t.Salvage(index, e);
    return false;
  }
}

std::string_view Table::RawField(int index) const {
  const Impl& t = *impl_;
  t.CheckIndex(index);
  const Impl::Slot& slot = t.slots[static_cast<std::size_t>(index)];
  return std::string_view(t.RecordOrThrow() + slot.offset, slot.length);
}

}  // namespace xbase
