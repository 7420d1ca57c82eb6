/*
 * Keeps the registered resource sets in one process-wide list of pointers and answers lookups by
 * walking it from the front, so that a later registration hides an earlier one with the same
 * identifier. Strings fall back to the platform's own set, while dialogs have no fallback. Loading
 * and formatting are built on FindString, which hands out pointers into the sets rather than
 * copies.
 */
#include "platform/afx/resources.h"

#include <algorithm>
#include <string>

#include "platform/afx/platform_strings.h"

namespace afx {
namespace {

// Front of the chain first. Registration happens at module load and unload,
// on the loader's thread, as every other use of the chain; it is unguarded.
std::vector<const ResourceSet*>& Chain() {
  // Built on first use, so a set registered during static initialisation already finds the list
  // there.
  static std::vector<const ResourceSet*> chain;
  return chain;
}

}  // namespace

void RegisterResources(const ResourceSet* set) {
  if (set == nullptr) return;
  Chain().insert(Chain().begin(), set);
}

void UnregisterResources(const ResourceSet* set) {
  auto& chain = Chain();
  // The search starts at the front, so a set registered twice loses its most recent entry first.
  auto it = std::find(chain.begin(), chain.end(), set);
  if (it != chain.end()) chain.erase(it);
}

std::vector<const ResourceSet*> RegisteredResources() { return Chain(); }

const CString* FindString(UINT id) {
  for (const ResourceSet* set : Chain()) {
    auto it = set->strings.find(id);
    if (it != set->strings.end()) return &it->second;
  }
  const auto& own = PlatformResources().strings;
  auto it = own.find(id);
  return it != own.end() ? &it->second : nullptr;
}

const DialogTemplate* FindDialog(UINT id) {
  for (const ResourceSet* set : Chain()) {
    auto it = set->dialogs.find(id);
    if (it != set->dialogs.end()) return &it->second;
  }
  return nullptr;
}

CString ShownString(UINT id) {
  if (const CString* text = FindString(id)) return *text;
  CString mark;
  mark.Format("(missing string resource %u)", id);
  return mark;
}

}  // namespace afx

BOOL AfxLoadString(UINT id, CString& out) {
  const CString* text = afx::FindString(id);
  if (text == nullptr) return FALSE;
  out = *text;
  return TRUE;
}

namespace {

// The format with "%1" and "%2" replaced; any other "%" stays as it is.
CString Substitute(const CString& format, const char* first, const char* second) {
  const std::string& f = format.str();
  std::string out;
  // One pass over the format: with "a" and "b", "%1-%2%3" gives "a-b%3".
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '%' && i + 1 < f.size() && (f[i + 1] == '1' || f[i + 1] == '2')) {
      const char* text = f[i + 1] == '1' ? first : second;
      if (text != nullptr) out += text;
      ++i;
    } else {
      out += f[i];
    }
  }
  return CString(out);
}

void FormatResource(CString& out, UINT id, const char* first, const char* second) {
  // The result is complete before it is assigned, so first or second may point into out's own
  // text.
  out = Substitute(afx::ShownString(id), first, second);
}

}  // namespace

void AfxFormatString1(CString& rString, UINT nIDS, const char* lpsz1) { FormatResource(rString, nIDS, lpsz1, nullptr); }

void AfxFormatString2(CString& rString, UINT nIDS, const char* lpsz1, const char* lpsz2) {
  FormatResource(rString, nIDS, lpsz1, lpsz2);
}
