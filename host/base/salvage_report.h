// The report of the values that the engine salvaged as Null (--bad-values
// null, --missing-memo null): a message for each value as it
// is read, naming the table, the record and the field and quoting the bytes
// that were stored, and at the end of the command a line with their count.
// Nothing salvaged passes for clean: the command then exits with 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dao/dao_salvage.h"

namespace tras_host {

class OutputStream;

// The line of one value, without "tras: ", e.g. table "DAMAGED/KSIEGA.DBF",
// record 3, field PRZYCHOD holds "********", which is not a number;
// delivered as null.
std::string SalvagedValueLine(const dao::SalvagedValue& value);
// What was wrong with the value, in the words of its line: "not a number",
// "points outside the memo file", ...
std::string SalvagedValueReason(const dao::SalvagedValue& value);

// Has the engine tell every salvaged value to the diagnostics sink in force,
// one message each.
void ReportSalvagedValues();

// Counts what the engine salvages from the moment it is made; Finish writes
// the closing line when there was any (after what out holds).
class SalvageTally {
 public:
  SalvageTally();
  // True when values were salvaged, after writing the count.
  bool Finish(OutputStream& out) const;

 private:
  std::uint64_t before_;
};

}  // namespace tras_host
