// The library's resources: its Polish strings and the data-set selection
// dialog, registered with the platform when the library is loaded.
#pragma once

#include "platform/afx/resources.h"

// The set lives for the whole process.
const afx::ResourceSet& TrasResources();
