/*
 * Holds the one process-wide settings object and translates it into the options the table reader
 * takes.
 */
#include "platform/dao/dao_engine.h"

#include "platform/xbase/code_page.h"
#include "platform/xbase/table.h"

namespace dao {

// These constants are repeated in two headers; the build stops if either pair drifts apart.
static_assert(kAutoCodePage == xbase::kGuessCodePage, "auto is the reader's guess");
static_assert(kDefaultMaxMemoBytes == xbase::MemoFile::kDefaultMaxBytes, "one default memo limit");

EngineSettings& Engine() {
  static EngineSettings settings;
  return settings;
}

std::vector<int> KnownCodePages() { return xbase::KnownCodePages(); }

bool IsKnownCodePage(int code_page) { return xbase::FindCodePage(code_page) != nullptr; }

// The settings are copied at the time of the call, so a later change does not reach options
// already returned.
xbase::OpenOptions ReaderOptions() {
  xbase::OpenOptions options;
  options.default_code_page = Engine().default_code_page;
  options.force_code_page = Engine().force_code_page;
  options.deliver_deleted = Engine().deliver_deleted;
  options.null_for_bad_values = Engine().bad_values == Salvage::kNull;
  options.null_for_missing_memo = Engine().missing_memo == Salvage::kNull;
  options.max_memo_bytes = Engine().max_memo_bytes;
  // The callback is set only when at least one kind of damage is to be read as Null.
  if (options.null_for_bad_values || options.null_for_missing_memo) options.salvaged = &ReportSalvaged;
  return options;
}

}  // namespace dao
