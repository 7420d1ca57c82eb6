/*
 * Builds dBase and FoxPro table images and their memo files from a field layout and rows of typed
 * cells. HeaderBytes writes the table header, EncodeRecord turns one row into a fixed-length
 * record, and memo cells go through a MemoBuilder, which returns the block number that the record
 * stores. DbfWriter runs this path over its rows in memory, while DbfStreamWriter runs it once per
 * Add and sends the bytes to disk. Both fill in the memo header after the last memo, and the
 * stream writer also rewrites the table header, as its record count is known only in Finish.
 */
#include "tests/support/dbf_writer.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "platform/xbase/code_page.h"

namespace dbf_testing {

namespace {

// The reverse of the reader's decode table of a code page.
class Encoder {
 public:
  // Runs all 256 byte values through the code page's table and maps each UTF-8 sequence back to
  // its byte. An unknown code page throws here, before any text is encoded.
  explicit Encoder(int code_page) {
    const xbase::CodePage* cp = xbase::FindCodePage(code_page);
    if (cp == nullptr) throw std::invalid_argument("no code page " + std::to_string(code_page));
    for (int b = 0; b < 256; ++b) {
      const xbase::Utf8Entry& e = cp->Entry(static_cast<std::uint8_t>(b));
      // The first byte of a character wins (none of the tables has two).
      bytes_.emplace(std::string(e.bytes, e.length), static_cast<char>(b));
    }
  }

  // Walks the text one character at a time and looks up the whole sequence as one key. The code
  // page number serves only the error message.
  std::string Encode(std::string_view utf8, int code_page) const {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
      unsigned char lead = static_cast<unsigned char>(utf8[i]);
      // The lead byte tells the length of the sequence: 0x41 stands alone, 0xC5 starts two bytes,
      // 0xE2 three and 0xF0 four.
      std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      auto it = bytes_.find(std::string(utf8.substr(i, len)));
      if (it == bytes_.end()) {
        throw std::invalid_argument("\"" + std::string(utf8.substr(i, len)) +
                                    "\" has no byte in code page " + std::to_string(code_page));
      }
      out += it->second;
      i += len;
    }
    return out;
  }

