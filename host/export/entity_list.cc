/*
 * Works out which folders a run exports. ListCatalog reads the installation's entity list, and
 * EntitiesToExport chooses from that list, or asks a sales installation for its data sets, and
 * then drops repeats. For a folder of tables the list is empty, so there only a named entity
 * yields an entry.
 */
#include "host/export/entity_list.h"

#include <map>
#include <memory>

#include "bookkeeping/ksiegowosc_param.h"
#include "host/base/data_set_choice.h"
#include "host/base/diagnostics.h"
#include "host/base/entity_rows.h"
#include "sales/fenn_param.h"

namespace tras_host {

std::vector<CatalogEntity> ListCatalog(const ExportRequest& r) {
  std::vector<CatalogEntity> entities;
  if (r.source == SourceKind::kFenn || r.source == SourceKind::kFolder) return entities;
  std::unique_ptr<CTrasParam> param = OpenSource(r.source, r.install);
  // The cast is unchecked: it relies on the return above having taken out the sources that have no
  // such list.
  for (const EntityRow& row : ListEntityRows(static_cast<CKsiegowoscParam&>(*param), r.install)) {
    entities.push_back(CatalogEntity{row, true});
  }
  return entities;
}

namespace {

std::vector<std::string> OnceEach(const std::vector<std::string>& listed, const std::string& install) {
  std::vector<std::string> once;
  // The map sorts its keys, so the order of first appearance is kept apart in once, and the map
  // serves only to look up places.
  std::map<std::string, std::vector<std::size_t>> places;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    std::vector<std::size_t>& at = places[listed[i]];
    if (at.empty()) once.push_back(listed[i]);
    at.push_back(i + 1);
  }
  for (const std::string& folder : once) {
    const std::vector<std::size_t>& at = places[folder];
    if (at.size() < 2) continue;
    std::string rows;
    for (std::size_t i = 0; i < at.size(); ++i) {
      // Places 2, 5 and 9 come out as "2, 5 and 9".
      rows += (i == 0 ? "" : i + 1 == at.size() ? " and " : ", ") + std::to_string(at[i]);
    }
    CurrentDiagnostics().Message("warning: the entity list of " + install + " names folder " + folder + " " +
                                 std::to_string(at.size()) + " times (entries " + rows +
                                 "); it is exported once");
  }
  return once;
}

}  // namespace

std::vector<std::string> EntitiesToExport(const ExportRequest& r, const std::vector<CatalogEntity>& listed,
                                          PassedOverReport report) {
  std::vector<std::string> entities;
  // A named entity is returned as given, without a look at the catalogue.
  if (r.which == ExportRequest::Which::kOne) return {r.entity};
  if (r.source == SourceKind::kFenn) {
    std::unique_ptr<CTrasParam> param = OpenSource(r.source, r.install);
    entities = ListDataSets(static_cast<CFennParam&>(*param), r.install, report).sets;
  } else {
    for (const CatalogEntity& e : listed) {
      if (r.which != ExportRequest::Which::kPending || e.row.pending) entities.push_back(e.row.folder);
    }
  }
  return OnceEach(entities, r.install);
}

}  // namespace tras_host
