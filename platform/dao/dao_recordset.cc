#include "platform/dao/dao_recordset.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_folder.h"
#include "platform/dao/dao_materialised_cursor.h"
#include "platform/dao/dao_reader_error.h"
#include "platform/dao/dao_scan_cursor.h"
#include "platform/dao/sql_binder.h"
#include "platform/dao/sql_connect.h"
#include "platform/dao/sql_error.h"
#include "platform/dao/sql_name.h"
#include "platform/dao/sql_parser.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"

IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

namespace {

using dao::ThrowFromReader;

[[noreturn]] void ThrowFromSql(const dao::sql::SqlError& e) {
  AfxThrowDaoError(e.code, CString(e.what()));
}

std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Releases what the variant owns (a text or an array); scalars own nothing,
// so the common case of a field read into the variant it was read into
// before costs no call.
inline void Release(COleVariant& out) {
  if (out.vt == VT_BSTR || (out.vt & VT_ARRAY) != 0) out.Clear();
}

// The string of a variant as the room a text decodes into. PrepareText is
// inline: its usual case, a variant whose string already holds the room,
// costs no call.
class VariantTextRoom final : public xbase::TextRoom {
 public:
  explicit VariantTextRoom(COleVariant& variant) : variant_(variant) {}
  char* Room(std::size_t capacity) override { return variant_.PrepareText(capacity); }

