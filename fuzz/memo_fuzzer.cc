// Fuzz target: one memo file alone, read as each of the three formats
// (FoxPro .fpt, dBase III and dBase IV .dbt). Every block number of a small
// set (the small ones, those around the block size and the file's end, the
// header's next free block, the largest that fit a field) is read through
// xbase::MemoFile directly and through the memo field decoders (M, G, P),
// forwards, backwards and again, and each answer is compared with what the
// file's layout says the block holds, worked out here from the bytes alone:
// the memo, or a kBadMemoPointer error naming the memo file and the block.
//
// Input: the memo file. Byte 4 (unused by all three formats) with its two
// low bits set makes the file the input repeated to 100 KiB, so that the
// reads cross the edge of the reader's 64 KiB window in both directions;
// the blocks tried are then those around the edge.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_env.h"
#include "fuzz/value_checks.h"
#include "platform/xbase/code_page.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field_decoders.h"
#include "platform/xbase/memo_file.h"

namespace {

constexpr const char* kMemoPath = "/Dane/FZ/TABELA.FPT";
constexpr const char* kTablePath = "/Dane/FZ/TABELA.DBF";
constexpr std::size_t kStretchedSize = 100 * 1024;

// The file's bytes as the layout reads them, worked out independently.
class Layout {
 public:
  explicit Layout(std::string_view bytes) : bytes_(bytes), size_(bytes.size()) {}

  std::uint8_t At(std::uint64_t i) const { return static_cast<std::uint8_t>(bytes_[i]); }
  std::string Range(std::uint64_t from, std::uint64_t n) const { return std::string(bytes_.substr(from, n)); }
  // The first 0x1A at or after `from`, or size().
  std::uint64_t EndMark(std::uint64_t from) const {
    std::size_t at = bytes_.find('\x1A', from);
    return at == std::string_view::npos ? size_ : at;
  }
  std::uint32_t Be32(std::uint64_t i) const {
    return std::uint32_t{At(i)} << 24 | std::uint32_t{At(i + 1)} << 16 | std::uint32_t{At(i + 2)} << 8 | At(i + 3);
  }
  std::uint32_t Le32(std::uint64_t i) const {
    return std::uint32_t{At(i + 3)} << 24 | std::uint32_t{At(i + 2)} << 16 | std::uint32_t{At(i + 1)} << 8 | At(i);
  }
  std::uint64_t size() const { return size_; }

  // The block size of a format, or 0 when its header is damaged.
  std::uint32_t BlockSize(xbase::MemoKind kind) const {
    switch (kind) {
      case xbase::MemoKind::kFpt:
        if (size_ < 8) return 0;
        return std::uint32_t{At(6)} << 8 | At(7);
      case xbase::MemoKind::kDbt4: {
        if (size_ < 22) return 0;
        std::uint32_t b = std::uint32_t{At(21)} << 8 | At(20);
        return b == 0 ? 512 : b;
      }
      default:
        return 512;
    }
  }

  // The memo at `block`, or nullopt when the block is not one; *text tells
  // whether it is text.
  std::optional<std::string> Memo(xbase::MemoKind kind, std::uint64_t block, bool* text) const {
    const std::uint64_t bs = BlockSize(kind);
    const std::uint64_t offset = block * bs;
    *text = true;
    if (offset >= size_) return std::nullopt;
    switch (kind) {
      case xbase::MemoKind::kFpt: {
        if (offset < 512 || size_ - offset < 8) return std::nullopt;
        std::uint64_t length = Be32(offset + 4);
        if (length > size_ - offset - 8) return std::nullopt;
        *text = Be32(offset) == 1;
        return Range(offset + 8, length);
      }
      case xbase::MemoKind::kDbt3: {
        return Range(offset, EndMark(offset) - offset);
      }
      default: {
        if (size_ - offset < 8) return std::nullopt;
        if (At(offset) != 0xFF || At(offset + 1) != 0xFF || At(offset + 2) != 0x08 || At(offset + 3) != 0x00) {
          return std::nullopt;
        }
        std::uint64_t length = Le32(offset + 4);
        if (length < 8 || length - 8 > size_ - offset - 8) return std::nullopt;
        return Range(offset + 8, length - 8);
      }
    }
  }

