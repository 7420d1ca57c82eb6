#include "platform/dao/sql_collation.h"

#include <array>
#include <cmath>
#include <cstring>

#include "platform/afx/utf8.h"

namespace dao::sql {
namespace {

// The letters in collation order, each with its upper case (0 when it has
// none). The position in this table is the letter's rank.
struct Letter {
  char32_t lower;
  char32_t upper;
};
constexpr Letter kLetters[] = {
    {U'a', U'A'}, {U'ą', U'Ą'}, {U'à', U'À'}, {U'á', U'Á'}, {U'â', U'Â'}, {U'ã', U'Ã'},
    {U'ä', U'Ä'}, {U'å', U'Å'}, {U'ā', U'Ā'}, {U'ă', U'Ă'}, {U'æ', U'Æ'},
    {U'b', U'B'},
    {U'c', U'C'}, {U'ć', U'Ć'}, {U'ç', U'Ç'}, {U'ĉ', U'Ĉ'}, {U'ċ', U'Ċ'}, {U'č', U'Č'},
    {U'd', U'D'}, {U'ď', U'Ď'}, {U'đ', U'Đ'}, {U'ð', U'Ð'},
    {U'e', U'E'}, {U'ę', U'Ę'}, {U'è', U'È'}, {U'é', U'É'}, {U'ê', U'Ê'}, {U'ë', U'Ë'},
    {U'ē', U'Ē'}, {U'ĕ', U'Ĕ'}, {U'ė', U'Ė'}, {U'ě', U'Ě'},
    {U'f', U'F'},
    {U'g', U'G'}, {U'ĝ', U'Ĝ'}, {U'ğ', U'Ğ'}, {U'ġ', U'Ġ'}, {U'ģ', U'Ģ'},
    {U'h', U'H'}, {U'ĥ', U'Ĥ'}, {U'ħ', U'Ħ'},
    {U'i', U'I'}, {U'ì', U'Ì'}, {U'í', U'Í'}, {U'î', U'Î'}, {U'ï', U'Ï'}, {U'ĩ', U'Ĩ'},
    {U'ī', U'Ī'}, {U'ĭ', U'Ĭ'}, {U'į', U'Į'}, {U'ı', 0}, {U'ĳ', U'Ĳ'},
    {U'j', U'J'}, {U'ĵ', U'Ĵ'},
    {U'k', U'K'}, {U'ķ', U'Ķ'}, {U'ĸ', 0},
    {U'l', U'L'}, {U'ł', U'Ł'}, {U'ĺ', U'Ĺ'}, {U'ļ', U'Ļ'}, {U'ľ', U'Ľ'}, {U'ŀ', U'Ŀ'},
    {U'm', U'M'},
    {U'n', U'N'}, {U'ń', U'Ń'}, {U'ñ', U'Ñ'}, {U'ņ', U'Ņ'}, {U'ň', U'Ň'}, {U'ŉ', 0},
    {U'ŋ', U'Ŋ'},
    {U'o', U'O'}, {U'ó', U'Ó'}, {U'ò', U'Ò'}, {U'ô', U'Ô'}, {U'õ', U'Õ'}, {U'ö', U'Ö'},
    {U'ø', U'Ø'}, {U'ō', U'Ō'}, {U'ŏ', U'Ŏ'}, {U'ő', U'Ő'}, {U'œ', U'Œ'},
    {U'p', U'P'},
    {U'q', U'Q'},
    {U'r', U'R'}, {U'ŕ', U'Ŕ'}, {U'ŗ', U'Ŗ'}, {U'ř', U'Ř'},
    {U's', U'S'}, {U'ś', U'Ś'}, {U'ŝ', U'Ŝ'}, {U'ş', U'Ş'}, {U'š', U'Š'}, {U'ß', 0},
    {U'ſ', 0},
    {U't', U'T'}, {U'ţ', U'Ţ'}, {U'ť', U'Ť'}, {U'ŧ', U'Ŧ'}, {U'þ', U'Þ'},
    {U'u', U'U'}, {U'ù', U'Ù'}, {U'ú', U'Ú'}, {U'û', U'Û'}, {U'ü', U'Ü'}, {U'ũ', U'Ũ'},
    {U'ū', U'Ū'}, {U'ŭ', U'Ŭ'}, {U'ů', U'Ů'}, {U'ű', U'Ű'}, {U'ų', U'Ų'},
    {U'v', U'V'},
    {U'w', U'W'}, {U'ŵ', U'Ŵ'},
    {U'x', U'X'},
    {U'y', U'Y'}, {U'ý', U'Ý'}, {U'ÿ', U'Ÿ'}, {U'ŷ', U'Ŷ'},
    {U'z', U'Z'}, {U'ź', U'Ź'}, {U'ż', U'Ż'}, {U'ž', U'Ž'},
};

// Every letter of the table lies below this code point.
constexpr char32_t kTableEnd = 0x180;
// Weights: ASCII non-letters keep their code (below every letter); letters
// follow from kLetterWeight; other characters after the letters in code
// point order; malformed bytes last.
constexpr std::uint32_t kLetterWeight = 0x80;
constexpr std::uint32_t kOtherWeight = 0x1000;

// Rank + 1 of each code point below kTableEnd that is a letter, 0 otherwise.
const std::array<std::uint16_t, kTableEnd>& LetterRanks() {
  static const std::array<std::uint16_t, kTableEnd> ranks = [] {
    std::array<std::uint16_t, kTableEnd> r{};
    std::uint16_t rank = 1;
    for (const Letter& l : kLetters) {
      r[l.lower] = rank;
      if (l.upper != 0) r[l.upper] = rank;
      ++rank;
    }
    r[U'İ'] = r[U'i'];  // capital I with dot above has no lower case of its own
    return r;
  }();
  return ranks;
}

// The one-byte key of each code point below kTableEnd that has one: the
// ASCII characters that are not letters, then the letters, numbered 1, 2, ...
// in weight order (0 ends the weights of a key); 0 for the other code
// points, whose key is kWideKey and three bytes of the code point. Every
// one-byte key lies below kWideKey, so keys order as weights do.
constexpr unsigned char kWideKey = 0xF0;
const std::array<unsigned char, kTableEnd>& NarrowKeys() {
  static const std::array<unsigned char, kTableEnd> keys = [] {
    std::array<unsigned char, kTableEnd> k{};
    const std::array<std::uint16_t, kTableEnd>& ranks = LetterRanks();
    unsigned next = 1;
    for (char32_t c = 0; c < 0x80; ++c) {
      if (ranks[c] == 0) k[c] = static_cast<unsigned char>(next++);
    }
    const unsigned first_letter = next;
    for (char32_t c = 0; c < kTableEnd; ++c) {
      if (ranks[c] != 0) k[c] = static_cast<unsigned char>(first_letter + ranks[c] - 1);
    }
    return k;
  }();
  return keys;
}
static_assert(128 - 52 + sizeof(kLetters) / sizeof(kLetters[0]) < kWideKey,
              "every letter and every ASCII character has a one-byte key");

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

int Sign(int v) { return (v > 0) - (v < 0); }

template <typename T>
int CompareScalars(T a, T b) {
  return (a > b) - (a < b);
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t* pos) {
  const std::size_t i = *pos;
  const unsigned char b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    *pos = i + 1;
    return b0;
  }
  const afx::Utf8Char c = afx::DecodeUtf8(text.substr(i));
  if (c.length == 0) {
    *pos = i + 1;
    return kMalformedBase + b0;
  }
  *pos = i + c.length;
  return c.code_point;
}

std::uint32_t CollationWeight(char32_t c) {
  if (c < kTableEnd) {
    const std::uint16_t rank = LetterRanks()[c];
    if (rank != 0) return kLetterWeight + rank - 1;
    if (c < 0x80) return c;
  }
  return kOtherWeight + c;
}

int CompareTextFolded(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] == b[j] && static_cast<unsigned char>(a[i]) < 0x80) {  // the common case
      ++i;
      ++j;
      continue;
    }
    const std::uint32_t wa = CollationWeight(DecodeUtf8(a, &i));
    const std::uint32_t wb = CollationWeight(DecodeUtf8(b, &j));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  return CompareScalars(a.size() - i != 0, b.size() - j != 0);
}

