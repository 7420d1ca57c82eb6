#include "platform/afx/resources.h"

#include <algorithm>

namespace afx {
namespace {

// Front of the chain first. Registration happens at module load and unload,
// on the loader's thread, as every other use of the chain; it is unguarded.
std::vector<const ResourceSet*>& Chain() {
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
  auto it = std::find(chain.begin(), chain.end(), set);
  if (it != chain.end()) chain.erase(it);
}

std::vector<const ResourceSet*> RegisteredResources() { return Chain(); }

const CString* FindString(UINT id) {
  for (const ResourceSet* set : Chain()) {
    auto it = set->strings.find(id);
    if (it != set->strings.end()) return &it->second;
  }
  return nullptr;
}

const DialogTemplate* FindDialog(UINT id) {
  for (const ResourceSet* set : Chain()) {
    auto it = set->dialogs.find(id);
    if (it != set->dialogs.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace afx

BOOL AfxLoadString(UINT id, CString& out) {
  const CString* text = afx::FindString(id);
  if (text == nullptr) return FALSE;
  out = *text;
  return TRUE;
}
