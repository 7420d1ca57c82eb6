#include "platform/xbase/code_page_guess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "platform/xbase/byte_words.h"
#include "platform/xbase/code_page.h"

namespace xbase {

namespace lm = language_model;

namespace {

// Scores are costs: minus the log of a probability, in natural log units.
// The model counts the bytes of a text as if each told its page apart from
// the others; they do not quite (the words of a table repeat their letters),
// so what the costs say is tempered before it becomes a confidence.
constexpr double kTemper = 0.75;
// The prior chance of a table whose lines are in two different pages: high
// on purpose, since a mixed reading costs the guess its confidence, the
// safe side.
constexpr double kMixedPrior = 0.2;
// The prior chance of a table in a language that none of the pages reads,
// and how much each unit of cost above what its language allows
// (language_model::MisfitAllowance) weighs towards it.
constexpr double kUnknownPrior = 0.05;
constexpr double kMisfitWeight = 1.0;
// A line tells its page when every page that reads it otherwise costs at
// least this much more than the best.
constexpr double kTellingMargin = 5;
// Lines remembered to pass over repeats of them: enough for the sample
// and for the distinct values of most tables; beyond it lines count again.
constexpr std::size_t kLinesRemembered = 1u << 16;
// Shares of a mixed text smaller than this are not told.
constexpr double kLeastShare = 0.01;

double Logistic(double log_odds) { return 1 / (1 + std::exp(-log_odds)); }

// The shape byte of each byte value (TextEvidence::shapes_): an ASCII
// vowel "a" or "A", a consonant "b" or "B", anything else of ASCII a blank;
// a byte above 0x7F itself.
struct ShapeBytes {
  unsigned char of[256];
  constexpr ShapeBytes() : of() {
    for (int c = 0; c < 256; ++c) {
      const int lower = c | 0x20;
      const bool letter = c < 0x80 && lower >= 'a' && lower <= 'z';
      const bool vowel = letter && (lower == 'a' || lower == 'e' || lower == 'i' || lower == 'o' || lower == 'u' ||
                                    lower == 'y');
      of[c] = static_cast<unsigned char>(c >= 0x80 ? c : !letter ? ' ' : vowel ? (c == lower ? 'a' : 'A')
                                                                                 : (c == lower ? 'b' : 'B'));
    }
  }
};
constexpr ShapeBytes kShapeBytes;

// The place of a candidate page in kPageNumbers; kPages for another page.
std::size_t IndexOf(int code_page) {
  return static_cast<std::size_t>(std::find(lm::kPageNumbers.begin(), lm::kPageNumbers.end(), code_page) -
                                  lm::kPageNumbers.begin());
}

// Per page the code points of its bytes above 0x7F, in order, with each
// byte, to encode decoded text back into the page.
struct Reverse {
  std::vector<std::pair<std::uint32_t, unsigned char>> entries;
  explicit Reverse(const CodePage& page) {
    for (int b = 0x80; b < 0x100; ++b) {
      const Utf8Entry& e = page.Entry(static_cast<std::uint8_t>(b));
      const unsigned char* u = reinterpret_cast<const unsigned char*>(e.bytes);
      std::uint32_t cp = e.length == 2 ? ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu)
                                       : ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
      entries.emplace_back(cp, static_cast<unsigned char>(b));
    }
    std::sort(entries.begin(), entries.end());
  }
  // The byte of code point cp, or '?' when the page has none.
  unsigned char ByteOf(std::uint32_t cp) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair(cp, static_cast<unsigned char>(0)));
    return it != entries.end() && it->first == cp ? it->second : static_cast<unsigned char>('?');
  }
};

const Reverse& ReverseOf(const CodePage& page) {
  static std::mutex mutex;
  static std::map<int, Reverse> reverses;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = reverses.find(page.number());
  if (it == reverses.end()) it = reverses.emplace(page.number(), Reverse(page)).first;
  return it->second;
}

// The code point of the UTF-8 sequence at s[*i] (valid: decoded text), and
// *i past it.
std::uint32_t NextCodePoint(std::string_view s, std::size_t* i) {
  const unsigned char c = static_cast<unsigned char>(s[*i]);
  std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  if (*i + length > s.size()) length = s.size() - *i;
  std::uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1Fu) : length == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[*i + k]) & 0x3Fu);
  *i += length;
  return cp;
}

}  // namespace

struct TextEvidence::Posterior {
  std::array<double, kPages> page{};  // each page's chance, of all readings
  double mixed = 0;                   // the chance that the text is mixed
  std::size_t main = 0;               // the page of most of it, if so
  double best_pair_weight = 0;
};

const std::vector<int>& GuessCandidates() {
  static const std::vector<int> pages(lm::kPageNumbers.begin(), lm::kPageNumbers.end());
  return pages;
}

