// InstallationSide: an entity of an installation as one side of a diff:
// the tables that its export would hold (PlanEntityTables), each read as
// the export reads it (CTrasRecordset, from its folder), its columns named
// as the export names them. With a key the rows come through the engine's
// own sort (ORDER BY), so that the memory stays within the engine's bound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/base/source_session.h"
#include "host/diff/diff_side.h"
#include "host/export/export_plan.h"

namespace tras_host {

class InstallationSide : public DiffSide {
 public:
  // Opens the installation and makes the entity (for fenn the data set)
  // current on a parameters object of its own. Throws a data error when it
  // cannot, or the entity has no folder.
  InstallationSide(SourceKind kind, const std::string& install, const std::string& entity);
  ~InstallationSide() override;

  const std::string& Where() const override { return where_; }
  bool IsExport() const override { return false; }
  std::vector<SideTable> Tables() override;
  std::vector<SideColumn> Columns(const SideTable& table) override;
  std::unique_ptr<StoredRows> Rows(const SideTable& table, const std::vector<std::string>& columns,
                                   const std::vector<OrderColumn>& order) override;

  const std::string& install() const { return install_; }
  const std::string& entity() const { return entity_; }

 private:
  const PlannedTable& Planned(const SideTable& table) const;

  std::string install_;
  std::string entity_;
  std::string where_;
  std::unique_ptr<CTrasParam> param_;
  std::vector<PlannedTable> planned_;
};

}  // namespace tras_host