 private:
  std::unordered_map<std::string, char> bytes_;
};

// Each code page's encoder is built once and kept for the life of the program, so encoding cell
// after cell does not rebuild the map. References stay valid because entries are never removed.
const Encoder& EncoderFor(int code_page) {
  static std::map<int, std::unique_ptr<Encoder>> encoders;
  std::unique_ptr<Encoder>& e = encoders[code_page];
  // The slot exists before its encoder does, so an unknown code page leaves it null and the next
  // call tries, and throws, again.
  if (!e) e = std::make_unique<Encoder>(code_page);
  return *e;
}

// Lowest byte first: 97 in two bytes comes out as 61 00. Bits above the requested width are
// dropped.
void AppendLe(std::string* out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) *out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Highest byte first, the order FPT files use: 100 in four bytes comes out as 00 00 00 64.
void AppendBe(std::string* out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) *out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// HasMemoFields uses this to decide whether a memo file is made, so the set must match the memo
// cases in EncodeRecord. A type added only there would arrive without a builder.
bool IsMemoType(char type) { return type == 'M' || type == 'G' || type == 'P'; }

bool HasMemoFields(const TableSpec& layout) {
  for (const FieldSpec& f : layout.fields) {
    if (IsMemoType(f.type)) return true;
  }
  return false;
}

std::uint8_t VersionOf(const TableSpec& layout) {
  if (layout.version != 0) return layout.version;
  return HasMemoFields(layout) ? 0xF5 : 0x03;
}

// An explicit format wins over the version byte. With both left unset, a table with memo fields
// gets 0xF5 from VersionOf and so ends up as FPT.
MemoFormat MemoFormatOf(const TableSpec& layout) {
  if (layout.memo != MemoFormat::kAuto) return layout.memo;
  switch (VersionOf(layout)) {
    case 0x83: case 0xFB: return MemoFormat::kDbt3;
    case 0x8B: case 0xCB: case 0x43: case 0x63: return MemoFormat::kDbt4;
    default: return MemoFormat::kFpt;
  }
}

std::uint32_t BlockSizeOf(const TableSpec& layout) {
  if (layout.memo_block_size != 0) return layout.memo_block_size;
  return MemoFormatOf(layout) == MemoFormat::kFpt ? 64 : 512;
}

// An explicit code page may differ from the one the mark names, which gives a table whose text
// disagrees with its own header.
int CodePageOf(const TableSpec& layout) {
  if (layout.code_page != 0) return layout.code_page;
  int marked = xbase::CodePageOfMark(layout.code_page_mark);
  return marked != 0 ? marked : 852;
}

// A 32-byte prefix, 32 bytes per field and the 0x0D terminator: three fields give 32 + 96 + 1 =
// 129. HeaderBytes must emit exactly this many bytes, because the first record follows directly.
std::size_t HeaderLengthOf(const TableSpec& layout) { return 32 + 32 * layout.fields.size() + 1; }
// Starts at 1 for the deletion flag, so fields of 10 and 5 bytes make a 16-byte record.
std::size_t RecordLengthOf(const TableSpec& layout) {
  std::size_t n = 1;
  for (const FieldSpec& f : layout.fields) n += static_cast<std::size_t>(f.length);
  return n;
}

std::string MemoExtension(const TableSpec& layout, NameCase c) {
  bool fpt = MemoFormatOf(layout) == MemoFormat::kFpt;
  if (c == NameCase::kUpper) return fpt ? ".FPT" : ".DBT";
  return fpt ? ".fpt" : ".dbt";
}

// Memo blocks as the three formats lay them out (see the reader's
// memo_file.cc for the layouts); `sink` receives the bytes in file order.
class MemoBuilder {
 public:
  // Checks the block size against the format, then fills the header area with zeros so that the
  // first memo lands on a block boundary. The sink must be empty on entry, since block numbers
  // count from its start.
  MemoBuilder(MemoFormat format, std::uint32_t block_size, std::string* sink)
      : format_(format), block_size_(block_size), sink_(sink) {
    if (format_ == MemoFormat::kDbt3 && block_size_ != 512) {
      throw std::invalid_argument("a dBase III memo file has 512-byte blocks");
    }
    if (block_size_ == 0) throw std::invalid_argument("memo block size 0");
    if (format_ == MemoFormat::kDbt4 && block_size_ < 32) {
      throw std::invalid_argument("a dBase IV memo block must hold its 22-byte header");
    }
    // The 512-byte FPT header is rounded up to whole blocks: with 64-byte blocks the first memo is
    // block 8, with blocks of 512 or more it is block 1.
    next_ = static_cast<std::uint32_t>((512 + block_size_ - 1) / block_size_);
    if (format_ != MemoFormat::kFpt) next_ = 1;
    sink_->append(static_cast<std::size_t>(next_) * block_size_, '\0');
  }

  // Appends one memo; returns its block number.
  std::uint32_t Add(std::string_view data, std::uint32_t fpt_type) {
    std::uint32_t block = next_;
    std::string out;
    switch (format_) {
      case MemoFormat::kFpt:
        // The FPT length field counts the data only, not the 8 bytes of type and length in front
        // of it.
        AppendBe(&out, fpt_type, 4);
        AppendBe(&out, data.size(), 4);
        out.append(data);
        break;
      case MemoFormat::kDbt3:
        // A dBase III memo stores no length; the two 0x1A bytes mark where it ends.
        out.append(data);
        out += "\x1A\x1A";
        break;
      case MemoFormat::kDbt4:
      default:
        // The explicit length of 4 is needed because the last byte is zero, which a plain C string
        // would drop.
        out += std::string("\xFF\xFF\x08\x00", 4);
        // Unlike in an FPT, the stored length includes the 8 header bytes, so 100 bytes of text
        // are recorded as 108.
        AppendLe(&out, data.size() + 8, 4);
        out.append(data);
        break;
    }
    // Rounds up to whole blocks: 100 bytes of data with an 8-byte header make 108, which takes two
    // 64-byte blocks, the last 20 bytes being zeros. The next memo's number is then two higher.
    std::size_t blocks = (out.size() + block_size_ - 1) / block_size_;
    if (blocks == 0) blocks = 1;
    out.resize(blocks * block_size_, '\0');
    sink_->append(out);
    next_ += static_cast<std::uint32_t>(blocks);
    return block;
  }

