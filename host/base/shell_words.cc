/*
 * Quotes a word only when it is empty or holds a character outside the plain set, so ordinary
 * commands stay readable.
 */
#include "host/base/shell_words.h"

#include "platform/afx/ascii.h"

namespace tras_host {
namespace {

bool IsPlain(char c) {
  return afx::IsAsciiLetter(c) || afx::IsAsciiDigit(c) ||
         std::string_view("_-./:=@%+,").find(c) != std::string_view::npos;
}

}  // namespace

std::string ShellWord(std::string_view word) {
  bool plain = !word.empty();
  for (char c : word) plain = plain && IsPlain(c);
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so it's becomes 'it'\''s': close,
      // escaped quote, reopen.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ShellPath(std::string_view path) {
  std::string slashed(path);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  return ShellWord(slashed);
}

}  // namespace tras_host