TextEvidence::TextEvidence() { lm::Pages(); }

void TextEvidence::Add(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    AddLine(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void TextEvidence::AddDecoded(std::string_view utf8, int code_page) {
  const CodePage* page = FindCodePage(code_page);
  if (page == nullptr) return;
  const Reverse& reverse = ReverseOf(*page);
  std::string stored;
  stored.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = NextCodePoint(utf8, &i);
    stored += static_cast<char>(cp < 0x80 ? static_cast<unsigned char>(cp) : reverse.ByteOf(cp));
  }
  Add(stored);
}

void TextEvidence::AddLine(std::string_view line) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  // Most lines of most tables hold no byte above 0x7F: eight at a time.
  std::size_t i = 0;
  for (; i + 8 <= n && (byte_words::Load8(s + i) & byte_words::kHighBits) == 0; i += 8) {
  }
  while (i < n && s[i] < 0x80) ++i;
  if (i == n) return;
  // The line's bytes above 0x7F and its shape; then the line and its shape
  // hashed eight bytes at a time (the shape twice, against a collision).
  shape_.resize(n + 8);
  std::size_t count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char c = s[k];
    shape_[k] = static_cast<char>(kShapeBytes.of[c]);
    if (c >= 0x80) {
      ++count;
      seen_.set(c - 0x80u);
    }
  }
  std::memset(&shape_[n], 0, 8);
  std::uint64_t hash = n, shape = n, check = ~static_cast<std::uint64_t>(n);
  auto mix = [](std::uint64_t h, std::uint64_t word, std::uint64_t k) {
    h = (h ^ word) * k;
    return h ^ (h >> 31);
  };
  for (std::size_t k = 0; k < n; k += 8) {
    const std::uint64_t word = n - k >= 8 ? byte_words::Load8(s + k) : byte_words::LoadShort(s + k, n - k);
    const std::uint64_t shaped = byte_words::Load8(shape_.data() + k);
    hash = mix(hash, word, 0x9E3779B97F4A7C15ull);
    shape = mix(shape, shaped, 0xC2B2AE3D27D4EB4Full);
    check = mix(check, shaped, 0x165667B19E3779F9ull);
  }
  high_bytes_ += count;
  if (lines_seen_.count(hash) != 0) return;  // a repeat tells nothing new
  if (lines_seen_.size() < kLinesRemembered) lines_seen_.insert(hash);
  scored_bytes_ += count;
  scored_lines_ += 1;
  auto it = shapes_.find(shape);
  if (it != shapes_.end() && it->second.check == check) {
    Account(it->second, count);
    return;
  }
  LineScore scored = ScoreLine(s, n, count);
  scored.check = check;
  Account(scored, count);
  if (it == shapes_.end() && shapes_.size() < kLinesRemembered) shapes_.emplace(shape, scored);
}

TextEvidence::LineScore TextEvidence::ScoreLine(const unsigned char* s, std::size_t n, std::size_t count) {
  const auto& pages = lm::Pages();
  std::array<std::array<float, kLanguages>, kPages> cost{};
  for (std::size_t i = 0; i < n; ++i) {
    if (s[i] < 0x80) continue;
    for (std::size_t p = 0; p < kPages; ++p) lm::AddByteCost(pages[p], s, n, i, &cost[p]);
  }
  // Each page with the language the line reads best in.
  LineScore line;
  for (std::size_t p = 0; p < kPages; ++p) {
    std::size_t best = 0;
    double best_score = std::numeric_limits<double>::infinity();
    for (std::size_t l = 0; l < kLanguages; ++l) {
      const double c = cost[p][l] + lm::LanguagePriorCost(l);
      if (c < best_score) best_score = c, best = l;
    }
    line.score[p] = best_score;
    line.misfit[p] = cost[p][best] - static_cast<double>(count) * (lm::TypicalCost(best) + lm::MisfitAllowance(best));
    line.language[p] = static_cast<std::uint8_t>(best);
  }
  // The pages that read the line as the best one does, and how much more
  // the others cost.
  std::size_t best = 0;
  for (std::size_t p = 1; p < kPages; ++p) {
    if (line.score[p] < line.score[best]) best = p;
  }
  line.margin = std::numeric_limits<double>::infinity();
  for (std::size_t p = 0; p < kPages; ++p) {
    bool same = true;
    for (std::size_t i = 0; i < n && same; ++i) {
      same = s[i] < 0x80 || pages[p].code_point[s[i]] == pages[best].code_point[s[i]];
    }
    if (same) {
      line.alike |= 1u << p;
    } else {
      line.margin = std::min(line.margin, line.score[p] - line.score[best]);
    }
  }
  return line;
}

