// Opening one installation of a source program through the library: the
// parameters object of its kind (CLumoParam, CBrixParam, CFennParam) with its
// database open, and, for the bookkeeping sources, one entity made current.
// Every library result that means failure becomes a data error that says
// where and what to check; message boxes that the library shows on the way
// reach standard error through the sink in force.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/tras_param.h"

class CKsiegowoscParam;

namespace tras_host {

// The three sources, and kFolder ("dbf"): a folder of tables that belongs
// to none of them (host/base/table_folders.h), which has no installation to
// open and no entities; only the inventory and the export take it.
enum class SourceKind { kLumo, kBrix, kFenn, kFolder };

// "lumo", "brix" or "fenn" (the latter only where allow_fenn); anything else
// is a usage error naming what the command takes.
SourceKind ParseSourceKind(const std::string& name, bool allow_fenn);
// As ParseSourceKind with fenn, and "dbf" for a folder of tables.
SourceKind ParseSourceOrFolder(const std::string& name);
const char* SourceKindName(SourceKind kind);

// A new parameters object of that kind on the installation folder, with its
// source database open (InitSourceDatabase). Throws a data error when the
// database cannot be opened, and a usage error for kFolder, which is no
// installation. The object becomes the current source of all
// recordsets only through the operations called on it later.
std::unique_ptr<CTrasParam> OpenSource(SourceKind kind, const std::string& install);

// The folders of all entities of a bookkeeping source, and of those not yet
// transferred. Throws a data error when the entity table cannot be opened or
// read.
struct EntityLists {
  CArray<CString, CString> all;
  CArray<CString, CString> pending;
};
void ListEntities(CKsiegowoscParam& param, const std::string& install, EntityLists* lists);

// Makes the entity of that folder current (SetAktiPodmiotDane). Throws a data
// error when the engine fails or no entity has that folder.
void SelectEntity(CKsiegowoscParam& param, SourceKind kind, const std::string& install, const std::string& folder);

// The fields that each source reads from its tables (lower case).
const std::vector<std::string>& SourceFields(SourceKind kind, const std::string& table);

// When the table of a folder opens but lacks a field that the source reads
// from it (names compared without regard to case), throws a data error that
// names the field and says that the installation may belong to another
// source. Does nothing when the table has them all or does not open.
void CheckSourceFields(SourceKind kind, const std::string& folder, const std::string& table);

// The engine's own account of why a table of a folder cannot be read: opens
// it and reads every field of every row. Empty when it reads cleanly.
std::string ProbeTable(const std::string& folder, const std::string& table);

}  // namespace tras_host
