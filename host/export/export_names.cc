/*
 * Works on the text of names alone, except that FolderExportName may turn to InstallPath for a
 * folder whose last part names nothing.
 */
#include "host/export/export_names.h"

#include "host/export/export_record.h"
#include "host/export/sha256.h"
#include "platform/afx/ascii.h"

namespace tras_host {
namespace {

constexpr const char* kPlaceholder = "{entity}";

}  // namespace

std::string EntityExportName(const std::string& folder) {
  std::string key = folder;
  while (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  // The colon counts as a separator too: "c:firma1" gives "firma1", and "c:" gives an empty name.
  std::size_t cut = key.find_last_of("\\/:");
  if (cut != std::string::npos) key = key.substr(cut + 1);
  return afx::AsciiLowered(key);
}

std::string FolderExportName(const std::string& folder) {
  std::string name = EntityExportName(folder);
  if (!name.empty() && name != "." && name != "..") return name;
  return EntityExportName(InstallPath(folder));
}

bool UsableFileName(const std::string& name) {
  // The leading dot rules out "." and ".." along with hidden files.
  if (name.empty() || name[0] == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

bool IsNameTemplate(const std::string& text) { return text.find(kPlaceholder) != std::string::npos; }

std::string ApplyNameTemplate(const std::string& text, const std::string& name) {
  std::string out;
  std::size_t at = 0;
  // 8 is the length of kPlaceholder. In "kowalski_{entity}" the hit is at 9 and the search goes on
  // at 17; an inserted name is never searched itself.
  for (std::size_t hit; (hit = text.find(kPlaceholder, at)) != std::string::npos; at = hit + 8) {
    out += text.substr(at, hit - at) + name;
  }
  return out + text.substr(at);
}

std::string PostgresName(const std::string& name) {
  if (name.size() <= kPostgresNameBytes) return name;
  Sha256 sha;
  sha.Update(name.data(), name.size());
  std::string suffix = "_" + sha.HexDigest().substr(0, 8);
  // The suffix takes 9 bytes, which leaves 54 of the name, or fewer when byte 54 falls inside a
  // character.
  std::size_t cut = kPostgresNameBytes - suffix.size();
  // Not inside a character: a continuation byte is 10xxxxxx.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + suffix;
}

}  // namespace tras_host