void TextEvidence::Account(const LineScore& line, std::size_t count) {
  const double bytes = static_cast<double>(count);
  double least_misfit = std::numeric_limits<double>::infinity();
  for (std::size_t p = 0; p < kPages; ++p) {
    cost_[p] += kTemper * line.score[p];
    misfit_[p] += line.misfit[p];
    language_bytes_[p][line.language[p]] += bytes;
    least_misfit = std::min(least_misfit, line.misfit[p]);
  }
  mixed_misfit_ += least_misfit;
  for (std::size_t p = 0; p < kPages; ++p) {
    for (std::size_t q = 0; q < kPages; ++q) {
      const bool minor = line.score[q] < line.score[p];
      pair_cost_[p][q] += kTemper * (minor ? line.score[q] : line.score[p]);
      pair_minor_[p][q] += minor ? 1 : 0;
      // The split may fall after any line but the last.
      if (scored_lines_ > 1) block_least_[p][q] = std::min(block_least_[p][q], block_sum_[p][q]);
      if (scored_lines_ == 2) block_least_[p][q] = block_sum_[p][q];
      block_sum_[p][q] += kTemper * (line.score[p] - line.score[q]);
    }
  }
  if (line.margin >= kTellingMargin) telling_[line.alike] += bytes;
}

bool TextEvidence::SameText(std::size_t a, std::size_t b) const {
  const auto& pages = lm::Pages();
  for (std::size_t v = 0; v < 128; ++v) {
    if (seen_.test(v) && pages[a].code_point[0x80 + v] != pages[b].code_point[0x80 + v]) return false;
  }
  return true;
}

std::size_t TextEvidence::Representative(std::size_t p) const {
  for (std::size_t q = 0; q < p; ++q) {
    if (SameText(q, p)) return q;
  }
  return p;
}

double TextEvidence::PairCost(std::size_t p, std::size_t q) const {
  // A reading in which one page takes every line is no mix: that page's own.
  const double n = scored_lines_, k = pair_minor_[p][q];
  if (k == 0 || k == n) return std::numeric_limits<double>::infinity();
  // Which lines q takes is told once per reading: how many of them, and
  // which (the share itself unknown, every count alike).
  const double which = std::log(n + 1) + std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1);
  return pair_cost_[p][q] + which + lm::PagePriorCost(p) + lm::PagePriorCost(q);
}

double TextEvidence::BlockCost(std::size_t p, std::size_t q) const {
  const double n = scored_lines_;
  if (n < 2) return std::numeric_limits<double>::infinity();
  // p's block, then q's: q's cost of every line, with what p's cost more on
  // the lines before the split; the split is told among n - 1 places.
  return cost_[q] + block_least_[p][q] + std::log(n - 1) + lm::PagePriorCost(p) + lm::PagePriorCost(q);
}

TextEvidence::Posterior TextEvidence::Weigh() const {
  std::array<double, kPages> total{};
  double least = std::numeric_limits<double>::infinity();
  for (std::size_t p = 0; p < kPages; ++p) {
    total[p] = cost_[p] + lm::PagePriorCost(p);
    least = std::min(least, total[p]);
  }
  // The mixed readings share their prior, half to lines interleaved and
  // half to two blocks; each pair's is the product of its pages' priors,
  // which sums to about 1 over the pairs.
  std::array<std::array<double, kPages>, kPages> pair{};
  for (std::size_t p = 0; p < kPages; ++p) {
    for (std::size_t q = 0; q < kPages; ++q) {
      if (q == p) {
        pair[p][q] = std::numeric_limits<double>::infinity();
        continue;
      }
      const double a = PairCost(p, q), b = BlockCost(p, q), m = std::min(a, b);
      pair[p][q] = std::isinf(m) ? m : m - std::log(std::exp(m - a) + std::exp(m - b)) - std::log(kMixedPrior / 2);
      least = std::min(least, pair[p][q]);
    }
  }
  Posterior post;
  double sum = 0;
  for (std::size_t p = 0; p < kPages; ++p) {
    sum += post.page[p] = std::exp(-(total[p] - least));
    for (std::size_t q = 0; q < kPages; ++q) {
      if (q == p) continue;
      const double w = std::isinf(pair[p][q]) ? 0 : std::exp(-(pair[p][q] - least));
      post.mixed += w;
      if (w > post.best_pair_weight) post.best_pair_weight = w, post.main = p;
    }
  }
  sum += post.mixed;
  for (double& w : post.page) w /= sum;
  post.mixed /= sum;
  return post;
}

double TextEvidence::UnknownChance(std::size_t p) const {
  const double misfit = p < kPages ? misfit_[p] : mixed_misfit_;
  return Logistic(std::log(kUnknownPrior / (1 - kUnknownPrior)) + kMisfitWeight * misfit);
}

