// The confidence of the code-page guess, held to its promise over many
// generated samples shaped like the text of real tables: names, places and
// bookkeeping words in each language the guess knows, in each page that
// holds its letters, among words without letters outside ASCII, in lower
// case and in capitals, a few lines or thousands, with values repeated as
// table fields repeat them; and text the guess must not be sure of: lines
// in two pages, and Greek, Hebrew and Arabic text of DOS pages the reader
// has no tables for. A guess given at 90% or more must read its sample
// right at least 99% of the time. Fixed seeds: every run sees the same
// samples.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/xbase/code_page.h"
#include "platform/xbase/code_page_guess.h"
#include "tests/support/dbf_writer.h"
#include "tests/xbase/guess_texts.h"

namespace {

using guess_texts::Language;

struct Sample {
  std::string kind;   // what it is, for the failure's account
  std::string bytes;  // the texts as stored, each ended by a line break
  // The text as its writer meant it, line by line; empty when no page of
  // the reader can read it right.
  std::string truth;
};

class SampleMaker {
 public:
  explicit SampleMaker(unsigned seed) : random_(seed) {}

  // A table's text in one language and page.
  bool Single(const Language& lang, Sample* out) {
    const int page = Pick(lang.pages);
    std::vector<std::string> texts = Texts(lang);
    std::string bytes;
    try {
      for (const std::string& t : texts) bytes += dbf_testing::EncodeText(t, page) + "\n";
    } catch (const std::invalid_argument&) {
      return false;  // a capital the page lacks (437 has no À)
    }
    out->kind = std::string(lang.name) + " in " + std::to_string(page) + Size(texts);
    out->bytes = bytes;
    out->truth = Decoded(bytes, page);
    return true;
  }

  // Polish text whose lines are in two pages, as in a table that a second
  // program went on writing: at least a few lines, and not the same few
  // over and over.
  bool Mixed(Sample* out) {
    static const std::vector<std::pair<int, int>> pairs = {{852, 1250}, {852, 620}, {620, 1250}};
    const auto [first, second] = pairs[Below(pairs.size())];
    std::vector<std::string> texts = Texts(guess_texts::Polish(), true, 6, false);
    // Lines of the two pages one among the other (two programs writing
    // at once), or the second page's after the first's.
    const double share = Uniform(0.2, 0.8);
    const bool blocks = Uniform(0, 1) < 0.5;
    std::string bytes, truth;
    bool in_second = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const bool second_page = blocks ? i >= (1 - share) * texts.size() : Uniform(0, 1) < share;
      in_second = in_second || second_page;
      const std::string line = dbf_testing::EncodeText(texts[i], second_page ? second : first) + "\n";
      bytes += line;
      truth += Decoded(line, second_page ? second : first);
    }
    if (!in_second || bytes == truth) return false;
    out->kind = "Polish in " + std::to_string(first) + " and " + std::to_string(second) + Size(texts);
    out->bytes = bytes;
    out->truth = truth;
    // Text that reads alike in both pages is no mix.
    for (int page : {first, second}) {
      if (Decoded(bytes, page) == truth) return false;
    }
    return true;
  }

  // Text of a script no page of the reader holds.
  bool Foreign(Sample* out) {
    const auto& scripts = guess_texts::ForeignScripts();
    const guess_texts::ForeignScript& script = scripts[Below(scripts.size())];
    const Language lang{script.name, script.words, {}};
    std::vector<std::string> texts = Texts(lang, false);
    std::string bytes;
    for (const std::string& t : texts) bytes += guess_texts::EncodeForeign(t, script) + "\n";
    out->kind = std::string(script.name) + " in " + std::to_string(script.code_page) + Size(texts);
    out->bytes = bytes;
    out->truth.clear();
    return true;
  }

 private:
  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
  int Pick(const std::vector<int>& v) { return v[Below(v.size())]; }
  const std::string& Pick(const std::vector<std::string>& v) { return v[Below(v.size())]; }

  static std::string Decoded(const std::string& bytes, int page) {
    std::string out;
    xbase::FindCodePage(page)->Decode(bytes, &out);
    return out;
  }
  static std::string Size(const std::vector<std::string>& texts) {
    return ", " + std::to_string(texts.size()) + (texts.size() == 1 ? " text" : " texts");
  }