 private:
  COleVariant& variant_;
};

// Inline: every non-text field of a scan comes this way.
__attribute__((always_inline)) inline void ToVariant(const xbase::Value& v, COleVariant& out) {
  switch (v.kind) {
    case xbase::ValueKind::kNull:
      Release(out);
      out.vt = VT_NULL;
      return;
    case xbase::ValueKind::kText:
      out.SetText(v.bytes);
      return;
    case xbase::ValueKind::kNumber:
      Release(out);
      out.vt = VT_R8;
      out.dblVal = v.number;
      return;
    case xbase::ValueKind::kLogical:
      Release(out);
      out.vt = VT_BOOL;
      out.boolVal = v.logical ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case xbase::ValueKind::kDate:
      Release(out);
      out.vt = VT_DATE;
      out.date = static_cast<DATE>(v.date);
      return;
    case xbase::ValueKind::kBinary:
      out = COleVariant::FromBinary(v.bytes.data(), v.bytes.size());
      return;
  }
}

// The messages that several calls raise.
[[noreturn]] void ThrowNoField(int nIndex) {
  CString text;
  text.Format("Field number %d does not exist in this recordset.", nIndex);
  AfxThrowDaoError(dao_error::kItemNotFound, text);
}

[[noreturn]] void ThrowOutside() {
  AfxThrowDaoError(dao_error::kInvalidArgument, "The position lies outside the recordset.");
}

[[noreturn]] void ThrowNoCurrent() {
  AfxThrowDaoError(dao_error::kRecordNotCurrent, "No current record: the recordset is at BOF or EOF.");
}

[[noreturn]] void ThrowCutShort(const xbase::Table& table) {
  CDaoErrorInfo info;
  info.m_lErrorCode = dao_error::kTableCutShort;
  info.m_strDescription.Format("table \"%s\" is cut short: its header counts %u records but the file holds only %u.",
                               table.path().c_str(), table.header_record_count(), table.stored_record_count());
  info.m_strTable = CString(table.path());
  // The first record that the file lacks.
  info.m_lRecord = static_cast<long>(table.stored_record_count()) + 1;
  AfxThrowDaoError(info);
}

// A failed read of table field `field` of the record that `row` stands on
// (null when the record itself could not be had): the error with the
// field's stored bytes.
[[noreturn]] __attribute__((noinline, cold)) void ThrowFieldError(const xbase::Error& e, const xbase::Table* row,
                                                                  int field) {
  if (row == nullptr || field < 0) ThrowFromReader(e);
  ThrowFromReader(e, row->RawField(field));
}

[[noreturn]] void ThrowReadOnly() {
  AfxThrowDaoError(dao_error::kReadOnly,
                   "Cannot update: the recordset is read-only; source tables are never written.");
}

// The steps of Open.

// Refuses a database that is missing, closed, or was destroyed since the
// last open (`opened` and `opened_serial` are that open's); gives its serial.
std::uint64_t CheckDatabase(const CDaoDatabase* database, const CDaoDatabase* opened,
                            std::uint64_t opened_serial) {
  if (database == nullptr) {
    AfxThrowDaoError(dao_error::kObjectInvalid, "The recordset has no database to read through.");
  }
  const std::uint64_t serial = CDaoDatabase::SerialOf(database);
  if (serial == 0 || (database == opened && serial != opened_serial)) {
    AfxThrowDaoError(dao_error::kObjectInvalid,
                     "The recordset's database no longer exists: it was destroyed with its source.");
  }
  if (!database->IsOpen()) {
    AfxThrowDaoError(dao_error::kObjectInvalid, "The recordset has no open database to read through.");
  }
  return serial;
}

// The statement to run: `sql` (or else `default_sql`), a bare table name
// made a SELECT of all of it, with the filter and the sort appended.
std::string ComposeStatement(const char* sql, const CString& default_sql, const CString& filter,
                             const CString& sort) {
  std::string text = Trimmed(sql);
  if (text.empty()) text = Trimmed(default_sql);
  if (text.empty()) AfxThrowDaoError(dao_error::kInvalidArgument, "No SQL statement was given.");
  if (dao::sql::IsTableNameAlone(text)) text = "SELECT * FROM " + text;
  if (!filter.IsEmpty()) text += " WHERE " + filter.str();
  if (!sort.IsEmpty()) text += " ORDER BY " + sort.str();
  return text;
}

// The folder the statement reads from: its IN clause's, else the database's.
std::string FolderOf(const dao::sql::Statement& stmt, const CDaoDatabase& database) {
  if (!stmt.has_in) return database.GetFolder().str();
  if (!stmt.in_connect.empty()) {
    dao::sql::ConnectInfo connect = dao::sql::ParseConnect(stmt.in_connect);
    if (!connect.database.empty()) return connect.database;
  }
  return stmt.in_database;
}

std::unique_ptr<xbase::Table> OpenTable(const std::string& folder, const std::string& name) {
  const std::string real_folder = dao::ResolveDataFolder(folder);
  try {
    return xbase::Table::Open(real_folder, name, dao::ReaderOptions());
  } catch (const xbase::Error& e) {
    if (e.kind() != xbase::ErrorKind::kNotFound) throw;
    CString text;
    text.Format("Table \"%s\" was not found in folder \"%s\".", name.c_str(), folder.c_str());
    AfxThrowDaoError(dao_error::kTableNotFound, text);
  }
}

std::vector<int> ResultColumns(const dao::sql::Statement& stmt, const xbase::Table& table) {
  if (!stmt.select_all) return dao::sql::ResolveColumns(stmt.columns, table.fields());
  std::vector<int> columns(table.fields().size());
  for (size_t i = 0; i < columns.size(); ++i) columns[i] = static_cast<int>(i);
  return columns;
}

// Without WHERE or ORDER BY the rows stream; otherwise the open pass
// materialises them.
std::unique_ptr<dao::Cursor> MakeCursor(const dao::sql::Statement& stmt, xbase::Table& table) {
  if (!stmt.where && stmt.order_by.empty()) return std::make_unique<dao::ScanCursor>(table);
  return dao::MaterialisedCursor::Build(table, stmt);
}

}  // namespace