  std::uint32_t next_block() const { return next_; }

  // The header as it is once all memos are in.
  std::string Header() const {
    std::string h;
    // FPT keeps the next free block at offset 0 and the block size at offset 6, both big-endian;
    // DBT keeps them at 0 and 20, little-endian. The callers lay these few bytes over the start of
    // the zeroed header area.
    if (format_ == MemoFormat::kFpt) {
      AppendBe(&h, next_, 4);
      h.append(2, '\0');
      AppendBe(&h, block_size_, 2);
    } else {
      AppendLe(&h, next_, 4);
      h.append(16, '\0');
      AppendLe(&h, format_ == MemoFormat::kDbt4 ? block_size_ : 0, 2);
    }
    return h;  // the rest of the header block stays zero
  }

 private:
  MemoFormat format_;
  std::uint32_t block_size_;
  // Not owned, and must outlive the builder. Its owner may empty it between memos, because block
  // numbers come from next_ and not from its size.
  std::string* sink_;
  // The next free block, counted from the start of the memo file with the header blocks included.
  std::uint32_t next_;
};

// Runs before any record is encoded, so its limits on field lengths hold for the later steps too.
// The size of the result depends on the layout and not on the record count, which lets
// DbfStreamWriter write it a second time over the same bytes.
std::string HeaderBytes(const TableSpec& layout, std::uint32_t record_count) {
  std::size_t header_length = HeaderLengthOf(layout);
  // The length must fit its two-byte slot: 2046 fields give 65505 and pass, 2047 give 65537 and
  // are refused.
  if (header_length > 0xFFFF) throw std::invalid_argument("too many fields");
  std::string h;
  h += static_cast<char>(VersionOf(layout));
  // The year is one byte counted from 1900, so 2005 is stored as 105.
  h += static_cast<char>(layout.update_year - 1900);
  h += static_cast<char>(layout.update_month);
  h += static_cast<char>(layout.update_day);
  AppendLe(&h, record_count, 4);
  AppendLe(&h, header_length, 2);
  AppendLe(&h, RecordLengthOf(layout), 2);
  // Bytes 12 to 28 stay zero, which puts the code page mark at offset 29; two more zeros complete
  // the 32-byte prefix.
  h.append(17, '\0');
  h += static_cast<char>(layout.code_page_mark);
  h.append(2, '\0');
  // Field offsets count from the start of the record, where byte 0 is the deletion flag.
  std::size_t displacement = 1;
  for (const FieldSpec& f : layout.fields) {
    std::string name = EncodeText(f.name, CodePageOf(layout));
    // The limit is applied after encoding, so an accented letter counts as one code page byte and
    // not as its UTF-8 length. Ten bytes leave at least one zero in the 11-byte slot.
    if (name.size() > 10) throw std::invalid_argument("field name \"" + f.name + "\" is over 10 bytes");
    // Each value is stored in a single byte. Refusing negative lengths also matters to Fit and to
    // blank cells, which convert the length to an unsigned size.
    if (f.length < 0 || f.length > 255 || f.decimals < 0 || f.decimals > 255) {
      throw std::invalid_argument("field " + f.name + ": length or decimals out of 0..255");
    }
    name.resize(11, '\0');
    h += name;
    h += f.type;
    AppendLe(&h, displacement, 4);
    h += static_cast<char>(f.length);
    h += static_cast<char>(f.decimals);
    h.append(14, '\0');
    displacement += static_cast<std::size_t>(f.length);
  }
  h += '\x0D';
  return h;
}

[[noreturn]] void Refuse(const FieldSpec& f, const std::string& why) {
  throw std::invalid_argument("field " + f.name + " (" + std::string(1, f.type) + "): " + why);
}

// Pads to the exact field width or throws; nothing is cut short. A piece of any other width would
// shift every field and record after it.
void Fit(const FieldSpec& f, const std::string& bytes, std::string* out, bool right_align) {
  if (bytes.size() > static_cast<std::size_t>(f.length)) {
    Refuse(f, "\"" + bytes + "\" is longer than " + std::to_string(f.length) + " bytes");
  }
  // The check above keeps this subtraction from wrapping below zero.
  std::string pad(static_cast<std::size_t>(f.length) - bytes.size(), ' ');
  *out += right_align ? pad + bytes : bytes + pad;
}

// Appends one record's bytes to *out, its memos to *memo.
void EncodeRecord(const TableSpec& layout, const Row& cells, bool deleted, MemoBuilder* memo,
                  std::string* out) {
  if (cells.size() != layout.fields.size()) {
    throw std::invalid_argument("a record of " + std::to_string(cells.size()) + " cells for " +
                                std::to_string(layout.fields.size()) + " fields");
  }
  *out += deleted ? '*' : ' ';
  int code_page = CodePageOf(layout);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const FieldSpec& f = layout.fields[i];
    const Cell& c = cells[i];
    // Blank and Raw are handled ahead of the type switch, so they work for every field type,
    // including those the switch refuses.
    if (c.kind == Cell::Kind::kBlank) {
      out->append(static_cast<std::size_t>(f.length), ' ');
      continue;
    }
    if (c.kind == Cell::Kind::kRaw) {
      Fit(f, c.bytes, out, false);
      continue;
    }
    switch (f.type) {
      case 'C':
        if (c.kind != Cell::Kind::kText) Refuse(f, "takes text");
        Fit(f, EncodeText(c.bytes, code_page), out, false);
        break;
      case 'N':
      case 'F': {
        if (c.kind != Cell::Kind::kNumber) Refuse(f, "takes a number");
        char buf[320];
        // Rounds to the field's decimals: 12.5 with two decimals in an 8-byte field is stored as
        // three blanks and 12.50. Output too long for the buffer is cut to 319 characters, still
        // above the 255-byte field limit, so Fit refuses it.
        std::snprintf(buf, sizeof buf, "%.*f", f.decimals, c.number);
        Fit(f, buf, out, true);
        break;
      }
      case 'L':
        if (c.kind != Cell::Kind::kLogical) Refuse(f, "takes a logical");
        *out += c.logical ? 'T' : 'F';
        break;
      case 'D': {
        if (c.kind != Cell::Kind::kDate) Refuse(f, "takes a date");
        char buf[32];
        // 2005, 6 and 30 become 20050630. The parts are not checked against the calendar, so month
        // 13 is written as it stands.
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year, c.month, c.day);
        Fit(f, buf, out, false);
        break;
      }
      case 'M':
      case 'G':
      case 'P': {
        if (c.kind != Cell::Kind::kText && c.kind != Cell::Kind::kBinary) Refuse(f, "takes a memo");
        if (memo == nullptr) Refuse(f, "memo without a memo file");
        std::uint32_t block;
        // Only text in an M field goes through the code page, and it is stored as type 1. Other
        // memo data is kept byte for byte, as type 0 for P fields and type 2 for G fields and
        // binary M cells.
        if (f.type == 'M' && c.kind == Cell::Kind::kText) {
          block = memo->Add(EncodeText(c.bytes, code_page), 1);
        } else {
          block = memo->Add(c.bytes, f.type == 'P' ? 0 : 2);
        }
        // The record holds the block number as right-aligned digits: block 8 in a 10-byte field is
        // nine blanks and an 8.
        Fit(f, std::to_string(block), out, true);
        break;
      }
      default:
        Refuse(f, "no cells for this type; use Cell::Raw or Cell::Blank");
    }
  }
}

