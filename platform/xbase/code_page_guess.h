// GuessCodePage and TextEvidence: which code page a table's text was written
// in, told from how its bytes above 0x7F read in each candidate page (852,
// 620, 1250, 437, 850, 866, 1251), and how sure that is. Tables of the
// Polish DOS and Windows programs often carry no code-page mark (or a wrong
// one); the same bytes read as letters of a language in the right page and
// as box drawing, symbols, letters of the wrong case or of another script
// in the others.
//
// Each line of text is scored under every pair of candidate page and
// language the model knows (language_model.h): Polish, Czech or Slovak,
// Hungarian, German, French, Spanish/Portuguese/Italian, the Nordic
// languages and Russian; each line takes the language it reads best in, so
// a German name in a Polish table costs nothing. A line that repeats one
// seen before adds no evidence. The scores weigh the pages against each
// other and against two other readings: the text is mixed (its lines read
// best in different pages), or it reads as none of the languages in any
// page (Greek, Hebrew, Arabic text of a page the engine does not read).
// Pages that read every byte of the text alike share their evidence; of
// such pages the earlier candidate is chosen, so that text the sample
// cannot tell apart is read in 852, the house default.
//
// The confidence is the model's chance that the chosen page reads the text
// right, tempered so that it can be relied on: over the test's generated
// samples, a guess of 90% or more is right at least 99% of the time
// (tests/xbase/code_page_calibration_test.cc).
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/xbase/language_model.h"

namespace xbase {

enum class GuessVerdict {
  kNoEvidence,       // no byte above 0x7F: every page reads the text alike
  kDecided,          // one page (or pages that read it alike) clearly
  kUnclear,          // no clear winner: the fallback, 852
  kMixed,            // its lines read best in different pages
  kUnknownLanguage,  // it reads as none of the languages in any page: 852
};

struct PageShare {
  int code_page;
  double share;  // 0 to 1, of the text's bytes above 0x7F in lines that tell
};

struct CodePageGuess {
  int code_page = 852;  // the page chosen
  // How sure the choice is, 0 to 1: the chance that code_page reads the
  // text right. 1 when the text holds no byte above 0x7F.
  double confidence = 1;
  std::size_t high_bytes = 0;  // bytes above 0x7F in the text
  // Whether the text decided (kDecided): false when it holds no byte above
  // 0x7F, when no page won clearly, when it is mixed and when it reads as
  // no known language.
  bool decided = false;
  GuessVerdict verdict = GuessVerdict::kNoEvidence;
  // The other candidates that read the text exactly as code_page does.
  std::vector<int> alike;
  // kMixed: the pages its lines read best in, largest share first.
  std::vector<PageShare> shares;
  // The language the text reads as in code_page, the one of most of it;
  // empty for kNoEvidence and kUnknownLanguage.
  std::string language;
};

// The fallback page and the least confidence that counts as a clear winner.
constexpr int kGuessFallbackCodePage = 852;
constexpr double kGuessClearConfidence = 0.9;

// How text that has been read reads in one page (TextEvidence::ReadingAs).
struct TextReading {
  // Whether the text told anything: it holds bytes above 0x7F and the page
  // is a candidate. When false the rest says nothing.
  bool judged = false;
  bool reads_well = true;
  double confidence = 1;  // the chance that the page reads the text right
  // The share of the text (of its bytes above 0x7F in lines that tell) that
  // reads right in the page; 1 when no line tells.
  double share = 1;
  std::string language;  // what it reads as in the page, when it reads well
  // A page under which the text reads well when it reads poorly in this
  // one (0: none), and as what.
  int better_code_page = 0;
  std::string better_language;
};

// The candidate pages, in order of preference.
const std::vector<int>& GuessCandidates();

// Evidence of a text's code page, gathered line by line: a sample of a
// table's text for the guess at its open, or every text of the table as a
// full read checks it. Memory is bounded whatever the text's length (the
// lines remembered to pass over repeats are capped).
class TextEvidence {
 public:
  TextEvidence();