 private:
  std::string_view bytes_;
  std::uint64_t size_;
};

const char* KindName(xbase::MemoKind kind) {
  switch (kind) {
    case xbase::MemoKind::kFpt: return "FPT";
    case xbase::MemoKind::kDbt3: return "dBase III DBT";
    case xbase::MemoKind::kDbt4: return "dBase IV DBT";
    default: return "?";
  }
}

// The blocks tried: small ones, the neighbours of the block size and of the
// file's end, the header's next free block, and the largest a field holds.
std::vector<std::uint64_t> BlocksToTry(const Layout& file, xbase::MemoKind kind, bool stretched) {
  const std::uint64_t bs = std::max<std::uint64_t>(1, file.BlockSize(kind));
  std::vector<std::uint64_t> blocks;
  if (stretched) {
    // Around the window's edge: its size from the start of the file, and
    // from the first block, each way.
    constexpr std::uint64_t kWindow = xbase::MemoFile::kWindowBytes;
    for (std::uint64_t edge : {kWindow, kWindow + 512}) {
      for (std::uint64_t offset : {edge - 8, edge - 1, edge, edge + bs}) blocks.push_back(offset / bs);
    }
    blocks.push_back(file.size() / bs);
    blocks.push_back(file.size() / bs - 1);
    blocks.push_back(512 / bs + 1);
    blocks.push_back(1);
    blocks.erase(std::remove(blocks.begin(), blocks.end(), 0), blocks.end());  // no memo starts at 0
    return blocks;
  }
  // Past the end every block fails alike; the largest a 32-bit reader or
  // a 10-digit field can name stand for them.
  blocks = {1, 2, 3, 8, 9, 64, 0xFFFFFFFFull, 9999999999ull};
  const std::uint64_t last = file.size() / bs;
  for (std::uint64_t b : {last, last > 0 ? last - 1 : 1, 512 / bs, 512 / bs + 1}) blocks.push_back(b);
  if (file.size() >= 4) {
    std::uint64_t next = kind == xbase::MemoKind::kFpt ? file.Be32(0) : file.Le32(0);
    blocks.push_back(next);
    if (next > 0) blocks.push_back(next - 1);
  }
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  // Blocks that stored lengths lead to: each block's successor once its
  // memo is skipped, as a scan in record order meets them.
  std::uint64_t b = std::max<std::uint64_t>(1, 512 / bs);
  for (int i = 0; i < 6; ++i) {
    bool text = true;
    std::optional<std::string> memo = file.Memo(kind, b, &text);
    if (!memo) break;
    b += std::max<std::uint64_t>(1, (memo->size() + 8 + bs - 1) / bs);
    blocks.push_back(b);
  }
  blocks.erase(std::remove(blocks.begin(), blocks.end(), 0), blocks.end());  // no memo starts at 0
  return blocks;
}

std::string BlockText(xbase::MemoKind kind, std::uint64_t block) {
  return std::string(KindName(kind)) + " block " + std::to_string(block);
}

void CheckPointerError(const xbase::Error& e, xbase::MemoKind kind, std::uint64_t block,
                       const xbase::ErrorSite& site) {
  FUZZ_CHECK(e.kind() == xbase::ErrorKind::kBadMemoPointer,
             BlockText(kind, block) + " raised \"" + e.what() + "\" of kind " +
                 std::to_string(static_cast<int>(e.kind())));
  std::string_view text = e.what();
  FUZZ_CHECK(text.find(kMemoPath) != std::string_view::npos &&
                 text.find("block " + std::to_string(block) + " ") != std::string_view::npos &&
                 e.file() == site.file,
             BlockText(kind, block) + ": \"" + e.what() + "\" does not name the memo file and block");
}

// What the layout says one block of the set holds.
struct Expected {
  std::uint64_t block = 0;
  std::optional<std::string> memo;  // nullopt: no memo there
  bool text = true;
};

// Reads every block of the set, in the given order, straight from MemoFile.
// The order matters where the file is larger than the reader's window.
void ReadBlocks(xbase::MemoFile& memo, xbase::MemoKind kind, const std::vector<const Expected*>& blocks) {
  const xbase::ErrorSite site{kTablePath, "UWAGI", 0};
  std::string out = "left over";
  for (const Expected* want : blocks) {
    const std::uint64_t block = want->block;
    try {
      bool text = memo.Read(block, site, &out);
      FUZZ_CHECK(want->memo.has_value(), BlockText(kind, block) + " read " + std::to_string(out.size()) +
                                             " bytes where the layout has no memo");
      FUZZ_CHECK(out == *want->memo && text == want->text,
                 BlockText(kind, block) + " read " + std::to_string(out.size()) + " bytes (text " +
                     std::to_string(text) + "), the layout holds " + std::to_string(want->memo->size()) +
                     " (text " + std::to_string(want->text) + ")");
    } catch (const xbase::Error& e) {
      FUZZ_CHECK(!want->memo.has_value(), BlockText(kind, block) + " raised \"" + e.what() +
                                              "\" where the layout holds a memo of " +
                                              std::to_string(want->memo->size()) + " bytes");
      CheckPointerError(e, kind, block, site);
    }
  }
}

// Reads blocks through the field decoders, from the field bytes as a table
// stores them: right-aligned for every block, and for the first few also
// left-aligned and zero-padded, in fields of each memo type. A block that
// holds no memo is decoded once per type: ReadBlocks has checked the rest.
// `odd_fields` also decodes field bytes that are no block number.
void DecodeFields(xbase::MemoFile& memo, xbase::MemoKind kind, const std::vector<Expected>& blocks,
                  bool odd_fields) {
  static const std::string kTable = kTablePath;
  const xbase::CodePage* cp = xbase::FindCodePage(852);
  std::string scratch;
  std::uint32_t recno = 6;
  xbase::Value v;
  for (char type : {'M', 'G', 'P'}) {
    xbase::FieldDescriptor field;
    field.name = std::string("POLE_") + type;
    field.type = static_cast<xbase::FieldType>(type);
    field.length = 10;
    const xbase::DecodeContext ctx{&kTable, &field, &recno, cp, &memo, &scratch};
    bool refused = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const Expected& want = blocks[i];
      const std::uint64_t block = want.block;
      if (block > 9999999999ull || (type != 'M' && i >= 4) || (refused && !want.memo)) continue;
      refused = refused || !want.memo;
      char raw[3][16];
      const unsigned long long b = block;
      std::snprintf(raw[0], sizeof raw[0], "%10llu", b);
      std::snprintf(raw[1], sizeof raw[1], "%-10llu", b);
      std::snprintf(raw[2], sizeof raw[2], "%010llu", b);
      for (int form = 0; form < (i < 4 ? 3 : 1); ++form) {
        const std::string_view stored(raw[form], 10);
        try {
          xbase::DecodeMemo(ctx, stored, &v);
          FUZZ_CHECK(want.memo.has_value(), "field " + field.name + " decoded " + BlockText(kind, block) +
                                                " where the layout has no memo");
          std::string expect_bytes = *want.memo;
          xbase::ValueKind expect_kind = xbase::ValueKind::kBinary;
          if (type == 'M' && want.text) {
            cp->Decode(*want.memo, &expect_bytes);
            expect_kind = xbase::ValueKind::kText;
          }
          FUZZ_CHECK(v.kind == expect_kind && v.bytes == expect_bytes,
                     "field " + field.name + " decoded " + BlockText(kind, block) + " as " +
                         fuzzing::Describe(v));
        } catch (const xbase::Error& e) {
          FUZZ_CHECK(!want.memo.has_value(), "field " + field.name + " decoding " + BlockText(kind, block) +
                                                 " raised \"" + e.what() + "\"");
          std::string bad = fuzzing::CheckFieldError(e, kTable, field, recno);
          FUZZ_CHECK(bad.empty(), bad);
          CheckPointerError(e, kind, block, xbase::ErrorSite{kTable});
        }
      }
    }
  }
  if (!odd_fields) return;
  // Field bytes that are no block number, and blank or zero ones (no memo).
  const xbase::FieldDescriptor field{"UWAGI", xbase::FieldType::kMemo, 10, 0, 0};
  const xbase::DecodeContext ctx{&kTable, &field, &recno, cp, &memo, &scratch};
  for (std::string_view stored : {std::string_view("    12 34 "), std::string_view("        -1"),
                                  std::string_view("       1e3"), std::string_view("\0\0\0\0\0\0\0\0\01", 10)}) {
    bool refused = false;
    try {
      xbase::DecodeMemo(ctx, stored, &v);
    } catch (const xbase::Error& e) {
      refused = e.kind() == xbase::ErrorKind::kBadFieldValue && fuzzing::CheckFieldError(e, kTable, field, recno).empty();
    }
    FUZZ_CHECK(refused, "the memo field bytes \"" + std::string(stored) + "\" were not refused as no block number");
  }
  for (std::string_view stored : {std::string_view("          "), std::string_view("0000000000")}) {
    xbase::DecodeMemo(ctx, stored, &v);
    FUZZ_CHECK(v.is_null(), "the memo field bytes \"" + std::string(stored) + "\" gave " + fuzzing::Describe(v));
  }
}

