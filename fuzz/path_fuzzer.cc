// Fuzz target: path resolution over a small folder tree whose names differ
// in case (a file and a folder among them), hold Polish letters and dots,
// reached through drive prefixes, either separator, "." and "..", and a
// relative current folder. For each path the target checks:
//  - afx::fs::Resolve finds what a plain walk of the tree by the rules of
//    file_system.h finds (each component exactly, else ignoring case, the
//    first in byte order), and never anything above a drive's folder;
//  - the path reads the same with its separators swapped, and a path that
//    differs only in case resolves to a name equal ignoring case;
//  - CFileFind lists exactly the entries of the folder that match the
//    pattern, in byte order, each of which resolves back to itself;
//  - xbase::Table::Open and a recordset's FROM open only a table that lies
//    in the named folder, under a bare name, or refuse with the engine's
//    errors; CDaoDatabase opens exactly the paths that are folders.
//
// Input: a path; optionally a line feed and a table name.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/dao_failure.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_env.h"
#include "platform/afx/file_find.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_recordset.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "tests/support/dbf_writer.h"

namespace {

using fuzzing::CatchDao;
using fuzzing::DaoFailure;

// Differs only in case from FIRMA01, which holds files, while this folder is empty. "../Firma01"
// names this one exactly; "../firma01" matches both and goes to FIRMA01, since 'I' sorts before
// 'i'.
constexpr const char* kCurrentFolder = "/data/Dane/Firma01";

struct Drive {
  char letter;
  const char* folder;
};
// The empty folder of D stands for the root, 'e' is set in lower case although ReferenceResolve
// asks for drives in upper case, and X leads to a folder the tree does not hold, so paths on it
// must resolve to nothing.
constexpr Drive kDrives[] = {
    {'C', "/data"}, {'D', ""}, {'e', "/data/Dane/FIRMA01"}, {'X', "/missing"},
};

// Builds the tree and sets the global env, drive map and engine options on the first call only;
// later inputs share them. The checks must therefore leave the tree as it is, or one input's
// result would depend on those before it. The env is never deleted, so the global pointer to it
// stays valid.
fuzzing::MemoryEnv& Env() {
  static fuzzing::MemoryEnv* env = [] {
    // Static because AddFile keeps only a view: the bytes must live as long as the env.
    static const std::string table = [] {
      dbf_testing::DbfWriter w;
      w.Field(dbf_testing::CharField("NAZWA", 8)).Record({"Łódź"});
      return w.Bytes();
    }();
    auto* e = new fuzzing::MemoryEnv(kCurrentFolder);
    e->AddFile("/data/Dane/FIRMA01/PODMIOTY.DBF", table);
    e->AddFile("/data/Dane/FIRMA01/KV.TRAS", "");
    e->AddFolder("/data/Dane/FIRMA01/kv");
    e->AddFile("/data/Dane/Firma02/Ksiega.DBF", table);
    e->AddFile("/data/Dane/Firma02/ksiega.fpt", "");
    e->AddFile("/data/Dane/Księgi/ROK2005.DBF", table);
    e->AddFile("/data/Dane/Księgi/rok 2006.dbf", table);
    // Three spellings of one name, one of them a folder. "aBC" matches none exactly and goes to
    // the folder ABC, the first in byte order, while "abc" and "Abc" reach their own files.
    e->AddFile("/data/Dane/Case/abc", "");
    e->AddFile("/data/Dane/Case/Abc", "");
    e->AddFile("/data/Dane/Case/ABC/inner.dbf", table);
    e->AddFile("/data/Dane/Case/aBc.DBF", table);
    // A folder with a table's extension. Looking up "sub.dbf" finds this folder and the file
    // sub.DBF, both only ignoring case, and the folder sorts first, so CheckTable expects no table
    // there.
    e->AddFolder("/data/Dane/Case/Sub.dbf");
    e->AddFolder("/data/Dane/Case/Sub");
    e->AddFile("/data/Dane/Case/sub.DBF", table);
    // The table name "." would lead to this file once ".dbf" is added, but IsBareTableName rules
    // that name out. The file "bez" below has no extension, so it can be listed but not opened as
    // a table.
    e->AddFile("/data/Dane/Kropki/..DBF", table);
    e->AddFile("/data/Dane/Kropki/a.b.c.dbf", table);
    e->AddFile("/data/Dane/Kropki/bez", table);
    e->AddFile("/data/PODMIOTY.DBF", table);
    e->AddFile("/top.dbf", table);
    afx::fs::SetEnv(e);
    afx::fs::ClearDriveMap();
    for (const Drive& d : kDrives) afx::fs::SetDriveMapping(d.letter, d.folder);
    dao::Engine().default_code_page = 852;
    dao::Engine().deliver_deleted = false;
    return e;
  }();
  return *env;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
// ASCII only, without the locale: the bytes of a Polish letter in UTF-8 lie outside these ranges,
// so changing case leaves them whole.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct Found {
  std::string path;  // normalised
  bool is_directory = false;
  // The kind counts as well as the path, so a file taken for a folder is a mismatch.
  bool operator==(const Found& o) const { return path == o.path && is_directory == o.is_directory; }
};

std::string Show(const std::optional<Found>& f) {
  if (!f) return "nothing";
  return f->path + (f->is_directory ? " (folder)" : " (file)");
}

// The child of folder `dir` that `name` names: the exact one, else the
// first in byte order of those equal to it ignoring ASCII case.
std::optional<Found> Child(const fuzzing::MemoryEnv& env, const std::string& dir, std::string_view name) {
  std::optional<afx::fs::DirEntry> best;
  for (const afx::fs::DirEntry& e : env.Children(dir)) {
    if (e.name == name) {
      best = e;
      break;
    }
    // An exact name wins wherever it stands in the list, so a match ignoring case is only kept as
    // the best so far and the loop goes on.
    if (afx::fs::NamesEqualNoCase(e.name, name) && (!best || e.name < best->name)) best = e;
  }
  if (!best) return std::nullopt;
  return Found{dir == "/" ? "/" + best->name : dir + "/" + best->name, best->is_directory};
}

// What `path` names by the rules of file_system.h, walked over the tree.
std::optional<Found> ReferenceResolve(const fuzzing::MemoryEnv& env, std::string_view path) {
  // Settled before any parsing: an empty path does not mean the current folder, and a NUL anywhere
  // makes the path name nothing. It also makes path.back() below valid.
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::size_t i = 0;
  char drive = 0;
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    drive = Upper(path[0]);
    i = 2;
  }
  // Matters only without a drive: "C:x" and "C:/x" both start from the drive's folder.
  const bool absolute = i < path.size() && IsSeparator(path[i]);
  const bool trailing = IsSeparator(path.back());
  std::vector<std::string> names;
  std::size_t up = 0;
  for (std::size_t start = i; start <= path.size();) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string name(path.substr(start, end - start));
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // ".." works on the text before any lookup, so "nope/../x" does not need "nope" to exist.
      // Above the start it is dropped for a drive or absolute path, and counted for a relative
      // one: "a/../../b" leaves up at 1 and names holding "b", which from /data/Dane/Firma01 means
      // /data/Dane/b.
      if (!names.empty()) {
        names.pop_back();
      } else if (drive == 0 && !absolute) {
        ++up;
      }
      continue;
    }
    names.push_back(std::move(name));
  }
  Found at;
  at.is_directory = true;
  if (drive != 0) {
    std::optional<std::string> root = afx::fs::DriveFolder(drive);
    if (!root) return std::nullopt;
    // Normalised so that the result can be compared as text with keys of the tree; an empty
    // mapping becomes "/".
    at.path = env.Normalize(root->empty() ? "/" : *root);
  } else if (absolute) {
    at.path = "/";
  } else {
    at.path = env.Normalize(".");
    for (std::size_t k = 0; k < up; ++k) at.path = env.Normalize(at.path + "/..");
  }
  // The start itself can be missing, as for drive X, even when no names follow.
  const fuzzing::MemoryEnv::Node* node = env.Find(at.path);
  if (node == nullptr) return std::nullopt;
  at.is_directory = node->is_directory;
  // The walk takes one child per name and never goes back to try another.
  // "/data/Dane/Case/abc/inner.dbf" stops at the file abc, though the folder ABC beside it holds
  // inner.dbf.
  for (const std::string& name : names) {
    if (!at.is_directory) return std::nullopt;
    std::optional<Found> child = Child(env, at.path, name);
    if (!child) return std::nullopt;
    at = *child;
  }
  // A trailing separator asks for a folder, so "/top.dbf/" names nothing.
  if (trailing && !at.is_directory) return std::nullopt;
  return at;
}

