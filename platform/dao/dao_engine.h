// The engine settings that a host may change: the code page of tables whose
// header carries no code-page mark, and whether deleted rows are delivered.
// The engine reads no file or environment variable for them. They apply to
// tables opened after the change.
#pragma once

#include "platform/afx/types.h"
#include "platform/xbase/table.h"

namespace dao {

struct AFX_EXPORT EngineSettings {
  int default_code_page = 852;
  bool deliver_deleted = false;
};

// The process-wide settings (one engine per process, as the platform has).
AFX_EXPORT EngineSettings& Engine();
// The reader options that follow from the current settings.
xbase::OpenOptions ReaderOptions();

}  // namespace dao
