// CDaoTableDefInfo: what CDaoTableDef::GetInfo and CDaoDatabase::
// GetTableDefInfo tell of one table. The platform's members come first;
// ours follow: the header's facts (version byte, code page, counts, memo
// file) as a migration needs them before it reads a row.
#pragma once

#include <string>

#include "platform/afx/cstring.h"
#include "platform/afx/ole_date_time.h"
#include "platform/dao/dao_code_page_info.h"

// m_nMemoKind: the memo file that goes with a table.
constexpr short dbMemoNone = 0;  // the table has no memo fields
constexpr short dbMemoFpt = 1;   // FoxPro .fpt
constexpr short dbMemoDbt3 = 2;  // dBase III .dbt
constexpr short dbMemoDbt4 = 3;  // dBase IV .dbt
constexpr short dbMemoFptOrDbt = 4;  // memo fields in a table whose version byte names no memo file (missing only)

struct AFX_EXPORT CDaoTableDefInfo {
  CString m_strName;               // the table's name (its file's name without .dbf)
  BOOL m_bUpdatable = FALSE;       // never: the engine is read-only
  long m_lAttributes = 0;
  COleDateTime m_dateCreated;      // not stored by the format: null
  COleDateTime m_dateLastUpdated;  // the header's date (invalid when it is no date)
  CString m_strSrcTableName;
  CString m_strConnect;
  CString m_strValidationRule;
  CString m_strValidationText;
  long m_lRecordCount = 0;         // as the header counts (deleted records included)

  // Our own additions (AFX_DAO_SECONDARY_INFO and above; the deleted count
  // with AFX_DAO_ALL_INFO, since it reads every record's flag).
  CString m_strPath;               // the real path of the table file
  BYTE m_nVersion = 0;             // header byte 0
  CString m_strVersion;            // what it means: "FoxPro 2.x table with memo"
  int m_nUpdateYear = 0;           // the header's date as stored: years since 1900, month, day
  int m_nUpdateMonth = 0;
  int m_nUpdateDay = 0;
  CDaoCodePageInfo m_codePage;
  long m_lStoredRecordCount = 0;   // whole records the file holds (fewer than counted: cut short)
  long m_lRecordsBeyondCount = 0;  // whole records the file holds after the header's count (never read)
  long m_lDeletedCount = -1;       // records flagged deleted; -1 when not counted
  short m_nFieldCount = 0;
  short m_nMemoKind = dbMemoNone;
  long m_lMemoBlockSize = 0;       // 0 when there is no memo file
  BOOL m_bMemoMissing = FALSE;     // memo fields without their memo file
  CString m_strMemoPath;           // the real path of the memo file; empty when none
  CString m_strMemoDamage;         // why the memo file beside the table cannot be read
                                   // (its header is damaged); empty when it reads
};

// CDaoTableCheck: what CDaoTableDef::Verify found reading every record.
struct AFX_EXPORT CDaoTableCheck {
  long m_lRecordsRead = 0;         // whole records read, deleted ones included
  long m_lDeletedRead = 0;         // of those, the records marked deleted
  BOOL m_bDamaged = FALSE;         // the table does not read to its end
  long m_nErrorCode = 0;           // the engine error of the first damage (4001, 4002, 4003, 4004, 3049, 3043)
  long m_lDamagedRecord = 0;       // its record, 1-based; 0 when it concerns no record
  CString m_strDamagedField;       // its field; empty when it concerns no field
  CString m_strDamage;             // the engine's message
  long m_lSalvaged = 0;            // values that could only be salvaged
  // How the text of the records read (their C fields and text memos) reads
  // in the code page it was read in, judged by the model of the code-page
  // guess (xbase::TextEvidence::ReadingAs): m_bTextJudged is FALSE when it
  // tells nothing (no byte above 0x7F, or a page the model has no language
  // for); else whether it reads well, the chance that the page reads it
  // right, the share of it that does, as what it reads; and, where it reads
  // poorly, a page under which it reads well (0 for none) and as what.
  BOOL m_bTextJudged = FALSE;
  BOOL m_bTextReadsWell = TRUE;
  double m_dTextConfidence = 1;
  double m_dTextShare = 1;
  int m_nTextCodePage = 0;
  std::string m_strTextLanguage;
  int m_nTextBetterCodePage = 0;
  std::string m_strTextBetterLanguage;
};
