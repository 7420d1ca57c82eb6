// The library's registration with the platform (done when it is loaded).
#pragma once

#include "platform/afx/types.h"

// Whether the library's resources are registered (true while it is loaded).
AFX_EXPORT bool TrasModuleRegistered();
