#include "cli/export_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "bookkeeping/ksiegowosc_param.h"
#include "host/base/data_set_choice.h"
#include "host/base/entity_rows.h"
#include "host/base/host_error.h"
#include "host/base/source_session.h"
#include "host/base/visible_text.h"
#include "host/base/warning.h"
#include "host/export/export_catalog.h"
#include "host/export/export_destination.h"
#include "host/export/export_plan.h"
#include "host/export/export_table.h"
#include "host/export/postgres_sink.h"
#include "host/export/sqlite_sink.h"
#include "platform/afx/ascii.h"
#include "platform/afx/file_system.h"
#include "sales/fenn_param.h"

namespace tras_cli {
namespace {

struct ExportOptions {
  SourceKind kind = SourceKind::kLumo;
  std::string install;
  ExportDestination dest;
  std::optional<std::string> schema;
  bool several = false;  // --all or --pending
  bool pending_only = false;
  bool replace = false;
  bool keep_going = false;
  bool with_deleted = false;
};

// The last part of an entity's folder, lower-cased: the schema or file name
// of its export ("c:\fenn\dane\firma1" gives "firma1").
std::string EntityKey(const std::string& folder) {
  std::string key = folder;
  while (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  std::size_t cut = key.find_last_of("\\/:");
  if (cut != std::string::npos) key = key.substr(cut + 1);
  return afx::AsciiLowered(key);
}

// Whether a name from the data can be a file name in the destination folder.
bool UsableFileName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

ExportOptions ReadOptions(const ParsedArgs& args) {
  ExportOptions o;
  o.kind = ParseSourceKind(args.positionals[0], true);
  o.install = args.positionals[1];
  bool all = args.Has("--all");
  o.pending_only = args.Has("--pending");
  if (all && o.pending_only) ThrowUsage("give one of --all and --pending");
  o.several = all || o.pending_only;
  std::size_t want = o.several ? 3 : 4;
  if (args.positionals.size() != want) {
    ThrowUsage(o.several ? "with --all or --pending, give no entity: tras export SOURCE INSTALL --all DEST"
                         : "name the entity and the destination: tras export SOURCE INSTALL ENTITY DEST, or give --all");
  }
  if (o.pending_only && o.kind == SourceKind::kFenn) {
    ThrowUsage("--pending is for lumo and brix: source fenn has no transfer marker; use --all");
  }
  o.dest = ParseDestination(args.positionals.back());
  o.schema = args.Value("--schema");
  if (o.schema && o.dest.kind != ExportDestination::Kind::kPostgres) {
    ThrowUsage("--schema is for PostgreSQL: a SQLite file has no schemas");
  }
  if (o.schema && o.several) ThrowUsage("--schema names the schema of one entity: with --all each entity gets its own");
  if (o.schema && o.schema->empty()) ThrowUsage("--schema needs a name, e.g. --schema firm0001");
  o.replace = args.Has("--replace");
  o.keep_going = args.Has("--keep-going");
  o.with_deleted = args.Has("--deleted");
  return o;
}

// After what out holds, so that the summary stands after the lines before
// it when both streams go to the same place.
void PrintSummary(OutputStream& out, const std::string& entity, const std::string& where,
                  const std::vector<TableResult>& results) {
  out.Flush();
  // Names and errors come from the data: written visibly, so that none can
  // end a line or command the terminal.
  std::string text = "tras: " + VisibleText(entity) + " into " + VisibleText(where) + ":\n";
  for (const TableResult& r : results) {
    char line[64];
    std::snprintf(line, sizeof line, " %10llu  ", static_cast<unsigned long long>(r.rows));
    std::string name = "  " + VisibleText(r.target_table);
    if (name.size() < 26) name.resize(26, ' ');
    text += name + line + (r.ok ? "ok" : "failed: " + VisibleText(r.error)) + "\n";
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

std::unique_ptr<ExportSink> OpenSink(const ExportOptions& o, const std::string& key) {
  if (o.dest.kind == ExportDestination::Kind::kPostgres) {
    return std::make_unique<PostgresSink>(o.dest, o.schema.value_or(key), o.replace);
  }
  if (!o.several) return std::make_unique<SqliteSink>(o.dest.path, o.replace);
  return std::make_unique<SqliteSink>(o.dest.path + "/" + key + ".sqlite", o.replace);
}

// Where one entity goes, as messages name it.
std::string Where(const ExportOptions& o, const std::string& key) {
  if (o.dest.kind == ExportDestination::Kind::kPostgres) {
    return "schema " + o.schema.value_or(key) + " of " + DescribeDestination(o.dest);
  }
  return o.several ? o.dest.path + "/" + key + ".sqlite" : o.dest.path;
}

// Makes the entity current on a parameters object of its own; for source 3
// returns its catalogue row.
std::unique_ptr<CTrasParam> OpenEntity(const ExportOptions& o, const std::string& entity, CatalogEntity* fenn_row) {
  std::unique_ptr<CTrasParam> param = OpenSource(o.kind, o.install);
  if (o.kind == SourceKind::kFenn) {
    DataSetChoice choice = ChooseDataSet(static_cast<CFennParam&>(*param), o.install, entity);
    fenn_row->row.folder = choice.folder;
    fenn_row->row.name = choice.company;
    fenn_row->status_known = false;
  } else {
    SelectEntity(static_cast<CKsiegowoscParam&>(*param), o.kind, o.install, entity);
  }
  return param;
}

// Exports one entity; true when every table arrived whole.
bool ExportEntity(const ExportOptions& o, const std::string& entity, const std::vector<CatalogEntity>& listed,
                  OutputStream& out) {
  std::string key = EntityKey(entity);
  std::string where = Where(o, key);
  if (o.several && o.dest.kind == ExportDestination::Kind::kSqlite && !UsableFileName(key)) {
    ThrowDataError("entity " + entity + " cannot be exported into a file of its own: its folder name is no usable file name");
  }
  CatalogEntity fenn_row;
  std::unique_ptr<CTrasParam> param = OpenEntity(o, entity, &fenn_row);
  // An entity listed without its folder (deleted, or not copied) has none
  // of its own tables: no export of it would be whole.
  const std::string own_folder = param->GetPodmiotPath().str();
  auto folder = afx::fs::Resolve(own_folder);
  if (!folder || !folder->is_directory) {
    std::string why = "entity " + entity + " has no folder " + own_folder + ", so it has no tables of its own";
    if (!o.keep_going) ThrowDataError(why + "; nothing was exported to " + where);
    Warn(out, why + "; it is left out");
    return false;
  }
  std::unique_ptr<ExportSink> sink = OpenSink(o, key);

  std::vector<TableResult> results;
  auto stop = [&](const TableResult& r) {
    PrintSummary(out, entity, where, results);
    ThrowDataError("table " + r.target_table + " (" + (r.source_file.empty() ? r.target_table : r.source_file) +
                   ") failed: " + r.error + "; nothing of entity " + entity + " was written to " + where +
                   " (--keep-going exports the other tables and records the failure)");
  };
  for (const PlannedTable& t : PlanEntityTables(*param, o.install)) {
    TableResult r = ExportTable(t, *sink, o.with_deleted);
    results.push_back(r);
    if (!r.ok && !o.keep_going) stop(r);
  }
  std::vector<TableResult> own;
  own.push_back(WriteEntitiesTable(*sink, fenn_row.row.folder.empty() ? listed : std::vector<CatalogEntity>{fenn_row}));
  CArray<_tagROKINFO, _tagROKINFO> periods;
  if (o.kind != SourceKind::kFenn) {
    auto& book = static_cast<CKsiegowoscParam&>(*param);
    book.m_nFiltrRoku = 0;
    if (book.LadujOkresy(periods) != 0) {
      const char* table = o.kind == SourceKind::kLumo ? "MIESIACE" : "LATA";
      TableResult failed;
      failed.target_table = kPeriodsTable;
      failed.error = "loading the periods failed: " + ProbeTable(book.GetPodmiotPath().str(), table);
      if (!o.keep_going) stop(failed);
      own.push_back(failed);
      periods.RemoveAll();
    }
  }
  if (own.size() == 1) own.push_back(WritePeriodsTable(*sink, periods));
  own.push_back(WriteTablesTable(*sink, results));
  for (const TableResult& r : own) {
    if (!r.ok && !o.keep_going) stop(r);
  }
  results.insert(results.end(), own.begin(), own.end());
  sink->Commit();
  PrintSummary(out, entity, where, results);
  for (const TableResult& r : results) {
    if (!r.ok) return false;
  }
  return true;
}

std::vector<CatalogEntity> ListCatalog(const ExportOptions& o) {
  std::vector<CatalogEntity> entities;
  if (o.kind == SourceKind::kFenn) return entities;
  std::unique_ptr<CTrasParam> param = OpenSource(o.kind, o.install);
  for (const EntityRow& row : ListEntityRows(static_cast<CKsiegowoscParam&>(*param), o.install)) {
    entities.push_back(CatalogEntity{row, true});
  }
  return entities;
}

// The entities that the run exports: the one named, or those of the
// catalogue (only the pending ones with --pending), or the data sets of an
// installation without one.
std::vector<std::string> EntitiesToExport(const ExportOptions& o, const ParsedArgs& args,
                                          const std::vector<CatalogEntity>& listed) {
  std::vector<std::string> entities;
  if (!o.several) {
    entities.push_back(args.positionals[2]);
  } else if (o.kind == SourceKind::kFenn) {
    std::unique_ptr<CTrasParam> param = OpenSource(o.kind, o.install);
    entities = ListDataSets(static_cast<CFennParam&>(*param), o.install);
  } else {
    for (const CatalogEntity& e : listed) {
      if (!o.pending_only || e.row.pending) entities.push_back(e.row.folder);
    }
  }
  return entities;
}

// Each entity by the name of its export. Two entities of one name would
// land in one file or schema, the second replacing the first: refused
// before anything is written.
std::map<std::string, std::string> ExportNames(const std::vector<std::string>& entities) {
  std::map<std::string, std::string> keys;
  for (const std::string& entity : entities) {
    std::string key = EntityKey(entity);
    if (key.empty()) ThrowDataError("entity " + entity + " has no folder name to name its export by");
    auto [at, fresh] = keys.emplace(key, entity);
    if (!fresh) {
      ThrowDataError("entities " + at->second + " and " + entity + " would both be exported as " + key +
                     "; export them one at a time, each with a DEST (and --schema) of its own");
    }
  }
  return keys;
}

// Without --replace, a destination that exists already refuses the whole
// run before any entity is written; a SQLite destination that is no
// regular file (a link, a device) refuses it with --replace too.
void RefuseExistingDestinations(const ExportOptions& o, const std::map<std::string, std::string>& keys) {
  if (o.several && o.dest.kind == ExportDestination::Kind::kSqlite) {
    for (const auto& [key, entity] : keys) {
      std::string file = o.dest.path + "/" + key + ".sqlite";
      if (CheckFileDestination(file) == FileDestination::kFile && !o.replace) {
        ThrowUsage(file + " exists: give --replace to replace it; nothing was exported");
      }
    }
    return;
  }
  if (o.replace || keys.empty()) return;
  std::vector<std::string> names;
  for (const auto& [key, entity] : keys) names.push_back(o.schema.value_or(key));
  if (o.dest.kind == ExportDestination::Kind::kPostgres) {
    std::string taken = PostgresSink::FirstExistingSchema(o.dest, names);
    if (!taken.empty()) {
      ThrowUsage("schema " + taken + " exists in " + DescribeDestination(o.dest) +
                 ": give --replace to replace it" + (o.several ? "" : ", or another name with --schema") +
                 "; nothing was exported");
    }
  }
}

// With --all or --pending into SQLite, DEST is the folder of the entities'
// files: made when it is not there.
void MakeEntityFolder(const ExportOptions& o) {
  if (!o.several || o.dest.kind != ExportDestination::Kind::kSqlite) return;
  if (::mkdir(o.dest.path.c_str(), 0777) != 0 && errno != EEXIST) {
    ThrowDataError("cannot make the folder " + o.dest.path + " for the entities' files: " + std::strerror(errno));
  }
  struct stat info {};
  if (::stat(o.dest.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    ThrowUsage(o.dest.path + " is no folder: with --all or --pending DEST is the folder for one file per entity");
  }
}

int RunExport(const ParsedArgs& args, OutputStream& out) {
  ExportOptions o = ReadOptions(args);
  // A link or a device as DEST is refused before anything is read.
  if (!o.several && o.dest.kind == ExportDestination::Kind::kSqlite) CheckFileDestination(o.dest.path);
  std::vector<CatalogEntity> listed = ListCatalog(o);
  std::vector<std::string> entities = EntitiesToExport(o, args, listed);
  RefuseExistingDestinations(o, ExportNames(entities));
  MakeEntityFolder(o);
  // Values salvaged as null (--bad-values null, --missing-memo null) are
  // counted per table in tras_tables; the program tells their number and
  // exits with 1 when there are any.
  bool whole = true;
  for (const std::string& entity : entities) {
    if (!ExportEntity(o, entity, listed, out)) whole = false;
  }
  if (entities.empty()) Warn(out, o.install + " has no entities to export");
  return whole ? kExitOk : kExitDataError;
}

}  // namespace

const Command& ExportCommand() {
  static const Command kCommand = [] {
    Command c;
    c.name = "export";
    c.synopsis =
        "lumo|brix|fenn INSTALL ENTITY|--all|--pending DEST [--schema NAME] [--replace]\n"
        "            [--keep-going]";
    c.description =
        "Writes every table of one entity (its own folder with its year tables, the common folder,\n"
        "the archive and CFG where the source has them) into a SQLite file or a PostgreSQL schema,\n"
        "typed, with the tables tras_entities, tras_periods and tras_tables beside them. DEST is a\n"
        "file (out.sqlite, sqlite:PATH) or a PostgreSQL connection (postgresql://HOST/DATABASE or\n"
        "'host=HOST dbname=DATABASE'); its password comes from ~/.pgpass, PGPASSFILE or PGPASSWORD,\n"
        "never from the command line. The export is atomic: a failure leaves DEST as it was. With\n"
        "--all or --pending every entity (or those not transferred yet) goes into a schema of its\n"
        "own, or for SQLite into DEST/<entity>.sqlite. A summary goes to standard error; the exit\n"
        "status is 0 only when every table arrived whole.";
    c.options = {
        {"--all", "", "every entity of the installation", false},
        {"--pending", "", "every entity not transferred yet (lumo, brix)", false},
        {"--schema", "NAME", "the PostgreSQL schema (default: the entity's folder name in lower case)", false},
        {"--replace", "", "replace an existing file or schema of that name", false},
        {"--keep-going", "", "record a failed table as failed and go on with the others", false},
    };
    c.min_args = 3;
    c.max_args = 4;
    c.run = RunExport;
    c.examples = {"tras export lumo samples/LUMO firm0001 firm0001.sqlite",
                  "tras export brix samples/BRIX HURT01 'host=/var/run/postgresql dbname=migration'",
                  "tras export lumo samples/LUMO --pending out/"};
    return c;
  }();
  return kCommand;
}

}  // namespace tras_cli
