/*
 * Lists a folder of tables, with the folders below it when asked, and words what was found or left
 * out. WalkTableFolders resolves the folder given and hands it to Walk, which calls itself for
 * each subfolder and gathers folders, problems and links in one TableFolderWalk. The hint
 * functions look one level down on their own, because a walk without recursion holds no listing of
 * the subfolders.
 */
#include "host/base/table_folders.h"

#include <algorithm>
#include <optional>

#include "host/base/engine_error.h"

namespace tras_host {
namespace {

std::string JoinReal(const std::string& real, const std::string& name) {
  // The root already ends in a separator, so "/" and "A" give "/A", not "//A".
  return real == "/" ? "/" + name : real + "/" + name;
}

// The folder as given without separators at its end ("samples/MAGAZYN/"),
// so that the paths below it read "samples/MAGAZYN/ARCHIWUM"; a root ("/",
// "C:\") stays as it is.
std::string WithoutTrailingSeparators(std::string path) {
  // The size test keeps "/" and the ':' test keeps "C:\", while "samples/MAGAZYN/" loses its last
  // character.
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\') && path[path.size() - 2] != ':' &&
         path[path.size() - 2] != '/' && path[path.size() - 2] != '\\') {
    path.pop_back();
  }
  return path;
}

std::string ListingProblem(const std::string& path, const afx::fs::Error& error) {
  // The folder was found a moment before, by Resolve or in its parent's listing, so not found here
  // means that it has vanished since.
  if (error.failure == afx::fs::Failure::kNotFound) return "the folder " + path + " cannot be listed: it is gone";
  return "the folder " + path + " cannot be listed: " + FileFailureText(error);
}

bool IsLink(const std::string& real) {
  afx::fs::EntryKind kind = afx::fs::EntryKind::kMissing;
  // A failed Inspect counts as no link; the caller then tries to list the folder, and that call
  // meets whatever is wrong with it.
  return afx::fs::CurrentEnv()->Inspect(real, &kind, nullptr) && kind == afx::fs::EntryKind::kSymlink;
}

// Carries three spellings of one folder downwards: path for messages, real for access to the disk,
// and relative as the position below the top, which is empty for the top itself.
void Walk(const std::string& path, const std::string& real, const std::string& relative, bool recursive,
          TableFolderWalk* walk) {
  TableFolder folder{relative, path, real, {}};
  afx::fs::Error error;
  if (!afx::fs::CurrentEnv()->ListDirectory(real, &folder.entries, &error)) {
    // The folder is left out of folders, even if part of its listing was read, and the caller's
    // loop goes on with the next sibling.
    walk->problems.push_back({relative, ListingProblem(path, error)});
    return;
  }
  // The names are copied because folder, with its entries, is moved away before the loop below
  // runs.
  std::vector<std::string> below;
  if (recursive) {
    for (const afx::fs::DirEntry& e : folder.entries) {
      if (e.is_directory) below.push_back(e.name);
    }
  }
  std::sort(below.begin(), below.end());
  // Added before its subfolders are walked, which puts each folder ahead of those inside it.
  walk->folders.push_back(std::move(folder));
  for (const std::string& name : below) {
    const std::string sub_real = JoinReal(real, name), sub_path = path + "/" + name;
    // Checked before descending: a link back to a folder above would otherwise make the recursion
    // go round.
    if (IsLink(sub_real)) {
      walk->links.push_back(sub_path);
      continue;
    }
    // Directly below the top the relative path is "A"; one level further it is "A/B", without a
    // leading separator.
    Walk(sub_path, sub_real, relative.empty() ? name : relative + "/" + name, true, walk);
  }
}

bool HoldsTableFile(const std::vector<afx::fs::DirEntry>& entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](const afx::fs::DirEntry& e) { return !e.is_directory && IsTableFileName(e.name); });
}

}  // namespace

