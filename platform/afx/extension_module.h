// Registration of an extension module (a library loaded into the host) with
// the platform, so that resource lookups in the process find the module's
// strings and dialogs. A module is identified by its resource set. At load
// the module calls AfxInitExtensionModule on its state and creates one
// CDynLinkLibrary with new, which puts its resources into the process chain
// (resources.h); at unload AfxTermExtensionModule deletes that object again,
// which takes the resources out.
#pragma once

#include "platform/afx/object.h"
#include "platform/afx/resources.h"
#include "platform/afx/types.h"

// A module handle: the module's resource set.
using HINSTANCE = const afx::ResourceSet*;
using HMODULE = HINSTANCE;

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HINSTANCE hModule = nullptr;    // the module
  HINSTANCE hResource = nullptr;  // where its resources are looked up (the module itself)
};

// Records hModule in state and marks it initialised. FALSE for a null
// module, and for a state that is already initialised with another module
// (its record is left as it was); TRUE again for the same module.
AFX_EXPORT BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE hModule);

// Deletes every CDynLinkLibrary created for state's module (with bAll,
// every CDynLinkLibrary of every module) and marks state uninitialised.
// Those objects must have been allocated with new. No effect on a state
// that is not initialised.
AFX_EXPORT void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// One registration of a module's resources in the process chain, from its
// construction to its destruction. Created with new at module load and
// deleted by AfxTermExtensionModule (or directly). An object made from a
// state that is not initialised registers nothing.
class AFX_EXPORT CDynLinkLibrary : public CObject {
  DECLARE_DYNAMIC(CDynLinkLibrary)
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  ~CDynLinkLibrary() override;
  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

  HINSTANCE m_hModule;
  HINSTANCE m_hResource;
  BOOL m_bSystem;  // a module of the platform itself; kept, not otherwise used
};
