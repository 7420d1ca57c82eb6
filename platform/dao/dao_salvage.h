// Salvage instead of stop: what the engine does with a stored value that it
// cannot decode ("*****" in a number field, a date that names no day, a
// logical that is none, a memo pointer past the end of a memo file cut
// short) and with the memo fields of a table whose memo file is missing.
// Under Salvage::kNull (EngineSettings::bad_values, missing_memo) such a
// value is delivered as Null, the read goes on, and the value is told to the
// host's callback and counted. Damage that ends a table (a damaged header, a
// file cut short) and failed reads stay errors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/afx/types.h"

namespace xbase {
struct SalvagedValue;
}

namespace dao {

enum class Salvage {
  kStop,  // raise the error, as the engine always did (the default)
  kNull,  // deliver Null and report the value
};

// One value that the engine delivered as Null.
struct AFX_EXPORT SalvagedValue {
  CString table_path;  // the real path of the table file
  CString field;       // the field's name
  char type = 0;       // the field's type letter
  long record = 0;     // 1-based record number in the file
  std::string raw;     // the field's bytes as the record stores them (not translated)
  // The error that reading it would have raised: 4002 (dao_error::kBadFieldValue)
  // a value not of its field's type, 4003 (kBadMemoPointer) a memo pointer
  // outside the memo file, 4004 (kMemoTooLarge) a memo longer than the
  // engine reads, 3049 (kDamagedFile) a memo of a table whose memo file is
  // missing; and its message.
  long error_code = 0;
  CString description;
};

// Called for each value the engine delivers as Null, once per value and
// open recordset (the first time it is read, also by a WHERE or ORDER BY),
// on the thread that reads it.
using SalvageCallback = std::function<void(const SalvagedValue&)>;

// The values delivered as Null since the process started, on every thread: a
// host takes the difference around the reading of one table for its count.
AFX_EXPORT std::uint64_t SalvagedValueCount();

// Counts a value that the reader salvaged and tells it to the engine's
// callback: the reader's sink of every table the engine opens.
void ReportSalvaged(const xbase::SalvagedValue& value);

}  // namespace dao
