/*
 * Turns SQLite's file callbacks into calls on afx::fs and passes the rest to the default VFS. Open
 * puts a heap-allocated OpenFile behind the EnvFile that SQLite allocates, the file callbacks
 * reach it through Of, and Close deletes it. A failed read, write, truncate, sync or size call
 * leaves the system's text in that OpenFile, where LastFileError fetches it through a private
 * file-control code. A connection gets all this only when it is opened with the name EnvVfsName
 * returns.
 */
#include "host/export/sqlite_vfs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/afx/file_system.h"

namespace tras_host {
namespace {

// Asks the main file of a database for its last error (a std::string**).
constexpr int kLastErrorControl = 0x74726173;

// Kept on the heap because SQLite hands out raw memory for EnvFile and runs no constructors or
// destructors on it.
struct OpenFile {
  std::unique_ptr<afx::fs::WritableFile> file;
  std::string path;
  bool remove_on_close = false;
  // Not cleared by a later success, so it tells of the last failure, not of the last call.
  std::string last_error;
};

// What SQLite allocates for a file (szOsFile bytes): its own part first.
struct EnvFile {
  // Must stay the first member: SQLite passes a pointer to it, which the callbacks cast back to
  // EnvFile.
  sqlite3_file base;
  OpenFile* open;
};

// Valid only between a successful Open and Close, which nulls the pointer.
OpenFile& Of(sqlite3_file* f) { return *reinterpret_cast<EnvFile*>(f)->open; }

int Failed(OpenFile& o, const afx::fs::Error& error, int code) {
  o.last_error = error.detail;
  return code;
}

int Close(sqlite3_file* f) {
  EnvFile* file = reinterpret_cast<EnvFile*>(f);
  // Comes before the delete, since the path lives in the OpenFile. Scratch files have the flag
  // false, their name being gone already.
  if (file->open->remove_on_close) afx::fs::CurrentEnv()->RemoveFile(file->open->path, nullptr);
  delete file->open;
  file->open = nullptr;
  return SQLITE_OK;
}

int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  OpenFile& o = Of(f);
  afx::fs::Error error;
  std::int64_t got = o.file->ReadAt(static_cast<std::uint64_t>(offset), buf, static_cast<std::size_t>(amount), &error);
  if (got < 0) return Failed(o, error, SQLITE_IOERR_READ);
  if (got < amount) {
    // SQLite wants the rest zeroed: a read past the end of a growing file.
    std::memset(static_cast<char*>(buf) + got, 0, static_cast<std::size_t>(amount - got));
    // Tells SQLite that the file ended early, which is no disk failure, so last_error stays as it
    // is. A 100-byte read of an empty file gets 0 bytes, zeroes all 100 and returns this.
    return SQLITE_IOERR_SHORT_READ;
  }
  return SQLITE_OK;
}

int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  OpenFile& o = Of(f);
  afx::fs::Error error;
  if (o.file->WriteAt(static_cast<std::uint64_t>(offset), buf, static_cast<std::size_t>(amount), &error)) return SQLITE_OK;
  // A full disk needs its own code, so that SQLite reports "database or disk is full" and not a
  // general I/O error.
  return Failed(o, error, error.failure == afx::fs::Failure::kNoSpace ? SQLITE_FULL : SQLITE_IOERR_WRITE);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  OpenFile& o = Of(f);
  afx::fs::Error error;
  return o.file->Truncate(static_cast<std::uint64_t>(size), &error) ? SQLITE_OK
                                                                     : Failed(o, error, SQLITE_IOERR_TRUNCATE);
}

int Sync(sqlite3_file* f, int) {
  OpenFile& o = Of(f);
  afx::fs::Error error;
  return o.file->Sync(&error) ? SQLITE_OK : Failed(o, error, SQLITE_IOERR_FSYNC);
}

int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  OpenFile& o = Of(f);
  afx::fs::Error error;
  std::uint64_t bytes = 0;
  if (!o.file->Size(&bytes, &error)) return Failed(o, error, SQLITE_IOERR_FSTAT);
  *size = static_cast<sqlite3_int64>(bytes);
  return SQLITE_OK;
}

// Locks are granted without being recorded, so two connections to one file would not keep each
// other out.
int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int Unlock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReservedLock(sqlite3_file*, int* reserved) {
  *reserved = 0;
  return SQLITE_OK;
}

int FileControl(sqlite3_file* f, int op, void* arg) {
  // Tells SQLite that the operation is not handled here, so it goes on with its own default.
  if (op != kLastErrorControl) return SQLITE_NOTFOUND;
  *static_cast<const std::string**>(arg) = &Of(f).last_error;
  return SQLITE_OK;
}