// The open recordset. Invariants:
//  - table and cursor are set; the cursor reads table, which it outlives
//    never (declared after it, so destroyed first); columns are indices
//    into table->fields();
//  - empty: the result has no rows; then bof and eof hold and the cursor is
//    never moved. Otherwise the cursor is on a row, and it is the current
//    row exactly when neither bof nor eof holds; at_row is that, kept for
//    the one test of a field read;
//  - ordinal is the 0-based position of the current row; -1 at BOF, the
//    number of rows at EOF;
//  - seen is the number of rows visited so far (the highest ordinal + 1
//    that a forward move or MoveLast reached); total the number of rows
//    once known (at open for an empty or materialised result, else when EOF
//    or MoveLast finds it), -1 before;
//  - cut_short: the table file holds fewer records than its header counts;
//    then no move may end at EOF or on the last row, and raises 4001.
struct CDaoRecordset::State {
  std::unique_ptr<xbase::Table> table;
  std::unique_ptr<dao::Cursor> cursor;
  std::vector<int> columns;  // result column -> table field
  CString sql;
  bool empty = true;
  bool bof = true;
  bool eof = true;
  bool at_row = false;
  std::int64_t ordinal = -1;
  std::int64_t seen = 0;
  std::int64_t total = -1;
  bool cut_short = false;
  // How GetFieldValue reads each result column: its table field, and
  // whether that is a C field, whose text decodes straight into the
  // variant. One entry per column, so that a read looks up one place.
  struct ColumnRead {
    int field;
    bool text;
  };
  std::vector<ColumnRead> reads;
  unsigned read_count = 0;  // reads.size()
  // The cursor when the rows stream (cursor.get(), else null): ScanCursor is
  // final and its moves and Row inline, so the scan's calls for every field
  // and row need no virtual call.
  dao::ScanCursor* scan = nullptr;
  xbase::Value scratch;  // of the last GetFieldValue
  std::string digits;    // of the last GetFieldDigits

  // The cursor's moves and row, through `scan` when the rows stream.
  bool First() { return scan ? scan->First() : cursor->First(); }
  bool Next() { return scan ? scan->Next() : cursor->Next(); }
  const xbase::Table& Row() { return scan ? scan->Row() : cursor->Row(); }
  // Makes the cursor's row at `at` the current row.
  void Arrive(std::int64_t at) {
    ordinal = at;
    bof = eof = false;
    at_row = true;
  }
  // Places the recordset before the first row (after the last).
  void AtBof() {
    bof = true;
    eof = false;
    at_row = false;
  }
  void AtEof() {
    eof = true;
    bof = false;
    at_row = false;
  }
  void NoteSeen() { seen = std::max(seen, ordinal + 1); }
  // Table field of result column nIndex; 3265 when there is none.
  int FieldOf(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(columns.size())) ThrowNoField(nIndex);
    return columns[static_cast<size_t>(nIndex)];
  }
};

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase)
    : m_pDatabase(pDatabase), m_nDefaultType(dbOpenDynaset) {}

CDaoRecordset::~CDaoRecordset() { Close(); }

CString CDaoRecordset::GetDefaultSQL() { return CString(); }

CString CDaoRecordset::GetSQL() const { return st_ ? st_->sql : CString(); }

BOOL CDaoRecordset::IsOpen() const { return st_ != nullptr; }

void CDaoRecordset::Close() { st_.reset(); }

DWORD CDaoRecordset::GetStoredRecordCount() const {
  return st_ ? static_cast<DWORD>(st_->table->stored_record_count()) : 0;
}

DWORD CDaoRecordset::GetRecordsBeyondCount() const {
  return st_ ? static_cast<DWORD>(st_->table->records_beyond_count()) : 0;
}

CString CDaoRecordset::GetTablePath() const { return st_ ? CString(st_->table->path()) : CString(); }

void CDaoRecordset::GetCodePageInfo(CDaoCodePageInfo& info) const {
  info = dao::CodePageInfoOf(*OpenState("GetCodePageInfo").table);
}

DWORD CDaoRecordset::GetRecordNumber() {
  return static_cast<DWORD>(CurrentRecord("GetRecordNumber").current_record()) + 1;
}

BOOL CDaoRecordset::IsRecordDeleted() { return CurrentRecord("IsRecordDeleted").IsDeleted() ? TRUE : FALSE; }

