// The engine settings that a host may change: the code page of tables whose
// header carries no code-page mark (or one the engine does not know), a code
// page for every table whatever its mark, and whether deleted rows are
// delivered. The engine reads no file or environment variable for them. They
// apply to tables opened after the change.
#pragma once

#include <vector>

#include "platform/afx/types.h"

namespace xbase {
struct OpenOptions;
}

namespace dao {

// default_code_page: chosen for each table from its own text (its C fields
// and text memos), among the Polish DOS and Windows pages and their
// neighbours; 852 when the text does not tell.
constexpr int kAutoCodePage = 0;

struct AFX_EXPORT EngineSettings {
  int default_code_page = kAutoCodePage;
  // When not 0, the code page of every table's text, whatever its mark says.
  int force_code_page = 0;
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