// Runs the resolver under test and normalises its answer, so that a different spelling of the same
// place does not count as a difference from ReferenceResolve.
std::optional<Found> Resolve(const fuzzing::MemoryEnv& env, std::string_view path) {
  std::optional<afx::fs::Resolved> r = afx::fs::Resolve(path);
  if (!r) return std::nullopt;
  return Found{env.Normalize(r->path), r->is_directory};
}

bool Below(const std::string& path, const std::string& folder) {
  // The root needs its own case, as adding a slash to it would give "//", which starts no
  // normalised path. The slash added below keeps "/data2" from counting as inside "/data".
  if (folder == "/") return true;
  return path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

void CheckResolve(fuzzing::MemoryEnv& env, const std::string& path) {
  const std::optional<Found> got = Resolve(env, path);
  const std::optional<Found> want = ReferenceResolve(env, path);
  // Two empty results agree too, so a path that names nothing must be refused.
  FUZZ_CHECK(got == want, "\"" + path + "\" resolved to " + Show(got) + ", the tree has " + Show(want));
  if (got) {
    const fuzzing::MemoryEnv::Node* node = env.Find(got->path);
    FUZZ_CHECK(node != nullptr && node->is_directory == got->is_directory,
               "\"" + path + "\" resolved to " + Show(got) + ", which the tree does not hold");
  }
  // A separate test of the drive's limit, which does not rest on ReferenceResolve counting ".."
  // correctly. The letter is passed as typed, in either case.
  if (got && path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    std::optional<std::string> root = afx::fs::DriveFolder(path[0]);
    const std::string folder = env.Normalize(root && !root->empty() ? *root : "/");
    FUZZ_CHECK(Below(got->path, folder), "\"" + path + "\" resolved to " + got->path + ", outside drive " +
                                             std::string(1, path[0]) + ": (" + folder + ")");
  }

  std::string swapped = path;
  for (char& c : swapped) {
    if (c == '/') {
      c = '\\';
    } else if (c == '\\') {
      c = '/';
    }
  }
  // Compared with the first result and not with the reference, so the two spellings must agree in
  // kind as well as path.
  FUZZ_CHECK(Resolve(env, swapped) == got, "\"" + swapped + "\" and \"" + path + "\" resolve differently");

  std::string other_case = path;
  for (std::size_t k = 0; k < other_case.size(); ++k) {
    // Alternates by position: "/data" becomes "/DaTa".
    other_case[k] = k % 2 ? Upper(other_case[k]) : Lower(other_case[k]);
  }
  std::optional<Found> cased = Resolve(env, other_case);
  // Only the paths are compared, since the new case can pick another entry of another kind:
  // "/data/Dane/Case/abc" is a file, while its altered form ends in "aBc" and goes to the folder
  // ABC.
  if (got && cased) {
    FUZZ_CHECK(afx::fs::NamesEqualNoCase(got->path, cased->path),
               "\"" + other_case + "\" resolved to " + cased->path + " and \"" + path + "\" to " + got->path);
  }

  afx::fs::PathParts parts = afx::fs::SplitPath(path);
  for (const std::string& c : parts.components) {
    FUZZ_CHECK(!c.empty() && c.find_first_of("/\\") == std::string::npos,
               "SplitPath(\"" + path + "\") gave the component \"" + c + "\"");
  }
}

// "*" any run, "?" one character (a UTF-8 sequence), other single bytes
// equal ignoring ASCII case, other characters exactly; a trailing ".*"
// also matches without it. Written plainly, by dynamic programming.
std::vector<std::string> Characters(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte sets the length hoped for, and the loop below stops early at a byte that does
    // not continue the sequence. Broken UTF-8 thus still splits into pieces of at least one byte:
    // C5 82 is one character, C5 41 is two, and a stray 82 stands alone.
    std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    while (n < want && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

bool PlainMatch(std::string_view pattern, std::string_view name) {
  const std::vector<std::string> p = Characters(pattern), t = Characters(name);
  // can[i][j] tells whether the pattern from i on matches the name from j on. With the pattern
  // used up, only the end of the name matches, hence the single 1 to start from.
  std::vector<std::vector<char>> can(p.size() + 1, std::vector<char>(t.size() + 1, 0));
  can[p.size()][t.size()] = 1;
  for (std::size_t i = p.size(); i-- > 0;) {
    for (std::size_t j = t.size() + 1; j-- > 0;) {
      if (p[i] == "*") {
        // The star either ends here or takes one more character and stays. The second case reads
        // can[i][j + 1], so j must run downwards. For "a*" and "abc", can[1][3] is 1 from the
        // corner, which spreads to can[1][2] and can[1][1], and "a" then makes can[0][0] 1.
        can[i][j] = can[i + 1][j] || (j < t.size() && can[i][j + 1]);
      } else if (j < t.size()) {
        // Case is ignored only between single bytes, so "Ę" does not match "ę". At the end of the
        // name this branch is not entered and the cell stays 0.
        bool one = p[i] == "?" || p[i] == t[j] ||
                   (p[i].size() == 1 && t[j].size() == 1 && Lower(p[i][0]) == Lower(t[j][0]));
        can[i][j] = one && can[i + 1][j + 1];
      }
    }
  }
  return can[0][0];
}

bool ReferenceWildcard(std::string_view pattern, std::string_view name) {
  if (PlainMatch(pattern, name)) return true;
  // Lets "*.*" match "kv", which has no dot, by trying "*" alone, and "bez.*" match "bez".
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == std::string_view(".*") &&
         PlainMatch(pattern.substr(0, pattern.size() - 2), name);
}

void CheckFind(fuzzing::MemoryEnv& env, const std::string& path) {
  // The cut falls after the last separator, so the folder part keeps it and "/x" splits into "/"
  // and "x".
  std::size_t cut = 0;
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) {
      cut = i;
      break;
    }
  }
  // Only without a separator does the drive prefix end the folder part: "C:*.dbf" gives "C:" and
  // "*.dbf".
  if (cut == 0 && path.size() >= 2 && path[1] == ':') cut = 2;
  const std::string folder = path.substr(0, cut), pattern = path.substr(cut);
  std::vector<afx::fs::DirEntry> want;
  std::string real = env.Normalize(".");
  // An empty pattern, as in a path ending with a separator, must find nothing. Without a folder
  // part the search runs in the current folder. Wildcards count only in the last part, since the
  // folder goes through ReferenceResolve as plain names.
  bool listable = !pattern.empty();
  if (listable && !folder.empty()) {
    std::optional<Found> f = ReferenceResolve(env, folder);
    listable = f && f->is_directory;
    if (listable) real = f->path;
  }
  if (listable) {
    for (const afx::fs::DirEntry& e : env.Children(real)) {
      if (ReferenceWildcard(pattern, e.name)) want.push_back(e);
    }
  }
  CFileFind find;
  const BOOL any = find.FindFile(path.c_str());
  FUZZ_CHECK((any != FALSE) == !want.empty(), "FindFile(\"" + path + "\") gave " + std::to_string(any) + " for " +
                                                  std::to_string(want.size()) + " matches");
  for (std::size_t k = 0; k < want.size(); ++k) {
    // FindNextFile must come before the getters, as it moves to the match they describe. Its
    // result tells whether another one follows, so three matches give TRUE, TRUE, FALSE and the
    // last is still read.
    const BOOL more = find.FindNextFile();
    FUZZ_CHECK((more != FALSE) == (k + 1 < want.size()), "FindNextFile at match " + std::to_string(k));
    FUZZ_CHECK(find.GetFileName().str() == want[k].name && (find.IsDirectory() != FALSE) == want[k].is_directory,
               "FindFile(\"" + path + "\") match " + std::to_string(k) + " is " + find.GetFileName().str() +
                   ", not " + want[k].name);
    // The path keeps the folder as it was typed, drive prefix and separators included, and is not
    // the real one; `child` holds the real one for the way back.
    FUZZ_CHECK(find.GetFilePath().str() == folder + want[k].name, "GetFilePath gave " + find.GetFilePath().str());
    const std::string child = real == "/" ? "/" + want[k].name : real + "/" + want[k].name;
    if (want[k].name != "." && want[k].name != "..") {
      std::optional<Found> back = Resolve(env, find.GetFilePath().str());
      FUZZ_CHECK(back && back->path == child, "the match " + find.GetFilePath().str() + " resolves to " + Show(back));
    }
  }
}

// The length of 4 is given so that the NUL in the set counts. A separator or a colon could lead
// out of the named folder.
bool IsBareTableName(std::string_view name) {
  return !name.empty() && name != std::string_view(".") && name != std::string_view("..") &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

void CheckTable(fuzzing::MemoryEnv& env, const std::string& folder, const std::string& name) {
  // Where the table file is, by the tree: the named folder's child <name>.dbf.
  std::optional<Found> dir = ReferenceResolve(env, folder);
  std::optional<Found> file;
  // The extension is looked up like other names, ignoring case, so "podmioty" finds PODMIOTY.DBF.
  if (dir && dir->is_directory && IsBareTableName(name)) file = Child(env, dir->path, name + ".dbf");
  const bool expect_table = file && !file->is_directory;

  std::unique_ptr<xbase::Table> table;
  try {
    table = xbase::Table::Open(folder, name, xbase::OpenOptions());
  } catch (const xbase::Error& e) {
    // The tables in the tree share the same bytes from DbfWriter, so no error about a file's
    // contents is accepted, only kNotFound; the table then stays null for the comparison below.
    FUZZ_CHECK(e.kind() == xbase::ErrorKind::kNotFound, "Table::Open(\"" + folder + "\", \"" + name +
                                                           "\") raised \"" + e.what() + "\"");
  }
  FUZZ_CHECK((table != nullptr) == expect_table, "Table::Open(\"" + folder + "\", \"" + name + "\") " +
                                                     (table ? "opened " + table->path() : std::string("failed")) +
                                                     "; the tree has " + Show(file));
  if (table) {
    FUZZ_CHECK(env.Normalize(table->path()) == file->path,
               "Table::Open(\"" + folder + "\", \"" + name + "\") opened " + table->path() + ", not " + file->path);
  }

  CDaoDatabase db;
  std::optional<DaoFailure> failure = CatchDao([&] { db.Open(folder.c_str(), FALSE, TRUE); });
  const bool is_folder = dir && dir->is_directory && folder.find('\0') == std::string::npos;
  // Both directions are checked: a folder must open, and anything else, the empty path included,
  // must fail with this one code.
  FUZZ_CHECK(!failure == is_folder && (!failure || failure->code == dao_error::kNotValidPath),
             "CDaoDatabase::Open(\"" + folder + "\") gave " + fuzzing::Describe(failure));
  // Without an open database there is nothing to select from, and a "]" or ";" in the name could
  // change the meaning of the statement, so neither outcome could be expected.
  if (failure || name.find_first_of("];") != std::string::npos) return;
  // Declared after db, so it is destroyed first, while the database it points to still exists.
  CDaoRecordset rs(&db);
  const std::string sql = "SELECT * FROM [" + name + "]";
  failure = CatchDao([&] { rs.Open(dbOpenSnapshot, sql.c_str()); });
  if (expect_table) {
    FUZZ_CHECK(!failure, "\"" + sql + "\" in \"" + folder + "\" gave " + fuzzing::Describe(failure));
    const std::string opened = rs.GetTablePath().str();
    FUZZ_CHECK(env.Normalize(opened) == file->path, "\"" + sql + "\" opened " + opened);
  } else {
    // Two codes are accepted because a name that is not bare may fail either in reading the FROM
    // clause or in looking for the table.
    FUZZ_CHECK(failure && (failure->code == dao_error::kTableNotFound || failure->code == dao_error::kSyntaxInFrom),
               "\"" + sql + "\" in \"" + folder + "\" gave " + fuzzing::Describe(failure));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::MemoryEnv& env = Env();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // Only the first line feed divides the input; later ones belong to the table name. Without one
  // the whole input is the path and the name stays empty.
  const std::size_t line = input.find('\n');
  const std::string path(input.substr(0, line));
  const std::string name(line == std::string_view::npos ? std::string_view() : input.substr(line + 1));
  // A C string ends at its first NUL: only the text before it reaches the
  // calls that take one.
  const std::string c_path = path.substr(0, path.find('\0'));
  // Gets the path with its NULs, which must then resolve to nothing, while the other checks get
  // the shortened one.
  CheckResolve(env, path);
  CheckFind(env, c_path);
  // A name starting with NUL passes this test but is cut to an empty one, so CheckTable also sees
  // the empty table name, which must be refused.
  if (!name.empty()) CheckTable(env, c_path, name.substr(0, name.find('\0')));
  return 0;
}
