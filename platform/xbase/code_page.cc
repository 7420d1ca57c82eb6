#include "platform/xbase/code_page.h"

namespace xbase {

namespace code_page_tables {
extern const Utf8Entry kCp437[256];
extern const Utf8Entry kCp620[256];
extern const Utf8Entry kCp850[256];
extern const Utf8Entry kCp852[256];
extern const Utf8Entry kCp866[256];
extern const Utf8Entry kCp1250[256];
extern const Utf8Entry kCp1251[256];
extern const Utf8Entry kCp1252[256];
}  // namespace code_page_tables

namespace {

const CodePage kCodePages[] = {
    {437, code_page_tables::kCp437},   {620, code_page_tables::kCp620},
    {850, code_page_tables::kCp850},   {852, code_page_tables::kCp852},
    {866, code_page_tables::kCp866},   {1250, code_page_tables::kCp1250},
    {1251, code_page_tables::kCp1251}, {1252, code_page_tables::kCp1252},
};

struct MarkEntry {
  std::uint8_t mark;
  int code_page;
};

// Header byte 29 as FoxPro 2.6 and the dBase drivers write it. The first
// mark of a code page is the one written for it (1252 has two).
constexpr MarkEntry kMarks[] = {
    {0x01, 437}, {0x02, 850}, {0x03, 1252}, {0x57, 1252}, {0x64, 852},
    {0x65, 866}, {0x69, 620}, {0xC8, 1250}, {0xC9, 1251},
};

}  // namespace

std::size_t CodePage::DecodedLength(std::string_view data) const {
  std::size_t length = data.size();
  for (unsigned char c : data) {
    if (c >= 0x80) length += table_[c].length - 1u;
  }
  return length;
}

void CodePage::AppendDecoded(std::string_view data, std::string* out) const {
  // Up to this many bytes, room for the longest form is cheaper than a
  // first pass to measure.
  constexpr std::size_t kMeasuredFrom = 64 * 1024;
  const std::size_t start = out->size();
  const std::size_t room = data.size() < kMeasuredFrom ? data.size() * 3 : DecodedLength(data);
  out->resize(start + room + 8);  // DecodeInto stores whole words
  out->resize(start + DecodeInto(data, &(*out)[start]));
}

const CodePage* FindCodePage(int number) {
  for (const CodePage& cp : kCodePages) {
    if (cp.number() == number) return &cp;
  }
  return nullptr;
}

std::vector<int> KnownCodePages() {
  std::vector<int> numbers;
  for (const CodePage& cp : kCodePages) numbers.push_back(cp.number());
  return numbers;
}

int CodePageOfMark(std::uint8_t mark) {
  for (const MarkEntry& m : kMarks) {
    if (m.mark == mark) return m.code_page;
  }
  // No row has mark 0, so 0 is unambiguous.
  return 0;
}

std::uint8_t MarkOfCodePage(int number) {
  // Row order matters: 1252 gives 0x03, as its row precedes that of 0x57.
  for (const MarkEntry& m : kMarks) {
    if (m.code_page == number) return m.mark;
  }
  return 0;
}

}  // namespace xbase
