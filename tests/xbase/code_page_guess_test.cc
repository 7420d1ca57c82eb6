// Guessing the code page of unmarked text: real Polish names, addresses and
// descriptions in each of the three Polish code pages, texts in other
// languages and texts without letters outside ASCII, each as a table's
// texts would be sampled (one after another, each ended by a line break);
// then whole tables, written with the test writer, that once fooled the
// guess: text that two pages read alike, text in two pages, Polish text
// that starts late, text in a script no page of the reader holds; and how
// the text of a table reads in the page it was read in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xbase/code_page.h"
#include "platform/xbase/code_page_guess.h"
#include "platform/xbase/table.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/xbase/guess_texts.h"

namespace {

using dbf_testing::EncodeText;

const std::vector<std::string> kPolishNames = {
    "Zakład Stolarski Józef Wąsik", "Usługi Transportowe Łukasz Żółć", "Piekarnia \"Złoty Kłos\" Sp. j.",
    "Grzegorz Brzęczyszczykiewicz", "Małgorzata Dąbrowska-Śliwińska", "Przedsiębiorstwo Handlowe \"Żuraw\"",
};
const std::vector<std::string> kPolishAddresses = {
    "ul. Źródlana 12/4, 41-500 Chorzów", "Aleje Jerozolimskie 44, 00-024 Warszawa", "os. Kościuszki 3, 31-858 Kraków",
    "ul. Łąkowa 7, 90-562 Łódź", "Rynek Główny 1, 50-106 Wrocław",
};
const std::vector<std::string> kPolishDescriptions = {
    "Sprzedaż mebli", "Zakup drewna", "Naprawa krzeseł, 4 szt.", "Zapłacono przelewem. Termin: 14 dni.",
    "Opłata za energię elektryczną", "Usługa księgowa za miesiąc styczeń", "Faktura korygująca - zwrot towaru",
};
// Names and places written in capitals, as many DOS programs kept them.
const std::vector<std::string> kPolishCapitals = {
    "ZAKŁAD USŁUG BUDOWLANYCH", "JÓZEF WĄSIK", "ŁÓDŹ", "ŚWIĘTOCHŁOWICE", "GDAŃSK",
};
const std::vector<std::string> kGerman = {
    "Müller GmbH", "Straße der Einheit 5, Görlitz", "Bäckerei Schön", "Lieferung für Köln",
};
const std::vector<std::string> kFrench = {
    "Société Générale", "rue de la Paix, Genève", "Crème brûlée et café", "Hôtel à côté de l'église",
};
const std::vector<std::string> kRussian = {
    "Общество с ограниченной ответственностью", "улица Ленина, дом 5, Москва", "Поставка товара",
    "Иванов Иван Иванович",
};
const std::vector<std::string> kAscii = {
    "Firma ABC 123", "ul. Polna 5, 00-001 Warszawa", "Invoice 12/2024", "Stolbud Sp. z o.o.",
};

std::string Sample(const std::vector<std::vector<std::string>>& parts, int code_page) {
  std::string sample;
  for (const auto& texts : parts) {
    for (const std::string& t : texts) sample += EncodeText(t, code_page) + "\n";
  }
  return sample;
}

std::string Decoded(const std::string& bytes, int code_page) {
  std::string out;
  xbase::FindCodePage(code_page)->Decode(bytes, &out);
  return out;
}

struct GuessCase {
  const char* what;
  std::vector<std::vector<std::string>> texts;
  // The page the sample is written in; the guess must read it as this page
  // does (the page itself, or one that decodes these bytes alike).
  int written_in;
  // Whether the guess must be sure of it (decided, at the clear confidence);
  // else it reads it as 852, unsure.
  bool decided;
};

const std::vector<GuessCase>& Cases() {
  static const std::vector<GuessCase> cases = [] {
    std::vector<GuessCase> v;
    for (int cp : {852, 620, 1250}) {
      v.push_back({"names", {kPolishNames}, cp, true});
      v.push_back({"addresses", {kPolishAddresses}, cp, true});
      v.push_back({"descriptions", {kPolishDescriptions}, cp, true});
      v.push_back({"capitals", {kPolishCapitals}, cp, true});
      v.push_back({"a whole table", {kPolishNames, kPolishAddresses, kPolishDescriptions}, cp, true});
      v.push_back({"one name", {{"Łukasz Żółć"}}, cp, true});
      v.push_back({"one word", {{"Spółka"}}, cp, true});
    }
    // One letter that 620 and 852 read as two Polish letters does not tell.
    v.push_back({"one letter", {{"Mąka"}}, 620, false});
    v.push_back({"German", {kGerman}, 850, true});
    v.push_back({"German", {kGerman}, 437, true});
    v.push_back({"French", {kFrench}, 850, true});
    v.push_back({"French", {kFrench}, 437, true});
    v.push_back({"Russian", {kRussian}, 866, true});
    v.push_back({"Russian", {kRussian}, 1251, true});
    return v;
  }();
  return cases;
}

TEST(CodePageGuess, ReadsEachSampleRight) {
  for (const GuessCase& c : Cases()) {
    std::string sample = Sample(c.texts, c.written_in);
    xbase::CodePageGuess guess = xbase::GuessCodePage(sample);
    const std::string where = std::string(c.what) + " in " + std::to_string(c.written_in) + " read as " +
                              std::to_string(guess.code_page) + " (confidence " + std::to_string(guess.confidence) + ")";
    EXPECT_EQ(guess.decided, c.decided) << where;
    EXPECT_GT(guess.high_bytes, 0u);
    if (c.decided) {
      EXPECT_EQ(Decoded(sample, guess.code_page), Decoded(sample, c.written_in)) << where;
      EXPECT_GE(guess.confidence, xbase::kGuessClearConfidence) << where;
      EXPECT_EQ(guess.verdict, xbase::GuessVerdict::kDecided) << where;
    } else {
      EXPECT_EQ(guess.code_page, 852) << where;
      EXPECT_LT(guess.confidence, xbase::kGuessClearConfidence) << where;
    }
  }
}

TEST(CodePageGuess, TextWithoutHighBytesChangesNothing) {
  for (const std::string& sample : {Sample({kAscii}, 852), std::string(), std::string("12345 67890\n")}) {
    xbase::CodePageGuess guess = xbase::GuessCodePage(sample);
    EXPECT_EQ(guess.code_page, 852);
    EXPECT_FALSE(guess.decided);
    EXPECT_EQ(guess.verdict, xbase::GuessVerdict::kNoEvidence);
    EXPECT_EQ(guess.high_bytes, 0u);
    EXPECT_EQ(guess.confidence, 1.0);
  }
}

TEST(CodePageGuess, NoClearWinnerFallsBackTo852) {
  // Bytes that read as symbols or box drawing in most candidate pages, and
  // one Polish letter that 620 and 852 read as two different letters.
  for (const std::string& sample : {std::string("\xB0\xB1\xB2\n\xDB\xDB\n"), EncodeText("Mąka\n", 620)}) {
    xbase::CodePageGuess guess = xbase::GuessCodePage(sample);
    EXPECT_GT(guess.high_bytes, 0u);
    EXPECT_FALSE(guess.decided);
    EXPECT_EQ(guess.code_page, 852);
    EXPECT_LT(guess.confidence, xbase::kGuessClearConfidence);
  }
}

// A repeated line is no new evidence: a thousand copies of one short word
// are as unsure as one.
TEST(CodePageGuess, RepeatedLinesAddNoEvidence) {
  const std::string once = EncodeText("Mąka\n", 620);
  std::string many;
  for (int i = 0; i < 1000; ++i) many += once;
  const xbase::CodePageGuess one = xbase::GuessCodePage(once), thousand = xbase::GuessCodePage(many);
  EXPECT_EQ(thousand.high_bytes, 1000 * one.high_bytes);
  EXPECT_DOUBLE_EQ(thousand.confidence, one.confidence);
  EXPECT_FALSE(thousand.decided);
}

// The tables of the hard cases, written with the test writer and opened
// with the page guessed, as a host opens an unmarked table.
class GuessedTable {
 public:
  // Rows of NAZWA C(40), each written in the page given with it.
  void Rows(const std::string& text, int code_page, int count) {
    for (int i = 0; i < count; ++i) rows_.push_back({text, code_page});
  }
  // Rows of stored bytes, as they are.
  void RawRows(const std::string& bytes, int count) {
    for (int i = 0; i < count; ++i) rows_.push_back({bytes, 0});
  }