std::string Join(const std::string& folder, const std::string& name) {
  // Without this an empty folder would put a slash in front of the name and point at the root.
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Cuts at the last dot, so "a.b.dbf" gives "a.b".
std::string StemOf(const std::string& file_name) {
  std::size_t dot = file_name.rfind('.');
  return dot == std::string::npos ? file_name : file_name.substr(0, dot);
}

}  // namespace

FieldSpec CharField(std::string name, int length) { return {std::move(name), 'C', length, 0}; }
FieldSpec NumField(std::string name, int length, int decimals) {
  return {std::move(name), 'N', length, decimals};
}
FieldSpec FloatField(std::string name, int length, int decimals) {
  return {std::move(name), 'F', length, decimals};
}
FieldSpec LogicalField(std::string name) { return {std::move(name), 'L', 1, 0}; }
FieldSpec DateField(std::string name) { return {std::move(name), 'D', 8, 0}; }
// Ten bytes are enough for any 32-bit block number in decimal digits, the largest being
// 4294967295.
FieldSpec MemoField(std::string name) { return {std::move(name), 'M', 10, 0}; }
FieldSpec GeneralField(std::string name) { return {std::move(name), 'G', 10, 0}; }
FieldSpec PictureField(std::string name) { return {std::move(name), 'P', 10, 0}; }

