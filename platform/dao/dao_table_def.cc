/*
 * Opens one table through the database's folder and reports its header facts, its memo file's
 * state and whether its records read. Open fills table_, Close empties it, and the getters reach
 * it through TableOrThrow, which raises the error for a tabledef that is not open. Reader errors
 * become DAO exceptions in Open and GetInfo, whereas Verify writes them into its result. Verify
 * moves the position of the shared table_; GetInfo counts deleted records through a second table
 * object.
 */
#include "platform/dao/dao_table_def.h"

#include "platform/afx/file_system.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_error_codes.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_folder.h"
#include "platform/dao/dao_reader_error.h"
#include "platform/dao/dao_salvage.h"
#include "platform/xbase/code_page_guess.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/field_decoders.h"
#include "platform/xbase/error.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

IMPLEMENT_DYNAMIC(CDaoTableDef, CObject)

namespace {

short MemoKindOf(xbase::MemoKind kind) {
  switch (kind) {
    case xbase::MemoKind::kFpt: return dbMemoFpt;
    case xbase::MemoKind::kDbt3: return dbMemoDbt3;
    case xbase::MemoKind::kDbt4: return dbMemoDbt4;
    // Not dbMemoNone: GetInfo asks for a kind only once it knows of a memo file or memo fields,
    // and otherwise leaves the member at its default.
    case xbase::MemoKind::kNone: return dbMemoFptOrDbt;
  }
  return dbMemoFptOrDbt;
}

bool HasMemoFields(const xbase::Table& table) {
  for (const xbase::FieldDescriptor& f : table.fields()) {
    if (f.type == xbase::FieldType::kMemo || f.type == xbase::FieldType::kGeneral ||
        f.type == xbase::FieldType::kPicture) {
      return true;
    }
  }
  return false;
}

void NoteDamage(const xbase::Error& e, std::int64_t recno, CDaoTableCheck& check) {
  check.m_bDamaged = TRUE;
  check.m_nErrorCode = dao::ErrorCodeOf(e.kind());
  // The error's own record number is used when it has one. Otherwise the caller's 0-based index is
  // turned into a 1-based number, so index 4 is told as record 5.
  check.m_lDamagedRecord = e.record() > 0 ? static_cast<long>(e.record()) : static_cast<long>(recno + 1);
  check.m_strDamagedField = CString(e.field());
  check.m_strDamage = CString(e.what());
}

// Adds the text that field `index` of the current record holds, as it is
// stored, to the evidence: a C field's bytes, a text memo's text.
void AddText(const xbase::Table& t, int index, const xbase::Value& value, xbase::TextEvidence& evidence) {
  const xbase::FieldType type = t.fields()[static_cast<std::size_t>(index)].type;
  if (type == xbase::FieldType::kCharacter) {
    // Character fields are weighed by their raw bytes, so the evidence does not depend on the page
    // they were decoded with. The memo text below is already decoded, so its page has to go along
    // with it.
    evidence.Add(xbase::TrimmedText(t.RawField(index)));
  } else if (type == xbase::FieldType::kMemo && value.kind == xbase::ValueKind::kText) {
    evidence.AddDecoded(value.bytes, t.code_page());
  }
}

void NoteReading(const xbase::TextEvidence& evidence, int code_page, CDaoTableCheck& check) {
  const xbase::TextReading reading = evidence.ReadingAs(code_page);
  check.m_bTextJudged = reading.judged ? TRUE : FALSE;
  check.m_nTextCodePage = code_page;
  // Without a judgement the other text members keep the defaults of CDaoTableCheck; the code page
  // is told either way.
  if (!reading.judged) return;
  check.m_bTextReadsWell = reading.reads_well ? TRUE : FALSE;
  check.m_dTextConfidence = reading.confidence;
  check.m_dTextShare = reading.share;
  check.m_strTextLanguage = reading.language;
  check.m_nTextBetterCodePage = reading.better_code_page;
  check.m_strTextBetterLanguage = reading.better_language;
}

}  // namespace

CDaoTableDef::CDaoTableDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

// In a destructor the virtual call reaches this class's Close, not an override in a derived class.
// The database is not owned and is left alone.
CDaoTableDef::~CDaoTableDef() { Close(); }

BOOL CDaoTableDef::IsOpen() const { return table_ != nullptr; }

void CDaoTableDef::Close() { table_.reset(); }