  // Adds text as stored (a C field without its trailing blanks, a text
  // memo), split into lines at its line breaks; each other byte below 0x20
  // ends a word.
  void Add(std::string_view text);
  // Adds text that was decoded from `code_page` (a page FindCodePage knows)
  // into UTF-8, as stored in that page.
  void AddDecoded(std::string_view utf8, int code_page);

  std::size_t high_bytes() const { return high_bytes_; }

  // The guess: which page, how sure, and why.
  CodePageGuess Judge() const;
  // How the text reads in code_page.
  TextReading ReadingAs(int code_page) const;

 private:
  static constexpr std::size_t kPages = language_model::kPages;
  static constexpr std::size_t kLanguages = language_model::kLanguages;
  struct Posterior;
  // What a line tells, told again by every line of its shape (ShapeOf).
  struct LineScore {
    std::uint64_t check = 0;  // a second hash of the shape, against a collision
    std::array<double, kPages> score{};
    std::array<double, kPages> misfit{};
    std::array<std::uint8_t, kPages> language{};
    unsigned alike = 0;
    double margin = 0;
  };
  // The cost of the mixed readings of pages p and q: interleaved, and in
  // two blocks (p's first).
  double PairCost(std::size_t p, std::size_t q) const;
  double BlockCost(std::size_t p, std::size_t q) const;

  void AddLine(std::string_view line);
  // Scores a line under every page, each with the language it reads best
  // in, and tells the pages that read it as the best one does.
  static LineScore ScoreLine(const unsigned char* s, std::size_t n, std::size_t count);
  // Adds a scored line (count bytes above 0x7F) to the accounts.
  void Account(const LineScore& line, std::size_t count);
  // The chance of each page, of the mixed reading, and the fit of each.
  Posterior Weigh() const;
  // The page among those that read the seen bytes as p does that comes first.
  std::size_t Representative(std::size_t p) const;
  bool SameText(std::size_t a, std::size_t b) const;
  // The chance that the text reads as no known language, when read in page
  // p (kPages: each line in the page it reads best in).
  double UnknownChance(std::size_t p) const;
  std::string LanguageOf(std::size_t p) const;
  std::vector<PageShare> Shares() const;
  double ShareOf(std::size_t p) const;

  std::size_t high_bytes_ = 0;
  std::size_t scored_bytes_ = 0;  // bytes above 0x7F in the lines scored (not repeats)
  std::bitset<128> seen_;         // the values above 0x7F that occur
  std::unordered_set<std::uint64_t> lines_seen_;
  // The lines scored, by their shape: the line with each ASCII byte as its
  // kind (a vowel, a consonant, of either case, or anything else), which is
  // all that the model reads of it, so that "Faktura 17 za usługę" and
  // "Faktura 18 za usługę" are scored once. Capped as lines_seen_ is.
  std::unordered_map<std::uint64_t, LineScore> shapes_;
  std::string shape_;  // the shape of the line being added
  // Per page: the tempered cost of every line read in it; the misfit of the
  // lines (their cost above the typical cost of their language); the bytes
  // of the lines read as each language.
  std::array<double, kPages> cost_{};
  std::array<double, kPages> misfit_{};
  std::array<std::array<double, kLanguages>, kPages> language_bytes_{};
  // The mixed readings of pages p and q. Interleaved: each line in the page
  // that reads it better; their cost, and how many lines q took (of
  // scored_lines_). In two blocks, p's lines first: the running sum of
  // what p costs more than q, and its least value short of the last line.
  std::array<std::array<double, kPages>, kPages> pair_cost_{};
  std::array<std::array<double, kPages>, kPages> pair_minor_{};
  std::array<std::array<double, kPages>, kPages> block_sum_{};
  std::array<std::array<double, kPages>, kPages> block_least_{};
  double scored_lines_ = 0;
  double mixed_misfit_ = 0;  // each line in the page it reads best in
  // Bytes of the lines that tell their page clearly, by the set of pages
  // (a bit each) that read them alike.
  std::array<double, 1u << kPages> telling_{};
};

// Guesses the code page of `sample`: a table's texts one after another,
// each ended by a line break (TextEvidence::Add of it, then Judge).
CodePageGuess GuessCodePage(std::string_view sample);

}  // namespace xbase