Cell Cell::Date(int y, int m, int d) {
  Cell c;
  c.kind = Kind::kDate;
  c.year = y;
  c.month = m;
  c.day = d;
  return c;
}
// These bytes skip both the code page and the type checks, so a test can store content that the
// field's type would refuse.
Cell Cell::Raw(std::string stored) {
  Cell c;
  c.kind = Kind::kRaw;
  c.bytes = std::move(stored);
  return c;
}
Cell Cell::Binary(std::string data) {
  Cell c;
  c.kind = Kind::kBinary;
  c.bytes = std::move(data);
  return c;
}

std::string EncodeText(std::string_view utf8, int code_page) {
  return EncoderFor(code_page).Encode(utf8, code_page);
}

// The setters only record the layout. Defaults are resolved and limits checked when the table is
// encoded, so the setters can be called in any order.
DbfWriter& DbfWriter::Version(std::uint8_t version) { layout_.version = version; return *this; }
DbfWriter& DbfWriter::CodePageMark(std::uint8_t mark) { layout_.code_page_mark = mark; return *this; }
DbfWriter& DbfWriter::CodePage(int code_page) { layout_.code_page = code_page; return *this; }
DbfWriter& DbfWriter::Memo(MemoFormat format) { layout_.memo = format; return *this; }
DbfWriter& DbfWriter::MemoBlockSize(std::uint32_t bytes) { layout_.memo_block_size = bytes; return *this; }
DbfWriter& DbfWriter::EndMark(bool present) { layout_.end_mark = present; return *this; }
DbfWriter& DbfWriter::Field(FieldSpec field) { layout_.fields.push_back(std::move(field)); return *this; }
DbfWriter& DbfWriter::Field(std::string name, char type, int length, int decimals) {
  return Field(FieldSpec{std::move(name), type, length, decimals});
}
DbfWriter& DbfWriter::Record(Row cells) { return Record(std::move(cells), false); }
DbfWriter& DbfWriter::Deleted(Row cells) { return Record(std::move(cells), true); }
DbfWriter& DbfWriter::Record(Row cells, bool deleted) {
  rows_.emplace_back(std::move(cells), deleted);
  return *this;
}

std::size_t DbfWriter::header_length() const { return HeaderLengthOf(layout_); }
std::size_t DbfWriter::record_length() const { return RecordLengthOf(layout_); }
// Records and fields count from 0, and the 1 skips the deletion flag. With fields of 10 and 5
// bytes, the header is 97 and a record 16, so field 1 of record 2 is at 97 + 32 + 1 + 10 = 140.
std::size_t DbfWriter::FieldOffset(std::size_t recno, int field_index) const {
  std::size_t at = RecordOffset(recno) + 1;
  for (int i = 0; i < field_index; ++i) at += static_cast<std::size_t>(layout_.fields[static_cast<std::size_t>(i)].length);
  return at;
}

