// The engine's error numbers, as CDaoErrorInfo::m_lErrorCode carries them:
// the one list of them, for the recordset, the database and the SQL layer
// alike, with the few of our own after the engine's.
#pragma once

namespace dao_error {
constexpr long kOtherError = 3000;           // a connect text that contradicts itself
constexpr long kInvalidArgument = 3001;      // e.g. opening a recordset that is already open
constexpr long kTableNotFound = 3011;
constexpr long kRecordNotCurrent = 3021;     // moving past either end, reading with no current record
constexpr long kReadOnly = 3027;
constexpr long kDiskError = 3043;
constexpr long kNotValidPath = 3044;
constexpr long kDamagedFile = 3049;          // damaged header, unrecognised file, missing memo file
constexpr long kAccessDenied = 3051;         // the system refuses access to a folder, a table or its memo file
constexpr long kTooFewParameters = 3061;     // a name that is no field of the table
constexpr long kSyntaxInExpression = 3075;   // WHERE and ORDER BY
constexpr long kNotSelect = 3129;
constexpr long kSyntaxInFrom = 3131;
constexpr long kSyntaxInSelect = 3141;       // the column list and its punctuation
constexpr long kCharactersAfterEnd = 3142;   // text after the closing ";"
constexpr long kNoInstallableIsam = 3170;    // a connect text of a kind the engine cannot read
constexpr long kItemNotFound = 3265;         // no field of that name or index
constexpr long kObjectInvalid = 3420;        // the database or recordset is not open
constexpr long kTypeMismatch = 3464;
// Our own numbers, for damage that the engine never reported this precisely.
constexpr long kTableCutShort = 4001;        // the file holds fewer records than its header counts
constexpr long kBadFieldValue = 4002;        // a stored value is not of its field's type
constexpr long kBadMemoPointer = 4003;       // a memo block pointer or length outside the memo file
constexpr long kMemoTooLarge = 4004;         // a memo whose stored length is above the engine's max_memo_bytes
}  // namespace dao_error
