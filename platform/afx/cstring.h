// CString: the platform's text value. It copies by value and holds narrow
// text; on this platform every narrow text is UTF-8. Operations that count
// or index work on bytes, as the platform's narrow strings do.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/afx/types.h"

class AFX_EXPORT CString {
 public:
  CString() = default;
  CString(const char* text) : s_(text ? text : "") {}  // NOLINT: implicit, as the platform's
  CString(const char* text, int length) : s_(text ? std::string(text, length > 0 ? length : 0) : "") {}
  CString(char ch, int repeat = 1) : s_(repeat > 0 ? repeat : 0, ch) {}
  CString(const std::string& text) : s_(text) {}  // NOLINT
  CString(std::string_view text) : s_(text) {}    // NOLINT

  // Length in bytes.
  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  const char* GetString() const { return s_.c_str(); }
  operator const char*() const { return s_.c_str(); }  // NOLINT
  const std::string& str() const { return s_; }

  char GetAt(int index) const;
  void SetAt(int index, char ch);
  char operator[](int index) const { return GetAt(index); }

  CString& operator=(const char* text);
  CString& operator+=(const CString& other) { s_ += other.s_; return *this; }
  CString& operator+=(const char* text) { if (text) s_ += text; return *this; }
  CString& operator+=(char ch) { s_ += ch; return *this; }

  // Comparisons: Compare is byte-wise (as strcmp), CompareNoCase folds ASCII letters.
  int Compare(const char* other) const;
  int CompareNoCase(const char* other) const;

  // Substrings; counts are clamped to the text, as the platform does.
  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  // Index of the first occurrence at or after start, or -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  // Replaces every occurrence; returns how many were replaced.
  int Replace(const char* from, const char* to);
  int Replace(char from, char to);
  int Remove(char ch);

  // ASCII letters only, as the C locale changes case.
  CString& MakeLower();
  CString& MakeUpper();
  CString& TrimLeft();
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& Trim() { TrimRight(); return TrimLeft(); }

  // The runtime's printf conversions.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // A writable buffer of at least min_length bytes plus a terminator. Until
  // ReleaseBuffer the text is what the caller writes there; ReleaseBuffer(-1)
  // ends the text at its first zero byte.
  char* GetBuffer(int min_length);
  char* GetBuffer() { return GetBuffer(GetLength()); }
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int new_length = -1);

 private:
  std::string s_;
};

AFX_EXPORT CString operator+(const CString& a, const CString& b);
AFX_EXPORT CString operator+(const CString& a, const char* b);
AFX_EXPORT CString operator+(const char* a, const CString& b);
AFX_EXPORT CString operator+(const CString& a, char b);

inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CString& b) { return !(b == a); }
inline bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
inline bool operator>(const CString& a, const CString& b) { return b < a; }
inline bool operator<=(const CString& a, const CString& b) { return !(b < a); }
inline bool operator>=(const CString& a, const CString& b) { return !(a < b); }