void DbfWriter::Encode(std::string* dbf, std::string* memo) const {
  std::unique_ptr<MemoBuilder> builder;
  // The builder appends its header area to this string and counts blocks from its start, so old
  // content would put every block number out.
  memo->clear();
  if (HasMemoFields(layout_)) builder = std::make_unique<MemoBuilder>(MemoFormatOf(layout_), BlockSizeOf(layout_), memo);
  *dbf = HeaderBytes(layout_, static_cast<std::uint32_t>(rows_.size()));
  for (const auto& [cells, deleted] : rows_) EncodeRecord(layout_, cells, deleted, builder.get(), dbf);
  if (layout_.end_mark) *dbf += '\x1A';
  // The next free block is known only once every record is encoded. The replacement covers as many
  // bytes as it brings, so no memo moves.
  if (builder) {
    std::string header = builder->Header();
    memo->replace(0, header.size(), header);
  }
}

// Encodes the whole table afresh on each call, so the caller gets a copy it can alter without
// touching the writer.
std::string DbfWriter::Bytes() const {
  std::string dbf, memo;
  Encode(&dbf, &memo);
  return dbf;
}

std::string DbfWriter::MemoBytes() const {
  std::string dbf, memo;
  Encode(&dbf, &memo);
  return memo;
}

Files DbfWriter::WriteTo(const std::string& folder, const std::string& base_name,
                         NameCase extension_case) const {
  return WriteFiles(folder, base_name + (extension_case == NameCase::kUpper ? ".DBF" : ".dbf"),
                    base_name + MemoExtension(layout_, extension_case));
}

// Encoding finishes before a file is opened, so a refused cell throws without leaving a partial
// table on disk.
Files DbfWriter::WriteFiles(const std::string& folder, const std::string& dbf_name,
                            const std::string& memo_name) const {
  std::string dbf, memo;
  Encode(&dbf, &memo);
  Files files;
  files.dbf = Join(folder, dbf_name);
  WriteFile(files.dbf, dbf);
  if (HasMemoFields(layout_)) {
    files.memo = Join(folder, memo_name.empty() ? StemOf(dbf_name) + MemoExtension(layout_, NameCase::kLower)
                                                : memo_name);
    WriteFile(files.memo, memo);
  }
  return files;
}

// Kept on the heap behind state_, so the pointer that the builder holds to memo_buffer stays good
// for the writer's whole life.
struct DbfStreamWriter::State {
  TableSpec layout;
  Files files;
  std::ofstream dbf;
  std::ofstream memo;
  std::string memo_buffer;  // memos of the current record, flushed per record
  std::unique_ptr<MemoBuilder> builder;
  std::string record;
  std::uint32_t count = 0;
  bool finished = false;
};

DbfStreamWriter::DbfStreamWriter(TableSpec layout, const std::string& folder,
                                 const std::string& base_name, NameCase extension_case)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.layout = std::move(layout);
  s.files.dbf = Join(folder, base_name + (extension_case == NameCase::kUpper ? ".DBF" : ".dbf"));
  s.dbf.open(s.files.dbf, std::ios::binary | std::ios::trunc);
  if (!s.dbf) throw std::runtime_error("cannot create " + s.files.dbf);
  // The count of 0 is a placeholder; writing the header now reserves its space so that records can
  // follow.
  std::string header = HeaderBytes(s.layout, 0);
  s.dbf.write(header.data(), static_cast<std::streamsize>(header.size()));
  if (HasMemoFields(s.layout)) {
    s.files.memo = Join(folder, base_name + MemoExtension(s.layout, extension_case));
    s.memo.open(s.files.memo, std::ios::binary | std::ios::trunc);
    if (!s.memo) throw std::runtime_error("cannot create " + s.files.memo);
    s.builder = std::make_unique<MemoBuilder>(MemoFormatOf(s.layout), BlockSizeOf(s.layout), &s.memo_buffer);
    // The buffer holds the zeroed header blocks at this point. They must reach the file before any
    // memo, or file positions would not match the block numbers.
    s.memo.write(s.memo_buffer.data(), static_cast<std::streamsize>(s.memo_buffer.size()));
    s.memo_buffer.clear();
  }
}

