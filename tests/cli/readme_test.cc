// The examples of README.md: every "$ tras ..." line of a console block is
// run from the repository root and must give the lines that follow it
// there (standard output, then standard error; CSV's CRLF shown as LF).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/tras_process.h"

namespace tras_testing {
namespace {

struct Example {
  int line = 0;
  std::string command;
  std::string expected;
};

std::vector<Example> ReadmeExamples() {
  std::ifstream in(std::string(TRAS_SOURCE_DIR) + "/README.md");
  std::vector<Example> examples;
  bool in_console = false;
  bool in_demo = false;  // the demo shows command lines of its own, up to the end of its block
  int line_no = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_no;
    if (line.rfind("```", 0) == 0) {
      in_console = !in_console && line == "```console";
      in_demo = false;
      continue;
    }
    if (!in_console) continue;
    if (line.rfind("$ ", 0) == 0 && !in_demo) {
      examples.push_back({line_no, line.substr(2), ""});
      in_demo = examples.back().command == "tras demo";
    } else if (!examples.empty()) {
      examples.back().expected += line + "\n";
    }
  }
  return examples;
}

// Splits a command line as a POSIX shell does for the quoting the README
// uses: single quotes, double quotes (with \" and \\), and backslashes.
std::vector<std::string> ShellWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else if (c == '\'') {
      std::size_t end = text.find('\'', i + 1);
      word += text.substr(i + 1, end - i - 1);
      i = end;
      in_word = true;
    } else if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
        word += text[i];
      }
      in_word = true;
    } else if (c == '\\' && i + 1 < text.size()) {
      word += text[++i];
      in_word = true;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::string WithoutCr(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

TEST(ReadmeTest, ShellWordsSplitsAsTheShellDoes) {
  EXPECT_EQ(ShellWords("tras dump fenn 'C:\\FENN' x --where \"A > 1\""),
            (std::vector<std::string>{"tras", "dump", "fenn", "C:\\FENN", "x", "--where", "A > 1"}));
  EXPECT_EQ(ShellWords("a\\ b \"q\\\"\""), (std::vector<std::string>{"a b", "q\""}));
}

TEST(ReadmeTest, EveryExampleGivesTheOutputShown) {
  std::vector<Example> examples = ReadmeExamples();
  ASSERT_GE(examples.size(), 10u);
  bool demo = false;
  for (const Example& e : examples) {
    std::vector<std::string> words = ShellWords(e.command);
    ASSERT_FALSE(words.empty());
    ASSERT_EQ(words[0], "tras") << "README.md:" << e.line << ": examples run tras";
    demo = demo || (words.size() == 2 && words[1] == "demo");
    ProcessOptions options;
    options.cwd = TRAS_SOURCE_DIR;
    ProcessResult r = RunTras(std::vector<std::string>(words.begin() + 1, words.end()), options);
    EXPECT_EQ(WithoutCr(r.out + r.err), e.expected) << "README.md:" << e.line << ": $ " << e.command;
  }
  EXPECT_TRUE(demo) << "the README shows the demo's output";
}

}  // namespace
}  // namespace tras_testing
