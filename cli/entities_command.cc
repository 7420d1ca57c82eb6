/*
 * Turns an installation into listing rows. RunEntities settles the source kind and the format,
 * refuses options that belong to the other kind of source, opens the installation and passes each
 * row to a ListingWriter. For fenn it hands over to ListDataSet, which has to settle on one data
 * set before there is a row to write. Warnings are given the same output stream as the rows, and a
 * troubled folder changes the exit status without ending the listing.
 */
#include "cli/entities_command.h"

#include <optional>
#include <string>

#include "bookkeeping/ksiegowosc_param.h"
#include "cli/dialog_asker.h"
#include "cli/listing_options.h"
#include "host/base/data_set_choice.h"
#include "host/base/entity_rows.h"
#include "host/base/host_error.h"
#include "host/base/source_session.h"
#include "host/base/warning.h"
#include "host/format/listing_writer.h"
#include "sales/fenn_param.h"

namespace tras_cli {
namespace {

// Writes the one row of a fenn listing. The caller has already made the writer with the columns
// folder and name, so the entry here must have two values in that order.
int ListDataSet(const ParsedArgs& args, const std::string& install, ListingWriter& listing, OutputStream& out) {
  if (args.Has("--pending")) ThrowUsage("--pending is for lumo and brix: source fenn has one company per data set");
  // Without --dialog the asker gets kAutomatic. A given place is parsed before the installation is
  // opened, so a bad word fails first.
  DialogPlace place = DialogPlace::kAutomatic;
  if (std::optional<std::string> dialog = args.Value("--dialog")) place = ParseDialogPlace(*dialog);
  std::unique_ptr<CTrasParam> param = OpenSource(SourceKind::kFenn, install);
  DialogAsker asker(place);
  // The cast relies on OpenSource giving a CFennParam for kFenn. A --data-set value goes in beside
  // the asker, so the choice can be answered without a question.
  DataSetChoice choice = ChooseDataSet(static_cast<CFennParam&>(*param), install, args.Value("--data-set"), &asker,
                                       PassedOverReport::kWarn, &out);
  listing.Entry({ListingValue::Text(choice.folder), ListingValue::Text(choice.company)});
  return kExitOk;
}

int RunEntities(const ParsedArgs& args, OutputStream& out) {
  SourceKind kind = ParseSourceKind(args.positionals[0], true);
  const std::string& install = args.positionals[1];
  const ListingFormat format = ListingFormatOf(args);
  if (kind == SourceKind::kFenn) {
    ListingWriter listing(out, format, {"folder", "name"}, false);
    return ListDataSet(args, install, listing, out);
  }
  // These two refusals mirror the --pending one in ListDataSet: an option without meaning for the
  // source is an error rather than silently ignored.
  if (args.Has("--data-set")) ThrowUsage("--data-set is for source fenn; lumo and brix have entity folders");
  if (args.Has("--dialog")) ThrowUsage("--dialog is for source fenn: lumo and brix show no dialog");
  std::unique_ptr<CTrasParam> param = OpenSource(kind, install);
  // A view of the object param owns, so param has to stay alive until the loop is done.
  auto& book = static_cast<CKsiegowoscParam&>(*param);
  const std::string dbfs = book.GetDbfsPath().str();
  bool only_pending = args.Has("--pending");
  int status = kExitOk;
  ListingWriter listing(out, format, {"folder", "name", "state"}, false);
  for (const EntityRow& row : ListEntityRows(book, install)) {
    // The filter stands before the checks below, so with --pending a row that is not pending
    // neither warns nor changes the exit status.
    if (only_pending && !row.pending) continue;
    std::string state = row.pending ? "pending" : "transferred";
    // Trouble with the folder replaces the state worked out above: a pending row whose
    // folder_trouble is "missing" is listed as missing.
    if (!row.folder_trouble.empty()) {
      state = row.folder_trouble;
      Warn(out, "the folder " + dbfs + "\\" + row.folder + " of entity " + row.folder + " is " + state +
                    ", so the entity is listed as " + state +
                    " rather than pending; copy the installation again from the source machine");
      // Later rows do not reset the status, so one troubled folder among many is enough for the
      // command to end with it.
      status = kExitDataError;
    }
    // An unknown name brings a warning but leaves the status alone, and the row is still written
    // below.
    if (!row.name_known) {
      // Source 1 selects by the last four digits of the number, so an entity
      // numbered above 9999 cannot be made current by its listed folder.
      Warn(out, "entity " + row.folder + " of " + install +
                    " cannot be made current by its folder name; its name is not shown");
    }
    listing.Entry({ListingValue::Text(row.folder), ListingValue::Text(row.name), ListingValue::Text(state)});
  }
  return status;
}

}  // namespace

const Command& EntitiesCommand() {
  // Built at the first call and kept until the program ends, so the reference stays valid. The two
  // 2s are the least and greatest number of positionals; RunEntities indexes 0 and 1 relying on
  // them.
  static const Command kCommand{
      "entities",
      "lumo|brix|fenn INSTALL [--pending] [--data-set FOLDER] [--dialog window|terminal|none]\n"
      "            [--format tsv|jsonl]",
      2, 2, RunEntities,
      "Lists the entities (companies) of an installation. For lumo and brix one line per entity:\n"
      "\"folder<TAB>name<TAB>state\", the state pending, transferred (its folder holds the marker\n"
      "KV.TRAS), or missing or unreadable (its folder; a warning, and the exit status is 1).\n"
      "For fenn one line, \"data-set-folder<TAB>company name\", after the data set is chosen: with\n"
      "--data-set, else by asking in a window (when a display is reachable) or on a terminal;\n"
      "where neither is at hand an error lists the data sets. Control characters of names are\n"
      "written as \\t, \\n, \\x1b...; --format jsonl gives every byte.",
      {
          {"--pending", "", "only the entities not transferred yet (lumo, brix)", false},
          {"--data-set", "FOLDER", "answer the data-set choice of fenn with this folder, as the list shows it", false},
          {"--dialog", "PLACE", "where fenn asks for the data set: window, terminal or none (default: a window when "
                                "a display is reachable, else a terminal, else none)", false},
          ListingFormatOption(),
      },
      {"tras entities lumo samples/LUMO", "tras entities brix samples/BRIX --pending",
       "tras entities fenn 'C:\\FENN' --drive C=samples --data-set 'c:\\fenn\\dane\\firma2'"},
  };
  return kCommand;
}

}  // namespace tras_cli
