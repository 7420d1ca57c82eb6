/*
 * Searches one folder by wildcard and hands out the matches one at a time. FindFile splits the
 * name into folder and pattern, resolves and lists the folder through afx::fs, and keeps the
 * entries that WildcardMatch accepts. FindNextFile then only moves an index over that stored list,
 * and the accessors read the entry at the index through Current, so later changes on disk don't
 * show until the next FindFile.
 */
#include "platform/afx/file_find.h"

#include <algorithm>

#include "platform/afx/ascii.h"
#include "platform/afx/file_system.h"

namespace afx {
namespace {

// Length of the character starting at s[i]: a UTF-8 lead byte with the
// continuation bytes that follow it (at most three), else one byte.
std::size_t CharLength(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  // A stray continuation byte (0x80 to 0xBF) counts as a character of its own, so every call
  // advances by at least one byte.
  std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t n = 1;
  while (n < want && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// "*" and "?" matching with one point to return to: the last "*" seen,
// which then takes one more character of the name. Linear in the common
// cases and never worse than the product of the two lengths.
bool MatchPlain(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing. With "*.tras" and "a.b.tras", the tries at "a", ".b"
      // and "b" fail and the star grows to "a.b", after which ".tras" matches.
      star = p++;
      star_n = n;
      continue;
    }
    if (p < pattern.size()) {
      std::size_t nlen = CharLength(name, n);
      if (pattern[p] == '?') {
        ++p;
        n += nlen;
        continue;
      }
      std::size_t plen = CharLength(pattern, p);
      // Only single bytes are folded; a longer UTF-8 sequence has to be identical byte for byte.
      bool same = plen == nlen && (plen == 1 ? AsciiLower(pattern[p]) == AsciiLower(name[n])
                                             : pattern.substr(p, plen) == name.substr(n, nlen));
      if (same) {
        p += plen;
        n += nlen;
        continue;
      }
    }
    if (star == std::string_view::npos) return false;
    p = star + 1;
    // Growing by a whole character keeps the retry from starting inside a UTF-8 sequence, where
    // "?" would match a fragment.
    star_n += CharLength(name, star_n);
    n = star_n;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so anything but stars left in the pattern means no match.
  return p == pattern.size();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (MatchPlain(pattern, name)) return true;
  constexpr std::string_view kAnyExtension = ".*";
  if (pattern.size() >= kAnyExtension.size() &&
      pattern.substr(pattern.size() - kAnyExtension.size()) == kAnyExtension) {
    // "kv.*" fails on "KV" in the first pass for want of a dot; cut to "kv" it matches.
    return MatchPlain(pattern.substr(0, pattern.size() - kAnyExtension.size()), name);
  }
  return false;
}

}  // namespace afx

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() = default;
CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
  root_.Empty();
  matches_.clear();
  current_ = -1;
}

BOOL CFileFind::FindFile(const char* pstrName, DWORD /*dwUnused*/) {
  // Closing first means that a search that fails leaves no matches of the earlier one behind.
  Close();
  std::string_view name = pstrName != nullptr ? std::string_view(pstrName) : std::string_view("*.*");

  // The folder part ends at the last separator, or after a drive prefix
  // ("C:*.dbf").
  std::size_t cut = 0;
  for (std::size_t i = name.size(); i > 0; --i) {
    if (afx::IsSeparator(name[i - 1])) {
      // The separator stays with the folder: "X\dbfs\kv.tras" gives cut 7, folder "X\dbfs\" and
      // pattern "kv.tras".
      cut = i;
      break;
    }
  }
  if (cut == 0 && name.size() >= 2 && name[1] == ':') cut = 2;
  std::string_view folder = name.substr(0, cut);
  std::string_view pattern = name.substr(cut);
  if (pattern.empty()) return FALSE;

  std::string real_folder = ".";
  if (!folder.empty()) {
    std::optional<afx::fs::Resolved> resolved = afx::fs::Resolve(folder);
    if (!resolved || !resolved->is_directory) return FALSE;
    real_folder = resolved->path;
  }
  std::vector<afx::fs::DirEntry> entries;
  if (!afx::fs::CurrentEnv()->ListDirectory(real_folder, &entries, nullptr)) return FALSE;

  std::vector<Match> matches;
  for (afx::fs::DirEntry& e : entries) {
    if (afx::WildcardMatch(pattern, e.name)) matches.push_back({std::move(e.name), e.is_directory});
  }
  if (matches.empty()) return FALSE;
  std::sort(matches.begin(), matches.end(),
            [](const Match& a, const Match& b) { return a.name < b.name; });
  // Members are set only after every failing exit is passed.
  root_ = CString(folder);
  matches_ = std::move(matches);
  current_ = -1;
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  const int count = static_cast<int>(matches_.size());
  if (current_ + 1 >= count) return FALSE;
  ++current_;
  // Three matches give TRUE, TRUE, FALSE, and a single match gives FALSE at once, so a caller must
  // still use the current match after the first FALSE.
  return current_ + 1 < count ? TRUE : FALSE;
}

const CFileFind::Match* CFileFind::Current() const {
  if (current_ < 0 || current_ >= static_cast<int>(matches_.size())) return nullptr;
  return &matches_[static_cast<std::size_t>(current_)];
}

CString CFileFind::GetFileName() const {
  const Match* m = Current();
  return m ? CString(m->name) : CString();
}

CString CFileFind::GetFilePath() const {
  const Match* m = Current();
  // Plain joining works because root_ is empty or ends in a separator or the drive's colon.
  return m ? root_ + CString(m->name) : CString();
}

CString CFileFind::GetFileTitle() const {
  const Match* m = Current();
  if (m == nullptr) return CString();
  // Cutting at the last dot would turn "." into an empty title and ".." into ".".
  if (m->name == "." || m->name == "..") return CString(m->name);
  std::size_t dot = m->name.rfind('.');
  return CString(dot == std::string::npos ? m->name : m->name.substr(0, dot));
}

CString CFileFind::GetRoot() const { return root_; }

BOOL CFileFind::IsDirectory() const {
  const Match* m = Current();
  return m && m->is_directory ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const {
  const Match* m = Current();
  return m && m->is_directory && (m->name == "." || m->name == "..") ? TRUE : FALSE;
}
