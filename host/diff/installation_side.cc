/*
 * Presents the live tables of one entity as a side of a comparison. The constructor opens the
 * source, makes the entity current and plans its tables once; Tables, Columns and Rows then work
 * from that same plan and parameters object. Columns and Rows find their planned table again by
 * the name that Tables gave out, and open recordsets of their own. Rows resolves export column
 * names to field numbers first, then hands a sorted recordset to RecordsetRows, which reads one
 * record per call. Engine exceptions are turned into data errors on the way out.
 */
#include "host/diff/installation_side.h"

#include "bookkeeping/ksiegowosc_param.h"
#include "core/tras_recordset.h"
#include "host/base/data_set_choice.h"
#include "host/base/engine_error.h"
#include "host/base/host_error.h"
#include "host/base/number_format.h"
#include "host/base/table_facts.h"
#include "host/export/export_column.h"
#include "host/export/export_plan.h"
#include "host/export/export_record.h"
#include "platform/afx/exception.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_error_codes.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_field_info.h"
#include "sales/fenn_param.h"

namespace tras_host {
namespace {

// A double keeps any decimal number of up to 15 significant digits; longer ones could change in
// its last places, and two different values could then compare equal.
constexpr int kExactDoubleDigits = 15;

// Opens the planned table on rs, param being the current source.
void OpenPlanned(CTrasRecordset& rs, CTrasParam& param, const PlannedTable& t) {
  rs.SetParam(&param);
  OpenPlannedTable(rs, nullptr, t);  // an installation's side plans no folder of tables
}

// How one column of the rows is read.
struct ColumnRead {
  enum class How : char { kValue, kDigits, kRecordNumber } how = How::kValue;
  // Stays -1 for the record number too, which is not a field of the table, so how has to be looked
  // at before this is used.
  int field = -1;
  bool number = false;  // a number read as its double, read again as digits where that is not plain
};

// The rows of an open recordset, each read into variants of its own: the
// value fields with one call (GetFieldValues), the numbers of more digits
// than a double keeps as their digits, the record number as an integer.
class RecordsetRows : public StoredRows {
 public:
  RecordsetRows(std::unique_ptr<CTrasRecordset> rs, std::vector<ColumnRead> reads, std::string label)
      : rs_(std::move(rs)), reads_(std::move(reads)), label_(std::move(label)) {
    variants_.resize(reads_.size());
    values_.resize(reads_.size());
    // value_fields_ and value_columns_ run in parallel with batch_. If the columns are record
    // number, field 0, a long number in field 3 and field 5, value_fields_ is {0, 5} and
    // value_columns_ is {1, 3}: batch_[1] belongs to values_[3].
    for (std::size_t i = 0; i < reads_.size(); ++i) {
      if (reads_[i].how == ColumnRead::How::kValue) {
        value_fields_.push_back(reads_[i].field);
        value_columns_.push_back(i);
      }
    }
    batch_.resize(value_fields_.size());
  }

  const FieldValue* Next() override {
    try {
      // An opened recordset already stands on its first record, so the first call must not move,
      // or that record would be skipped.
      if (started_) rs_->MoveNext();
      started_ = true;
      if (rs_->IsEOF()) return nullptr;
      ReadRow();
    } catch (CException* e) {
      // The text is built before Delete, since the exception object is gone afterwards.
      std::string text = DescribeEngineError(e, "reading table " + label_ + " failed");
      e->Delete();
      ThrowDataError(text);
    }
    // The same array is refilled for each record, so a caller that needs a row after the next call
    // has to copy it.
    return values_.data();
  }

 private:
  void ReadRow() {
    if (!value_fields_.empty()) {
      rs_->GetFieldValues(value_fields_.data(), static_cast<int>(value_fields_.size()), batch_.data());
    }
    for (std::size_t k = 0; k < value_columns_.size(); ++k) {
      std::size_t i = value_columns_[k];
      COleVariant& v = batch_[k];
      // The digits replace the double in the same batch slot before it is converted. A value that
      // did not arrive as a double, such as a null, is left as it came.
      if (reads_[i].number && v.vt == VT_R8 && !IsPlainNumber(v.dblVal)) rs_->GetFieldDigits(reads_[i].field, v);
      FromVariant(v, reads_[i].number, &values_[i]);
    }
    for (std::size_t i = 0; i < reads_.size(); ++i) {
      switch (reads_[i].how) {
        case ColumnRead::How::kValue: break;
        case ColumnRead::How::kDigits:
          // Long numbers bypass the batch and are read as digits from the start, each into the
          // variant slot of its own column.
          rs_->GetFieldDigits(reads_[i].field, variants_[i]);
          FromVariant(variants_[i], true, &values_[i]);
          break;
        case ColumnRead::How::kRecordNumber:
          values_[i].kind = FieldValue::Kind::kInteger;
          values_[i].integer = rs_->GetRecordNumber();
          break;
      }
    }
  }

