// ASCII letters and digits, whatever the locale: the platform compares names
// of files, drives and fields without regard to case this way, and no byte
// of another character (a Polish letter in any code page, a UTF-8 sequence)
// is a letter or changes case.
#pragma once

#include <string>

namespace afx {

constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with each ASCII letter in lower (upper) case, other bytes as they are.
inline std::string AsciiLowered(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}
inline std::string AsciiUppered(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

}  // namespace afx