// As the system's default VFS says of a Linux disk.
int SectorSize(sqlite3_file*) { return 4096; }
int DeviceCharacteristics(sqlite3_file*) { return SQLITE_IOCAP_POWERSAFE_OVERWRITE; }

// Version 1 keeps SQLite from using the shared-memory and memory-mapping entries, which are null.
const sqlite3_io_methods kMethods = {
    1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl,
    SectorSize, DeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

sqlite3_vfs* Base(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// A file without a name (SQLite's scratch space): made in the temporary
// folder and removed at once, so that it goes with its last close.
std::unique_ptr<afx::fs::WritableFile> OpenScratch(OpenFile* o, afx::fs::Error* error) {
  // An empty variable counts as unset: with SQLITE_TMPDIR="" and TMPDIR="/var/tmp", the file goes
  // to /var/tmp.
  const char* folder = std::getenv("SQLITE_TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  afx::fs::Env* env = afx::fs::CurrentEnv();
  std::unique_ptr<afx::fs::WritableFile> file = env->CreateUniqueFile(std::string(folder) + "/.tras-scratch-", &o->path, error);
  if (file) env->RemoveFile(o->path, nullptr);
  return file;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  EnvFile* file = reinterpret_cast<EnvFile*>(f);
  file->base.pMethods = nullptr;  // SQLite closes only a file that opened
  auto o = std::make_unique<OpenFile>();
  afx::fs::Error error;
  if (name == nullptr) {
    o->file = OpenScratch(o.get(), &error);
  } else {
    o->path = name;
    o->remove_on_close = (flags & SQLITE_OPEN_DELETEONCLOSE) != 0;
    o->file = afx::fs::CurrentEnv()->OpenWritable(o->path, (flags & SQLITE_OPEN_CREATE) != 0, &error);
  }
  if (!o->file) return SQLITE_CANTOPEN;
  if (out_flags != nullptr) *out_flags = flags;
  // Ownership passes to SQLite's file here, until Close deletes it. On the failure return above,
  // the unique_ptr still frees it.
  file->open = o.release();
  file->base.pMethods = &kMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int) {
  afx::fs::Error error;
  if (afx::fs::CurrentEnv()->RemoveFile(name, &error)) return SQLITE_OK;
  // A missing file has its own code, because SQLite can take it as already deleted.
  return error.failure == afx::fs::Failure::kNotFound ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE;
}

// Answers only whether the name exists, whichever access SQLite asks about.
int Access(sqlite3_vfs*, const char* name, int, int* result) {
  afx::fs::EntryKind kind = afx::fs::EntryKind::kMissing;
  *result = 0;
  if (!afx::fs::CurrentEnv()->Inspect(name, &kind, nullptr)) return SQLITE_IOERR_ACCESS;
  *result = kind != afx::fs::EntryKind::kMissing;
  return SQLITE_OK;
}

int FullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
  // The default VFS gets itself as the argument, not this one, since its functions may read their
  // own fields from it.
  return Base(vfs)->xFullPathname(Base(vfs), name, n, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Base(vfs)->xDlOpen(Base(vfs), name); }
void DlError(sqlite3_vfs* vfs, int n, char* out) { Base(vfs)->xDlError(Base(vfs), n, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return Base(vfs)->xDlSym(Base(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { Base(vfs)->xDlClose(Base(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int n, char* out) { return Base(vfs)->xRandomness(Base(vfs), n, out); }
int Sleep(sqlite3_vfs* vfs, int microseconds) { return Base(vfs)->xSleep(Base(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* now) { return Base(vfs)->xCurrentTime(Base(vfs), now); }
int GetLastError(sqlite3_vfs* vfs, int n, char* out) { return Base(vfs)->xGetLastError(Base(vfs), n, out); }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  return Base(vfs)->xCurrentTimeInt64(Base(vfs), now);
}

}  // namespace

const char* EnvVfsName() {
  // Static because SQLite keeps the pointer after registration.
  static sqlite3_vfs vfs;
  static std::once_flag registered;
  std::call_once(registered, [] {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    // Version 2 is what makes SQLite look at xCurrentTimeInt64.
    vfs.iVersion = 2;
    vfs.szOsFile = sizeof(EnvFile);
    // SQLite sizes its path buffers by this, and the default VFS fills them in FullPathname.
    vfs.mxPathname = base->mxPathname;
    vfs.zName = "tras-env";
    vfs.pAppData = base;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 0);
  });
  return vfs.zName;
}

std::string LastFileError(sqlite3* db) {
  const std::string* error = nullptr;
  // A main file of another VFS does not know the code, which gives an empty text. Call this before
  // closing db: the text goes with its OpenFile.
  if (db == nullptr || sqlite3_file_control(db, "main", kLastErrorControl, &error) != SQLITE_OK || error == nullptr) {
    return "";
  }
  return *error;
}

}  // namespace tras_host
