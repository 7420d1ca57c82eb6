#include "platform/xbase/code_page_guess.h"

#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>

#include "platform/xbase/code_page.h"

namespace xbase {

namespace {

enum class Kind : std::uint8_t { kOther, kLower, kUpper, kPunct, kSymbol, kBox, kControl };
enum class Script : std::uint8_t { kNone, kLatin, kCyrillic };

struct CharClass {
  Kind kind = Kind::kOther;
  Script script = Script::kNone;
};

bool IsLetter(Kind k) { return k == Kind::kLower || k == Kind::kUpper; }

// The class of a code point, as far as the guess needs it: letters of the
// Latin and Cyrillic scripts with their case, typographic punctuation, box
// drawing, C1 controls, and everything else as a symbol.
CharClass Classify(std::uint32_t cp) {
  if (cp < 0x80) {
    if (cp >= 'a' && cp <= 'z') return {Kind::kLower, Script::kLatin};
    if (cp >= 'A' && cp <= 'Z') return {Kind::kUpper, Script::kLatin};
    return {};
  }
  if (cp < 0xA0) return {Kind::kControl, Script::kNone};
  if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7) {
    bool lower = cp >= 0xDF;
    return {lower ? Kind::kLower : Kind::kUpper, Script::kLatin};
  }
  if (cp >= 0x100 && cp <= 0x17F && cp != 0x138 && cp != 0x149) {
    // Pairs of upper and lower case; the runs 0x139-0x148 and 0x179-0x17E
    // start on an odd code point.
    bool odd_upper = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
    bool upper = odd_upper ? (cp % 2 == 1) : (cp % 2 == 0);
    if (cp == 0x178) upper = true;
    if (cp == 0x17F) upper = false;
    return {upper ? Kind::kUpper : Kind::kLower, Script::kLatin};
  }
  if (cp >= 0x400 && cp <= 0x42F) return {Kind::kUpper, Script::kCyrillic};
  if (cp >= 0x430 && cp <= 0x45F) return {Kind::kLower, Script::kCyrillic};
  if (cp >= 0x490 && cp <= 0x4FF) return {cp % 2 == 0 ? Kind::kUpper : Kind::kLower, Script::kCyrillic};
  if (cp >= 0x2500 && cp <= 0x259F) return {Kind::kBox, Script::kNone};
  switch (cp) {
    case 0xA0: case 0xA7: case 0xAB: case 0xB0: case 0xBB:
    case 0x2013: case 0x2014: case 0x2018: case 0x2019: case 0x201A:
    case 0x201C: case 0x201D: case 0x201E: case 0x2022: case 0x2026:
      return {Kind::kPunct, Script::kNone};
    default:
      return {Kind::kSymbol, Script::kNone};
  }
}

// The lower-case form of an upper-case letter (for the frequency tables,
// which list lower case only).
std::uint32_t LowerOf(std::uint32_t cp) {
  if (cp >= 0xC0 && cp <= 0xDE) return cp + 0x20;
  if (cp >= 0x100 && cp <= 0x17F) return cp == 0x178 ? 0xFF : cp + 1;
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
  if (cp >= 0x490 && cp <= 0x4FF) return cp + 1;
  return cp;
}

struct LetterWeight {
  std::uint32_t letter;  // lower case
  double weight;         // occurrences per 100 letters of running text
};

// How often the letters outside ASCII occur in each language.
constexpr LetterWeight kPolish[] = {
    {0x105, 0.99}, {0x107, 0.40}, {0x119, 1.11}, {0x142, 1.82}, {0x144, 0.20},
    {0xF3, 0.85},  {0x15B, 0.66}, {0x17A, 0.06}, {0x17C, 0.83},
};
constexpr LetterWeight kWestern[] = {
    {0xE9, 1.50}, {0xE8, 0.30}, {0xE0, 0.30}, {0xE7, 0.10}, {0xEA, 0.20}, {0xEB, 0.02},
    {0xEE, 0.03}, {0xEF, 0.02}, {0xF4, 0.05}, {0xFB, 0.03}, {0xF9, 0.03}, {0xE2, 0.04},
    {0xE4, 0.50}, {0xF6, 0.40}, {0xFC, 0.60}, {0xDF, 0.30}, {0xF1, 0.30}, {0xE1, 0.40},
    {0xED, 0.40}, {0xF3, 0.60}, {0xFA, 0.15}, {0xE5, 0.30}, {0xE6, 0.10}, {0xF8, 0.10},
    {0xE3, 0.10}, {0xF5, 0.05},
};
constexpr LetterWeight kRussian[] = {
    {0x43E, 10.97}, {0x435, 8.45}, {0x430, 8.01}, {0x438, 7.35}, {0x43D, 6.70}, {0x442, 6.26},
    {0x441, 5.47},  {0x440, 4.73}, {0x432, 4.54}, {0x43B, 4.40}, {0x43A, 3.49}, {0x43C, 3.21},
    {0x434, 2.98},  {0x43F, 2.81}, {0x443, 2.62}, {0x44F, 2.01}, {0x44B, 1.90}, {0x44C, 1.74},
    {0x433, 1.70},  {0x437, 1.65}, {0x431, 1.59}, {0x447, 1.44}, {0x439, 1.21}, {0x445, 0.97},
    {0x436, 0.94},  {0x448, 0.73}, {0x44E, 0.64}, {0x446, 0.48}, {0x449, 0.36}, {0x44D, 0.32},
    {0x444, 0.26},  {0x44A, 0.04}, {0x451, 0.04},
};

// Probabilities of one character above 0x7F under a language, besides its
// own letters: a letter of another language (a foreign name), typographic
// punctuation, a symbol, box drawing, a control character.
constexpr double kForeignLetter = 0.004;
constexpr double kPunctuation = 0.01;
constexpr double kSymbol = 0.0005;
constexpr double kBoxDrawing = 0.0002;
constexpr double kControl = 0.00005;
// An upper-case letter is this much rarer than its lower-case form.
constexpr double kUpperShare = 0.5;
// Penalties of a character that breaks its word.
constexpr double kSymbolInWord = 0.05;
constexpr double kCaseBreak = 0.05;
constexpr double kScriptBreak = 0.02;

struct Candidate {
  int code_page;
  double prior;
  const LetterWeight* letters;
  std::size_t letter_count;
};

template <std::size_t N>
constexpr std::size_t CountOf(const LetterWeight (&)[N]) { return N; }

const Candidate kCandidates[] = {
    {852, 0.30, kPolish, CountOf(kPolish)},     {620, 0.20, kPolish, CountOf(kPolish)},
    {1250, 0.30, kPolish, CountOf(kPolish)},    {437, 0.05, kWestern, CountOf(kWestern)},
    {850, 0.05, kWestern, CountOf(kWestern)},   {866, 0.05, kRussian, CountOf(kRussian)},
    {1251, 0.05, kRussian, CountOf(kRussian)},
};
constexpr std::size_t kCandidateCount = sizeof kCandidates / sizeof kCandidates[0];

std::uint32_t CodePointOf(const Utf8Entry& e) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(e.bytes);
  switch (e.length) {
    case 1: return b[0];
    case 2: return (static_cast<std::uint32_t>(b[0] & 0x1F) << 6) | (b[1] & 0x3F);
    default:
      return (static_cast<std::uint32_t>(b[0] & 0x0F) << 12) |
             (static_cast<std::uint32_t>(b[1] & 0x3F) << 6) | (b[2] & 0x3F);
  }
}