std::string TextEvidence::LanguageOf(std::size_t p) const {
  const auto& bytes = language_bytes_[p];
  const std::size_t l = static_cast<std::size_t>(std::max_element(bytes.begin(), bytes.end()) - bytes.begin());
  return std::string(lm::LanguageName(l));
}

std::vector<PageShare> TextEvidence::Shares() const {
  std::array<double, kPages> by_page{};
  double total = 0;
  for (unsigned mask = 1; mask < telling_.size(); ++mask) {
    by_page[static_cast<std::size_t>(__builtin_ctz(mask))] += telling_[mask];
    total += telling_[mask];
  }
  std::vector<PageShare> shares;
  if (total == 0) return shares;
  for (std::size_t p = 0; p < kPages; ++p) {
    if (by_page[p] / total >= kLeastShare) shares.push_back({lm::kPageNumbers[p], by_page[p] / total});
  }
  std::stable_sort(shares.begin(), shares.end(), [](const PageShare& a, const PageShare& b) { return a.share > b.share; });
  return shares;
}

double TextEvidence::ShareOf(std::size_t p) const {
  double total = 0, own = 0;
  for (unsigned mask = 1; mask < telling_.size(); ++mask) {
    total += telling_[mask];
    if ((mask >> p) & 1u) own += telling_[mask];
  }
  return total == 0 ? 1 : own / total;
}

CodePageGuess TextEvidence::Judge() const {
  CodePageGuess guess;
  guess.high_bytes = high_bytes_;
  if (high_bytes_ == 0) return guess;
  const Posterior post = Weigh();
  const auto group = [&](std::size_t p) {
    double w = 0;
    for (std::size_t q = 0; q < kPages; ++q) w += SameText(q, p) ? post.page[q] : 0;
    return w;
  };
  std::size_t best = 0;
  for (std::size_t p = 1; p < kPages; ++p) {
    if (post.page[p] > post.page[best]) best = p;
  }
  std::size_t chosen = Representative(best);
  const bool mixed = post.mixed > group(best);
  if (mixed) {
    guess.shares = Shares();
    chosen = guess.shares.empty() ? Representative(post.main) : IndexOf(guess.shares.front().code_page);
  }
  const double unknown = UnknownChance(mixed ? kPages : chosen);
  guess.verdict = mixed ? GuessVerdict::kMixed : GuessVerdict::kDecided;
  if (unknown >= 0.5) {
    guess.verdict = GuessVerdict::kUnknownLanguage;
    guess.shares.clear();
    chosen = lm::kDefaultPage;
  } else if (!mixed && group(chosen) * (1 - unknown) < kGuessClearConfidence) {
    guess.verdict = GuessVerdict::kUnclear;
    chosen = lm::kDefaultPage;
  }
  guess.code_page = lm::kPageNumbers[chosen];
  guess.confidence = group(chosen) * (1 - unknown);
  guess.decided = guess.verdict == GuessVerdict::kDecided;
  if (guess.verdict != GuessVerdict::kUnknownLanguage) guess.language = LanguageOf(chosen);
  for (std::size_t q = 0; q < kPages; ++q) {
    if (q != chosen && SameText(q, chosen)) guess.alike.push_back(lm::kPageNumbers[q]);
  }
  return guess;
}

TextReading TextEvidence::ReadingAs(int code_page) const {
  TextReading reading;
  const std::size_t p = IndexOf(code_page);
  if (high_bytes_ == 0 || p == kPages) return reading;
  reading.judged = true;
  const Posterior post = Weigh();
  double group = 0;
  for (std::size_t q = 0; q < kPages; ++q) group += SameText(q, p) ? post.page[q] : 0;
  reading.confidence = group * (1 - UnknownChance(p));
  reading.share = ShareOf(p);
  // Poorly: another reading explains the text far better, or a part of it
  // that matters reads right only in another page.
  reading.reads_well = reading.confidence >= 0.01 && reading.share >= 0.95;
  if (reading.reads_well) {
    reading.language = LanguageOf(p);
    return reading;
  }
  const CodePageGuess guess = Judge();
  if (guess.verdict == GuessVerdict::kDecided && !SameText(p, IndexOf(guess.code_page))) {
    reading.better_code_page = guess.code_page;
    reading.better_language = guess.language;
  } else if (guess.verdict == GuessVerdict::kMixed) {
    for (const PageShare& s : guess.shares) {
      const std::size_t q = IndexOf(s.code_page);
      if (SameText(p, q)) continue;
      reading.better_code_page = s.code_page;
      reading.better_language = LanguageOf(q);
      break;
    }
  }
  return reading;
}

CodePageGuess GuessCodePage(std::string_view sample) {
  TextEvidence evidence;
  evidence.Add(sample);
  return evidence.Judge();
}

}  // namespace xbase