std::vector<std::string> TableFolder::TableFiles() const {
  std::vector<std::string> names;
  for (const afx::fs::DirEntry& e : entries) {
    // A directory may bear a name ending in .dbf too, so the name alone does not make a table
    // file.
    if (!e.is_directory && IsTableFileName(e.name)) names.push_back(e.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::size_t TableFolderWalk::TableCount() const {
  // Builds and sorts every folder's name list anew on each call; nothing is cached.
  std::size_t n = 0;
  for (const TableFolder& f : folders) n += f.TableFiles().size();
  return n;
}

bool IsTableFileName(std::string_view name) {
  // The size test turns away a bare ".dbf" and also keeps size() - 4 from wrapping round on
  // shorter names.
  return name.size() > 4 && afx::fs::NamesEqualNoCase(name.substr(name.size() - 4), ".dbf");
}

TableFolderWalk WalkTableFolders(const std::string& folder, bool recursive) {
  TableFolderWalk walk;
  const std::string path = WithoutTrailingSeparators(folder);
  afx::fs::Error error;
  std::optional<afx::fs::Resolved> top = afx::fs::Resolve(path, &error);
  // The two failure cases come first, since top may be dereferenced only after them.
  if (!top && error.failure == afx::fs::Failure::kNotFound) {
    walk.problems.push_back({"", "there is no folder " + path});
  } else if (!top) {
    walk.problems.push_back({"", "the folder " + path + " cannot be looked into: " + FileFailureText(error)});
  } else if (!top->is_directory) {
    walk.problems.push_back({"", path + " is no folder: name the folder that holds the tables"});
  } else {
    Walk(path, top->path, "", recursive, &walk);
  }
  return walk;
}

std::vector<std::string> SubfoldersWithTables(const std::string& folder) {
  std::vector<std::string> names;
  std::optional<afx::fs::Resolved> top = afx::fs::Resolve(folder);
  std::vector<afx::fs::DirEntry> entries;
  // The names serve only as a hint, so a failure here yields none and is not reported.
  if (!top || !top->is_directory || !afx::fs::CurrentEnv()->ListDirectory(top->path, &entries)) return names;
  for (const afx::fs::DirEntry& e : entries) {
    const std::string real = JoinReal(top->path, e.name);
    std::vector<afx::fs::DirEntry> inside;
    // The tests run from cheap to costly: the disk is asked only about directories, and links are
    // never listed.
    if (e.is_directory && !IsLink(real) && afx::fs::CurrentEnv()->ListDirectory(real, &inside) &&
        HoldsTableFile(inside)) {
      names.push_back(e.name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string SubfoldersWithTablesText(const std::string& folder, const std::vector<std::string>& names) {
  if (names.empty()) return "";
  constexpr std::size_t kNamed = 3;
  std::string list;
  const std::size_t shown = std::min(names.size(), kNamed);
  for (std::size_t i = 0; i < shown; ++i) {
    // "and" joins the last name only when all are shown: A and B give "A and B", while five names
    // give "A, B, C and 2 more".
    bool last = i + 1 == shown && names.size() <= kNamed;
    list += (i == 0 ? "" : last ? " and " : ", ") + names[i];
  }
  if (names.size() > kNamed) list += " and " + std::to_string(names.size() - kNamed) + " more";
  return names.size() == 1 ? "the subfolder " + list + " of " + folder + " holds tables"
                           : "the subfolders " + list + " of " + folder + " hold tables";
}

std::vector<std::string> WalkWarnings(const std::string& folder, const TableFolderWalk& walk, bool recursive) {
  std::vector<std::string> warnings;
  for (const std::string& link : walk.links) {
    warnings.push_back("warning: " + link + " is a symbolic link to a folder, which --recursive does not follow; "
                       "name the folder it leads to on its own");
  }
  // With no table found the warning is left out, as NoTablesText carries the same hint.
  if (!recursive && walk.TableCount() > 0) {
    std::string below = SubfoldersWithTablesText(folder, SubfoldersWithTables(folder));
    if (!below.empty()) warnings.push_back("warning: " + below + " too, which are left out; give --recursive to take them");
  }
  return warnings;
}

std::string NoTablesText(const std::string& folder, bool recursive) {
  std::string text = folder + " holds no tables (.dbf files)" + (recursive ? " in any folder below it" : "");
  std::string below = recursive ? "" : SubfoldersWithTablesText(folder, SubfoldersWithTables(folder));
  return below.empty() ? text : text + "; " + below + ": give --recursive to take them";
}

}  // namespace tras_host
