/*
 * Decides whether two tables can be taken as the same without comparing their rows. KnownSame
 * takes the strongest evidence both sides offer: checksums first, then the bytes of two installed
 * sets of files, or installed files against the sizes and digests an export recorded.
 * RecordedFiles supplies those records by parsing the export's JSON. A failed read, a parse error
 * or a missing entry counts as not known the same, which costs a row comparison but hides no
 * difference.
 */
#include "host/diff/known_same.h"

#include <cstring>
#include <memory>

#include "host/base/visible_text.h"
#include "host/export/sha256.h"
#include "platform/afx/file_system.h"

namespace tras_host {
namespace {

constexpr std::size_t kBlock = 1 << 20;

// A reader of tras_export's own JSON: strings with \" and \\ (VisibleText
// has made the rest printable), numbers, null.
class JsonCursor {
 public:
  // Only a reference is kept, so the text must outlive the cursor.
  explicit JsonCursor(const std::string& text) : t_(text) {}
  void Blanks() {
    while (at_ < t_.size() && (t_[at_] == ' ' || t_[at_] == '\n' || t_[at_] == '\t' || t_[at_] == '\r')) ++at_;
  }
  bool Take(char c) {
    Blanks();
    // A failed Take skips blanks but consumes nothing else, so a caller can go on to try another
    // character.
    if (at_ < t_.size() && t_[at_] == c) return ++at_, true;
    return false;
  }
  bool String(std::string* out) {
    if (!Take('"')) return false;
    out->clear();
    for (; at_ < t_.size() && t_[at_] != '"'; ++at_) {
      // The backslash is dropped and the next character taken as it is, so an escaped quote does
      // not end the string.
      if (t_[at_] == '\\' && at_ + 1 < t_.size()) ++at_;
      *out += t_[at_];
    }
    return Take('"');
  }
  // A number, null or a string, as its text.
  bool Value(std::string* out) {
    Blanks();
    if (at_ < t_.size() && t_[at_] == '"') return String(out);
    std::size_t start = at_;
    while (at_ < t_.size() && t_[at_] != ',' && t_[at_] != '}' && t_[at_] != ']' && t_[at_] != ' ') ++at_;
    *out = t_.substr(start, at_ - start);
    return at_ > start;
  }

 private:
  const std::string& t_;
  std::size_t at_ = 0;
};

bool ReadEntry(JsonCursor& c, SideFile* f) {
  if (!c.Take('{')) return false;
  do {
    std::string key, value;
    if (!c.String(&key) || !c.Take(':') || !c.Value(&value)) return false;
    if (key == "file") f->relative = value;
    if (key == "sha256") f->sha256 = value;
    // A size of null stays unset and so cannot equal the size of a file that opens.
    if (key == "size" && value != "null") f->size = std::strtoll(value.c_str(), nullptr, 10);
  } while (c.Take(','));
  return c.Take('}');
}

std::unique_ptr<afx::fs::ReadableFile> Open(const std::string& path) {
  afx::fs::Error error;
  return afx::fs::CurrentEnv()->OpenRead(path, &error);
}

std::optional<std::int64_t> SizeOf(const std::string& path) {
  std::unique_ptr<afx::fs::ReadableFile> file = Open(path);
  if (!file) return std::nullopt;
  return static_cast<std::int64_t>(file->Size());
}

// Whether two files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  std::optional<std::int64_t> size = SizeOf(a);
  if (!size || size != SizeOf(b)) return false;
  std::unique_ptr<afx::fs::ReadableFile> fa = Open(a), fb = Open(b);
  if (!fa || !fb) return false;
  std::vector<char> ba(kBlock), bb(kBlock);
  std::string why;
  for (std::uint64_t at = 0;;) {
    std::int64_t na = fa->ReadAt(at, ba.data(), kBlock, &why);
    std::int64_t nb = fb->ReadAt(at, bb.data(), kBlock, &why);
    // Files that change or fail while being read end up here as different; equal content is
    // reported only when both reach their end together.
    if (na < 0 || na != nb) return false;
    if (na == 0) return true;
    if (std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(na)) != 0) return false;
    at += static_cast<std::uint64_t>(na);
  }
}

// An installation's files against those an export recorded.
bool SameAsRecorded(const SideTable& installed, const SideTable& exported) {
  // Other export options could give other rows from the same files, so equal files prove nothing
  // unless the options agree.
  if (installed.options.empty() || installed.options != exported.options) return false;
  if (installed.files.empty()) return false;
  for (const SideFile& f : installed.files) {
    const SideFile* recorded = nullptr;
    for (const SideFile& r : exported.files) {
      if (r.relative == VisibleText(f.relative)) recorded = &r;
    }
    // The size is checked first because it spares hashing a file that has plainly changed. An
    // empty recorded digest has to be refused here, as FileSha256 returns an empty string on
    // failure and the two would match.
    if (recorded == nullptr || recorded->sha256.empty() || recorded->size != SizeOf(f.real)) return false;
    if (FileSha256(f.real) != recorded->sha256) return false;
  }
  return true;
}

bool SameFiles(const SideTable& a, const SideTable& b) {
  if (a.files.empty() || a.files.size() != b.files.size() || a.options != b.options) return false;
  // Files are paired by position, not by name, so both sides have to list them in the same order
  // to match.
  for (std::size_t i = 0; i < a.files.size(); ++i) {
    if (!SameBytes(a.files[i].real, b.files[i].real)) return false;
  }
  return true;
}

// Files recorded by an export carry no real path, and this tells them from files on disk.
bool IsInstalled(const SideTable& t) { return !t.files.empty() && !t.files[0].real.empty(); }

}  // namespace

std::vector<SideFile> RecordedFiles(const std::string& json) {
  std::vector<SideFile> files;
  JsonCursor c(json);
  if (!c.Take('[')) return files;
  if (c.Take(']')) return files;
  do {
    SideFile f;
    // One bad entry discards the whole list, so that a partly read record is not used as evidence.
    if (!ReadEntry(c, &f)) return {};
    files.push_back(std::move(f));
  } while (c.Take(','));
  return c.Take(']') ? files : std::vector<SideFile>();
}

std::string FileSha256(const std::string& path) {
  std::unique_ptr<afx::fs::ReadableFile> file = Open(path);
  if (!file) return std::string();
  Sha256 sha;
  std::vector<char> buffer(kBlock);
  std::string why;
  for (std::uint64_t at = 0;;) {
    std::int64_t n = file->ReadAt(at, buffer.data(), buffer.size(), &why);
    if (n < 0) return std::string();
    if (n == 0) break;
    sha.Update(buffer.data(), static_cast<std::size_t>(n));
    at += static_cast<std::uint64_t>(n);
  }
  return sha.HexDigest();
}

const char* KnownSame(const SideTable& a, const SideTable& b) {
  // When both sides have a checksum it settles the matter: if they differ, the files are not
  // looked at. The names returned are string literals, so the caller may keep the pointer.
  if (!a.checksum.empty() && !b.checksum.empty()) return a.checksum == b.checksum ? "checksums" : nullptr;
  const bool ia = IsInstalled(a), ib = IsInstalled(b);
  if (ia && ib) return SameFiles(a, b) ? "files" : nullptr;
  // Exactly one side has files on disk here, and it has to be passed first, since SameAsRecorded
  // opens the files of its first argument.
  if (ia != ib) return SameAsRecorded(ia ? a : b, ia ? b : a) ? "source files" : nullptr;
  return nullptr;
}

}  // namespace tras_host
