// GuessCodePage: which code page a sample of a table's text was written in,
// told from how its bytes above 0x7F read in each candidate page. Tables of
// the Polish DOS and Windows programs often carry no code-page mark (or a
// wrong one); the same bytes read as Polish letters in the right page and
// as box drawing, symbols, letters of the wrong case or of another script
// in the others.
//
// Each candidate page is scored as a language model: Polish for 852, 620
// (Mazovia) and 1250, the Western European languages for 437 and 850,
// Russian for 866 and 1251. A byte scores by how often its letter occurs in
// that language, and loses where it breaks its word (a symbol between two
// letters, an upper-case letter after a lower-case one, a Cyrillic letter
// beside a Latin one). Polish pages come first: they have the larger prior,
// and win ties.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace xbase {

struct CodePageGuess {
  int code_page = 852;     // the page chosen
  // How sure the choice is, 0 to 1: the share of the evidence held by the
  // pages that read the sample exactly as the chosen one does. 1 when the
  // sample holds no byte above 0x7F (every page reads it alike).
  double confidence = 1;
  std::size_t high_bytes = 0;  // bytes above 0x7F in the sample
  // Whether the text decided: false when it holds no byte above 0x7F, or
  // when no page won clearly (then code_page is the fallback, 852).
  bool decided = false;
};

// The fallback page and the least confidence that counts as a clear winner.
constexpr int kGuessFallbackCodePage = 852;
constexpr double kGuessClearConfidence = 0.9;

// The candidate pages, in order of preference.
const std::vector<int>& GuessCandidates();

// Guesses the code page of `sample`: a table's texts (its C fields and text
// memos) one after another, each ended by a byte below 0x20 so that no word
// runs from one into the next. Pure; costs one pass over the sample.
CodePageGuess GuessCodePage(std::string_view sample);

}  // namespace xbase
