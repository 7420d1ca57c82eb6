// Constants of the DAO-style classes: open types, options, field types and
// the engine's error numbers (with the few of our own).
#pragma once

#include "platform/afx/types.h"

// Open types.
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;
constexpr int dbOpenTable = 1;
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;
constexpr int dbOpenForwardOnly = 8;
constexpr int dbOpenDynamic = 16;

// Open options.
constexpr int dbDenyWrite = 1;
constexpr int dbDenyRead = 2;
constexpr int dbReadOnly = 4;
constexpr int dbAppendOnly = 8;
constexpr int dbInconsistent = 16;
constexpr int dbConsistent = 32;
constexpr int dbSQLPassThrough = 64;
constexpr int dbForwardOnly = 256;

// Field types, as GetFieldInfo reports them.
constexpr short dbBoolean = 1;
constexpr short dbByte = 2;
constexpr short dbInteger = 3;
constexpr short dbLong = 4;
constexpr short dbCurrency = 5;
constexpr short dbSingle = 6;
constexpr short dbDouble = 7;
constexpr short dbDate = 8;
constexpr short dbBinary = 9;
constexpr short dbText = 10;
constexpr short dbLongBinary = 11;
constexpr short dbMemo = 12;

constexpr DWORD AFX_DAO_PRIMARY_INFO = 0x1;
constexpr DWORD AFX_DAO_SECONDARY_INFO = 0x2;
constexpr DWORD AFX_DAO_ALL_INFO = 0x4;

// Error numbers that CDaoErrorInfo::m_lErrorCode carries.
namespace dao_error {
constexpr long kInvalidArgument = 3001;   // e.g. opening a recordset that is already open
constexpr long kTableNotFound = 3011;
constexpr long kRecordNotCurrent = 3021;  // moving past either end, reading with no current record
constexpr long kReadOnly = 3027;
constexpr long kDiskError = 3043;
constexpr long kNotValidPath = 3044;
constexpr long kDamagedFile = 3049;       // damaged header, unrecognised file, missing memo file
constexpr long kTooFewParameters = 3061;  // an unknown name in the statement
constexpr long kSyntaxInExpression = 3075;
constexpr long kNotSelect = 3129;
constexpr long kSyntaxInFrom = 3131;
constexpr long kSyntaxInSelect = 3141;
constexpr long kNoInstallableIsam = 3170;
constexpr long kItemNotFound = 3265;      // no field of that name or index
constexpr long kObjectInvalid = 3420;     // the database or recordset is not open
constexpr long kTypeMismatch = 3464;
// Our own numbers, for damage that the engine never reported this precisely.
constexpr long kTableCutShort = 4001;     // the file holds fewer records than its header counts
constexpr long kBadFieldValue = 4002;     // a stored value is not of its field's type
constexpr long kBadMemoPointer = 4003;    // a memo block pointer or length outside the memo file
}  // namespace dao_error
