// SalvageCollector: the values that the engine delivers as NULL while one
// table is exported (--bad-values null, --missing-memo null), kept for the
// export's tras_salvaged table. Whoever was told of them before is still
// told (tras: a line on standard error each).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dao/dao_salvage.h"

namespace tras_host {

// One value delivered as NULL.
struct SalvagedRow {
  std::string source_file;   // the table's file, relative to the installation
  std::string target_table;
  std::int64_t record = 0;   // from 1
  std::string field;
  std::string stored;        // the field's bytes as the record stores them
  std::string reason;        // "not a number", "points outside the memo file", ...
};

class SalvageCollector {
 public:
  // Until destroyed, every salvaged value is added to *rows (null: kept
  // nowhere) under that file and table. On the engine's thread only.
  SalvageCollector(std::string source_file, std::string target_table, std::vector<SalvagedRow>* rows);
  ~SalvageCollector();
  SalvageCollector(const SalvageCollector&) = delete;
  SalvageCollector& operator=(const SalvageCollector&) = delete;

 private:
  dao::SalvageCallback previous_;
};

}  // namespace tras_host
