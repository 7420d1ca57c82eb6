#include "platform/dao/dao_engine.h"

#include "platform/xbase/code_page.h"
#include "platform/xbase/table.h"

namespace dao {

static_assert(kAutoCodePage == xbase::kGuessCodePage, "auto is the reader's guess");

EngineSettings& Engine() {
  static EngineSettings settings;
  return settings;
}

std::vector<int> KnownCodePages() { return xbase::KnownCodePages(); }

bool IsKnownCodePage(int code_page) { return xbase::FindCodePage(code_page) != nullptr; }

xbase::OpenOptions ReaderOptions() {
  xbase::OpenOptions options;
  options.default_code_page = Engine().default_code_page;
  options.force_code_page = Engine().force_code_page;
  options.deliver_deleted = Engine().deliver_deleted;
  return options;
}

}  // namespace dao
