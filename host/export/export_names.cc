#include "host/export/export_names.h"

#include "platform/afx/ascii.h"

namespace tras_host {

std::string EntityExportName(const std::string& folder) {
  std::string key = folder;
  while (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  std::size_t cut = key.find_last_of("\\/:");
  if (cut != std::string::npos) key = key.substr(cut + 1);
  return afx::AsciiLowered(key);
}

bool UsableFileName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

}  // namespace tras_host