int CompareText(std::string_view a, std::string_view b) {
  const int folded = CompareTextFolded(a, b);
  if (folded != 0) return folded;
  return Sign(a.compare(b));
}

namespace {

// The most a key of a text takes per byte of it (four bytes per byte of
// text, then the text), plus its 0.
constexpr std::size_t KeyRoom(std::size_t text_bytes) { return 5 * text_bytes + 1; }

// Writes the sort key of text at p (room for KeyRoom(text.size()) bytes);
// returns where it ends.
char* WriteSortKey(std::string_view text, char* p) {
  const std::array<unsigned char, kTableEnd>& narrow = NarrowKeys();
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t c;
    if (b < 0x80) {  // the common case
      *p++ = static_cast<char>(narrow[b]);
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF && i + 1 < text.size() && IsContinuation(static_cast<unsigned char>(text[i + 1]))) {
      // A two-byte character, as DecodeUtf8 reads it.
      c = static_cast<char32_t>(b & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      i += 2;
    } else {
      c = DecodeUtf8(text, &i);
    }
    if (c < kTableEnd && narrow[c] != 0) {
      *p++ = static_cast<char>(narrow[c]);
      continue;
    }
    // Other characters and malformed bytes (kMalformedBase + the byte, below
    // 2^24) in code point order, after every letter.
    *p++ = static_cast<char>(kWideKey);
    *p++ = static_cast<char>(c >> 16);
    *p++ = static_cast<char>(c >> 8);
    *p++ = static_cast<char>(c);
  }
  *p++ = '\0';
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

}  // namespace

void AppendSortKey(std::string_view text, std::string* out) {
  // The key of a usual field's text is written on the stack and appended
  // (a string's room would be cleared first); a longer one through a
  // pointer into room for the longest key, cut to its length at the end.
  char key[KeyRoom(3 * 254)];
  if (KeyRoom(text.size()) <= sizeof key) {
    out->append(key, static_cast<std::size_t>(WriteSortKey(text, key) - key));
    return;
  }
  const std::size_t start = out->size();
  out->resize(start + KeyRoom(text.size()));
  char* end = WriteSortKey(text, &(*out)[start]);
  out->resize(static_cast<std::size_t>(end - out->data()));
}

int CompareValues(const xbase::Value& a, const xbase::Value& b) {
  using xbase::ValueKind;
  if (a.kind != b.kind) {
    if (a.is_null()) return -1;
    if (b.is_null()) return 1;
    return CompareScalars(static_cast<int>(a.kind), static_cast<int>(b.kind));
  }
  switch (a.kind) {
    case ValueKind::kNull:
      return 0;
    case ValueKind::kText:
      return CompareText(a.bytes, b.bytes);
    case ValueKind::kNumber:
      // A NaN (which no stored number decodes to) sorts after every number.
      if (std::isnan(a.number) || std::isnan(b.number)) {
        return CompareScalars(std::isnan(a.number), std::isnan(b.number));
      }
      return CompareScalars(a.number, b.number);
    case ValueKind::kLogical:
      return CompareScalars(a.logical, b.logical);
    case ValueKind::kDate:
      return CompareScalars(a.date, b.date);
    case ValueKind::kBinary:
      return Sign(a.bytes.compare(b.bytes));
  }
  return 0;
}

}  // namespace dao::sql