const xbase::Table& CDaoRecordset::CurrentRecord(const char* operation) {
  State& st = OpenState(operation);
  if (st.bof || st.eof) ThrowNoCurrent();
  try {
    return st.Row();  // a failed read of the record is the reader's error
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
}

CDaoRecordset::State& CDaoRecordset::OpenState(const char* operation) const {
  if (!st_) {
    CString text;
    text.Format("%s: the recordset is not open.", operation);
    AfxThrowDaoError(dao_error::kObjectInvalid, text);
  }
  return *st_;
}

void CDaoRecordset::Open(int nOpenType, LPCTSTR lpszSQL, int nOptions) {
  if (st_) AfxThrowDaoError(dao_error::kInvalidArgument, "The recordset is already open; close it first.");
  const std::uint64_t serial = CheckDatabase(m_pDatabase, opened_database_, opened_serial_);
  auto st = std::make_unique<State>();
  const std::string text = ComposeStatement(lpszSQL, GetDefaultSQL(), m_strFilter, m_strSort);
  st->sql = CString(text);
  try {
    const dao::sql::Statement stmt = dao::sql::Parse(text);
    st->table = OpenTable(FolderOf(stmt, *m_pDatabase), stmt.table);
    st->columns = ResultColumns(stmt, *st->table);
    for (int field : st->columns) {
      const bool is_text = st->table->fields()[static_cast<size_t>(field)].type == xbase::FieldType::kCharacter;
      st->reads.push_back(State::ColumnRead{field, is_text});
    }
    st->read_count = static_cast<unsigned>(st->reads.size());
    st->cut_short = st->table->is_cut_short();
    st->cursor = MakeCursor(stmt, *st->table);
    st->scan = dynamic_cast<dao::ScanCursor*>(st->cursor.get());
    st->empty = !st->First();
    if (st->empty && st->cut_short) ThrowCutShort(*st->table);
  } catch (const dao::sql::SqlError& e) {
    ThrowFromSql(e);
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
  st->total = st->empty ? 0 : st->cursor->KnownCount();
  if (!st->empty) {
    st->Arrive(0);
    st->seen = 1;
  }
  st_ = std::move(st);
  opened_database_ = m_pDatabase;
  opened_serial_ = serial;
}

BOOL CDaoRecordset::IsBOF() const { return OpenState("IsBOF").bof; }
BOOL CDaoRecordset::IsEOF() const { return OpenState("IsEOF").eof; }

void CDaoRecordset::MoveFirst() {
  State& st = OpenState("MoveFirst");
  if (st.empty) ThrowNoCurrent();
  try {
    st.cursor->First();
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
  st.Arrive(0);
  st.NoteSeen();
}

void CDaoRecordset::MoveNext() {
  State& st = OpenState("MoveNext");
  if (st.eof) ThrowNoCurrent();
  bool moved = false;
  try {
    // From BOF the next row is the first.
    moved = st.bof ? st.First() : st.Next();
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
  if (moved) {
    st.Arrive(st.ordinal + 1);
  } else {
    // The rows end here; a cut-short table's rows do not end, they break off.
    if (st.cut_short) ThrowCutShort(*st.table);
    st.total = st.ordinal + 1;
    st.ordinal = st.total;
    st.AtEof();
  }
  st.NoteSeen();
}

void CDaoRecordset::MovePrev() {
  State& st = OpenState("MovePrev");
  if (st.bof) ThrowNoCurrent();
  bool moved = false;
  try {
    // From EOF the previous row is the last.
    moved = st.eof ? st.cursor->Last() : st.cursor->Prev();
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
  if (moved) {
    st.Arrive(st.ordinal - 1);
  } else {
    st.ordinal = -1;
    st.AtBof();
  }
}

void CDaoRecordset::MoveLast() {
  State& st = OpenState("MoveLast");
  if (st.empty) ThrowNoCurrent();
  // The last row of a cut-short table is not the table's last row.
  if (st.cut_short) ThrowCutShort(*st.table);
  try {
    if (st.total < 0) st.total = st.cursor->CountRows();
    st.cursor->Last();
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
  st.Arrive(st.total - 1);
  st.NoteSeen();
}

void CDaoRecordset::Move(long lRows) {
  State& st = OpenState("Move");
  if (st.bof || st.eof) ThrowNoCurrent();
  for (long i = 0; i < lRows && !st.eof; ++i) MoveNext();
  for (long i = 0; i > lRows && !st.bof; --i) MovePrev();
}

long CDaoRecordset::GetRecordCount() const {
  const State& st = OpenState("GetRecordCount");
  if (st.empty) return 0;
  std::int64_t n = st.total >= 0 ? st.total : st.seen;
  return static_cast<long>(std::min<std::int64_t>(n, std::numeric_limits<long>::max()));
}

long CDaoRecordset::GetAbsolutePosition() const {
  const State& st = OpenState("GetAbsolutePosition");
  if (st.bof || st.eof) return -1;
  return static_cast<long>(st.ordinal);
}

void CDaoRecordset::SetAbsolutePosition(long lPosition) {
  State& st = OpenState("SetAbsolutePosition");
  if (lPosition < 0 || st.empty) ThrowOutside();
  const std::int64_t known = st.cursor->KnownCount();
  if (known >= 0 && lPosition >= known) ThrowOutside();
  MoveFirst();
  Move(lPosition);
  if (st.eof) ThrowOutside();
}

short CDaoRecordset::GetFieldCount() const {
  return static_cast<short>(OpenState("GetFieldCount").columns.size());
}

void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& info, DWORD) {
  State& st = OpenState("GetFieldInfo");
  const xbase::FieldDescriptor& f = st.table->fields()[static_cast<size_t>(st.FieldOf(nIndex))];
  dao::FillFieldInfo(f, st.table->name(), nIndex, info);
}

void CDaoRecordset::GetFieldInfo(LPCTSTR lpszName, CDaoFieldInfo& info, DWORD options) {
  GetFieldInfo(ResolveField(lpszName), info, options);
}

int CDaoRecordset::ResolveField(LPCTSTR lpszName) const {
  const State& st = OpenState("GetFieldValue");
  const char* name = lpszName ? lpszName : "";
  int field = st.table->FieldIndex(name);
  for (size_t i = 0; field >= 0 && i < st.columns.size(); ++i) {
    if (st.columns[i] == field) return static_cast<int>(i);
  }
  CString text;
  text.Format("Field \"%s\" does not exist in table \"%s\".", name, st.table->name().c_str());
  AfxThrowDaoError(dao_error::kItemNotFound, text);
}

namespace {

// The most storage that the recordset's value keeps from one read to the next.
constexpr std::size_t kKeptValueBytes = 1 << 20;

// Reads one column of the record that `row` stands on into varValue; the
// caller has checked the column and the current row.
__attribute__((always_inline)) inline void ReadColumn(const xbase::Table& row, int field, bool text,
                                                      xbase::Value& scratch, COleVariant& varValue) {
  if (text) {
    // A text decodes straight into the variant's string, reused from row to row.
    VariantTextRoom room(varValue);
    varValue.SetTextLength(row.ReadText(field, &room));
    return;
  }
  row.ReadValue(field, &scratch);
  ToVariant(scratch, varValue);
  // A large memo is in the variant now; its copy here goes.
  if (scratch.bytes.capacity() > kKeptValueBytes) std::string().swap(scratch.bytes);
}

}  // namespace

// The path of every field of every row of a scan: one check of each kind
// (open, field, current row), one look-up of the column, the row without a
// virtual call when the rows stream.
void CDaoRecordset::ReadField(int nIndex, COleVariant& varValue) {
  State* const open = st_.get();
  if (open == nullptr || static_cast<unsigned>(nIndex) >= open->read_count || !open->at_row) RefuseRead(nIndex);
  State& st = *open;
  const State::ColumnRead read = st.reads[static_cast<size_t>(nIndex)];
  const xbase::Table* row = nullptr;
  try {
    row = &st.Row();
    ReadColumn(*row, read.field, read.text, st.scratch, varValue);
  } catch (const xbase::Error& e) {
    ThrowFieldError(e, row, read.field);
  }
}

void CDaoRecordset::GetFieldValues(const int* pIndexes, int nCount, COleVariant* pValues) {
  State* const open = st_.get();
  if (open == nullptr || nCount <= 0) {
    OpenState("GetFieldValue");
    return;
  }
  if (!open->at_row) RefuseRead(pIndexes[0]);
  State& st = *open;
  const xbase::Table* row = nullptr;
  int field = -1;
  try {
    row = &st.Row();
    for (int i = 0; i < nCount; ++i) {
      const int nIndex = pIndexes[i];
      if (static_cast<unsigned>(nIndex) >= st.read_count) RefuseRead(nIndex);
      const State::ColumnRead read = st.reads[static_cast<size_t>(nIndex)];
      field = read.field;
      ReadColumn(*row, read.field, read.text, st.scratch, pValues[i]);
    }
  } catch (const xbase::Error& e) {
    ThrowFieldError(e, row, field);
  }
}

void CDaoRecordset::RefuseRead(int nIndex) const {
  const State& st = OpenState("GetFieldValue");
  st.FieldOf(nIndex);
  ThrowNoCurrent();
}

// Reads the digits of column nIndex of the current row into st_->digits;
// false when the field is blank.
bool CDaoRecordset::ReadDigits(int nIndex) {
  State& st = OpenState("GetFieldDigits");
  const int field = st.FieldOf(nIndex);
  const xbase::FieldDescriptor& f = st.table->fields()[static_cast<size_t>(field)];
  if (f.type != xbase::FieldType::kNumeric && f.type != xbase::FieldType::kFloat) {
    CString text;
    text.Format("Field \"%s\" is not a number field (N or F): it has no stored digits.", f.name.c_str());
    AfxThrowDaoError(dao_error::kTypeMismatch, text);
  }
  if (st.bof || st.eof) ThrowNoCurrent();
  const xbase::Table* row = nullptr;
  try {
    row = &st.Row();
    return row->ReadDigits(field, &st.digits);
  } catch (const xbase::Error& e) {
    ThrowFieldError(e, row, field);
  }
}

BOOL CDaoRecordset::GetFieldDigits(int nIndex, CString& strDigits) {
  bool stored = ReadDigits(nIndex);
  strDigits = CString(st_->digits);
  return stored ? TRUE : FALSE;
}

BOOL CDaoRecordset::GetFieldDigits(LPCTSTR lpszName, CString& strDigits) {
  return GetFieldDigits(ResolveField(lpszName), strDigits);
}

void CDaoRecordset::GetFieldDigits(int nIndex, COleVariant& varDigits) {
  if (ReadDigits(nIndex)) {
    varDigits.SetText(st_->digits);
  } else {
    Release(varDigits);
    varDigits.vt = VT_NULL;
  }
}

void CDaoRecordset::GetFieldDigits(LPCTSTR lpszName, COleVariant& varDigits) {
  GetFieldDigits(ResolveField(lpszName), varDigits);
}

void CDaoRecordset::GetFieldValue(LPCTSTR lpszName, COleVariant& varValue) {
  ReadField(ResolveField(lpszName), varValue);
}

void CDaoRecordset::GetFieldValue(int nIndex, COleVariant& varValue) { ReadField(nIndex, varValue); }

COleVariant CDaoRecordset::GetFieldValue(LPCTSTR lpszName) {
  COleVariant v;
  GetFieldValue(lpszName, v);
  return v;
}

COleVariant CDaoRecordset::GetFieldValue(int nIndex) {
  COleVariant v;
  GetFieldValue(nIndex, v);
  return v;
}

void CDaoRecordset::AddNew() { ThrowReadOnly(); }
void CDaoRecordset::Edit() { ThrowReadOnly(); }
void CDaoRecordset::Update() { ThrowReadOnly(); }
void CDaoRecordset::Delete() { ThrowReadOnly(); }
void CDaoRecordset::CancelUpdate() { ThrowReadOnly(); }
void CDaoRecordset::SetFieldValue(LPCTSTR, const COleVariant&) { ThrowReadOnly(); }
void CDaoRecordset::SetFieldValueNull(LPCTSTR) { ThrowReadOnly(); }