void ReadAs(std::string_view bytes, xbase::MemoKind kind, bool stretched) {
  const Layout file(bytes);
  std::unique_ptr<xbase::MemoFile> memo;
  try {
    memo = std::make_unique<xbase::MemoFile>(std::make_unique<fuzzing::MemoryFile>(bytes), kind, kMemoPath, kTablePath);
  } catch (const xbase::Error& e) {
    FUZZ_CHECK(e.kind() == xbase::ErrorKind::kDamagedHeader && file.BlockSize(kind) == 0,
               std::string(KindName(kind)) + " header refused with \"" + e.what() + "\"");
    FUZZ_CHECK(std::string_view(e.what()).find(kMemoPath) != std::string_view::npos,
               "\"" + std::string(e.what()) + "\" does not name the memo file");
    return;
  }
  FUZZ_CHECK(file.BlockSize(kind) != 0, std::string(KindName(kind)) + " header with block size 0 accepted");
  FUZZ_CHECK(memo->block_size() == file.BlockSize(kind),
             "block size " + std::to_string(memo->block_size()) + " for " + std::to_string(file.BlockSize(kind)));
  std::vector<Expected> blocks;
  for (std::uint64_t block : BlocksToTry(file, kind, stretched)) {
    Expected e;
    e.block = block;
    e.memo = file.Memo(kind, block, &e.text);
    blocks.push_back(std::move(e));
  }
  std::vector<const Expected*> order;
  for (const Expected& e : blocks) order.push_back(&e);
  ReadBlocks(*memo, kind, order);
  if (stretched) {
    // Back over the window's edges, which a file under the window's size
    // does not have.
    std::reverse(order.begin(), order.end());
    ReadBlocks(*memo, kind, order);
  } else {
    DecodeFields(*memo, kind, blocks, kind == xbase::MemoKind::kFpt);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool stretch = size > 4 && (data[4] & 3) == 3;
  std::string stretched;
  if (stretch) {
    while (stretched.size() < kStretchedSize) stretched.append(input);
    input = stretched;
  }
  for (xbase::MemoKind kind : {xbase::MemoKind::kFpt, xbase::MemoKind::kDbt3, xbase::MemoKind::kDbt4}) {
    ReadAs(input, kind, stretch);
  }
  return 0;
}
