// Guessing the code page of unmarked text: real Polish names, addresses and
// descriptions in each of the three Polish code pages, texts in other
// languages and texts without letters outside ASCII, each as a table's
// texts would be sampled (one after another, each ended by a line break).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xbase/code_page.h"
#include "platform/xbase/code_page_guess.h"
#include "tests/support/dbf_writer.h"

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

struct GuessCase {
  const char* what;
  std::vector<std::vector<std::string>> texts;
  // The page the sample is written in; the guess must read it as this page
  // does (the page itself, or one that decodes these bytes alike).
  int written_in;
  // Whether the guess must be sure of it (decided, at the clear confidence).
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
    std::string expected, got;
    xbase::FindCodePage(c.written_in)->Decode(sample, &expected);
    xbase::FindCodePage(guess.code_page)->Decode(sample, &got);
    EXPECT_EQ(got, expected) << c.what << " in " << c.written_in << " read as " << guess.code_page
                             << " (confidence " << guess.confidence << ")";
    EXPECT_EQ(guess.decided, c.decided) << c.what << " in " << c.written_in;
    EXPECT_GT(guess.high_bytes, 0u);
    if (c.decided) {
      EXPECT_GE(guess.confidence, xbase::kGuessClearConfidence) << c.what << " in " << c.written_in;
    }
  }
}

TEST(CodePageGuess, TextWithoutHighBytesChangesNothing) {
  for (const std::string& sample : {Sample({kAscii}, 852), std::string(), std::string("12345 67890\n")}) {
    xbase::CodePageGuess guess = xbase::GuessCodePage(sample);
    EXPECT_EQ(guess.code_page, 852);
    EXPECT_FALSE(guess.decided);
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

}  // namespace
