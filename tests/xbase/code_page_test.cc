// Translating text from each code page a header can mark into UTF-8.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/xbase/code_page.h"
#include "tests/xbase/xbase_test_util.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using xbase_testing::TableFixture;

const char kPolish[] = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";

struct MarkCase {
  std::uint8_t mark;
  int code_page;
  std::string stored;  // raw bytes in that code page
  std::string text;    // what they read as
};

// The bytes are written raw, not through the writer's encoding, so that a
// wrong table cannot pass by round-tripping through itself.
const MarkCase kMarkCases[] = {
    {0x64, 852, "\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD", kPolish},
    {0x69, 620, "\x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1", kPolish},
    {0xC8, 1250, "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF", kPolish},
    {0x01, 437, "\x81\xE1\x9B\xC9", "üß¢╔"},
    {0x02, 850, "\x9D\xD0\xE7\x81", "Øðþü"},
    {0x65, 866, "\x80\xE0\xEF\xF0", "АряЁ"},
    {0xC9, 1251, "\xC0\xFF\xA8\xB9", "АяЁ№"},
    {0x03, 1252, "\x80\xE9\x9F\xDF", "€éŸß"},
    {0x57, 1252, "\x80\xE9\x9F\xDF", "€éŸß"},
};

TEST(CodePage, EachMarkTranslatesItsLetters) {
  for (const MarkCase& c : kMarkCases) {
    TableFixture f;
    auto t = f.Write(DbfWriter()
                         .CodePageMark(c.mark)
                         .Field(dbf_testing::CharField("TEKST", 20))
                         .Record({Cell::Raw(c.stored)}));
    SCOPED_TRACE(c.code_page);
    EXPECT_EQ(t->code_page(), c.code_page);
    t->Seek(0);
    EXPECT_EQ(t->GetValue(0).bytes, c.text);
  }
}

TEST(CodePage, PolishLettersThroughTheWriterToo) {
  // The writer encodes by reversing the same tables; the tests above pin
  // the bytes, this one that fixtures written with Polish text read back.
  for (std::uint8_t mark : {0x64, 0x69, 0xC8}) {
    TableFixture f;
    auto t = f.Write(DbfWriter().CodePageMark(mark).Field(dbf_testing::CharField("TEKST", 20)).Record({kPolish}));
    t->Seek(0);
    EXPECT_EQ(t->GetValue(0).bytes, kPolish) << static_cast<int>(mark);
  }
}

TEST(CodePage, NoMarkOrAnUnknownMarkReadsInTheDefault) {
  const std::string cp852 = "\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE";
  const std::string cp1250 = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
  struct Case {
    std::uint8_t mark;
    int default_code_page;
    std::string stored;
  };
  const Case cases[] = {{0x00, 852, cp852}, {0x7A, 852, cp852}, {0x00, 1250, cp1250}, {0xF0, 1250, cp1250}};
  for (const Case& c : cases) {
    TableFixture f;
    xbase::OpenOptions options;
    options.default_code_page = c.default_code_page;
    auto t = f.Write(DbfWriter().CodePageMark(c.mark).Field(dbf_testing::CharField("T", 9)).Record({Cell::Raw(c.stored)}),
                     options);
    EXPECT_EQ(t->code_page(), c.default_code_page);
    t->Seek(0);
    EXPECT_EQ(t->GetValue(0).bytes, "ąćęłńóśźż") << static_cast<int>(c.mark);
  }
}

TEST(CodePage, DefaultWithoutATableIsRefused) {
  TableFixture f;
  xbase::OpenOptions options;
  options.default_code_page = 65001;
  EXPECT_THROW(f.Write(DbfWriter().Field(dbf_testing::CharField("T", 1)), options), std::invalid_argument);
}