  // The texts of a table: a few or many, each of a few words, some of them
  // without letters outside ASCII, in lower case or in capitals, and
  // sometimes drawn again and again from a few values.
  std::vector<std::string> Texts(const Language& lang, bool capitals_possible = true, std::size_t least = 1,
                                 bool repeats_possible = true) {
    static const std::vector<std::size_t> sizes = {1, 1, 2, 3, 4, 6, 10, 15, 25, 40, 80, 150, 400, 1500};
    std::size_t count = 0;
    while (count < least) count = sizes[Below(sizes.size())];
    const double ascii_share = Uniform(0.0, 0.8);
    const bool capitals = capitals_possible && Uniform(0, 1) < 0.25;
    const bool foreign_names = &lang == &guess_texts::Polish() && Uniform(0, 1) < 0.25;
    std::vector<std::string> pool;
    const bool repeating = repeats_possible && Uniform(0, 1) < 0.3;
    const std::size_t distinct = repeating ? 1 + Below(8) : count;
    for (std::size_t i = 0; i < distinct; ++i) {
      std::string text;
      const std::size_t words = 1 + Below(5);
      for (std::size_t w = 0; w < words; ++w) {
        if (!text.empty()) text += ' ';
        if (Uniform(0, 1) < ascii_share) {
          text += Pick(guess_texts::AsciiWords());
        } else if (foreign_names && Uniform(0, 1) < 0.15) {
          text += Pick(guess_texts::German().words);
        } else {
          text += Pick(lang.words);
        }
      }
      pool.push_back(capitals ? guess_texts::Capitals(text) : text);
    }
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) texts.push_back(repeating ? pool[Below(pool.size())] : pool[i]);
    return texts;
  }

  std::mt19937 random_;
};

struct Tally {
  int samples = 0, confident = 0, confident_right = 0;
};

TEST(CodePageCalibration, AGuessOfNinetyPercentIsRightNinetyNineTimesInAHundred) {
  SampleMaker maker(20240229);
  const std::vector<const Language*> languages = guess_texts::ModelledLanguages();
  std::map<std::string, Tally> by_kind;  // by language or kind, for the account of a failure
  Tally all, readable_with_evidence;
  std::vector<std::string> wrong;
  for (int i = 0; i < 4000; ++i) {
    Sample s;
    bool made;
    std::string group;
    // Of every 40 samples: 24 Polish, as in the tables this engine reads
    // most; 10 of the other languages; 3 mixed; 3 of unknown scripts.
    const int what = i % 40;
    if (what < 34) {
      const Language& lang = what < 24 ? guess_texts::Polish() : *languages[1 + (i / 40 + what) % (languages.size() - 1)];
      made = maker.Single(lang, &s);
      group = lang.name;
    } else if (what < 37) {
      made = maker.Mixed(&s);
      group = "mixed pages";
    } else {
      made = maker.Foreign(&s);
      group = "unknown scripts";
    }
    if (!made) continue;
    const xbase::CodePageGuess guess = xbase::GuessCodePage(s.bytes);
    if (guess.high_bytes == 0) continue;
    std::string read;
    xbase::FindCodePage(guess.code_page)->Decode(s.bytes, &read);
    const bool right = !s.truth.empty() && read == s.truth;
    for (Tally* t : {&all, &by_kind[group]}) {
      ++t->samples;
      if (guess.confidence >= 0.9) {
        ++t->confident;
        t->confident_right += right ? 1 : 0;
      }
    }
    if (!s.truth.empty() && guess.high_bytes >= 20 && group != "mixed pages") {
      ++readable_with_evidence.samples;
      if (guess.confidence >= 0.9) ++readable_with_evidence.confident;
    }
    if (guess.confidence >= 0.9 && !right) {
      wrong.push_back(s.kind + ": read as " + std::to_string(guess.code_page) + " at " +
                      std::to_string(guess.confidence));
    }
  }
  std::string account;
  for (const auto& [group, t] : by_kind) {
    account += "\n  " + group + ": " + std::to_string(t.samples) + " samples, " + std::to_string(t.confident) +
               " at 90% or more, " + std::to_string(t.confident - t.confident_right) + " of them wrong";
  }
  for (std::size_t i = 0; i < wrong.size() && i < 20; ++i) account += "\n  wrong: " + wrong[i];
  ASSERT_GT(all.confident, 0) << account;
  EXPECT_GE(static_cast<double>(all.confident_right) / all.confident, 0.99) << account;
  // A promise kept by never being sure would be worth nothing: text that
  // one page reads right, with some evidence, is mostly told.
  EXPECT_GE(static_cast<double>(readable_with_evidence.confident) / readable_with_evidence.samples, 0.8) << account;
}

}  // namespace
