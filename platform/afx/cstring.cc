/*
 * Implements the text operations over a single std::string, s_. Positions out of range are clamped
 * or refused before they reach the string, and a null text counts as empty in assignments and
 * comparisons but finds nothing in a search. Left, Right and Mid return new values, while the Make
 * and Trim methods change the text in place and return the object, so that calls can be chained.
 */
#include "platform/afx/cstring.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/afx/ascii.h"

namespace {

using afx::AsciiLower;
using afx::AsciiUpper;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

char CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) return '\0';
  return s_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index >= 0 && index < GetLength()) s_[static_cast<size_t>(index)] = ch;
}

CString& CString::operator=(const char* text) {
  s_ = text ? text : "";
  return *this;
}

int CString::Compare(const char* other) const {
  int r = std::strcmp(s_.c_str(), other ? other : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const {
  // Bytes are compared unsigned, as strcmp does, so the bytes of non-ASCII UTF-8 characters sort
  // after all ASCII ones.
  const unsigned char* a = reinterpret_cast<const unsigned char*>(s_.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
    unsigned char cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(s_.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

// The whole length is more than remains after first; substr cuts the count at the end of the text.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (first >= GetLength() || count <= 0) return CString();
  return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  if (start >= GetLength()) return -1;
  size_t at = s_.find(ch, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
  if (start < 0) start = 0;
  // A start equal to the length is let through, unlike in the search for a character: an empty sub
  // is found there, at the end of the text.
  if (start > GetLength() || sub == nullptr) return -1;
  size_t at = s_.find(sub, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  size_t at = s_.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Builds the result in a second string and swaps it in at the end. The search resumes after each
// match in the old text, so inserted text is never searched again: replacing "aa" by "a" in "aaaa"
// gives "aa" and returns 2. An empty from is refused, since it would match at the same place
// forever.
int CString::Replace(const char* from, const char* to) {
  if (from == nullptr || *from == '\0') return 0;
  const std::string f(from), t(to ? to : "");
  std::string out;
  int count = 0;
  size_t pos = 0;
  for (;;) {
    size_t at = s_.find(f, pos);
    if (at == std::string::npos) break;
    out.append(s_, pos, at - pos);
    out += t;
    pos = at + f.size();
    ++count;
  }
  if (count == 0) return 0;
  out.append(s_, pos, std::string::npos);
  s_.swap(out);
  return count;
}

int CString::Replace(char from, char to) {
  int count = 0;
  for (char& c : s_) {
    if (c == from) { c = to; ++count; }
  }
  return count;
}

int CString::Remove(char ch) {
  size_t before = s_.size();
  std::string out;
  for (char c : s_) if (c != ch) out += c;
  s_.swap(out);
  return static_cast<int>(before - s_.size());
}

CString& CString::MakeLower() {
  for (char& c : s_) c = AsciiLower(c);
  return *this;
}

CString& CString::MakeUpper() {
  for (char& c : s_) c = AsciiUpper(c);
  return *this;
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < s_.size() && IsBlank(s_[i])) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = s_.size();
  while (n > 0 && IsBlank(s_[n - 1])) --n;
  s_.resize(n);
  return *this;
}

CString& CString::TrimRight(char ch) {
  size_t n = s_.size();
  while (n > 0 && s_[n - 1] == ch) --n;
  s_.resize(n);
  return *this;
}

// Formats into a stack buffer first and goes to the heap only when the result needs it. The text
// is assigned after formatting is done, so an argument may point into this string's own text.
void CString::FormatV(const char* format, va_list args) {
  va_list copy;
  // The first pass uses up the copy; args must stay unread for the second pass below.
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) {
    s_.clear();
    return;
  }
  // n leaves out the terminator, so 255 characters still fit in the 256 bytes and 256 do not.
  if (static_cast<size_t>(n) < sizeof small) {
    s_.assign(small, static_cast<size_t>(n));
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  s_.assign(big.data(), static_cast<size_t>(n));
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  // Formatted apart and then appended, so the arguments may refer to this string's present text.
  CString extra;
  va_list args;
  va_start(args, format);
  extra.FormatV(format, args);
  va_end(args);
  s_ += extra.s_;
}

char* CString::GetBuffer(int min_length) {
  // Only ever grows the text. The added bytes are zeros, so ReleaseBuffer(-1) finds the end of
  // what the caller wrote.
  if (min_length > GetLength()) s_.resize(static_cast<size_t>(min_length), '\0');
  return &s_[0];
}

char* CString::GetBufferSetLength(int length) {
  s_.resize(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  return &s_[0];
}

void CString::ReleaseBuffer(int new_length) {
  // A negative length means up to the first zero byte. A length beyond the buffer is ignored and
  // leaves the text at its full buffer size.
  if (new_length < 0) {
    s_.resize(std::strlen(s_.c_str()));
  } else if (static_cast<size_t>(new_length) <= s_.size()) {
    s_.resize(static_cast<size_t>(new_length));
  }
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
