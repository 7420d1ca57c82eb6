#include "platform/dao/dao_engine.h"

namespace dao {

EngineSettings& Engine() {
  static EngineSettings settings;
  return settings;
}

xbase::OpenOptions ReaderOptions() {
  xbase::OpenOptions options;
  options.default_code_page = Engine().default_code_page;
  options.deliver_deleted = Engine().deliver_deleted;
  return options;
}

}  // namespace dao