// One candidate page, prepared: per byte value its code point, its class
// and the log-probability of its character under the page's language.
struct PageModel {
  int code_page = 0;
  double log_prior = 0;
  std::array<std::uint32_t, 256> code_point{};
  std::array<CharClass, 256> cls{};
  std::array<double, 256> log_p{};
};

double LetterProbability(const Candidate& c, std::uint32_t cp, Kind kind) {
  double total = 0;
  for (std::size_t i = 0; i < c.letter_count; ++i) total += c.letters[i].weight;
  std::uint32_t lower = kind == Kind::kUpper ? LowerOf(cp) : cp;
  for (std::size_t i = 0; i < c.letter_count; ++i) {
    if (c.letters[i].letter == lower) {
      double p = c.letters[i].weight / total;
      return kind == Kind::kUpper ? p * kUpperShare : p;
    }
  }
  return kForeignLetter;
}

PageModel BuildModel(const Candidate& c) {
  PageModel m;
  m.code_page = c.code_page;
  m.log_prior = std::log(c.prior);
  const CodePage* page = FindCodePage(c.code_page);
  for (int b = 0; b < 256; ++b) {
    std::uint32_t cp = CodePointOf(page->Entry(static_cast<std::uint8_t>(b)));
    CharClass k = Classify(cp);
    m.code_point[b] = cp;
    m.cls[b] = k;
    double p = kSymbol;
    switch (k.kind) {
      case Kind::kLower:
      case Kind::kUpper: p = LetterProbability(c, cp, k.kind); break;
      case Kind::kPunct: p = kPunctuation; break;
      case Kind::kBox: p = kBoxDrawing; break;
      case Kind::kControl: p = kControl; break;
      case Kind::kSymbol:
      case Kind::kOther: p = kSymbol; break;
    }
    m.log_p[b] = std::log(p);
  }
  return m;
}

