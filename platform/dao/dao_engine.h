// The engine settings that a host may change: the code page of tables whose
// header carries no code-page mark (or one the engine does not know), a code
// page for every table whatever its mark, whether deleted rows are
// delivered, whether values that cannot be decoded stop the reading or are
// salvaged as Null (dao_salvage.h), and the largest memo read. The engine reads no file or
// environment variable for them. They apply to tables opened after the
// change.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/afx/types.h"
#include "platform/dao/dao_salvage.h"

namespace xbase {
struct OpenOptions;
}

namespace dao {

// default_code_page: chosen for each table from its own text (its C fields
// and text memos), among the Polish DOS and Windows pages and their
// neighbours; 852 when the text does not tell.
constexpr int kAutoCodePage = 0;

// max_memo_bytes unless a host sets another: 256 MB.
constexpr std::uint64_t kDefaultMaxMemoBytes = 256u << 20;

struct AFX_EXPORT EngineSettings {
  int default_code_page = kAutoCodePage;
  // When not 0, the code page of every table's text, whatever its mark says.
  int force_code_page = 0;
  bool deliver_deleted = false;
  // A stored value that is not of its field's type, or whose memo pointer
  // lies outside the memo file.
  Salvage bad_values = Salvage::kStop;
  // The memo fields of a table whose memo file is missing: kStop refuses to
  // open the table (3049), kNull opens it and delivers them as Null.
  Salvage missing_memo = Salvage::kStop;
  // Told of each value salvaged under either; may be empty.
  SalvageCallback on_salvaged;
  // The largest memo read; one whose stored length is more is a bad value
  // (a damaged length word, most likely), salvaged as bad_values says.
  std::uint64_t max_memo_bytes = kDefaultMaxMemoBytes;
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
