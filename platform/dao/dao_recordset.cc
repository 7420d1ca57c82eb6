#include "platform/dao/dao_recordset.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

#include "platform/afx/file_system.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_sort_keys.h"
#include "platform/dao/sql_binder.h"
#include "platform/dao/sql_collation.h"
#include "platform/dao/sql_connect.h"
#include "platform/dao/sql_error.h"
#include "platform/dao/sql_eval.h"
#include "platform/dao/sql_name.h"
#include "platform/dao/sql_parser.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"

IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

namespace {

[[noreturn]] void ThrowFromReader(const xbase::Error& e) {
  long code = dao_error::kDamagedFile;
  switch (e.kind()) {
    case xbase::ErrorKind::kNotFound: code = dao_error::kTableNotFound; break;
    case xbase::ErrorKind::kNotXbase:
    case xbase::ErrorKind::kDamagedHeader:
    case xbase::ErrorKind::kMemoMissing: code = dao_error::kDamagedFile; break;
    case xbase::ErrorKind::kCutShort: code = dao_error::kTableCutShort; break;
    case xbase::ErrorKind::kBadMemoPointer: code = dao_error::kBadMemoPointer; break;
    case xbase::ErrorKind::kBadFieldValue: code = dao_error::kBadFieldValue; break;
    case xbase::ErrorKind::kIo: code = dao_error::kDiskError; break;
  }
  AfxThrowDaoError(code, CString(e.what()));
}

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

// A row of the open pass whose fields are decoded only when the WHERE asks for them.
class LazyRow final : public dao::sql::Row {
 public:
  explicit LazyRow(const xbase::Table& table)
      : table_(table), values_(table.fields().size()), have_(table.fields().size(), 0) {}
  void Reset() { std::fill(have_.begin(), have_.end(), 0); }
  const xbase::Value& Get(int field_index) const override {
    size_t i = static_cast<size_t>(field_index);
    if (!have_[i]) {
      table_.ReadValue(field_index, &values_[i]);
      have_[i] = 1;
    }
    return values_[i];
  }

 private:
  const xbase::Table& table_;
  mutable std::vector<xbase::Value> values_;
  mutable std::vector<char> have_;
};

// Releases what the variant owns (a text or an array); scalars own nothing,
// so the common case of a field read into the variant it was read into
// before costs no call.
inline void Release(COleVariant& out) {
  if (out.vt == VT_BSTR || (out.vt & VT_ARRAY) != 0) out.Clear();
}

void ToVariant(const xbase::Value& v, COleVariant& out) {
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

}  // namespace

struct CDaoRecordset::State {
  std::unique_ptr<xbase::Table> table;
  std::vector<int> columns;  // result column -> table field
  CString sql;
  bool materialised = false;
  std::vector<std::uint32_t> rows;  // materialised: record numbers in delivery order
  std::int64_t ordinal = -1;        // 0-based position of the current row
  std::uint32_t recno = 0;          // its record number
  bool bof = true;
  bool eof = true;
  bool empty = true;
  std::int64_t seen = 0;   // rows visited so far
  std::int64_t total = -1; // known number of rows, -1 while unknown
  bool cut_short = false;
  std::int64_t table_at = -1;  // the record the reader stands on, -1 when none or unknown
  xbase::Value scratch;
  std::string digits;  // of the last GetFieldDigits

  void NoteSeen() { seen = std::max(seen, ordinal + 1); }
  [[noreturn]] void ThrowCutShort() const {
    CString text;
    text.Format("table \"%s\" is cut short: its header counts %u records but the file holds only %u",
                table->path().c_str(), table->header_record_count(), table->stored_record_count());
    AfxThrowDaoError(dao_error::kTableCutShort, text);
  }
  [[noreturn]] static void ThrowNoCurrent() {
    AfxThrowDaoError(dao_error::kRecordNotCurrent, "No current record: the recordset is at BOF or EOF.");
  }
};

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase)
    : m_pDatabase(pDatabase), m_nDefaultType(dbOpenDynaset) {}

CDaoRecordset::~CDaoRecordset() { Close(); }

CString CDaoRecordset::GetDefaultSQL() { return CString(); }

CString CDaoRecordset::GetSQL() const { return st_ ? st_->sql : CString(); }

BOOL CDaoRecordset::IsOpen() const { return st_ != nullptr; }

void CDaoRecordset::Close() { st_.reset(); }

