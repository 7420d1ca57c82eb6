#include "platform/xbase/language_model.h"

#include <cmath>

#include "platform/xbase/code_page.h"

namespace xbase {
namespace language_model {

namespace {

// The class of a code point, as far as the guess needs it: letters of the
// Latin, Cyrillic and Greek scripts with their case, typographic
// punctuation, box drawing, C1 controls, and everything else as a symbol.
CharClass Classify(std::uint32_t cp) {
  if (cp < 0x80) {
    if (cp >= 'a' && cp <= 'z') return {Kind::kLower, Script::kLatin};
    if (cp >= 'A' && cp <= 'Z') return {Kind::kUpper, Script::kLatin};
    return {};
  }
  if (cp < 0xA0) return {Kind::kControl, Script::kNone};
  if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7) {
    return {cp >= 0xDF ? Kind::kLower : Kind::kUpper, Script::kLatin};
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
  if (cp >= 0x391 && cp <= 0x3A9) return {Kind::kUpper, Script::kGreek};
  if (cp >= 0x3B1 && cp <= 0x3C9) return {Kind::kLower, Script::kGreek};
  if (cp >= 0x400 && cp <= 0x42F) return {Kind::kUpper, Script::kCyrillic};
  if (cp >= 0x430 && cp <= 0x45F) return {Kind::kLower, Script::kCyrillic};
  if (cp >= 0x490 && cp <= 0x4FF) return {cp % 2 == 0 ? Kind::kUpper : Kind::kLower, Script::kCyrillic};
  if (cp >= 0x2500 && cp <= 0x259F) return {Kind::kBox, Script::kNone};
  switch (cp) {
    case 0xA0: case 0xA7: case 0xAB: case 0xB0: case 0xB7: case 0xBB:
    case 0x2013: case 0x2014: case 0x2018: case 0x2019: case 0x201A:
    case 0x201C: case 0x201D: case 0x201E: case 0x2022: case 0x2026:
      return {Kind::kPunct, Script::kNone};
    default:
      return {Kind::kSymbol, Script::kNone};
  }
}

// The lower-case form of an upper-case letter (the letter tables list lower
// case only).
std::uint32_t LowerOf(std::uint32_t cp) {
  if (cp >= 0xC0 && cp <= 0xDE) return cp + 0x20;
  if (cp >= 0x100 && cp <= 0x17F) return cp == 0x178 ? 0xFF : cp + 1;
  if (cp >= 0x391 && cp <= 0x3A9) return cp + 0x20;
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
  if (cp >= 0x490 && cp <= 0x4FF) return cp + 1;
  return cp;
}

// What follows a letter outside ASCII: another such letter of its script,
// an ASCII letter, or anything else (a blank, a digit, the end of the text).
struct NextShare {
  double high, ascii, other;
};

struct LetterWeight {
  std::uint32_t letter;  // lower case
  double weight;         // occurrences per 100 letters of running text
  // What follows the letter, where it is known apart from its language's
  // usual (all 0: the language's).
  NextShare next = {0, 0, 0};
  // The chance that an ASCII letter after it is a vowel (0: not told), and
  // how much rarer it is at the start of a word than elsewhere (0: not).
  double vowel_after = 0;
  double first = 0;
};

// How often the letters outside ASCII occur in each language. Polish
// letters differ much in where they stand: "ć" ends its word, "ó" never
// does, "ś" comes before "ć"; "ą", "ę", "ń" start no word; "ć", "ń", "ś",
// "ź" stand before no vowel (that sound is written "ci", "ni", "si", "zi"),
// nor do "ą", "ę", "ó", mostly.
constexpr LetterWeight kPolish[] = {
    {0x105, 0.99, {0.03, 0.37, 0.60}, 0.03, 0.005}, {0x107, 0.40, {0.01, 0.14, 0.85}, 0.01, 0.1},
    {0x119, 1.11, {0.03, 0.42, 0.55}, 0.03, 0.005}, {0x142, 1.82, {0.05, 0.75, 0.20}, 0.7, 0},
    {0x144, 0.20, {0.02, 0.45, 0.53}, 0.01, 0.005}, {0xF3, 0.85, {0.15, 0.80, 0.05}, 0.02, 0.05},
    {0x15B, 0.66, {0.25, 0.55, 0.20}, 0.01, 0},     {0x17A, 0.06, {0.02, 0.60, 0.38}, 0.01, 0},
    {0x17C, 0.83, {0.05, 0.75, 0.20}, 0.75, 0},
};
constexpr LetterWeight kCzechSlovak[] = {
    {0xE1, 0.87}, {0x10D, 0.46}, {0x10F, 0.03}, {0xE9, 0.63}, {0x11B, 1.10}, {0xED, 1.50},
    {0x148, 0.02}, {0xF3, 0.03}, {0x159, 0.35}, {0x161, 0.69}, {0x165, 0.03}, {0xFA, 0.05},
    {0x16F, 0.20}, {0xFD, 0.95}, {0x17E, 0.72}, {0x13E, 0.10}, {0x13A, 0.01}, {0xF4, 0.05},
    {0x155, 0.01}, {0xE4, 0.02},
};
constexpr LetterWeight kHungarian[] = {
    {0xE1, 3.40}, {0xE9, 3.60}, {0xED, 0.50}, {0xF3, 1.00}, {0xF6, 1.00},
    {0x151, 0.90}, {0xFA, 0.30}, {0xFC, 0.50}, {0x171, 0.30},
};
constexpr LetterWeight kGerman[] = {
    {0xE4, 0.54}, {0xF6, 0.30}, {0xFC, 0.65}, {0xDF, 0.31}, {0xE9, 0.02},
};
constexpr LetterWeight kFrench[] = {
    {0xE9, 1.90}, {0xE8, 0.27}, {0xEA, 0.22}, {0xE0, 0.49}, {0xE2, 0.03}, {0xE7, 0.09},
    {0xEE, 0.05}, {0xEF, 0.01}, {0xF4, 0.02}, {0xF9, 0.06}, {0xFB, 0.06}, {0xEB, 0.01},
    {0x153, 0.02},
};
// Spanish, Portuguese and Italian.
constexpr LetterWeight kSouthern[] = {
    {0xE1, 0.50}, {0xE9, 0.40}, {0xED, 0.50}, {0xF3, 0.70}, {0xFA, 0.15}, {0xF1, 0.30},
    {0xFC, 0.02}, {0xE3, 0.40}, {0xF5, 0.08}, {0xE7, 0.25}, {0xE2, 0.08}, {0xEA, 0.20},
    {0xF4, 0.08}, {0xE0, 0.12}, {0xE8, 0.15}, {0xEC, 0.05}, {0xF2, 0.07}, {0xF9, 0.07},
};
// Danish, Norwegian and Swedish.
constexpr LetterWeight kNordic[] = {
    {0xE5, 1.30}, {0xE4, 1.20}, {0xF6, 1.00}, {0xE6, 0.80}, {0xF8, 0.80}, {0xE9, 0.05},
};
constexpr LetterWeight kRussian[] = {
    {0x43E, 10.97}, {0x435, 8.45}, {0x430, 8.01}, {0x438, 7.35}, {0x43D, 6.70}, {0x442, 6.26},
    {0x441, 5.47},  {0x440, 4.73}, {0x432, 4.54}, {0x43B, 4.40}, {0x43A, 3.49}, {0x43C, 3.21},
    {0x434, 2.98},  {0x43F, 2.81}, {0x443, 2.62}, {0x44F, 2.01}, {0x44B, 1.90}, {0x44C, 1.74},
    {0x433, 1.70},  {0x437, 1.65}, {0x431, 1.59}, {0x447, 1.44}, {0x439, 1.21}, {0x445, 0.97},
    {0x436, 0.94},  {0x448, 0.73}, {0x44E, 0.64}, {0x446, 0.48}, {0x449, 0.36}, {0x44D, 0.32},
    {0x444, 0.26},  {0x44A, 0.04}, {0x451, 0.04},
};

// The vowels of Russian, and its letters that never start a word: a word of
// Cyrillic letters without a vowel, or one that starts with such a letter,
// is no Russian word (the prepositions "в", "с", "к" stand alone).
constexpr std::uint32_t kRussianVowels[] = {0x430, 0x435, 0x451, 0x438, 0x43E, 0x443, 0x44B, 0x44D, 0x44E, 0x44F};
constexpr std::uint32_t kRussianNeverFirst[] = {0x44A, 0x44B, 0x44C};

// A language. What follows its letters outside ASCII (NextShare): Latin
// languages hold them among ASCII letters; Cyrillic text holds them beside
// each other.
struct Language {
  const char* name;
  Script script;
  const LetterWeight* letters;
  std::size_t letter_count;
  NextShare next;
  double prior;
  // The shape of a word (Russian only; empty otherwise).
  const std::uint32_t* vowels = nullptr;
  std::size_t vowel_count = 0;
  const std::uint32_t* never_first = nullptr;
  std::size_t never_first_count = 0;
};

template <std::size_t N>
constexpr std::size_t CountOf(const LetterWeight (&)[N]) { return N; }

const Language kLanguageTable[kLanguages] = {
    {"Polish", Script::kLatin, kPolish, CountOf(kPolish), {0.08, 0.52, 0.40}, 0.55},
    {"Czech or Slovak", Script::kLatin, kCzechSlovak, CountOf(kCzechSlovak), {0.10, 0.55, 0.35}, 0.05},
    {"Hungarian", Script::kLatin, kHungarian, CountOf(kHungarian), {0.08, 0.57, 0.35}, 0.03},
    {"German", Script::kLatin, kGerman, CountOf(kGerman), {0.02, 0.78, 0.20}, 0.12},
    {"French", Script::kLatin, kFrench, CountOf(kFrench), {0.02, 0.58, 0.40}, 0.06},
    {"Spanish, Portuguese or Italian", Script::kLatin, kSouthern, CountOf(kSouthern), {0.03, 0.57, 0.40}, 0.06},
    {"Danish, Norwegian or Swedish", Script::kLatin, kNordic, CountOf(kNordic), {0.03, 0.72, 0.25}, 0.03},
    {"Russian", Script::kCyrillic, kRussian, CountOf(kRussian), {0.82, 0.003, 0.177}, 0.10,
     kRussianVowels, sizeof kRussianVowels / sizeof kRussianVowels[0],
     kRussianNeverFirst, sizeof kRussianNeverFirst / sizeof kRussianNeverFirst[0]},
};

// Probabilities of the other characters above 0x7F under a language, each
// class spread evenly over about that many characters: a letter the
// language does not use (a foreign name), a letter of another script,
// typographic punctuation, a symbol, box drawing, a control character.
struct Outlier {
  double share;
  double characters;
};
constexpr Outlier kForeignLetter = {0.04, 40};
constexpr Outlier kOtherScript = {0.001, 60};
constexpr Outlier kPunctuation = {0.02, 16};
constexpr Outlier kSymbol = {0.004, 60};
constexpr Outlier kBoxDrawing = {0.0005, 48};
constexpr Outlier kControl = {0.0002, 32};
constexpr double kOutlierShare = kForeignLetter.share + kOtherScript.share + kPunctuation.share +
                                 kSymbol.share + kBoxDrawing.share + kControl.share;

// The case of a letter beside its neighbours: the chance that it is upper
// case after a lower-case letter; after an upper-case one inside a word of
// capitals (two of them before it, or one before and one after), before a
// lower-case one (a capital's word) and at the end of a word of two; at the
// start of a word of capitals, of a word of lower case, and alone.
constexpr double kUpperAfterLower = 0.02;
constexpr double kUpperBetweenUpper = 0.97;
constexpr double kUpperAfterUpperBeforeLower = 0.1;
constexpr double kUpperAfterUpperAtEnd = 0.6;
constexpr double kUpperBeforeUpper = 0.9;
constexpr double kUpperBeforeLower = 0.3;
constexpr double kUpperAlone = 0.5;
// Penalties of a character that breaks its word: a symbol between two
// letters, a letter beside one of another script.
constexpr double kSymbolInWord = 0.05;
constexpr double kScriptBreak = 0.02;
// What follows a character above 0x7F that is no letter of the language's script.
constexpr NextShare kNextOfOther = {0.1, 0.2, 0.7};

constexpr double kPagePriors[kPages] = {0.30, 0.20, 0.30, 0.05, 0.05, 0.05, 0.05};

float Cost(double p) { return static_cast<float>(-std::log(p)); }

double OutlierProbability(const Outlier& o) { return o.share / o.characters; }

double LetterTotal(const Language& lang) {
  double total = 0;
  for (std::size_t i = 0; i < lang.letter_count; ++i) total += lang.letters[i].weight;
  return total;
}

// The probability of a character of class k (code point cp) under lang,
// its case left out.
double CharProbability(const Language& lang, std::uint32_t cp, const CharClass& k) {
  switch (k.kind) {
    case Kind::kLower:
    case Kind::kUpper: {
      if (k.script != lang.script) return OutlierProbability(kOtherScript);
      const std::uint32_t lower = k.kind == Kind::kUpper ? LowerOf(cp) : cp;
      for (std::size_t i = 0; i < lang.letter_count; ++i) {
        if (lang.letters[i].letter == lower) return (1 - kOutlierShare) * lang.letters[i].weight / LetterTotal(lang);
      }
      return OutlierProbability(kForeignLetter);
    }
    case Kind::kPunct: return OutlierProbability(kPunctuation);
    case Kind::kBox: return OutlierProbability(kBoxDrawing);
    case Kind::kControl: return OutlierProbability(kControl);
    case Kind::kSymbol:
    case Kind::kOther: break;
  }
  return OutlierProbability(kSymbol);
}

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

bool Holds(const std::uint32_t* set, std::size_t count, std::uint32_t cp) {
  for (std::size_t i = 0; i < count; ++i) {
    if (set[i] == cp) return true;
  }
  return false;
}

// The languages that hold their words to having a vowel, a bit each.
std::uint8_t ShapedLanguages() {
  std::uint8_t mask = 0;
  for (std::size_t l = 0; l < kLanguages; ++l) {
    if (kLanguageTable[l].vowel_count != 0) mask = static_cast<std::uint8_t>(mask | (1u << l));
  }
  return mask;
}

// What follows a character of class k under lang: the letter's own shares
// when the language tells them, else the language's, else those of any
// other character.
NextShare FollowOf(const Language& lang, std::uint32_t cp, const CharClass& k) {
  if (!IsLetter(k.kind) || k.script != lang.script) return kNextOfOther;
  const std::uint32_t lower = k.kind == Kind::kUpper ? LowerOf(cp) : cp;
  for (std::size_t i = 0; i < lang.letter_count; ++i) {
    const LetterWeight& w = lang.letters[i];
    if (w.letter == lower && w.next.high + w.next.ascii + w.next.other > 0) return w.next;
  }
  return lang.next;
}

// The entry of letter `lower` in lang's table, or null.
const LetterWeight* LetterOf(const Language& lang, std::uint32_t lower) {
  for (std::size_t i = 0; i < lang.letter_count; ++i) {
    if (lang.letters[i].letter == lower) return &lang.letters[i];
  }
  return nullptr;
}

bool IsAsciiVowel(unsigned char c) {
  switch (c | 0x20) {
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'y': return true;
    default: return false;
  }
}

// A word of a shaped language that lacks a vowel, or starts with a letter
// that starts none, costs this much more.
constexpr double kMisshapenWord = 0.01;

void PrepareByte(PageModel& m, int b) {
  const std::uint32_t cp = m.code_point[b];
  const CharClass& k = m.cls[b];
  const std::uint32_t lower = k.kind == Kind::kUpper ? LowerOf(cp) : cp;
  for (std::size_t l = 0; l < kLanguages; ++l) {
    const Language& lang = kLanguageTable[l];
    m.cost[b - 0x80][l] = Cost(CharProbability(lang, cp, k));
    const NextShare follow = FollowOf(lang, cp, k);
    m.follow[b - 0x80][l] = {Cost(follow.high), Cost(follow.ascii), Cost(follow.other)};
    const bool own = IsLetter(k.kind) && k.script == lang.script;
    if (own && Holds(lang.never_first, lang.never_first_count, lower)) m.first[b - 0x80][l] = Cost(kMisshapenWord);
    if (const LetterWeight* w = own ? LetterOf(lang, lower) : nullptr) {
      if (w->first > 0) m.first[b - 0x80][l] = Cost(w->first);
      if (w->vowel_after > 0) m.before[b - 0x80][l] = {Cost(1 - w->vowel_after), Cost(w->vowel_after)};
    }
    if (own && Holds(lang.vowels, lang.vowel_count, lower)) m.vowel[b - 0x80] = static_cast<std::uint8_t>(m.vowel[b - 0x80] | (1u << l));
  }
}

PageModel BuildPage(int code_page) {
  PageModel m;
  m.code_page = code_page;
  const CodePage* page = FindCodePage(code_page);
  for (int b = 0; b < 256; ++b) {
    m.code_point[b] = CodePointOf(page->Entry(static_cast<std::uint8_t>(b)));
    m.cls[b] = Classify(m.code_point[b]);
    if (b >= 0x80) PrepareByte(m, b);
  }
  return m;
}

// The chance that a letter is upper case, beside neighbours of those classes.
double UpperChance(const CharClass& prev2, const CharClass& prev, const CharClass& next) {
  if (prev.kind == Kind::kLower) return kUpperAfterLower;
  if (prev.kind == Kind::kUpper) {
    if (prev2.kind == Kind::kUpper || next.kind == Kind::kUpper) return kUpperBetweenUpper;  // a word of capitals
    if (!IsLetter(next.kind)) return kUpperAfterUpperAtEnd;
    return kUpperAfterUpperBeforeLower;
  }
  if (IsLetter(next.kind)) return next.kind == Kind::kUpper ? kUpperBeforeUpper : kUpperBeforeLower;
  return kUpperAlone;
}

// The languages (a bit each, of `shaped`) for which the word of letters of
// script `script` that ends at `at` has no vowel: none when it is a single
// letter.
std::uint8_t VowellessIn(const PageModel& m, const unsigned char* s, std::size_t at, Script script, std::uint8_t shaped) {
  std::uint8_t has_vowel = 0;
  std::size_t letters = 0;
  for (std::size_t j = at + 1; j > 0 && letters < 32; --j) {
    const unsigned char b = s[j - 1];
    const CharClass& k = m.cls[b];
    if (!IsLetter(k.kind) || k.script != script) break;
    ++letters;
    if (b >= 0x80) has_vowel = static_cast<std::uint8_t>(has_vowel | m.vowel[b - 0x80]);
  }
  return letters < 2 ? 0 : static_cast<std::uint8_t>(shaped & ~has_vowel);
}

// The case of a letter costs what its chance (UpperChance) says: one of
// few values, each cost computed once.
struct CaseCosts {
  double chance[7] = {kUpperAfterLower, kUpperBetweenUpper, kUpperAfterUpperAtEnd, kUpperAfterUpperBeforeLower,
                      kUpperBeforeUpper, kUpperBeforeLower, kUpperAlone};
  float upper[7], lower[7];
  CaseCosts() {
    for (int i = 0; i < 7; ++i) upper[i] = Cost(chance[i]), lower[i] = Cost(1 - chance[i]);
  }
  float Of(double p, bool is_upper) const {
    for (int i = 0; i < 7; ++i) {
      if (chance[i] == p) return is_upper ? upper[i] : lower[i];
    }
    return Cost(is_upper ? p : 1 - p);
  }
};

struct SharedCosts {
  float symbol_in_word = Cost(kSymbolInWord);
  float script_break = Cost(kScriptBreak);
  float misshapen = Cost(kMisshapenWord);
  std::uint8_t shaped = ShapedLanguages();
  CaseCosts case_costs;
  std::array<float, kPages> page_prior{};
  std::array<float, kLanguages> language_prior{};
  SharedCosts() {
    for (std::size_t p = 0; p < kPages; ++p) page_prior[p] = Cost(kPagePriors[p]);
    for (std::size_t l = 0; l < kLanguages; ++l) language_prior[l] = Cost(kLanguageTable[l].prior);
  }
};

const SharedCosts& Shared() {
  static const SharedCosts costs;
  return costs;
}

}  // namespace

std::string_view LanguageName(std::size_t l) { return kLanguageTable[l].name; }

const std::array<PageModel, kPages>& Pages() {
  static const std::array<PageModel, kPages> pages = [] {
    std::array<PageModel, kPages> built;
    for (std::size_t p = 0; p < kPages; ++p) built[p] = BuildPage(kPageNumbers[p]);
    return built;
  }();
  return pages;
}

void AddByteCost(const PageModel& m, const unsigned char* s, std::size_t n, std::size_t at,
                 std::array<float, kLanguages>* cost) {
  const SharedCosts& shared_costs = Shared();
  const CharClass none;
  const unsigned char b = s[at];
  const CharClass& c = m.cls[b];
  const CharClass& prev = at > 0 ? m.cls[s[at - 1]] : none;
  const CharClass& prev2 = at > 1 ? m.cls[s[at - 2]] : none;
  const unsigned char next_byte = at + 1 < n ? s[at + 1] : 0;
  const CharClass& next = at + 1 < n ? m.cls[next_byte] : none;
  const auto& own = m.cost[b - 0x80];
  const auto& follow = m.follow[b - 0x80];
  if (!IsLetter(c.kind)) {
    const float shared = IsLetter(prev.kind) && IsLetter(next.kind) ? shared_costs.symbol_in_word : 0;
    const int next_class = IsLetter(next.kind) ? (next_byte >= 0x80 ? 0 : 1) : 2;
    for (std::size_t l = 0; l < kLanguages; ++l) (*cost)[l] += own[l] + shared + follow[l][next_class];
    return;
  }
  const double upper = UpperChance(prev2, prev, next);
  float shared = shared_costs.case_costs.Of(upper, c.kind == Kind::kUpper);  // the same under every language
  const auto other_script = [&](const CharClass& k) { return IsLetter(k.kind) && k.script != c.script; };
  if (other_script(prev) || other_script(next)) shared += shared_costs.script_break;
  // What follows: a letter of this one's script outside ASCII, an ASCII letter, or anything else.
  const bool next_same = IsLetter(next.kind) && next.script == c.script;
  const int next_class = next_same ? (next_byte >= 0x80 ? 0 : 1) : 2;
  const bool starts_word = !IsLetter(prev.kind);
  const std::uint8_t vowelless =
      !next_same && shared_costs.shaped != 0 ? VowellessIn(m, s, at, c.script, shared_costs.shaped) : 0;
  const int vowel = next_class == 1 && IsAsciiVowel(next_byte) ? 1 : 0;
  for (std::size_t l = 0; l < kLanguages; ++l) {
    float extra = starts_word ? m.first[b - 0x80][l] : 0;
    if (next_class == 1) extra += m.before[b - 0x80][l][vowel];
    if ((vowelless >> l) & 1u) extra += shared_costs.misshapen;
    (*cost)[l] += own[l] + shared + follow[l][next_class] + extra;
  }
}

double Entropy(const NextShare& s) {
  return -(s.high * std::log(s.high) + s.ascii * std::log(s.ascii) + s.other * std::log(s.other));
}

float TypicalCost(std::size_t l) {
  static const std::array<float, kLanguages> typical = [] {
    std::array<float, kLanguages> t{};
    for (std::size_t i = 0; i < kLanguages; ++i) {
      const Language& lang = kLanguageTable[i];
      const double total = LetterTotal(lang);
      // Each letter's own cost and that of what follows it, by its weight.
      double letters = 0, next = 0;
      for (std::size_t k = 0; k < lang.letter_count; ++k) {
        const LetterWeight& w = lang.letters[k];
        const double share = w.weight / total;
        letters += share * -std::log((1 - kOutlierShare) * share);
        const bool own = w.next.high + w.next.ascii + w.next.other > 0;
        next += share * Entropy(own ? w.next : lang.next);
      }
      // A letter of lower case after one: the usual case of running text.
      const double letter_case = -std::log(1 - kUpperAfterLower);
      t[i] = static_cast<float>(letters + next + letter_case);
    }
    return t;
  }();
  return typical[l];
}

float MisfitAllowance(std::size_t l) { return kLanguageTable[l].script == Script::kCyrillic ? 0.3f : 2.0f; }

float PagePriorCost(std::size_t p) { return Shared().page_prior[p]; }
float LanguagePriorCost(std::size_t l) { return Shared().language_prior[l]; }

}  // namespace language_model
}  // namespace xbase
