// LikePattern: a compiled LIKE pattern with the engine's wildcards. "*"
// matches any run of characters, "?" any one character (a UTF-8 character,
// not a byte), "#" one digit 0-9, and "[...]" one character of a list:
// "[abc]", ranges "[a-z]", negated "[!abc]". Inside a list "*", "?", "#" and
// "[" stand for themselves, and "-" first or last is a literal; a "]" outside
// a list is a literal. Letters match whatever their case, and ranges follow
// the collation order (so "[a-z]" holds "ą" and "Ż"; see sql_collation.h).
// Matching needs no recursion and no allocation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dao::sql {

class LikePattern {
 public:
  // Compiles `pattern`; nullopt with *error set for a list that is empty,
  // never closed, or holds a range whose ends are the wrong way round.
  static std::optional<LikePattern> Compile(std::string_view pattern, std::string* error);

  // Whether the whole of `text` matches the pattern.
  bool Matches(std::string_view text) const;

 private:
  enum class Kind : std::uint8_t { kLetter, kAnyChar, kDigit, kList, kStar };
  struct Element {
    Kind kind;
    bool negated = false;         // kList with "!"
    std::uint32_t weight = 0;     // kLetter: the collation weight to match
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;  // kList: weight ranges
  };

  // The list whose "[" stands at `start` and whose text after it begins at
  // *pos, into *e; moves *pos past its "]". False with *error set when it
  // is empty, never closed, or holds a backward range.
  static bool CompileList(std::string_view pattern, std::size_t start, std::size_t* pos, Element* e,
                          std::string* error);
  bool MatchesOne(const Element& e, char32_t c) const;

  std::vector<Element> elements_;
};

}  // namespace dao::sql
