/*
 * Puts each value of a row into canonical form and into the checksum before the target sees any of
 * the row, so a refusal at a later column can still be undone by going back to the mark taken at
 * the row's start.
 */
#include "host/export/checked_rows.h"

#include "host/base/host_error.h"
#include "host/export/value_rule.h"

namespace tras_host {

CheckedRows::CheckedRows(TableWriter* target, const std::vector<ExportColumn>& columns, const std::string& label)
    : target_(target), columns_(columns), label_(label), recno_column_(columns.size()) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    checksum_.Add('C', columns[i].name);
    // With no such column the index stays at columns.size(), which Row takes to mean that records
    // are named by count.
    if (columns[i].name == "_recno" && columns[i].field < 0) recno_column_ = i;
  }
}

void CheckedRows::Row(const FieldValue* values) {
  const std::size_t mark = checksum_.Mark();
  char buf[kCanonicalChars];
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    char tag = 0;
    std::string_view bytes;
    std::string why;
    if (!CanonicalValue(columns_[i], values[i], buf, &tag, &bytes, &why)) {
      checksum_.Forget(mark);
      std::string record = recno_column_ < columns_.size() && values[recno_column_].kind == FieldValue::Kind::kNumber
                               ? std::to_string(static_cast<long long>(values[recno_column_].number))
                               : std::to_string(rows_ + 1);
      std::string refusal = "field " + columns_[i].name + " of table " + label_ + ", record " + record + ", " + why;
      // The rows before it go while their values are still there; a
      // failure of the target there passes on as it is.
      if (target_ != nullptr) target_->EndBatch();
      // Set only after EndBatch has returned: if the target throws there, refusal_ stays empty,
      // and CatalogTable::Row can tell the two failures apart.
      refusal_ = refusal;
      ThrowDataError(refusal_);
    }
    checksum_.Add(tag, bytes);
  }
  if (target_ != nullptr) target_->Row(values);
  checksum_.EndRow();
  ++rows_;
}

}  // namespace tras_host
