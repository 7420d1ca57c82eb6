#include "cli/entities_command.h"

#include "bookkeeping/ksiegowosc_param.h"
#include "cli/cli_error.h"
#include "cli/data_set_choice.h"
#include "cli/entity_rows.h"
#include "cli/source_session.h"
#include "cli/warning.h"
#include "sales/fenn_param.h"

namespace tras_cli {
namespace {

int RunEntities(const ParsedArgs& args, OutputStream& out) {
  SourceKind kind = ParseSourceKind(args.positionals[0], true);
  const std::string& install = args.positionals[1];
  if (kind == SourceKind::kFenn) {
    if (args.Has("--pending")) ThrowUsage("--pending is for lumo and brix: source fenn has one company per data set");
    std::unique_ptr<CTrasParam> param = OpenSource(kind, install);
    DataSetChoice choice = ChooseDataSet(static_cast<CFennParam&>(*param), install, args.Value("--data-set"));
    out.Write(choice.folder + "\t" + choice.company + "\n");
    return 0;
  }
  if (args.Has("--data-set")) ThrowUsage("--data-set is for source fenn; lumo and brix have entity folders");
  std::unique_ptr<CTrasParam> param = OpenSource(kind, install);
  auto& book = static_cast<CKsiegowoscParam&>(*param);
  bool only_pending = args.Has("--pending");
  for (const EntityRow& row : ListEntityRows(book, install)) {
    if (only_pending && !row.pending) continue;
    if (!row.name_known) {
      // Source 1 selects by the last four digits of the number, so an entity
      // numbered above 9999 cannot be made current by its listed folder.
      Warn(out, "entity " + row.folder + " of " + install +
                    " cannot be made current by its folder name; its name is not shown");
    }
    out.Write(row.folder + "\t" + row.name + "\t" + (row.pending ? "pending" : "transferred") + "\n");
  }
  return 0;
}

}  // namespace

const Command& EntitiesCommand() {
  static const Command kCommand{
      "entities", "lumo|brix|fenn INSTALL [--pending] [--data-set FOLDER]", 2, 2, RunEntities,
      "Lists the entities (companies) of an installation. For lumo and brix one line per entity:\n"
      "\"folder<TAB>name<TAB>pending|transferred\" (transferred: its folder holds the marker KV.TRAS).\n"
      "For fenn one line, \"data-set-folder<TAB>company name\", after the data set is chosen: with\n"
      "--data-set, on a terminal by asking, else an error lists the data sets.",
      {
          {"--pending", "", "only the entities not transferred yet (lumo, brix)", false},
          {"--data-set", "FOLDER", "answer the data-set choice of fenn with this folder, as the list shows it", false},
      },
      {"tras entities lumo samples/LUMO", "tras entities brix samples/BRIX --pending",
       "tras entities fenn 'C:\\FENN' --drive C=samples --data-set 'c:\\fenn\\dane\\firma2'"},
  };
  return kCommand;
}

}  // namespace tras_cli
