// `tras export SOURCE INSTALL ENTITY DEST` (and `--all`/`--pending` for
// every entity, or those not transferred yet): an entity's data into a
// SQLite file or a PostgreSQL schema, typed, atomic and verified. Every
// table of the entity's folders arrives under its own name (export_plan),
// beside the catalogue tables tras_entities, tras_periods and tras_tables
// (export_catalog); a summary of every table goes to standard error, and
// the exit status is 0 only when every table arrived whole.
#pragma once

#include "cli/host_names.h"

#include "cli/command.h"

namespace tras_cli {

const Command& ExportCommand();

}  // namespace tras_cli