const xbase::Table* CDaoRecordset::GetTable() const { return st_ ? st_->table.get() : nullptr; }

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
  if (m_pDatabase == nullptr) {
    AfxThrowDaoError(dao_error::kObjectInvalid, "The recordset has no database to read through.");
  }
  const std::uint64_t serial = CDaoDatabase::SerialOf(m_pDatabase);
  if (serial == 0 || (m_pDatabase == opened_database_ && serial != opened_serial_)) {
    AfxThrowDaoError(dao_error::kObjectInvalid,
                     "The recordset's database no longer exists: it was destroyed with its source.");
  }
  if (!m_pDatabase->IsOpen()) {
    AfxThrowDaoError(dao_error::kObjectInvalid, "The recordset has no open database to read through.");
  }
  std::string text = Trimmed(lpszSQL);
  if (text.empty()) text = Trimmed(GetDefaultSQL());
  if (text.empty()) AfxThrowDaoError(dao_error::kInvalidArgument, "No SQL statement was given.");
  if (dao::sql::IsTableNameAlone(text)) text = "SELECT * FROM " + text;
  if (!m_strFilter.IsEmpty()) text += " WHERE " + m_strFilter.str();
  if (!m_strSort.IsEmpty()) text += " ORDER BY " + m_strSort.str();

  auto st = std::make_unique<State>();
  st->sql = CString(text);
  try {
    dao::sql::Statement stmt = dao::sql::Parse(text);

    std::string folder = m_pDatabase->GetFolder().str();
    if (stmt.has_in) {
      folder = stmt.in_database;
      if (!stmt.in_connect.empty()) {
        dao::sql::ConnectInfo connect = dao::sql::ParseConnect(stmt.in_connect);
        if (!connect.database.empty()) folder = connect.database;
      }
    }
    std::optional<afx::fs::Resolved> where_is = afx::fs::Resolve(folder);
    if (!where_is || !where_is->is_directory) {
      CString msg;
      msg.Format("\"%s\" is not a valid path: no such folder.", folder.c_str());
      AfxThrowDaoError(dao_error::kNotValidPath, msg);
    }
    try {
      st->table = xbase::Table::Open(where_is->path, stmt.table, dao::ReaderOptions());
    } catch (const xbase::Error& e) {
      if (e.kind() != xbase::ErrorKind::kNotFound) throw;
      CString msg;
      msg.Format("Table \"%s\" was not found in folder \"%s\".", stmt.table.c_str(), folder.c_str());
      AfxThrowDaoError(dao_error::kTableNotFound, msg);
    }
    xbase::Table& table = *st->table;
    const std::vector<xbase::FieldDescriptor>& fields = table.fields();
    if (stmt.select_all) {
      for (size_t i = 0; i < fields.size(); ++i) st->columns.push_back(static_cast<int>(i));
    } else {
      st->columns = dao::sql::ResolveColumns(stmt.columns, fields);
    }
    st->cut_short = table.is_cut_short();

    if (stmt.where || !stmt.order_by.empty()) {
      st->materialised = true;
      std::unique_ptr<dao::sql::BoundExpr> where;
      if (stmt.where) where = dao::sql::Bind(*stmt.where, fields);
      std::vector<std::string> order_names;
      for (const dao::sql::OrderItem& item : stmt.order_by) order_names.push_back(item.column);
      const std::vector<int> order_fields = dao::sql::ResolveColumns(order_names, fields);
      // The sort keys, one column per ORDER BY item; the records stay in the file.
      dao::SortKeys keys(order_fields, stmt.order_by);

      LazyRow row(table);
      for (std::int64_t r = table.SeekVisibleForward(0); r >= 0;
           r = table.SeekVisibleForward(static_cast<std::uint32_t>(r) + 1)) {
        row.Reset();
        if (where && !dao::sql::Matches(*where, row)) continue;
        st->rows.push_back(static_cast<std::uint32_t>(r));
        if (!order_fields.empty()) keys.Add(row);
      }
      if (!order_fields.empty()) {
        keys.Finish();
        std::vector<std::uint32_t> perm(st->rows.size());
        std::iota(perm.begin(), perm.end(), 0u);
        std::stable_sort(perm.begin(), perm.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return keys.Less(a, b); });
        std::vector<std::uint32_t> sorted(perm.size());
        for (size_t i = 0; i < perm.size(); ++i) sorted[i] = st->rows[perm[i]];
        st->rows.swap(sorted);
      }
      st->empty = st->rows.empty();
      if (!st->empty) st->recno = st->rows[0];
      st->total = static_cast<std::int64_t>(st->rows.size());
    } else {
      std::int64_t first = table.SeekVisibleForward(0);
      st->empty = first < 0;
      if (!st->empty) st->recno = static_cast<std::uint32_t>(first);
      st->table_at = first;
      if (st->empty) st->total = 0;
    }
    if (st->empty && st->cut_short) st->ThrowCutShort();
  } catch (const dao::sql::SqlError& e) {
    ThrowFromSql(e);
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
  if (!st->empty) {
    st->ordinal = 0;
    st->bof = st->eof = false;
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
  st.table_at = -1;
  if (st.empty) State::ThrowNoCurrent();
  try {
    if (st.materialised) {
      st.recno = st.rows[0];
    } else {
      st.recno = static_cast<std::uint32_t>(st.table->SeekVisibleForward(0));
    }
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
  st.ordinal = 0;
  st.bof = st.eof = false;
  st.NoteSeen();
}

void CDaoRecordset::MoveNext() {
  State& st = OpenState("MoveNext");
  st.table_at = -1;
  if (st.eof) State::ThrowNoCurrent();
  try {
    if (st.materialised) {
      std::int64_t next = st.ordinal + 1;
      if (next < static_cast<std::int64_t>(st.rows.size())) {
        st.ordinal = next;
        st.recno = st.rows[static_cast<size_t>(next)];
        st.bof = false;
      } else {
        if (st.cut_short) st.ThrowCutShort();
        st.ordinal = static_cast<std::int64_t>(st.rows.size());
        st.eof = true;
        st.bof = false;
      }
    } else {
      std::uint32_t start = st.bof ? 0 : st.recno + 1;
      std::int64_t r = start < st.table->stored_record_count() ? st.table->SeekVisibleForward(start) : -1;
      if (r < 0) {
        if (st.cut_short) st.ThrowCutShort();
        st.total = st.ordinal + 1;
        st.ordinal = st.total;
        st.eof = true;
        st.bof = false;
      } else {
        st.recno = static_cast<std::uint32_t>(r);
        st.table_at = r;
        st.ordinal += 1;
        st.bof = false;
      }
    }
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
  st.NoteSeen();
}

void CDaoRecordset::MovePrev() {
  State& st = OpenState("MovePrev");
  st.table_at = -1;
  if (st.bof) State::ThrowNoCurrent();
  try {
    if (st.materialised) {
      std::int64_t prev = st.ordinal - 1;
      if (prev >= 0) {
        st.ordinal = prev;
        st.recno = st.rows[static_cast<size_t>(prev)];
        st.eof = false;
      } else {
        st.ordinal = -1;
        st.bof = true;
        st.eof = false;
      }
    } else {
      std::int64_t r = -1;
      if (st.eof) {
        std::uint32_t stored = st.table->stored_record_count();
        r = stored > 0 ? st.table->SeekVisibleBackward(stored - 1) : -1;
      } else if (st.recno > 0) {
        r = st.table->SeekVisibleBackward(st.recno - 1);
      }
      if (r < 0) {
        st.ordinal = -1;
        st.bof = true;
        st.eof = false;
      } else {
        st.recno = static_cast<std::uint32_t>(r);
        st.ordinal -= 1;
        st.eof = false;
      }
    }
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
}

void CDaoRecordset::MoveLast() {
  State& st = OpenState("MoveLast");
  st.table_at = -1;
  if (st.empty) State::ThrowNoCurrent();
  // The last row of a cut-short table is not the table's last row.
  if (st.cut_short) st.ThrowCutShort();
  try {
    if (st.materialised) {
      st.ordinal = static_cast<std::int64_t>(st.rows.size()) - 1;
      st.recno = st.rows.back();
    } else {
      xbase::Table& table = *st.table;
      if (st.total < 0) {
        std::int64_t n = 0;
        for (std::int64_t r = table.SeekVisibleForward(0); r >= 0;
             r = table.SeekVisibleForward(static_cast<std::uint32_t>(r) + 1)) {
          ++n;
        }
        st.total = n;
      }
      st.recno = static_cast<std::uint32_t>(table.SeekVisibleBackward(table.stored_record_count() - 1));
      st.ordinal = st.total - 1;
    }
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
  st.bof = st.eof = false;
  st.NoteSeen();
}

void CDaoRecordset::Move(long lRows) {
  State& st = OpenState("Move");
  if (st.bof || st.eof) State::ThrowNoCurrent();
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
  if (lPosition < 0 || st.empty) {
    AfxThrowDaoError(dao_error::kInvalidArgument, "The position lies outside the recordset.");
  }
  if (st.materialised && lPosition >= static_cast<long>(st.rows.size())) {
    AfxThrowDaoError(dao_error::kInvalidArgument, "The position lies outside the recordset.");
  }
  MoveFirst();
  Move(lPosition);
  if (st.eof) AfxThrowDaoError(dao_error::kInvalidArgument, "The position lies outside the recordset.");
}

short CDaoRecordset::GetFieldCount() const {
  return static_cast<short>(OpenState("GetFieldCount").columns.size());
}

void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& info, DWORD) {
  State& st = OpenState("GetFieldInfo");
  if (nIndex < 0 || nIndex >= static_cast<int>(st.columns.size())) {
    CString msg;
    msg.Format("Field number %d does not exist in this recordset.", nIndex);
    AfxThrowDaoError(dao_error::kItemNotFound, msg);
  }
  const xbase::FieldDescriptor& f = st.table->fields()[static_cast<size_t>(st.columns[static_cast<size_t>(nIndex)])];
  info = CDaoFieldInfo();
  info.m_strName = CString(f.name);
  info.m_nOrdinalPosition = static_cast<short>(nIndex);
  info.m_chXbaseType = static_cast<char>(f.type);
  info.m_nDecimals = static_cast<short>(f.decimals);
  info.m_strSourceField = info.m_strName;
  info.m_strSourceTable = CString(st.table->name());
  switch (f.type) {
    case xbase::FieldType::kCharacter: info.m_nType = dbText; info.m_lSize = f.length; break;
    case xbase::FieldType::kNumeric:
    case xbase::FieldType::kFloat: info.m_nType = dbDouble; info.m_lSize = 8; break;
    case xbase::FieldType::kLogical: info.m_nType = dbBoolean; info.m_lSize = 1; break;
    case xbase::FieldType::kDate: info.m_nType = dbDate; info.m_lSize = 8; break;
    case xbase::FieldType::kMemo: info.m_nType = dbMemo; info.m_lSize = 0; break;
    case xbase::FieldType::kGeneral:
    case xbase::FieldType::kPicture: info.m_nType = dbLongBinary; info.m_lSize = 0; break;
  }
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
  CString msg;
  msg.Format("Field \"%s\" does not exist in table \"%s\".", name, st.table->name().c_str());
  AfxThrowDaoError(dao_error::kItemNotFound, msg);
}

void CDaoRecordset::ReadField(int nIndex, COleVariant& varValue) {
  State& st = OpenState("GetFieldValue");
  if (nIndex < 0 || nIndex >= static_cast<int>(st.columns.size())) {
    CString msg;
    msg.Format("Field number %d does not exist in this recordset.", nIndex);
    AfxThrowDaoError(dao_error::kItemNotFound, msg);
  }
  if (st.bof || st.eof) State::ThrowNoCurrent();
  try {
    xbase::Table& table = *st.table;
    if (st.table_at != st.recno) {
      st.table_at = -1;
      table.Seek(st.recno);
      st.table_at = st.recno;
    }
    table.ReadValue(st.columns[static_cast<size_t>(nIndex)], &st.scratch);
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
  }
  ToVariant(st.scratch, varValue);
}

// Reads the digits of column nIndex of the current row into st_->digits;
// false when the field is blank.
bool CDaoRecordset::ReadDigits(int nIndex) {
  State& st = OpenState("GetFieldDigits");
  if (nIndex < 0 || nIndex >= static_cast<int>(st.columns.size())) {
    CString msg;
    msg.Format("Field number %d does not exist in this recordset.", nIndex);
    AfxThrowDaoError(dao_error::kItemNotFound, msg);
  }
  const int field = st.columns[static_cast<size_t>(nIndex)];
  const xbase::FieldDescriptor& f = st.table->fields()[static_cast<size_t>(field)];
  if (f.type != xbase::FieldType::kNumeric && f.type != xbase::FieldType::kFloat) {
    CString msg;
    msg.Format("Field \"%s\" is not a number field (N or F): it has no stored digits.", f.name.c_str());
    AfxThrowDaoError(dao_error::kTypeMismatch, msg);
  }
  if (st.bof || st.eof) State::ThrowNoCurrent();
  try {
    xbase::Table& table = *st.table;
    if (st.table_at != st.recno) {
      st.table_at = -1;
      table.Seek(st.recno);
      st.table_at = st.recno;
    }
    return table.ReadDigits(field, &st.digits);
  } catch (const xbase::Error& e) {
    ThrowFromReader(e);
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

namespace {
[[noreturn]] void ThrowReadOnly() {
  AfxThrowDaoError(dao_error::kReadOnly,
                   "Cannot update: the recordset is read-only; source tables are never written.");
}
}  // namespace

void CDaoRecordset::AddNew() { ThrowReadOnly(); }
void CDaoRecordset::Edit() { ThrowReadOnly(); }
void CDaoRecordset::Update() { ThrowReadOnly(); }
void CDaoRecordset::Delete() { ThrowReadOnly(); }
void CDaoRecordset::CancelUpdate() { ThrowReadOnly(); }
void CDaoRecordset::SetFieldValue(LPCTSTR, const COleVariant&) { ThrowReadOnly(); }
void CDaoRecordset::SetFieldValueNull(LPCTSTR) { ThrowReadOnly(); }