  std::unique_ptr<xbase::Table> Open() {
    dbf_testing::TableSpec layout;
    layout.code_page_mark = 0;
    layout.fields = {dbf_testing::NumField("NR", 6), dbf_testing::CharField("NAZWA", 40)};
    dbf_testing::DbfStreamWriter out(layout, dir_.path(), "T");
    int nr = 0;
    for (const auto& [text, page] : rows_) {
      out.Add({++nr, dbf_testing::Cell::Raw(page == 0 ? text : EncodeText(text, page))});
    }
    out.Finish();
    xbase::OpenOptions options;
    options.default_code_page = xbase::kGuessCodePage;
    return xbase::Table::Open(dir_.path(), "T", options);
  }

 private:
  dbf_testing::TempDir dir_;
  std::vector<std::pair<std::string, int>> rows_;
};

std::string TextOf(xbase::Table& t, std::uint32_t recno) {
  t.Seek(recno);
  return t.GetValue(1).bytes;
}

// Text that 852 and 437 read alike (ü, ö, é) is 852, the house default,
// and a table whose letters that tell the pages apart come late is read by
// them: a German name first, twenty thousand rows of ASCII, Polish last.
TEST(CodePageGuessTables, TextThatPagesReadAlikeIs852AndLateLettersDecide) {
  {
    GuessedTable g;
    g.Rows("Müller, Köln, Café", 852, 30);
    std::unique_ptr<xbase::Table> t = g.Open();
    const xbase::CodePageChoice& c = t->code_page_choice();
    EXPECT_EQ(t->code_page(), 852);
    EXPECT_EQ(c.source, xbase::CodePageSource::kGuessed);
    EXPECT_GE(c.confidence, 0.9);
    EXPECT_NE(std::find(c.alike.begin(), c.alike.end(), 437), c.alike.end());
    EXPECT_TRUE(c.sample_whole);
  }
  GuessedTable g;
  g.Rows("Müller, Köln", 852, 100);
  g.RawRows("Firma ABC 123, ul. Polna 5", 20000);
  g.Rows("Łódź, ul. Żółta", 852, 2000);
  std::unique_ptr<xbase::Table> t = g.Open();
  const xbase::CodePageChoice& c = t->code_page_choice();
  EXPECT_EQ(t->code_page(), 852);
  EXPECT_EQ(c.source, xbase::CodePageSource::kGuessed);
  EXPECT_FALSE(c.sample_whole);
  EXPECT_EQ(c.sample_blocks, 40u);
  EXPECT_EQ(TextOf(*t, t->stored_record_count() - 1), "Łódź, ul. Żółta");
}

// Polish text only after the first 800 KB of records is still seen.
TEST(CodePageGuessTables, TextThatStartsLateIsSeen) {
  GuessedTable g;
  g.RawRows("Firma ABC 123, ul. Polna 5", 18000);  // 47 bytes a record: 846 KB
  g.Rows("Przedsiębiorstwo Handlowe Łąka", 1250, 400);
  std::unique_ptr<xbase::Table> t = g.Open();
  EXPECT_EQ(t->code_page(), 1250);
  EXPECT_EQ(t->code_page_choice().source, xbase::CodePageSource::kGuessed);
  EXPECT_EQ(TextOf(*t, 18000), "Przedsiębiorstwo Handlowe Łąka");
}

// Half the rows in 852 and half the same text in 1250: mixed, with each
// page's share, and not sure of either.
TEST(CodePageGuessTables, HalvesInTwoPagesAreMixed) {
  GuessedTable g;
  for (const std::string& name : kPolishNames) g.Rows(name, 852, 8);
  for (const std::string& name : kPolishNames) g.Rows(name, 1250, 8);
  std::unique_ptr<xbase::Table> t = g.Open();
  const xbase::CodePageChoice& c = t->code_page_choice();
  EXPECT_EQ(c.source, xbase::CodePageSource::kMixed);
  EXPECT_EQ(c.verdict, xbase::GuessVerdict::kMixed);
  EXPECT_LT(c.confidence, 0.5);
  ASSERT_EQ(c.shares.size(), 2u);
  for (const xbase::PageShare& s : c.shares) {
    EXPECT_TRUE(s.code_page == 852 || s.code_page == 1250) << s.code_page;
    EXPECT_NEAR(s.share, 0.5, 0.1) << s.code_page;
  }
  EXPECT_EQ(t->code_page(), c.shares.front().code_page);
}

// Text of a script that no page of the reader holds is not claimed for
// any: 852, undecided, the language none.
TEST(CodePageGuessTables, AScriptNoPageHoldsIsUndecided) {
  for (const guess_texts::ForeignScript& script : guess_texts::ForeignScripts()) {
    GuessedTable g;
    for (std::size_t i = 0; i + 1 < script.words.size(); i += 2) {
      g.RawRows(guess_texts::EncodeForeign(script.words[i] + " " + script.words[i + 1], script), 3);
    }
    std::unique_ptr<xbase::Table> t = g.Open();
    const xbase::CodePageChoice& c = t->code_page_choice();
    EXPECT_EQ(t->code_page(), 852) << script.name;
    EXPECT_EQ(c.source, xbase::CodePageSource::kUndecided) << script.name;
    EXPECT_EQ(c.verdict, xbase::GuessVerdict::kUnknownLanguage) << script.name;
    EXPECT_LT(c.confidence, 0.1) << script.name;
    EXPECT_TRUE(c.language.empty()) << script.name;
  }
}

std::string Lines(const std::vector<std::string>& texts, int code_page) {
  std::string out;
  for (const std::string& t : texts) out += EncodeText(t, code_page) + "\n";
  return out;
}

// How a table's text reads in the page it was read in, as a full read of it
// tells: well in its own page; poorly under a wrong mark, naming the page it
// reads well in; poorly in part when a part of it is in another page.
TEST(TextReading, ThePageTheTextWasReadInIsJudged) {
  struct Case {
    const char* what;
    std::string text;
    int read_as;
    bool reads_well;
    int better;  // 0: none
    const char* better_language;
  };
  const std::string polish = Lines(kPolishNames, 1250) + Lines(kPolishAddresses, 1250);
  const std::string half = Lines(kPolishNames, 852) + Lines(kPolishAddresses, 1250);
  const std::string greek = guess_texts::EncodeForeign("Αθήνα Θεσσαλονίκη εταιρεία οδός Παπαδόπουλος Γεωργίου\n",
                                                       guess_texts::ForeignScripts()[0]);
  const std::vector<Case> cases = {
      {"1250 read as 1250", polish, 1250, true, 0, ""},
      {"1250 under the mark of 852", polish, 852, false, 1250, "Polish"},
      {"half 852, half 1250, read as 852", half, 852, false, 1250, "Polish"},
      {"Greek of 737 read as 852", greek + greek, 852, false, 0, ""},
      {"ASCII only", "Firma ABC\n", 852, true, 0, ""},
  };
  for (const Case& c : cases) {
    xbase::TextEvidence evidence;
    evidence.Add(c.text);
    const xbase::TextReading r = evidence.ReadingAs(c.read_as);
    EXPECT_EQ(r.reads_well, c.reads_well) << c.what << " (confidence " << r.confidence << ", share " << r.share << ")";
    EXPECT_EQ(r.better_code_page, c.better) << c.what;
    EXPECT_EQ(r.better_language, c.better_language) << c.what;
    if (c.reads_well && r.judged) {
      EXPECT_EQ(r.language, "Polish") << c.what;
    }
  }
}

// Decoded text counts as the bytes it was decoded from.
TEST(TextReading, DecodedTextWeighsAsItsBytes) {
  const std::string stored = Lines(kPolishNames, 620);
  xbase::TextEvidence from_bytes, from_text;
  from_bytes.Add(stored);
  from_text.AddDecoded(Decoded(stored, 620), 620);
  EXPECT_EQ(from_text.high_bytes(), from_bytes.high_bytes());
  EXPECT_EQ(from_text.Judge().code_page, 620);
  EXPECT_DOUBLE_EQ(from_text.Judge().confidence, from_bytes.Judge().confidence);
}

}  // namespace
