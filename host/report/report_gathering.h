// Gathering the migration report's facts (ReportFacts) of an installation:
// the inventory of every table, the salvaged values it met, and for each
// entity the report covers its periods, what its export holds, the monthly
// figures of its tables with a date field, and, with a trial's export, the
// diff of that export against the installation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/export/export_destination.h"
#include "host/report/report_facts.h"

namespace tras_host {

struct ReportRequest {
  SourceKind kind = SourceKind::kLumo;
  std::string install;
  // The entities (data sets) covered; empty: every one. Their exports lie
  // where `tras export` puts them: for one entity, the file or (PostgreSQL)
  // schema named; for several (or when the SQLite DEST is a folder) each in
  // DEST/<entity>.sqlite or the schema of its name.
  std::vector<std::string> entities;
  ExportDestination dest;
  std::optional<std::string> schema;  // PostgreSQL, one entity: the schema's name
  std::optional<ExportDestination> since;  // the trial's export, found the same way
  std::optional<std::string> since_schema;
  std::string program;  // "tras 0.1.0"
};

// Gathers the facts. Throws a data error only when the installation cannot
// be opened at all; whatever else fails is a fact of the report.
ReportFacts GatherReport(const ReportRequest& request);

}  // namespace tras_host