void CDaoTableDef::Open(LPCTSTR lpszName) {
  // Closing first means that an Open that throws leaves the tabledef closed, not on the earlier
  // table.
  Close();
  // The order matters: the null test and the serial lookup come before IsOpen is called on the
  // database.
  if (m_pDatabase == nullptr || CDaoDatabase::SerialOf(m_pDatabase) == 0 || !m_pDatabase->IsOpen()) {
    AfxThrowDaoError(dao_error::kObjectInvalid, "The tabledef has no open database to read through.");
  }
  std::string name = lpszName ? lpszName : "";
  std::string folder = m_pDatabase->GetFolder().str();
  const std::string real = dao::ResolveDataFolder(folder);
  xbase::OpenOptions options = dao::ReaderOptions();
  // Lets a table with a missing memo file open, so that GetInfo can report the gap.
  options.open_without_memo = true;
  try {
    table_ = xbase::Table::Open(real, name, options);
  } catch (const xbase::Error& e) {
    // Only a missing table gets its message here, naming the folder as the database gives it; the
    // other reader errors are translated by ThrowFromReader.
    if (e.kind() != xbase::ErrorKind::kNotFound) dao::ThrowFromReader(e);
    CString text;
    text.Format("Table \"%s\" was not found in folder \"%s\".", name.c_str(), folder.c_str());
    AfxThrowDaoError(dao_error::kTableNotFound, text);
  }
}

const xbase::Table& CDaoTableDef::TableOrThrow(const char* operation) const {
  if (!table_) {
    CString text;
    text.Format("%s: the tabledef is not open.", operation);
    AfxThrowDaoError(dao_error::kObjectInvalid, text);
  }
  return *table_;
}

CString CDaoTableDef::GetName() const { return CString(TableOrThrow("GetName").name()); }

COleDateTime CDaoTableDef::GetDateLastUpdated() const {
  const xbase::Table& t = TableOrThrow("GetDateLastUpdated");
  COleDateTime date;
  // The header's year counts from 1900, so a stored 95 gives 1995.
  date.SetDate(1900 + t.update_year(), t.update_month(), t.update_day());
  return date;
}

long CDaoTableDef::GetRecordCount() const {
  return static_cast<long>(TableOrThrow("GetRecordCount").header_record_count());
}

short CDaoTableDef::GetFieldCount() const {
  return static_cast<short>(TableOrThrow("GetFieldCount").fields().size());
}

void CDaoTableDef::GetFieldInfo(int nIndex, CDaoFieldInfo& info, DWORD) const {
  const xbase::Table& t = TableOrThrow("GetFieldInfo");
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= t.fields().size()) {
    CString text;
    text.Format("Field number %d does not exist in this table.", nIndex);
    AfxThrowDaoError(dao_error::kItemNotFound, text);
  }
  dao::FillFieldInfo(t.fields()[static_cast<std::size_t>(nIndex)], t.name(), nIndex, info);
}

void CDaoTableDef::GetInfo(CDaoTableDefInfo& info, DWORD dwInfoOptions) const {
  const xbase::Table& t = TableOrThrow("GetInfo");
  // Clears what an earlier call left, so members not set below hold their defaults, such as -1 for
  // the deleted count.
  info = CDaoTableDefInfo();
  info.m_strName = CString(t.name());
  info.m_strSrcTableName = info.m_strName;
  info.m_strConnect = m_pDatabase ? m_pDatabase->GetConnect() : CString();
  info.m_dateCreated.SetStatus(COleDateTime::null);
  info.m_dateLastUpdated = GetDateLastUpdated();
  info.m_lRecordCount = static_cast<long>(t.header_record_count());
  info.m_strPath = CString(t.path());
  info.m_nVersion = t.version();
  const xbase::TableVersion* version = xbase::FindReadableVersion(t.version());
  info.m_strVersion = CString(version ? version->description : "");
  info.m_nUpdateYear = t.update_year();
  info.m_nUpdateMonth = t.update_month();
  info.m_nUpdateDay = t.update_day();
  info.m_codePage = dao::CodePageInfoOf(t);
  info.m_lStoredRecordCount = static_cast<long>(t.stored_record_count());
  info.m_lRecordsBeyondCount = static_cast<long>(t.records_beyond_count());
  info.m_nFieldCount = static_cast<short>(t.fields().size());
  // An opened memo file is described from itself. With a damaged or missing one the kind can only
  // come from the version byte, and block size and memo path stay at their defaults.
  if (const xbase::MemoFile* memo = t.memo()) {
    info.m_nMemoKind = MemoKindOf(memo->kind());
    info.m_lMemoBlockSize = static_cast<long>(memo->block_size());
    info.m_strMemoPath = CString(memo->path());
  } else if (!t.memo_damage().empty()) {
    info.m_nMemoKind = MemoKindOf(version ? version->memo : xbase::MemoKind::kNone);
    info.m_strMemoDamage = CString(t.memo_damage());
  } else if (t.memo_missing() || HasMemoFields(t)) {
    info.m_nMemoKind = MemoKindOf(version ? version->memo : xbase::MemoKind::kNone);
    info.m_bMemoMissing = TRUE;
  }
  // Stopping here spares the pass over all records and leaves the deleted count at -1.
  if ((dwInfoOptions & AFX_DAO_ALL_INFO) == 0) return;
  // The flags of every record, read through a table of our own so that the
  // caller's position stays where it was.
  xbase::OpenOptions options = t.options();
  // Deleted records must be delivered here, since they are the ones to count.
  options.deliver_deleted = true;
  options.default_code_page = t.code_page();  // no second guess
  options.force_code_page = 0;
  try {
    std::unique_ptr<xbase::Table> scan = xbase::Table::OpenFile(t.path(), options);
    long deleted = 0;
    for (std::uint32_t r = 0; r < scan->stored_record_count(); ++r) {
      scan->Seek(r);
      deleted += scan->IsDeleted() ? 1 : 0;
    }
    // Set only after the whole pass, so a failed read never leaves a partial count in info.
    info.m_lDeletedCount = deleted;
  } catch (const xbase::Error& e) {
    dao::ThrowFromReader(e);
  }
}