const std::array<PageModel, kCandidateCount>& Models() {
  static const std::array<PageModel, kCandidateCount> models = [] {
    std::array<PageModel, kCandidateCount> built;
    for (std::size_t i = 0; i < kCandidateCount; ++i) built[i] = BuildModel(kCandidates[i]);
    return built;
  }();
  return models;
}

// The score of the high byte at `at` under one page, with its neighbours.
double ScoreAt(const PageModel& m, const unsigned char* s, std::size_t n, std::size_t at) {
  const CharClass none;
  const CharClass& c = m.cls[s[at]];
  const CharClass& prev = at > 0 ? m.cls[s[at - 1]] : none;
  const CharClass& prev2 = at > 1 ? m.cls[s[at - 2]] : none;
  const CharClass& next = at + 1 < n ? m.cls[s[at + 1]] : none;
  double score = m.log_p[s[at]];
  if (!IsLetter(c.kind)) {
    if (IsLetter(prev.kind) && IsLetter(next.kind)) score += std::log(kSymbolInWord);
    return score;
  }
  // An upper-case letter after a lower-case one, or inside a word of lower
  // case; a lower-case letter inside a word of capitals.
  bool case_break =
      (c.kind == Kind::kUpper && prev.kind == Kind::kLower) ||
      (c.kind == Kind::kUpper && IsLetter(prev.kind) && next.kind == Kind::kLower) ||
      (c.kind == Kind::kLower && prev.kind == Kind::kUpper &&
       (next.kind == Kind::kUpper || (!IsLetter(next.kind) && prev2.kind == Kind::kUpper)));
  if (case_break) score += std::log(kCaseBreak);
  auto other_script = [&](const CharClass& k) { return IsLetter(k.kind) && k.script != c.script; };
  if (other_script(prev) || other_script(next)) score += std::log(kScriptBreak);
  return score;
}

}  // namespace

const std::vector<int>& GuessCandidates() {
  static const std::vector<int> pages = [] {
    std::vector<int> v;
    for (const Candidate& c : kCandidates) v.push_back(c.code_page);
    return v;
  }();
  return pages;
}

CodePageGuess GuessCodePage(std::string_view sample) {
  const auto& models = Models();
  const unsigned char* s = reinterpret_cast<const unsigned char*>(sample.data());
  const std::size_t n = sample.size();
  std::array<double, kCandidateCount> score{};
  std::bitset<128> seen;  // which high byte values occur
  CodePageGuess guess;
  for (std::size_t i = 0; i < n; ++i) {
    if (s[i] < 0x80) continue;
    ++guess.high_bytes;
    seen.set(s[i] - 0x80u);
    for (std::size_t p = 0; p < kCandidateCount; ++p) score[p] += ScoreAt(models[p], s, n, i);
  }
  if (guess.high_bytes == 0) return guess;

  std::size_t best = 0;
  for (std::size_t p = 0; p < kCandidateCount; ++p) {
    score[p] += models[p].log_prior;
    if (score[p] > score[best]) best = p;
  }
  // Pages that read every byte of the sample alike share their evidence.
  auto same_text = [&](std::size_t a, std::size_t b) {
    for (int v = 0; v < 128; ++v) {
      if (seen.test(static_cast<std::size_t>(v)) &&
          models[a].code_point[0x80 + v] != models[b].code_point[0x80 + v]) {
        return false;
      }
    }
    return true;
  };
  auto share_of = [&](std::size_t chosen) {
    double total = 0, own = 0;
    for (std::size_t p = 0; p < kCandidateCount; ++p) {
      double w = std::exp(score[p] - score[best]);
      total += w;
      if (same_text(p, chosen)) own += w;
    }
    return own / total;
  };
  guess.confidence = share_of(best);
  guess.code_page = models[best].code_page;
  guess.decided = guess.confidence >= kGuessClearConfidence;
  if (!guess.decided) {
    guess.code_page = kGuessFallbackCodePage;
    guess.confidence = share_of(0);  // 852 comes first
  }
  return guess;
}

}  // namespace xbase
