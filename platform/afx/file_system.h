// The one place where the project touches the file system. Paths arrive as
// the library builds them, Windows style: "\" or "/" as separators, doubled
// separators, an optional drive prefix ("C:\..."). Resolve finds the real
// entry: each component by its exact name first, else by a case-insensitive
// match (data copied from DOS has names like PODMIOTY.DBF). A drive prefix
// goes through the drive map; an unmapped drive resolves to nothing.
//
// All access goes through an Env, which tests replace to inject faults.
// Every failure says which of three kinds it is (Failure), so that a user
// learns whether a name is wrong, the permissions are, or the disk is.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/types.h"

namespace afx::fs {

// What stopped a file-system call.
enum class Failure {
  kNotFound,      // no such file or folder: a component is missing, a file
                  // stands where a folder is needed, or the drive is unmapped
  kNotPermitted,  // it may exist, but the system refuses access to it or to
                  // a folder on the way (permissions)
  kOther,         // anything else: an I/O error, a loop of links, a name
                  // too long, a device where a file is wanted, ...
};

struct Error {
  Failure failure = Failure::kOther;
  std::string path;    // the real path that failed, as far as it was found
  std::string detail;  // the system's words ("Permission denied"), or ours
};

// The failure that an errno value stands for: ENOENT and ENOTDIR are
// kNotFound, EACCES and EPERM kNotPermitted, every other value kOther.
AFX_EXPORT Failure FailureOfErrno(int errno_value);
// An Error for errno_value at path, with the system's description.
AFX_EXPORT Error ErrorFromErrno(int errno_value, std::string path);

struct DirEntry {
  std::string name;
  bool is_directory = false;
};

// A file opened read-only and shared. Never written.
class AFX_EXPORT ReadableFile {
 public:
  virtual ~ReadableFile();
  virtual std::uint64_t Size() const = 0;
  // Reads up to n bytes at offset into buf. Returns the number of bytes read
  // (fewer than n only at the end of the file), or -1 on an I/O error, with a
  // description in *error. A large read ahead of records calls it from
  // several threads at once: an implementation keeps what it changes safe
  // for that.
  virtual std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n,
                              std::string* error) = 0;
};

// The operating system's file access. Each call that fails says why in
// *error (when error is not null; callers are called through Env*, whose
// defaults apply).
class AFX_EXPORT Env {
 public:
  virtual ~Env();
  // Entries of a real folder, without "." and "..". False when it cannot be
  // listed (all of it: a listing cut short is a failure, with out empty).
  virtual bool ListDirectory(const std::string& real_dir, std::vector<DirEntry>* out, Error* error = nullptr) = 0;
  // Whether a real path exists; *is_directory tells its kind. False when it
  // does not or when that cannot be told (a folder on the way refuses
  // access): error says which.
  virtual bool Stat(const std::string& real_path, bool* is_directory, Error* error = nullptr) = 0;
  // Opens a real path read-only; null when it cannot. Only regular files
  // open: a folder or a device is refused (kOther).
  virtual std::unique_ptr<ReadableFile> OpenRead(const std::string& real_path, Error* error) = 0;
  // The operating system's own implementation.
  static Env* Default();
};

// The Env in force (the default one unless a test or host installed another).
AFX_EXPORT Env* CurrentEnv();
// Installs env (not owned; must outlive its use); null restores the default.
AFX_EXPORT void SetEnv(Env* env);

class ScopedEnv {
 public:
  explicit ScopedEnv(Env* env) : previous_(CurrentEnv()) { SetEnv(env); }
  ~ScopedEnv() { SetEnv(previous_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  Env* previous_;
};

// Drive map: a letter (any case) to a real folder (an empty folder stands
// for the root of the file system).
AFX_EXPORT void SetDriveMapping(char letter, const std::string& folder);
AFX_EXPORT void RemoveDriveMapping(char letter);
AFX_EXPORT void ClearDriveMap();
AFX_EXPORT std::optional<std::string> DriveFolder(char letter);

// A Windows-style path split into its parts, without any lookup: the drive
// letter (0 when none, else upper case), whether it is absolute, its
// non-empty components ("." and ".." among them, as written), and whether
// it ends in a separator.
struct PathParts {
  char drive = 0;
  bool absolute = false;
  std::vector<std::string> components;
  bool trailing_separator = false;
};
AFX_EXPORT PathParts SplitPath(std::string_view path);

struct Resolved {
  std::string path;  // the real path, "/"-separated
  bool is_directory = false;
};

// Finds the real entry that `path` names. Nothing, with *error telling why
// (when error is not null), when any component is missing, a file stands
// where a folder is needed (also before a trailing separator) or the drive
// is unmapped (kNotFound; an empty path or one holding a zero byte too), a
// folder on the way refuses access (kNotPermitted), or the system fails
// otherwise (kOther). Where several entries differ only in case, the exact
// name wins, else the first in byte order. "." and ".." are applied to the
// text before any lookup and never climb above the root of a drive or of an
// absolute path. A relative path is taken from the process's current
// folder; an absolute path without a drive from the root of this machine's
// file system.
AFX_EXPORT std::optional<Resolved> Resolve(std::string_view path, Error* error = nullptr);

// ASCII case-insensitive equality, as names of DOS files compare.
AFX_EXPORT bool NamesEqualNoCase(std::string_view a, std::string_view b);

}  // namespace afx::fs
