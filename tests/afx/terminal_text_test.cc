// What the terminal presenter shows of a text from data: control
// characters made visible, and every byte that starts no valid UTF-8
// sequence shown as "?".
#include "platform/afx/terminal_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/afx/utf8.h"

namespace {

struct TextCase {
  const char* name;
  std::string in;
  std::string shown;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const TextCase kTextCases[] = {
    {"plain_ascii", "abc 123", "abc 123"},
    {"polish_letters", "Zażółć gęślą jaźń", "Zażółć gęślą jaźń"},
    {"c0_and_del", std::string("a\x1b[2J\tb\x7f\x00", 9), "a^[[2J^Ib^?^@"},
    {"c1_controls", "\xC2\x80|\xC2\x9B|\xC2\x9F|\xC2\xA0", "<U+0080>|<U+009B>|<U+009F>|\xC2\xA0"},
    {"longest_of_each_length", "\xDF\xBF \xEF\xBF\xBD \xF4\x8F\xBF\xBF", "\xDF\xBF \xEF\xBF\xBD \xF4\x8F\xBF\xBF"},
    {"shortest_of_each_length", "\xC2\xA0 \xE0\xA0\x80 \xF0\x90\x80\x80", "\xC2\xA0 \xE0\xA0\x80 \xF0\x90\x80\x80"},
    {"beside_the_surrogates", "\xED\x9F\xBF \xEE\x80\x80", "\xED\x9F\xBF \xEE\x80\x80"},
    // Overlong forms: every byte of the sequence becomes "?".
    {"overlong_two_bytes", "a\xC0\xAF" "b\xC1\xBF", "a??b??"},
    {"overlong_three_bytes", "\xE0\x80\xAF|\xE0\x9F\xBF", "???|???"},
    {"overlong_four_bytes", "\xF0\x80\x80\xAF|\xF0\x8F\xBF\xBF", "????|????"},
    {"overlong_escape_cannot_reach_the_terminal", "\xC0\x9B[2J", "??[2J"},
    // Surrogates, alone or in pairs as CESU-8 writes them.
    {"surrogates", "\xED\xA0\x80|\xED\xBF\xBF|\xED\xA0\xBD\xED\xB8\x80", "???|???|??????"},
    // Values above U+10FFFF, and lead bytes that never start a sequence.
    {"above_u10ffff", "\xF4\x90\x80\x80|\xF5\x80\x80\x80|\xF7\xBF\xBF\xBF", "????|????|????"},
    {"never_lead", "\xF8\x88\x80\x80\x80|\xFE\xFF", "?????|??"},
    {"lone_continuations", "\x80\xBF", "??"},
    {"cut_short_at_the_end", "ok\xE2\x82", "ok??"},
    {"broken_by_a_non_continuation", "\xE2\x82" "A\xC5" "B", "??A?B"},
};

class ForTerminalTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ForTerminalTest, ShowsTheTextSafely) { EXPECT_EQ(afx::ForTerminal(GetParam().in), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(Texts, ForTerminalTest, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& param_info) { return std::string(param_info.param.name); });

// The decoder's code points at the edges of each length.
TEST(DecodeUtf8Test, GivesTheCodePointAndLength) {
  struct Case {
    std::string in;
    char32_t code_point;
    std::size_t length;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC4\x85x", 0x105, 2},
      {"\xE2\x80\x9E", 0x201E, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\xED\xA0\x80", 0, 0},
      {"\xE0\x9F\xBF", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const afx::Utf8Char got = afx::DecodeUtf8(c.in);
    EXPECT_EQ(got.length, c.length) << c.in;
    if (c.length != 0) {
      EXPECT_EQ(static_cast<std::uint32_t>(got.code_point), static_cast<std::uint32_t>(c.code_point)) << c.in;
    }
  }
}

}  // namespace
