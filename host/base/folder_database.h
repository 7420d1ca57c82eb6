// A folder of tables opened as the engine's database, as every command of
// tras opens one: FoxPro 2.6 tables, read-only. The folder goes in as the
// database's name, not into the connect text, so that no character of it
// can change what the connect text says.
#pragma once

#include <string>

class CDaoDatabase;

namespace tras_host {

// Opens folder into db; the engine's exception passes on as it is.
void OpenFolder(CDaoDatabase& db, const std::string& folder);
// As OpenFolder, a failure thrown as "cannot open folder FOLDER" with the
// engine's own words (ThrowEngineError).
void OpenFolderOrFail(CDaoDatabase& db, const std::string& folder);

}  // namespace tras_host
