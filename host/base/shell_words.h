// The words of a command that a message suggests, written so that the
// command works when pasted into a POSIX shell: a word stays as it is when
// it holds only characters that no shell treats specially, else it goes in
// single quotes (a quote inside as '\''). Paths are written with "/", which
// the program takes as it takes "\", so that no backslash meets the shell.
#pragma once

#include <string>
#include <string_view>

namespace tras_host {

// One word as a shell reads it back.
std::string ShellWord(std::string_view word);
// A path as one word: each "\" as "/", then as ShellWord.
std::string ShellPath(std::string_view path);

}  // namespace tras_host