DbfStreamWriter::~DbfStreamWriter() {
  if (state_ && !state_->finished) {
    try {
      Finish();
    } catch (...) {
      // A destructor must not throw; a test that cares calls Finish.
    }
  }
}

void DbfStreamWriter::Add(const Row& cells, bool deleted) {
  State& s = *state_;
  if (s.finished) throw std::logic_error("DbfStreamWriter::Add after Finish");
  s.record.clear();
  // The record is encoded in full before it is written, so a refused cell leaves the table file
  // and the count as they were.
  EncodeRecord(s.layout, cells, deleted, s.builder.get(), &s.record);
  // Write errors are not tested here. The stream keeps its failed state, and Finish reports it.
  s.dbf.write(s.record.data(), static_cast<std::streamsize>(s.record.size()));
  // Emptying the buffer does not disturb the numbering, because the builder keeps its own block
  // count.
  if (!s.memo_buffer.empty()) {
    s.memo.write(s.memo_buffer.data(), static_cast<std::streamsize>(s.memo_buffer.size()));
    s.memo_buffer.clear();
  }
  ++s.count;
}

std::uint32_t DbfStreamWriter::count() const { return state_->count; }

Files DbfStreamWriter::Finish() {
  State& s = *state_;
  if (s.finished) return s.files;
  // Set before the writing starts, so if this call throws, the destructor does not try to finish
  // the files again.
  s.finished = true;
  // Must come before the seek to the header, while the write position is still behind the last
  // record.
  if (s.layout.end_mark) s.dbf.put('\x1A');
  std::string header = HeaderBytes(s.layout, s.count);
  s.dbf.seekp(0);
  s.dbf.write(header.data(), static_cast<std::streamsize>(header.size()));
  s.dbf.close();
  // Tested after closing, so that errors from the final flush count along with those of earlier
  // writes.
  if (s.dbf.fail()) throw std::runtime_error("cannot write " + s.files.dbf);
  if (s.builder) {
    std::string memo_header = s.builder->Header();
    s.memo.seekp(0);
    s.memo.write(memo_header.data(), static_cast<std::streamsize>(memo_header.size()));
    s.memo.close();
    if (s.memo.fail()) throw std::runtime_error("cannot write " + s.files.memo);
  }
  return s.files;
}

// The numeric Put functions only turn the value into bytes; PutBytes does the range check for
// them.
void PutU8(std::string* bytes, std::size_t offset, std::uint8_t value) {
  PutBytes(bytes, offset, std::string(1, static_cast<char>(value)));
}
void PutLe16(std::string* bytes, std::size_t offset, std::uint16_t value) {
  std::string b;
  AppendLe(&b, value, 2);
  PutBytes(bytes, offset, b);
}
void PutLe32(std::string* bytes, std::size_t offset, std::uint32_t value) {
  std::string b;
  AppendLe(&b, value, 4);
  PutBytes(bytes, offset, b);
}
void PutBe16(std::string* bytes, std::size_t offset, std::uint16_t value) {
  std::string b;
  AppendBe(&b, value, 2);
  PutBytes(bytes, offset, b);
}
void PutBe32(std::string* bytes, std::size_t offset, std::uint32_t value) {
  std::string b;
  AppendBe(&b, value, 4);
  PutBytes(bytes, offset, b);
}
void PutBytes(std::string* bytes, std::size_t offset, std::string_view with) {
  // Comparing with the space left, instead of adding offset and size, keeps a huge offset from
  // overflowing. An empty piece exactly at the end is accepted.
  if (offset > bytes->size() || with.size() > bytes->size() - offset) {
    throw std::out_of_range("PutBytes: " + std::to_string(with.size()) + " bytes at " +
                            std::to_string(offset) + " of " + std::to_string(bytes->size()));
  }
  bytes->replace(offset, with.size(), with);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  // A failed open needs no test of its own: the stream stays failed through the write and the
  // close, and the check at the end throws.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace dbf_testing
