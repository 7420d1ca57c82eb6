// Loading an entity's periods as `tras periods` loads them, with the same
// words when they do not load, so that the export's tras_periods and the
// dry run of `tras info` say what `tras periods` says.
#pragma once

#include <optional>
#include <string>

#include "core/rok_info.h"
#include "host/base/source_session.h"
#include "platform/afx/array.h"

class CKsiegowoscParam;

namespace tras_host {

// Loads the periods of book's current entity (entity, as the user named it
// in install) into *periods, every year or those from from_year on.
// Returns "" when they load; else why not ("loading the periods of ENTITY of
// INSTALL failed: ..."), with *periods holding those loaded before.
std::string LoadPeriods(CKsiegowoscParam& book, SourceKind kind, const std::string& install,
                        const std::string& entity, std::optional<long> from_year,
                        CArray<_tagROKINFO, _tagROKINFO>* periods);

}  // namespace tras_host
