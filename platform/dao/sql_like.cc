/*
 * Turns a LIKE pattern into a list of elements and walks a text against it. Compile reads the
 * pattern one character at a time and hands each "[" to CompileList, which moves the shared
 * position past the closing "]". Matches then steps through elements and text together, asking
 * MatchesOne about single characters and handling stars itself. Letters and lists hold collation
 * weights, so compiling and matching must both go through CollationWeight.
 */
#include "platform/dao/sql_like.h"

#include "platform/dao/sql_collation.h"

namespace dao::sql {

std::optional<LikePattern> LikePattern::Compile(std::string_view pattern, std::string* error) {
  LikePattern compiled;
  std::vector<Element>& out = compiled.elements_;
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const std::size_t start = pos;
    const char32_t c = DecodeUtf8(pattern, &pos);
    Element e;
    switch (c) {
      case U'*':
        // The continue goes on with the while loop and so skips the push_back below; pos is
        // already past the star.
        if (!out.empty() && out.back().kind == Kind::kStar) continue;  // "**" is "*"
        e.kind = Kind::kStar;
        break;
      case U'?':
        e.kind = Kind::kAnyChar;
        break;
      case U'#':
        e.kind = Kind::kDigit;
        break;
      case U'[':
        if (!CompileList(pattern, start, &pos, &e, error)) return std::nullopt;
        break;
      default:
        e.kind = Kind::kLetter;
        e.weight = CollationWeight(c);
        break;
    }
    out.push_back(std::move(e));
  }
  return compiled;
}

bool LikePattern::CompileList(std::string_view pattern, std::size_t start, std::size_t* pos,
                              Element* e, std::string* error) {
  e->kind = Kind::kList;
  const std::size_t close = pattern.find(']', *pos);
  if (close == std::string_view::npos) {
    *error = "the list opened at character " + std::to_string(start + 1) + " has no ']'";
    return false;
  }
  std::string_view list = pattern.substr(*pos, close - *pos);
  *pos = close + 1;
  if (!list.empty() && list.front() == '!') {
    e->negated = true;
    list.remove_prefix(1);
  }
  // Tested after the "!" is gone, so "[!]" is refused as well as "[]".
  if (list.empty()) {
    *error = "the list at character " + std::to_string(start + 1) + " is empty";
    return false;
  }
  std::vector<char32_t> chars;
  for (std::size_t k = 0; k < list.size();) chars.push_back(DecodeUtf8(list, &k));
  for (std::size_t k = 0; k < chars.size(); ++k) {
    const std::uint32_t lo = CollationWeight(chars[k]);
    // A "-" makes a range only with a character on both sides. "[a-c-e]" gives the range a to c;
    // at the second "-" k + 2 is 5, not below the size of 5, so "-" and "e" stand for themselves.
    if (k + 2 < chars.size() && chars[k + 1] == U'-') {
      const std::uint32_t hi = CollationWeight(chars[k + 2]);
      if (hi < lo) {
        *error = "the range in the list at character " + std::to_string(start + 1) + " runs backwards";
        return false;
      }
      e->ranges.emplace_back(lo, hi);
      k += 2;
    } else {
      e->ranges.emplace_back(lo, lo);
    }
  }
  return true;
}

bool LikePattern::MatchesOne(const Element& e, char32_t c) const {
  switch (e.kind) {
    case Kind::kLetter:
      return CollationWeight(c) == e.weight;
    case Kind::kAnyChar:
      return true;
    case Kind::kDigit:
      return c >= U'0' && c <= U'9';
    case Kind::kList: {
      const std::uint32_t w = CollationWeight(c);
      bool in = false;
      for (const auto& [lo, hi] : e.ranges) {
        if (w >= lo && w <= hi) {
          in = true;
          break;
        }
      }
      return in != e.negated;
    }
    case Kind::kStar:
      break;
  }
  return false;
}

// Greedy matching that, on a mismatch, lets the last "*" seen swallow one
// more character and retries from just after it. Since every other element
// matches exactly one character, the last star is the only one worth
// revisiting, which bounds the work by pattern length times text length.
bool LikePattern::Matches(std::string_view text) const {
  const std::size_t n = elements_.size();
  std::size_t p = 0, t = 0;
  std::size_t star_p = n, star_t = 0;  // star_p == n: no star seen yet
  while (t < text.size()) {
    if (p < n && elements_[p].kind == Kind::kStar) {
      star_p = p++;
      star_t = t;
      continue;
    }
    std::size_t next = t;
    const char32_t c = DecodeUtf8(text, &next);
    if (p < n && MatchesOne(elements_[p], c)) {
      ++p;
      t = next;
      continue;
    }
    if (star_p == n) return false;
    // For "*ab" on "aab" the star first holds nothing, "a" matches, and "b" fails on the second
    // "a"; star_t moves to 1 and the retry from there matches.
    p = star_p + 1;
    DecodeUtf8(text, &star_t);  // the star takes one more character
    t = star_t;
  }
  while (p < n && elements_[p].kind == Kind::kStar) ++p;
  // The text has run out, so an element left over that is no star still wants a character and the
  // match fails.
  return p == n;
}

}  // namespace dao::sql
