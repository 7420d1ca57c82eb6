// The engine settings that a host may change: the code page of tables whose
// header carries no code-page mark, and whether deleted rows are delivered.
// The engine reads no file or environment variable for them. They apply to
// tables opened after the change.
#pragma once

#include <vector>

#include "platform/afx/types.h"

namespace xbase {
struct OpenOptions;
}

namespace dao {

struct AFX_EXPORT EngineSettings {
  int default_code_page = 852;
  bool deliver_deleted = false;
};

// The process-wide settings (one engine per process, as the platform has).
AFX_EXPORT EngineSettings& Engine();

// The code pages that the engine translates text from, ascending, and
// whether it knows one: what default_code_page may be set to.
AFX_EXPORT std::vector<int> KnownCodePages();
AFX_EXPORT bool IsKnownCodePage(int code_page);

// The reader options that follow from the current settings.
xbase::OpenOptions ReaderOptions();

}  // namespace dao