  std::unique_ptr<CTrasRecordset> rs_;
  std::vector<ColumnRead> reads_;
  std::string label_;
  std::vector<COleVariant> variants_;
  std::vector<COleVariant> batch_;
  std::vector<int> value_fields_;
  std::vector<std::size_t> value_columns_;
  std::vector<FieldValue> values_;
  bool started_ = false;
};

}  // namespace

InstallationSide::InstallationSide(SourceKind kind, const std::string& install, const std::string& entity)
    : install_(install), entity_(entity) {
  param_ = OpenSource(kind, install);
  if (kind == SourceKind::kFenn) {
    // For this kind the entity given by the caller only selects a data set; the folder of the
    // chosen one becomes the entity's name from here on. The cast relies on OpenSource having made
    // the parameters object for the same kind.
    DataSetChoice choice = ChooseDataSet(static_cast<CFennParam&>(*param_), install, entity);
    entity_ = choice.folder;
  } else {
    SelectEntity(static_cast<CKsiegowoscParam&>(*param_), kind, install, entity);
  }
  where_ = install + ", entity " + entity_;
  // The path follows the current entity, so it can be asked for only after the selection above.
  const std::string folder = param_->GetPodmiotPath().str();
  auto real = afx::fs::Resolve(folder);
  if (!real || !real->is_directory) {
    ThrowDataError("entity " + entity_ + " of " + install + " has no folder " + folder + ", so it has no tables of its own");
  }
  planned_ = PlanEntityTables(*param_, install, false);
}

InstallationSide::~InstallationSide() = default;

std::vector<SideTable> InstallationSide::Tables() {
  std::vector<SideTable> tables;
  const std::string options = ExportOptionsText(false);
  for (const PlannedTable& t : planned_) {
    SideTable table;
    table.name = t.full_name.empty() ? t.target : t.full_name;
    table.stored = table.name;
    table.source_file = t.source_file;
    table.problem = t.problem;
    table.options = options;
    // Size and digest are left unset: known_same.cc works from the real path when it needs them,
    // so listing the tables hashes nothing.
    for (const auto& [relative, real] : t.files) table.files.push_back({relative, real, std::nullopt, ""});
    tables.push_back(std::move(table));
  }
  return tables;
}

const PlannedTable& InstallationSide::Planned(const SideTable& table) const {
  for (const PlannedTable& t : planned_) {
    // This must stay the same rule by which Tables names a table, or the lookup fails with a
    // logic_error.
    if ((t.full_name.empty() ? t.target : t.full_name) == table.name) return t;
  }
  throw std::logic_error("no planned table " + table.name);
}

std::vector<SideColumn> InstallationSide::Columns(const SideTable& table) {
  const PlannedTable& t = Planned(table);
  CTrasRecordset rs;
  std::vector<SideColumn> columns;
  try {
    OpenPlanned(rs, *param_, t);
    for (const ExportColumn& c : ExportColumns(rs, false)) {
      SideColumn column{c.name, c.type, "", "", c.length, c.decimals};
      // A negative field number marks the record number column, which has no field in the table to
      // ask about.
      if (c.field >= 0) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(c.field, info);
        column.field = info.m_strName.str();
      }
      columns.push_back(column);
    }
    // Records past the count in the table's header would be missing from the comparison, so the
    // table is refused instead of being compared in part.
    if (DWORD beyond = rs.GetRecordsBeyondCount(); beyond > 0) {
      ThrowDataError("table " + t.table + " of " + t.folder + ": " + RecordsBeyondCountText(static_cast<long>(beyond)) +
                     ", so it cannot be compared whole");
    }
  } catch (CException* e) {
    std::string text = DescribeEngineError(e, "cannot open table " + t.table + " of " + t.folder);
    e->Delete();
    ThrowDataError(text);
  }
  return columns;
}

std::unique_ptr<StoredRows> InstallationSide::Rows(const SideTable& table, const std::vector<std::string>& columns,
                                                   const std::vector<OrderColumn>& order) {
  const PlannedTable& t = Planned(table);
  auto rs = std::make_unique<CTrasRecordset>();
  std::vector<ColumnRead> reads;
  try {
    // The fields by the export's names, from the table itself.
    CTrasRecordset probe;
    OpenPlanned(probe, *param_, t);
    std::vector<ExportColumn> fields = ExportColumns(probe, false);
    std::string sort;
    for (const OrderColumn& o : order) {
      for (const ExportColumn& c : fields) {
        // The sort uses the table's own field names, not the export's: keys on fields NR and DATA
        // give "[NR], [DATA]". The record number has no field to sort by and is passed over, so
        // ordering by it alone leaves the sort empty.
        if (c.name != o.name || c.field < 0) continue;
        CDaoFieldInfo info;
        probe.GetFieldInfo(c.field, info);
        sort += (sort.empty() ? "[" : ", [") + info.m_strName.str() + "]";
      }
    }
    // One read is added per requested column, in the order asked for, so that a position in the
    // row is the position in columns.
    for (const std::string& name : columns) {
      ColumnRead read;
      for (const ExportColumn& c : fields) {
        if (c.name != name) continue;
        read.field = c.field;
        if (c.field < 0) {
          read.how = ColumnRead::How::kRecordNumber;
        } else if (c.type == 'N' || c.type == 'F') {
          read.number = true;
          // A number of length 10 goes with the batch as a double, one of length 18 is read as
          // digits. An unknown length (zero or less) takes the exact way too.
          if (c.length <= 0 || c.length > kExactDoubleDigits) read.how = ColumnRead::How::kDigits;
        }
      }
      if (read.field < 0 && read.how != ColumnRead::How::kRecordNumber) {
        throw std::logic_error("table " + table.name + " has no column " + name);
      }
      reads.push_back(read);
    }
    probe.Close();
    // The sort takes effect when the recordset is opened, so it has to be set before OpenPlanned.
    rs->m_strSort = sort.c_str();
    OpenPlanned(*rs, *param_, t);
  } catch (CException* e) {
    std::string text = DescribeEngineError(e, "cannot open table " + t.table + " of " + t.folder);
    e->Delete();
    ThrowDataError(text);
  }
  return std::make_unique<RecordsetRows>(std::move(rs), std::move(reads), t.table + " of " + t.folder);
}

}  // namespace tras_host
