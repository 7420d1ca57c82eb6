/*
 * Words the engine's salvaged values and counts them. ReportSalvagedValues installs the hook that
 * tells of each value as it is read, and a SalvageTally made before the reading starts gives the
 * closing count. Both wordings of a value come from WhatIsWrong, so the line and the short reason
 * agree.
 */
#include "host/base/salvage_report.h"

#include "host/base/diagnostics.h"
#include "host/base/visible_text.h"
#include "host/base/warning.h"
#include "platform/afx/quoted_bytes.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_error_codes.h"

namespace tras_host {
namespace {

// What was wrong with the stored bytes, after "holds ...,".
const char* WhatIsWrong(const dao::SalvagedValue& value) {
  // The error code goes first because it says more than the type; other codes fall back to the
  // field type.
  switch (value.error_code) {
    case dao_error::kBadMemoPointer: return "which points outside the memo file";
    case dao_error::kMemoTooLarge: return "which points to a memo longer than --max-memo allows";
    case dao_error::kDamagedFile: return "which points into the missing memo file";
    default: break;
  }
  switch (value.type) {
    case 'N':
    case 'F': return "which is not a number";
    case 'D': return "which is not a date";
    case 'L': return "which is not a logical value";
    case 'M':
    case 'G':
    case 'P': return "which is not a memo block number";
    default: return "which is not a value of the field's type";
  }
}

}  // namespace

std::string SalvagedValueLine(const dao::SalvagedValue& value) {
  return "table \"" + VisibleText(value.table_path.str()) + "\", record " + std::to_string(value.record) +
         ", field " + VisibleText(value.field.str()) + " holds " + afx::QuotedBytes(value.raw) + ", " +
         WhatIsWrong(value) + "; delivered as null";
}

// Strips the lead-in, trying the longer one first: "which is not a date" loses 9 characters and
// gives "not a date", while "which points outside the memo file" loses 6.
std::string SalvagedValueReason(const dao::SalvagedValue& value) {
  std::string why = WhatIsWrong(value);
  if (why.rfind("which is ", 0) == 0) return why.substr(9);
  return why.rfind("which ", 0) == 0 ? why.substr(6) : why;
}

void ReportSalvagedValues() {
  // The sink is looked up for each value, so one put in force later is used too.
  dao::Engine().on_salvaged = [](const dao::SalvagedValue& value) { CurrentDiagnostics().Message(SalvagedValueLine(value)); };
}

SalvageTally::SalvageTally() : before_(dao::SalvagedValueCount()) {}

bool SalvageTally::Finish(OutputStream& out) const {
  // The engine's count is not reset here: a tally begun at 3 and finished at 5 reports 2.
  const std::uint64_t count = dao::SalvagedValueCount() - before_;
  if (count == 0) return false;
  Warn(out, count == 1 ? std::string("1 value could not be read and was delivered as null; the line above names it")
                       : std::to_string(count) +
                             " values could not be read and were delivered as null; the lines above name each");
  return true;
}

}  // namespace tras_host
