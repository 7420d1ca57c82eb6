// Loading and unloading of the library. When the host loads it, the library
// registers itself with the platform as an extension module, so that the
// host's resource lookups find its dialog and strings; the document-type map
// and the current-parameters pointer are static state, set up empty and null
// before this runs. At unloading the registration is undone and the map is
// destroyed with the rest of the static state.
#include "module/tras_module.h"

#include <cstdio>
#include <cstdlib>

#include "platform/afx/extension_module.h"
#include "res/tras_resources.h"

namespace {

AFX_EXTENSION_MODULE g_trasModule;

// Registers at load and unregisters at unload. The platform's registries are
// function-local statics first used in the constructor, so they outlive this
// object and are still there when it unregisters.
struct ModuleRegistration {
  ModuleRegistration() {
    if (!AfxInitExtensionModule(g_trasModule, &TrasResources())) {
      // The platform refused the module: without its resources the library
      // cannot work, so the load fails.
      std::fputs("trasdll: the library could not register its resources\n", stderr);
      std::abort();
    }
    new CDynLinkLibrary(g_trasModule);
  }
  ~ModuleRegistration() { AfxTermExtensionModule(g_trasModule); }
};

ModuleRegistration g_registration;

}  // namespace

bool TrasModuleRegistered() { return g_trasModule.bInitialized != FALSE; }
