/*
 * Keeps a process-wide list of live CDynLinkLibrary objects, which ties a module's teardown to its
 * resources. The constructor enters the object in the list and registers its resources, the
 * destructor undoes both, and AfxTermExtensionModule finds the objects to delete through the list.
 * AfxInitExtensionModule has to run first, because the constructor copies its handles from the
 * state.
 */
#include "platform/afx/extension_module.h"

#include <algorithm>
#include <vector>

namespace {

// Every CDynLinkLibrary alive, oldest first.
std::vector<CDynLinkLibrary*>& Libraries() {
  static std::vector<CDynLinkLibrary*> libraries;
  return libraries;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE hModule) {
  if (hModule == nullptr) return FALSE;
  if (state.bInitialized) return state.hModule == hModule ? TRUE : FALSE;
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
  if (!state.bInitialized) return;
  // Newest first, as they were registered; each destructor edits the list,
  // so take the victims out before deleting them.
  std::vector<CDynLinkLibrary*> doomed;
  for (auto it = Libraries().rbegin(); it != Libraries().rend(); ++it) {
    // AfxInitExtensionModule refuses a null module, so an object built from an uninitialised
    // state, whose m_hModule is null, goes only with bAll.
    if (bAll || (*it)->m_hModule == state.hModule) doomed.push_back(*it);
  }
  for (CDynLinkLibrary* library : doomed) delete library;
  state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.bInitialized ? state.hModule : nullptr),
      m_hResource(state.bInitialized ? state.hResource : nullptr),
      m_bSystem(bSystem) {
  Libraries().push_back(this);
  afx::RegisterResources(m_hResource);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  afx::UnregisterResources(m_hResource);
  auto& libraries = Libraries();
  libraries.erase(std::remove(libraries.begin(), libraries.end(), this), libraries.end());
}
