// The words in which `tras fields` and `tras info` tell a table's facts:
// what a field is delivered as, the memo file's kind, the date of the last
// update, and how the code page was chosen.
#pragma once

#include <string>

#include "platform/dao/dao_field_info.h"
#include "platform/dao/dao_table_def_info.h"

namespace tras_host {

// "text", "number", "logical", "date", "text memo", "binary memo".
std::string DeliveredAs(const CDaoFieldInfo& field);
// "none", "fpt", "dbt3", "dbt4", "fpt or dbt".
std::string MemoKindText(short kind);
// "2024-03-04"; "not a date (124 13 40 as stored)" when it is none.
std::string LastUpdateText(const CDaoTableDefInfo& info);
// The date as JSON wants it: "2024-03-04", or empty when it is no date.
std::string LastUpdateIso(const CDaoTableDefInfo& info);
// How the page was chosen, for people: "mark 0x64 (852, MS-DOS Latin 2)",
// "no mark; guessed from the text (confidence 100%)", ...
std::string CodePageHow(const CDaoCodePageInfo& info);
// "the file holds 3 more records after the header's count, which are not
// read": the whole records beyond the count (CDaoTableDefInfo::
// m_lRecordsBeyondCount), which no dump delivers.
std::string RecordsBeyondCountText(long records);

}  // namespace tras_host
