/*
 * Counts each salvaged value reported to it, then describes it to the engine's callback if one is
 * set. The count rises first, so it includes values that no callback hears of.
 */
#include "platform/dao/dao_salvage.h"

#include <atomic>

#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_reader_error.h"
#include "platform/xbase/table.h"

namespace dao {
namespace {

std::atomic<std::uint64_t> salvaged_count{0};

}  // namespace

std::uint64_t SalvagedValueCount() { return salvaged_count.load(std::memory_order_relaxed); }

void ReportSalvaged(const xbase::SalvagedValue& value) {
  // Concurrent reports lose no increment; relaxed order promises nothing about other data.
  salvaged_count.fetch_add(1, std::memory_order_relaxed);
  const SalvageCallback& callback = Engine().on_salvaged;
  if (!callback) return;
  SalvagedValue told;
  told.table_path = CString(value.table_path);
  told.field = CString(value.field.name);
  told.type = static_cast<char>(value.field.type);
  // The reader's recno starts at 0, so recno 0 is told as record 1.
  told.record = static_cast<long>(value.recno) + 1;
  told.raw.assign(value.raw);
  told.error_code = ErrorCodeOf(value.error.kind());
  told.description = CString(value.error.what());
  callback(told);
}

}  // namespace dao