TEST(CodePage, ControlsAreThemselvesAndUndefinedBytesKeepTheirValue) {
  for (int number : xbase::KnownCodePages()) {
    const xbase::CodePage* cp = xbase::FindCodePage(number);
    ASSERT_NE(cp, nullptr);
    std::string all;
    for (int b = 0; b < 0x80; ++b) all += static_cast<char>(b);
    std::string out;
    cp->Decode(all, &out);
    EXPECT_EQ(out, all) << number;  // ASCII, controls included, is itself (no DOS glyphs)
  }
  struct Undefined {
    int code_page;
    std::string stored;
    std::string text;
  };
  // Bytes a Windows code page leaves undefined come out as U+0080 + their
  // offset from 0x80, as the system converter gives them.
  const Undefined cases[] = {{1252, "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
                             {1250, "\x81\x83\x88\x90\x98", "\u0081\u0083\u0088\u0090\u0098"},
                             {1251, "\x98", "\u0098"}};
  for (const Undefined& c : cases) {
    std::string out;
    xbase::FindCodePage(c.code_page)->Decode(c.stored, &out);
    EXPECT_EQ(out, c.text) << c.code_page;
  }
}

TEST(CodePage, EveryTableIsOneToOne) {
  // No two bytes read as the same character: nothing is lost, and the
  // writer's reverse tables are well defined.
  for (int number : xbase::KnownCodePages()) {
    const xbase::CodePage* cp = xbase::FindCodePage(number);
    std::set<std::string> seen;
    for (int b = 0; b < 256; ++b) {
      const xbase::Utf8Entry& e = cp->Entry(static_cast<std::uint8_t>(b));
      ASSERT_GE(e.length, 1);
      ASSERT_LE(e.length, 3);
      EXPECT_TRUE(seen.insert(std::string(e.bytes, e.length)).second) << number << " byte " << b;
    }
  }
}

TEST(CodePage, MixedTextKeepsItsAsciiAndAppends) {
  const xbase::CodePage* cp = xbase::FindCodePage(852);
  std::string out = "stale text that must go";
  cp->Decode("Zak\xA9" "ad", &out);  // "Zakęad": one non-ASCII byte in the middle
  EXPECT_EQ(out, "Zakęad");
  cp->AppendDecoded("\x88", &out);
  EXPECT_EQ(out, "Zakęadł");
}

TEST(CodePage, WordAtATimeDecodingMatchesByteByByte) {
  // The decoder copies ASCII a word at a time and sends only the bytes above
  // 0x7F through the table; the last bytes of a text are read as a shorter
  // word. Letters at every place, alone, together and in every byte, of two
  // and three bytes of UTF-8, must come out as the letter-by-letter
  // translation does, for every length up to five words and a few long ones.
  const xbase::CodePage* cp = xbase::FindCodePage(852);
  auto by_byte = [&](const std::string& raw) {
    std::string expected;
    for (char c : raw) {
      const xbase::Utf8Entry& e = cp->Entry(static_cast<std::uint8_t>(c));
      expected.append(e.bytes, e.length);
    }
    return expected;
  };
  std::vector<std::size_t> lengths;
  for (std::size_t n = 1; n <= 41; ++n) lengths.push_back(n);
  for (std::size_t n : {1023u, 1024u, 1025u, 5000u}) lengths.push_back(n);
  for (std::size_t length : lengths) {
    std::vector<std::string> raws;
    for (std::size_t at = 0; at < length && at < 41; ++at) {
      std::string raw(length, 'a');
      raw[at] = '\x88';  // ł
      raws.push_back(raw);
      raw[length - 1 - at] = '\xC4';  // ─, three bytes in UTF-8
      raws.push_back(raw);
    }
    std::string every(length, '\xA5'), alternate(length, 'b'), thirds(length, 'c');
    for (std::size_t i = 0; i < length; i += 2) alternate[i] = '\xBE';  // ż
    for (std::size_t i = 0; i < length; i += 3) thirds[i] = static_cast<char>(0x80 + i % 128);
    raws.insert(raws.end(), {every, alternate, thirds});
    for (const std::string& raw : raws) {
      std::string out = "previous";
      cp->Decode(raw, &out);
      ASSERT_EQ(out, by_byte(raw)) << length;
      std::vector<char> room(3 * raw.size() + 8);
      ASSERT_EQ(std::string(room.data(), cp->DecodeInto(raw, room.data())), by_byte(raw)) << length;
    }
  }
}

TEST(CodePage, FieldNamesAreTranslated) {
  TableFixture f;
  auto t = f.Write(DbfWriter().CodePageMark(0x64).Field(dbf_testing::CharField("DŁUG", 3)).Record({"x"}));
  EXPECT_EQ(t->fields()[0].name, "DŁUG");
  EXPECT_EQ(t->FieldIndex("dŁug"), 0);  // letters outside ASCII compare as they are
  EXPECT_EQ(t->FieldIndex("DŁUG"), 0);
  EXPECT_EQ(t->FieldIndex("dlug"), -1);
}

TEST(CodePage, MarksOfCodePages) {
  EXPECT_EQ(xbase::MarkOfCodePage(852), 0x64);
  EXPECT_EQ(xbase::MarkOfCodePage(620), 0x69);
  EXPECT_EQ(xbase::MarkOfCodePage(1250), 0xC8);
  EXPECT_EQ(xbase::MarkOfCodePage(1252), 0x03);
  EXPECT_EQ(xbase::MarkOfCodePage(65001), 0);
}

}  // namespace
