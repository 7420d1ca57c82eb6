// The entities of a bookkeeping installation as `tras entities` lists them
// and `tras export` records them: folder, name and whether the entity is
// still to be transferred, in the library's order.
#pragma once

#include <string>
#include <vector>

class CKsiegowoscParam;

namespace tras_host {

struct EntityRow {
  std::string folder;
  std::string name;
  bool pending = false;
  // False when the entity cannot be made current by its listed folder
  // (source 1 selects by the last four digits of the number, so an entity
  // numbered above 9999 cannot); name is then empty.
  bool name_known = true;
  // "" when the entity's folder can be looked into, else "missing" (nothing
  // of that name) or "unreadable" (a file stands there, the folder cannot
  // be listed, or the system refuses to say whether it is there). The library counts both as not transferred, since
  // no marker is found in them.
  std::string folder_trouble;
};

// Lists the entities of param's installation (its database open) and makes
// each one current in turn to read its name. Throws a data error when the
// entity table cannot be read.
std::vector<EntityRow> ListEntityRows(CKsiegowoscParam& param, const std::string& install);

}  // namespace tras_host
