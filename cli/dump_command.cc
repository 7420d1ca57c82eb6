/*
 * Writes one table of one entity as CSV or JSON Lines. RunDump reads and checks the arguments
 * first, then opens the source, chooses the entity and, if given, the year, each step building on
 * the one before. OpenAtPlace opens the recordset in the folder that the place options select, and
 * DumpTable sends its rows through the writer to the output.
 */
#include "cli/dump_command.h"

#include "bookkeeping/ksiegowosc_param.h"
#include "cli/query_options.h"
#include "core/tras_recordset.h"
#include "host/base/code_page_notice.h"
#include "host/base/data_set_choice.h"
#include "host/base/engine_error.h"
#include "host/base/host_error.h"
#include "host/base/source_session.h"
#include "host/base/table_argument.h"
#include "host/dump/recordset_dump.h"
#include "host/dump/row_shape.h"
#include "sales/fenn_param.h"

namespace tras_cli {
namespace {

enum class Place { kEntity, kCommon, kArchive, kConfig };

// Counts the options given, so that two of them together are refused instead of the last one
// winning. With none, the table is sought in the entity's own folder.
Place ReadPlace(const ParsedArgs& args) {
  int given = 0;
  Place place = Place::kEntity;
  if (args.Has("--common")) place = Place::kCommon, ++given;
  if (args.Has("--archive")) place = Place::kArchive, ++given;
  if (args.Has("--config")) place = Place::kConfig, ++given;
  if (given > 1) ThrowUsage("give at most one of --common, --archive and --config");
  return place;
}

// Opens the table at its place and returns the folder it is read from, for
// messages. Engine failures are data errors naming the table and the folder.
std::string OpenAtPlace(CTrasRecordset& rs, CTrasParam& param, Place place, const std::string& table,
                        const std::optional<std::string>& year) {
  // Declared outside the try block because the handler needs it: each case sets the folder before
  // it opens the table, so a failed open can still name where it looked.
  std::string where;
  try {
    switch (place) {
      case Place::kEntity:
        where = param.GetPodmiotPath().str();
        // Only whether a year is wanted is passed here; the year itself is the one RunDump set on
        // the param. DOK with 2023 thus opens DOK23.
        rs.OpenPodmiotRecordset(table.c_str(), year.has_value());
        break;
      case Place::kCommon:
        where = param.GetDbfsPath().str();
        rs.OpenCommonPodmiotRecordset(table.c_str());
        break;
      case Place::kArchive:
        where = param.GetArchiwPath().str();
        rs.OpenArchiwRecordset(table.c_str());
        break;
      case Place::kConfig:
        where = param.GetPath().str() + "\\cfg";
        rs.OpenConfigRecordset(table.c_str());
        break;
    }
  } catch (CException* e) {
    // The message names the year apart from the table, as in "DOK of year 2023", since the name
    // typed is not the name of the file sought.
    std::string shown = year ? table + " of year " + *year : table;
    ThrowEngineError(e, "cannot open table " + shown + " of " + where);
  }
  return where;
}

int RunDump(const ParsedArgs& args, OutputStream& out) {
  SourceKind kind = ParseSourceKind(args.positionals[0], true);
  const std::string& install = args.positionals[1];
  const std::string& entity = args.positionals[2];
  const std::string table = TableNameOf(args.positionals[3]);
  Place place = ReadPlace(args);
  std::optional<std::string> year = args.Value("--year");
  // Only the open in the entity's folder takes account of a year; elsewhere the option would have
  // no effect, so it is refused.
  if (year && place != Place::kEntity) ThrowUsage("--year applies to the tables of the entity's own folder only");
  if (year && year->empty()) ThrowUsage("--year needs the year, e.g. --year 2023");
  QueryOptions query = ReadQueryOptions(args);
  const RowShape shape = ReadRowShape(args);
  std::unique_ptr<TableWriter> writer = MakeTableWriter(query.format, out);

  std::unique_ptr<CTrasParam> param = OpenSource(kind, install);
  // The kind decides the class of param, so each cast must stay in the branch of its kind. For
  // fenn the entity is a data-set folder, passed as the answer to the library's dialog.
  if (kind == SourceKind::kFenn) {
    ChooseDataSet(static_cast<CFennParam&>(*param), install, entity, nullptr, PassedOverReport::kWarn, &out);
  } else {
    SelectEntity(static_cast<CKsiegowoscParam&>(*param), kind, install, entity);
  }
  // Set after the entity is chosen and before the table is opened, since the open depends on both.
  if (year) param->SetAktiYear(year->c_str());

  CTrasRecordset rs;
  // The filter and the sort order must be in place before the open, because a recordset applies
  // them when it is opened.
  rs.m_strFilter = query.where.c_str();
  rs.m_strSort = query.order.c_str();
  std::string where = OpenAtPlace(rs, *param, place, table, year);
  DumpTable(rs, *writer, out, table, where, shape);
  return 0;
}

}  // namespace

const Command& DumpCommand() {
  // The least and the most number of arguments are both 4, which is what lets RunDump read
  // positionals 0 to 3 without checking their count.
  static const Command kCommand{
      "dump",
      "lumo|brix|fenn INSTALL ENTITY TABLE [--common|--archive|--config] [--year YEAR]\n"
      "            [--where EXPR] [--order FIELDS] [--format csv|jsonl] [--fields A,B,...]\n"
      "            [--recno] [--deleted]",
      4, 4, RunDump,
      "Writes a table of one entity as CSV or JSON Lines, opened through the library's recordset\n"
      "from the folder the source names: the entity's folder (by default), the common folder\n"
      "of all entities (--common), the archive (--archive, fenn) or the configuration folder\n"
      "(--config). ENTITY is the entity's folder, for fenn the data-set folder as 'tras entities'\n"
      "shows it. --year YEAR reads the table of that year (DOK with --year 2023 reads DOK23).",
      WithQueryOptions({
          {"--common", "", "the table of the common folder of all entities (DBFS)", false},
          {"--archive", "", "the table of the archive folder", false},
          {"--config", "", "the table of the installation's CFG folder", false},
          {"--year", "YEAR", "the table of that year: the name followed by the year's last two digits", false},
      }),
      {"tras dump lumo samples/LUMO firm0001 KSIEGA --format jsonl", "tras dump brix samples/BRIX HURT01 DOK --year 2023",
       "tras dump fenn 'C:\\FENN' 'c:\\fenn\\dane\\firma1' FAKTURY --archive --drive C=samples"},
  };
  return kCommand;
}

}  // namespace tras_cli
