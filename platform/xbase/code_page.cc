#include "platform/xbase/code_page.h"

#include <cstring>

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

// Index of the first byte of data that is not ASCII, or data.size().
std::size_t AsciiPrefix(std::string_view data) {
  std::size_t i = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
  while (i < data.size() && p[i] < 0x80) ++i;
  return i;
}

}  // namespace

void CodePage::Decode(std::string_view data, std::string* out) const {
  std::size_t ascii = AsciiPrefix(data);
  if (ascii == data.size()) {
    // Every code page here keeps ASCII as it is.
    out->assign(data.data(), data.size());
    return;
  }
  out->clear();
  out->append(data.data(), ascii);
  AppendDecoded(data.substr(ascii), out);
}

void CodePage::AppendDecoded(std::string_view data, std::string* out) const {
  std::size_t start = out->size();
  out->resize(start + data.size() * 3);
  char* dst = &(*out)[start];
  const unsigned char* src = reinterpret_cast<const unsigned char*>(data.data());
  for (std::size_t i = 0; i < data.size(); ++i) {
    const Utf8Entry& e = table_[src[i]];
    std::memcpy(dst, e.bytes, 3);
    dst += e.length;
  }
  out->resize(static_cast<std::size_t>(dst - out->data()));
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
  return 0;
}

std::uint8_t MarkOfCodePage(int number) {
  for (const MarkEntry& m : kMarks) {
    if (m.code_page == number) return m.mark;
  }
  return 0;
}

}  // namespace xbase
