// What tras says of the code page a table's text was read in: the line that
// `tras fields` and `tras info` show, the warning that a dump gives once
// when the page was guessed from the text, when the text did not tell it,
// or when the header's mark is one the engine does not know, and the
// warning of a full read whose text reads poorly in its page.
#pragma once

#include <string>

#include "platform/dao/dao_code_page_info.h"
#include "platform/dao/dao_table_def_info.h"

class CDaoRecordset;

namespace tras_host {

class OutputStream;

// A byte of a table header as the listings write it: "0x64", "0xF5".
std::string HexByte(int byte);
// "852 (MS-DOS Latin 2)".
std::string CodePageText(int code_page);
// The header's mark for people: "0x64 (852, MS-DOS Latin 2)", "no mark",
// "0x7B (unknown)".
std::string MarkText(const CDaoCodePageInfo& info);
// How the page was chosen: "mark", "set", "guessed", "undecided", "forced",
// "mixed".
std::string SourceText(const CDaoCodePageInfo& info);
// The confidence of a guess as a whole percentage, never rounded up to 100.
int ConfidencePercent(const CDaoCodePageInfo& info);

// What the guess read: "all of its text", "the text of its records" (not
// all its memos), "its text in 40 blocks spread over the table".
std::string SampleText(const CDaoCodePageInfo& info);
// "852 in 50% of it, 1250 in 50%": the pages of a mixed text.
std::string SharesText(const CDaoCodePageInfo& info);

// The warning a dump of `table` gives about its code page, or "" for none.
std::string CodePageWarning(const CDaoCodePageInfo& info, const std::string& table);
// The warning of a full read of `table` whose text reads poorly in the page
// it was read in (CDaoTableCheck's text fields), or "" when it reads well
// or tells nothing: "the text of table T reads poorly as 852, its mark; as
// 1250 it reads as Polish (--force-codepage 1250 reads it so)".
std::string TextReadingWarning(const CDaoCodePageInfo& info, const CDaoTableCheck& check, const std::string& table);
// Writes that warning of an open recordset to standard error (after what out
// holds so far).
void WarnAboutCodePage(CDaoRecordset& rs, const std::string& table, OutputStream& out);

}  // namespace tras_host