void CDaoTableDef::Verify(CDaoTableCheck& check) {
  // Called for its check alone: it throws before check is touched. The work below needs the
  // non-const table, because seeking moves it.
  TableOrThrow("Verify");
  xbase::Table& t = *table_;
  check = CDaoTableCheck();
  xbase::Value value;
  const int fields = static_cast<int>(t.fields().size());
  // Values the engine's settings salvage as Null are counted, not damage.
  const std::uint64_t salvaged_before = dao::SalvagedValueCount();
  struct Tally {
    CDaoTableCheck& check;
    std::uint64_t before;
    // Running in the destructor, this sets the count on each way out, early returns included. The
    // counter covers the whole process, hence the difference from the value at the start.
    ~Tally() { check.m_lSalvaged = static_cast<long>(dao::SalvagedValueCount() - before); }
  } tally{check, salvaged_before};
  // Returns before Judge exists, so the text members keep their defaults.
  if (!t.memo_damage().empty()) {
    // The memo file's header is damaged: no memo of the table can be read.
    check.m_bDamaged = TRUE;
    check.m_nErrorCode = dao::ErrorCodeOf(xbase::ErrorKind::kDamagedHeader);
    check.m_strDamage = CString("table \"" + t.path() + "\": " + t.memo_damage());
    return;
  }
  // The text as read, weighed as the code-page guess weighs a sample; told
  // however far the reading came.
  xbase::TextEvidence evidence;
  // Declared after evidence, and so destroyed before it: the destructor can still read the
  // evidence on both the normal and the damaged way out.
  struct Judge {
    const xbase::Table& table;
    xbase::TextEvidence& evidence;
    CDaoTableCheck& check;
    ~Judge() { NoteReading(evidence, table.code_page(), check); }
  } judge{t, evidence, check};
  // Lives outside the try so that the handler can tell which record was being read.
  std::uint32_t r = 0;
  try {
    for (; r < t.stored_record_count(); ++r) {
      t.Seek(r);
      for (int i = 0; i < fields; ++i) {
        // Fields are read in order within records in order, so the first error is the earliest
        // damage. A character field's text is weighed only after its value has been read without
        // an error.
        t.ReadValue(i, &value);
        AddText(t, i, value, evidence);
      }
      // Counted once all its fields have been read: damage in the fifth record leaves the count at
      // 4.
      ++check.m_lRecordsRead;
      check.m_lDeletedRead += t.IsDeleted() ? 1 : 0;
    }
  } catch (const xbase::Error& e) {
    NoteDamage(e, r, check);
    return;
  }
  // Reached only when every stored record has been read, so damage inside a record is reported
  // rather than the cut.
  if (t.is_cut_short()) {
    check.m_bDamaged = TRUE;
    check.m_nErrorCode = dao_error::kTableCutShort;
    // The first record that is not there in full: if the header counts 100 and the file holds 60,
    // this is 61.
    check.m_lDamagedRecord = static_cast<long>(t.stored_record_count()) + 1;
    CString text;
    text.Format("table \"%s\" is cut short: its header counts %u records but the file holds only %u",
                t.path().c_str(), t.header_record_count(), t.stored_record_count());
    check.m_strDamage = text;
  }
}
