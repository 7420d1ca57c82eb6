// ExportSide: an export that `tras export` wrote (a SQLite file, or a
// schema of a PostgreSQL database) as one side of a diff: its tables as
// tras_tables lists them, their rows as the database keeps them. An export
// written with --deleted holds the deleted records too, with _deleted: they
// are left out, as an installation leaves them out, so that a record
// deleted since shows as removed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/diff/diff_side.h"
#include "host/export/export_reader.h"

namespace tras_host {

class ExportSide : public DiffSide {
 public:
  explicit ExportSide(std::unique_ptr<ExportReader> reader);

  const std::string& Where() const override { return reader_->Where(); }
  bool IsExport() const override { return true; }
  std::vector<SideTable> Tables() override;
  std::vector<SideColumn> Columns(const SideTable& table) override;
  std::unique_ptr<StoredRows> Rows(const SideTable& table, const std::vector<std::string>& columns,
                                   const std::vector<OrderColumn>& order) override;

  ExportReader& reader() { return *reader_; }

 private:
  std::unique_ptr<ExportReader> reader_;
};

}  // namespace tras_host
