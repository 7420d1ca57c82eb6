// The one place where the project touches the file system. Paths arrive as
// the library builds them, Windows style: "\" or "/" as separators, doubled
// separators, an optional drive prefix ("C:\..."). Resolve finds the real
// entry: each component by its exact name first, else by a case-insensitive
// match (data copied from DOS has names like PODMIOTY.DBF). A drive prefix
// goes through the drive map; an unmapped drive resolves to nothing.
//
// All access goes through an Env, which tests replace to inject faults:
// reading the tables, and writing what the program makes (an export's file,
// renamed into place once whole), and the memory and thread that reading
// ahead uses. Every failure says which kind it is (Failure), so that a user
// learns whether a name is wrong, the permissions are, or the disk is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/afx/types.h"

namespace afx::fs {

// What stopped a file-system call.
enum class Failure {
  kNotFound,      // no such file or folder: a component is missing, a file
                  // stands where a folder is needed, or the drive is unmapped
  kNotPermitted,  // it may exist, but the system refuses access to it or to
                  // a folder on the way (permissions)
  kExists,        // the name is taken already (a rename that must not
                  // replace, a new file)
  kNoSpace,       // the disk or the user's quota is full, or the file has
                  // reached the size limit of the process
  kOther,         // anything else: an I/O error, a loop of links, a name
                  // too long, a device where a file is wanted, ...
};

struct Error {
  Failure failure = Failure::kOther;
  std::string path;    // the real path that failed, as far as it was found
  std::string detail;  // the system's words ("Permission denied"), or ours
};

// The failure that an errno value stands for: ENOENT and ENOTDIR are
// kNotFound, EACCES and EPERM kNotPermitted, EEXIST and ENOTEMPTY kExists,
// ENOSPC, EDQUOT and EFBIG kNoSpace, every other value kOther.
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

// What a path names, looked at without following a last symbolic link.
enum class EntryKind {
  kMissing,  // nothing
  kFile,     // a regular file
  kFolder,
  kSymlink,  // a symbolic link, whether or not what it names exists
  kCharacterDevice,
  kBlockDevice,
  kFifo,
  kSocket,
  kOther,
};

// A kind as messages name it: "a regular file", "a symbolic link", "a FIFO
// (named pipe)", ...
AFX_EXPORT const char* DescribeEntryKind(EntryKind kind);

// A file that the program makes and writes, opened for reading and
// writing. One thread at a time uses it.
class AFX_EXPORT WritableFile {
 public:
  virtual ~WritableFile();
  // Reads up to n bytes at offset into buf: the number read (fewer than n
  // only at the end of the file), or -1 on a failure, with *error.
  virtual std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n, Error* error) = 0;
  // Writes all n bytes of buf at offset; false when not all of them could
  // be written (a full disk is kNoSpace), with *error. What was written of
  // them then is unknown.
  virtual bool WriteAt(std::uint64_t offset, const void* buf, std::size_t n, Error* error) = 0;
  virtual bool Truncate(std::uint64_t size, Error* error) = 0;
  virtual bool Size(std::uint64_t* size, Error* error) = 0;
  // Flushes everything written to the file (through any opening of it) to
  // the disk.
  virtual bool Sync(Error* error) = 0;
};

// The operating system's file access. Each call that fails says why in
// *error (when error is not null; callers are called through Env*, whose
// defaults apply). The calls after the first three have implementations
// that pass them to Default(), so that an Env made for reading writes as
// the system does.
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

  // Makes a new, empty regular file whose name is `prefix` and six more
  // characters, one that no entry had, with the permissions that any new
  // file of this user gets (the umask applies), and opens it; *path is its
  // name. Null when it cannot be made.
  virtual std::unique_ptr<WritableFile> CreateUniqueFile(const std::string& prefix, std::string* path, Error* error);
  // Opens a regular file for reading and writing; with create it is made
  // when it is not there. Anything but a regular file is refused (kOther).
  virtual std::unique_ptr<WritableFile> OpenWritable(const std::string& real_path, bool create, Error* error);
  // Renames from to to in one step. With replace, whatever entry `to` is
  // goes (a symbolic link itself, not what it names); without, any entry
  // there (a dangling link too) fails it with kExists.
  virtual bool Rename(const std::string& from, const std::string& to, bool replace, Error* error);
  // Removes the entry of a file (a link itself, not what it names).
  virtual bool RemoveFile(const std::string& real_path, Error* error);
  // Flushes a folder's entries (a rename into it) to the disk.
  virtual bool SyncFolder(const std::string& real_dir, Error* error);
  // What real_path names, without following a last symbolic link, in
  // *kind (kMissing when nothing). False when that cannot be told (a
  // folder on the way refuses access), with *error.
  virtual bool Inspect(const std::string& real_path, EntryKind* kind, Error* error);

  // The size of a page of memory.
  virtual std::size_t PageSize();
  // Starts work on a thread of its own into *thread; false, with nothing
  // started, when the system has no thread to spare.
  virtual bool StartThread(std::function<void()> work, std::thread* thread);
  // Has the whole pages of [begin, begin + bytes), memory of this process,
  // made ready as a first write would make them, leaving a page that is
  // there already as it is, so that the program may write into them
  // meanwhile. False where the system has no such advice; nothing is lost
  // then. Called from any thread.
  virtual bool PrepareForWriting(void* begin, std::size_t bytes);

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

// The folder of a path as this system writes it ("/" separators): what
// stands before its last "/", "/" for a name at the root, "." for a bare
// name.
AFX_EXPORT std::string FolderOfPath(const std::string& path);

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

struct ListingMemoState;

// While one lives, Resolve on this thread lists each folder once and looks
// names up in what it listed, instead of listing the folder again for each
// name it finds without regard to case: for a run over many paths of one
// large folder (thousands of data sets beside each other), whose cost would
// otherwise grow with the square of their number. What changes in those
// folders meanwhile is not seen; a folder that cannot be listed is tried
// again each time. Nest freely.
class AFX_EXPORT ListingMemo {
 public:
  ListingMemo();
  ~ListingMemo();
  ListingMemo(const ListingMemo&) = delete;
  ListingMemo& operator=(const ListingMemo&) = delete;

 private:
  ListingMemoState* previous_;
  ListingMemoState* state_;
};

// The process's current folder, as this machine names it ("/" when it
// cannot be told).
AFX_EXPORT std::string CurrentFolder();

// ASCII case-insensitive equality, as names of DOS files compare.
AFX_EXPORT bool NamesEqualNoCase(std::string_view a, std::string_view b);

}  // namespace afx::fs
