/*
 * Swaps the engine's salvage callback for one that records each value and then passes it on, and
 * puts the old one back on destruction, so nested collectors must end in reverse order.
 */
#include "host/export/salvage_collector.h"

#include "host/base/salvage_report.h"
#include "platform/dao/dao_engine.h"

namespace tras_host {

SalvageCollector::SalvageCollector(std::string source_file, std::string target_table, std::vector<SalvagedRow>* rows)
    : previous_(dao::Engine().on_salvaged) {
  // Without rows the earlier callback simply stays installed.
  if (rows == nullptr) return;
  dao::Engine().on_salvaged = [rows, file = std::move(source_file), table = std::move(target_table),
                               told = previous_](const dao::SalvagedValue& value) {
    rows->push_back({file, table, value.record, value.field.str(), value.raw, SalvagedValueReason(value)});
    if (told) told(value);
  };
}

SalvageCollector::~SalvageCollector() { dao::Engine().on_salvaged = previous_; }

}  // namespace tras_host
