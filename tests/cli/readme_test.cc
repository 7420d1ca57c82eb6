// The examples of the manual, README.md and every page of docs/: each
// "$ tras ..." line of a console block is run from the repository root and
// must give the lines that follow it there (standard output, then standard
// error; CSV's CRLF shown as LF).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/tras_process.h"

namespace tras_testing {
namespace {

struct Example {
  std::string file;  // relative to the repository root
  int line = 0;
  std::string command;
  std::string expected;
};

// The examples of one page, appended to examples.
void ReadExamples(const std::string& file, std::vector<Example>& examples) {
  std::ifstream in(std::string(TRAS_SOURCE_DIR) + "/" + file);
  ASSERT_TRUE(in) << "cannot read " << file;
  std::size_t first = examples.size();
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
      examples.push_back({file, line_no, line.substr(2), ""});
      in_demo = examples.back().command == "tras demo";
    } else if (examples.size() > first) {
      examples.back().expected += line + "\n";
    }
  }
}

// README.md, then the pages of docs/ in the order of their names.
std::vector<std::string> ManualPages() {
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TRAS_SOURCE_DIR) + "/docs")) {
    if (entry.path().extension() == ".md") pages.push_back("docs/" + entry.path().filename().string());
  }
  std::sort(pages.begin(), pages.end());
  pages.insert(pages.begin(), "README.md");
  return pages;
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
  std::vector<std::string> pages = ManualPages();
  ASSERT_GE(pages.size(), 2u) << "docs/ holds the pages of the manual";
  std::vector<Example> examples;
  for (const std::string& page : pages) ASSERT_NO_FATAL_FAILURE(ReadExamples(page, examples));
  ASSERT_GE(examples.size(), 10u);
  bool demo = false;
  for (const Example& e : examples) {
    std::vector<std::string> words = ShellWords(e.command);
    ASSERT_FALSE(words.empty());
    ASSERT_EQ(words[0], "tras") << e.file << ":" << e.line << ": examples run tras";
    demo = demo || (words.size() == 2 && words[1] == "demo");
    ProcessOptions options;
    options.cwd = TRAS_SOURCE_DIR;
    ProcessResult r = RunTras(std::vector<std::string>(words.begin() + 1, words.end()), options);
    EXPECT_EQ(WithoutCr(r.out + r.err), e.expected) << e.file << ":" << e.line << ": $ " << e.command;
  }
  EXPECT_TRUE(demo) << "the manual shows the demo's output";
}

}  // namespace
}  // namespace tras_testing
