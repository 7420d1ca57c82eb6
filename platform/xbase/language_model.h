// The languages that the code-page guess knows, and how a byte of text
// reads under each pair of candidate page and language. A byte above 0x7F
// is one character in each page; the model gives it a cost (minus the log
// of its probability) under each language: by how often its letter occurs
// in that language, its case beside its neighbours, and what follows it.
// A byte that reads as the same character in two pages costs the same in
// both under any one language, so only the bytes that tell pages apart
// weigh between them.
//
// The costs are precomputed per page, per byte value and per language, so
// that scoring a byte is a few table look-ups per page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xbase {
namespace language_model {

// The candidate pages, in the order of preference: a page that reads a text
// exactly as a later one does is chosen before it. 852 is the house default.
constexpr std::size_t kPages = 7;
constexpr std::array<int, kPages> kPageNumbers = {852, 620, 1250, 437, 850, 866, 1251};
constexpr std::size_t kDefaultPage = 0;  // 852

constexpr std::size_t kLanguages = 8;
// "Polish", "Czech or Slovak", …: the name of language l.
std::string_view LanguageName(std::size_t l);

// Per byte value under one page, as far as the context of its neighbours
// needs it.
enum class Kind : std::uint8_t { kOther, kLower, kUpper, kPunct, kSymbol, kBox, kControl };
enum class Script : std::uint8_t { kNone, kLatin, kCyrillic, kGreek };

struct CharClass {
  Kind kind = Kind::kOther;
  Script script = Script::kNone;
};

inline bool IsLetter(Kind k) { return k == Kind::kLower || k == Kind::kUpper; }

// One candidate page, prepared. Per byte above 0x7F and language: the cost
// of its character, its case and context left out (natural log units);
// the cost of what follows it (another letter of its script outside ASCII,
// an ASCII letter, anything else); what it costs more at the start of a
// word and before an ASCII vowel or consonant; and whether it is a vowel (of the languages that hold their words
// to having one).
struct PageModel {
  int code_page = 0;
  std::array<std::uint32_t, 256> code_point{};
  std::array<CharClass, 256> cls{};
  std::array<std::array<float, kLanguages>, 128> cost{};
  std::array<std::array<std::array<float, 3>, kLanguages>, 128> follow{};
  std::array<std::array<float, kLanguages>, 128> first{};
  // The cost of an ASCII consonant [0] or vowel [1] after it.
  std::array<std::array<std::array<float, 2>, kLanguages>, 128> before{};
  std::array<std::uint8_t, 128> vowel{};  // a bit per language
};

// The prepared candidate pages, in kPageNumbers order; built once.
const std::array<PageModel, kPages>& Pages();

// The cost, under each language, of the byte at `at` (above 0x7F) of text s
// read in page m, with its neighbours: its character (PageModel::cost), its
// case beside the letters around it and what follows it. Adds to cost[].
void AddByteCost(const PageModel& m, const unsigned char* s, std::size_t n, std::size_t at,
                 std::array<float, kLanguages>* cost);

// The cost that a byte of genuine text of language l has on average: what a
// text that reads as the language is held to (the guess's fit).
float TypicalCost(std::size_t l);
// How far above TypicalCost(l) text may run per byte before that tells of a
// language that only reads as l: little for Cyrillic, whose letters a page
// of another script reads as letters too; more for the Latin languages,
// whose names and capitals vary much.
float MisfitAllowance(std::size_t l);

// The prior cost (minus log of the prior) of a page and of a language.
float PagePriorCost(std::size_t p);
float LanguagePriorCost(std::size_t l);

}  // namespace language_model
}  // namespace xbase
