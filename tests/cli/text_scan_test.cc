// The word-at-a-time scans behind CSV quoting and JSON escaping: every
// position of a special byte within and past the first words, and bytes
// that only look close (UTF-8, DEL, the space).
#include <string>

#include <gtest/gtest.h>

#include "host/format/text_scan.h"

namespace tras_host {
namespace {

TEST(TextScanTest, FindsEachSpecialByteAtEveryPosition) {
  for (char special : {',', '"', '\r', '\n'}) {
    for (std::size_t len = 1; len <= 20; ++len) {
      for (std::size_t at = 0; at < len; ++at) {
        std::string text(len, 'a');
        text[at] = special;
        EXPECT_TRUE(text_scan::NeedsCsvQuotes(text)) << int(special) << " at " << at << " of " << len;
      }
    }
  }
  for (char special : {'"', '\\', '\0', '\x01', '\t', '\x1f'}) {
    for (std::size_t len = 1; len <= 20; ++len) {
      for (std::size_t at = 0; at < len; ++at) {
        std::string text(len, 'a');
        text[at] = special;
        EXPECT_EQ(text_scan::FirstJsonEscape(text), at) << int(special) << " at " << at << " of " << len;
      }
    }
  }
}

TEST(TextScanTest, OrdinaryTextPasses) {
  const std::string texts[] = {"", "Zakład Stolarski Józef Wąsik — „Śnieżka”", std::string(40, ' '), "a\x7f" "b",
                               "Ż\xc5\x81\xc3\xb3\xc5\xba", "~!@#$%^&*()_+{}|:<>?[];'./"};
  for (const std::string& t : texts) {
    EXPECT_EQ(text_scan::NeedsCsvQuotes(t), t.find_first_of(",\"\r\n") != std::string::npos) << t;
    EXPECT_EQ(text_scan::FirstJsonEscape(t), t.size()) << t;
  }
}

TEST(TextScanTest, JsonScanGoesOnFromAPosition) {
  std::string text = "a\"bcdefghijklmnop\\q";
  EXPECT_EQ(text_scan::FirstJsonEscape(text), 1u);
  EXPECT_EQ(text_scan::FirstJsonEscape(text, 2), 17u);
  EXPECT_EQ(text_scan::FirstJsonEscape(text, 18), text.size());
}

}  // namespace
}  // namespace tras_host
