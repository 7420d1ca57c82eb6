/*
 * Rules and counters are kept in two maps keyed by the bare lower-case file name, so files of one
 * name in different folders share both. Opening a file for reading looks up its rule, refuses the
 * open or wraps the real file, and the wrapper then applies a copy of that rule to each read.
 * Files opened for writing ignore these rules and instead share one set of write faults with the
 * env. Because of the copy, read rules have to be set before the open, while write faults also
 * reach files that are already open.
 */
#include "tests/support/fault_env.h"

#include <algorithm>

namespace dbf_testing {

namespace {

// Both slash and backslash end a folder name, and only ASCII letters are folded; other bytes stay
// as they are. For example, C:\Dane\FIRMA.DBF gives firma.dbf.
std::string Key(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

class FaultFile final : public afx::fs::ReadableFile {
 public:
  FaultFile(std::unique_ptr<afx::fs::ReadableFile> base, FaultEnv::Rule rule,
            std::shared_ptr<FaultEnv::Counts> counts)
      : base_(std::move(base)), rule_(std::move(rule)), counts_(std::move(counts)) {}

  std::uint64_t Size() const override { return base_->Size(); }

  // Counts the call before any fault is applied, so failed and empty reads are in reads but add
  // nothing to bytes. The failure rule is tested first and wins when a file has both rules.
  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::string* error) override {
    ++counts_->reads;
    // The end of the range is exclusive: with fail_from 100, a read of 10 bytes at 90 passes and
    // one of 11 bytes fails as a whole. A read of no bytes does not fail here.
    if (rule_.fail_reads && n > 0 && offset + n > rule_.fail_from) {
      if (error) *error = rule_.read_error;
      return -1;
    }
    if (rule_.short_reads) {
      if (offset >= rule_.short_from) return 0;
      // Cuts the request at the limit: with short_from 100, 20 bytes asked for at 90 become 10.
      // The check above keeps the subtraction from wrapping below zero.
      n = static_cast<std::size_t>(std::min<std::uint64_t>(n, rule_.short_from - offset));
    }
    std::int64_t got = base_->ReadAt(offset, buf, n, error);
    if (got > 0) counts_->bytes += static_cast<std::uint64_t>(got);
    return got;
  }

 private:
  std::unique_ptr<afx::fs::ReadableFile> base_;
  FaultEnv::Rule rule_;
  std::shared_ptr<FaultEnv::Counts> counts_;
};

// A written file whose writes and flushes meet the env's write faults.
class FaultWritableFile final : public afx::fs::WritableFile {
 public:
  FaultWritableFile(std::unique_ptr<afx::fs::WritableFile> base, std::shared_ptr<FaultEnv::WriteFaults> faults)
      : base_(std::move(base)), faults_(std::move(faults)) {}

  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n, afx::fs::Error* error) override {
    return base_->ReadAt(offset, buf, n, error);
  }
  // Takes each write from a budget shared by all files of the env. Overwriting old bytes costs as
  // much as appending, and Truncate gives nothing back.
  bool WriteAt(std::uint64_t offset, const void* buf, std::size_t n, afx::fs::Error* error) override {
    std::uint64_t left = faults_->disk_left.load();
    if (n > left) {
      // What fits arrives, as on a disk that fills up mid-write.
      if (left > 0) base_->WriteAt(offset, buf, static_cast<std::size_t>(left), nullptr);
      // With 10 bytes left, a write of 16 delivers 10 and fails; from then on every write of at
      // least one byte fails, in any file of this env.
      faults_->disk_left = 0;
      if (error) *error = afx::fs::Error{afx::fs::Failure::kNoSpace, "", "No space left on device"};
      return false;
    }
    // UINT64_MAX means no limit, so it must not be counted down.
    if (left != UINT64_MAX) faults_->disk_left = left - n;
    return base_->WriteAt(offset, buf, n, error);
  }
  bool Truncate(std::uint64_t size, afx::fs::Error* error) override { return base_->Truncate(size, error); }
  bool Size(std::uint64_t* size, afx::fs::Error* error) override { return base_->Size(size, error); }
  bool Sync(afx::fs::Error* error) override {
    if (faults_->fail_sync) {
      if (error) *error = afx::fs::Error{afx::fs::Failure::kOther, "", "Input/output error"};
      return false;
    }
    return base_->Sync(error);
  }

 private:
  std::unique_ptr<afx::fs::WritableFile> base_;
  std::shared_ptr<FaultEnv::WriteFaults> faults_;
};

}  // namespace

// Passes a null file through, so a failed open in the base env stays a failure for the caller.
std::unique_ptr<afx::fs::WritableFile> FaultEnv::Wrap(std::unique_ptr<afx::fs::WritableFile> file) {
  if (!file) return nullptr;
  return std::make_unique<FaultWritableFile>(std::move(file), faults_);
}

std::unique_ptr<afx::fs::WritableFile> FaultEnv::CreateUniqueFile(const std::string& prefix, std::string* path,
                                                                  afx::fs::Error* error) {
  std::unique_ptr<afx::fs::WritableFile> file = base_->CreateUniqueFile(prefix, path, error);
  // The path is recorded only on success, and before the file is moved into its wrapper.
  if (file) created_.push_back(*path);
  return Wrap(std::move(file));
}

std::unique_ptr<afx::fs::WritableFile> FaultEnv::OpenWritable(const std::string& real_path, bool create,
                                                              afx::fs::Error* error) {
  return Wrap(base_->OpenWritable(real_path, create, error));
}

bool FaultEnv::Rename(const std::string& from, const std::string& to, bool replace, afx::fs::Error* error) {
  if (fail_rename_) {
    if (error) *error = afx::fs::Error{afx::fs::Failure::kOther, to, "Input/output error"};
    return false;
  }
  return base_->Rename(from, to, replace, error);
}

// On refusal the work is dropped without being run and *thread is left untouched.
bool FaultEnv::StartThread(std::function<void()> work, std::thread* thread) {
  if (refuse_threads_) return false;
  return base_->StartThread(std::move(work), thread);
}

bool FaultEnv::PrepareForWriting(void* begin, std::size_t bytes) {
  ++prepared_calls_;
  prepared_bytes_ += bytes;
  return base_->PrepareForWriting(begin, bytes);
}

void FaultEnv::FailOpen(const std::string& file_name, const std::string& error, afx::fs::Failure failure) {
  Rule& r = rules_[Key(file_name)];
  r.fail_open = true;
  r.open_error = error;
  r.open_failure = failure;
}

void FaultEnv::FailReadsFrom(const std::string& file_name, std::uint64_t offset,
                             const std::string& error) {
  Rule& r = rules_[Key(file_name)];
  r.fail_reads = true;
  r.fail_from = offset;
  r.read_error = error;
}

void FaultEnv::ShortReadsFrom(const std::string& file_name, std::uint64_t offset) {
  Rule& r = rules_[Key(file_name)];
  r.short_reads = true;
  r.short_from = offset;
}

void FaultEnv::FailList(const std::string& dir_name, afx::fs::Failure failure) {
  Rule& r = rules_[Key(dir_name)];
  r.fail_list = true;
  r.list_failure = failure;
}

// Uses the same listing fields as FailList, so the later of the two calls decides the kind of
// failure; the denied mark stays until Clear.
void FaultEnv::DenyFolder(const std::string& dir_name) {
  Rule& r = rules_[Key(dir_name)];
  r.fail_list = true;
  r.list_failure = afx::fs::Failure::kNotPermitted;
  r.denied = true;
}

// Cuts off the last component before the first lookup, so a denied folder is not inside itself and
// Stat still finds it. For /t/a/b.dbf it looks up a, then t, and stops when no separator is left.
bool FaultEnv::InsideDenied(const std::string& path) const {
  std::string rest = path;
  for (;;) {
    std::size_t slash = rest.find_last_of("/\\");
    if (slash == std::string::npos) return false;
    rest.erase(slash);
    auto it = rules_.find(Key(rest));
    if (it != rules_.end() && it->second.denied) return true;
  }
}

// Files already open keep their copied rule and go on counting into their old Counts, which the
// getters no longer reach.
void FaultEnv::Clear() {
  rules_.clear();
  counts_.clear();
}

std::uint64_t FaultEnv::opens(const std::string& file_name) const {
  auto it = counts_.find(Key(file_name));
  return it == counts_.end() ? 0 : it->second->opens.load();
}
std::uint64_t FaultEnv::reads(const std::string& file_name) const {
  auto it = counts_.find(Key(file_name));
  return it == counts_.end() ? 0 : it->second->reads.load();
}
std::uint64_t FaultEnv::bytes_read(const std::string& file_name) const {
  auto it = counts_.find(Key(file_name));
  return it == counts_.end() ? 0 : it->second->bytes.load();
}

namespace {

constexpr const char* kDenied = "Permission denied";

void Fail(afx::fs::Error* error, afx::fs::Failure failure, const std::string& path, const std::string& detail) {
  if (error) *error = afx::fs::Error{failure, path, detail};
}

}  // namespace

bool FaultEnv::ListDirectory(const std::string& real_dir, std::vector<afx::fs::DirEntry>* out,
                             afx::fs::Error* error) {
  auto it = rules_.find(Key(real_dir));
  const bool refused = it != rules_.end() && it->second.fail_list;
  // A folder's own rule decides the kind of failure before a denied parent does.
  if (refused || InsideDenied(real_dir)) {
    out->clear();
    const afx::fs::Failure failure = refused ? it->second.list_failure : afx::fs::Failure::kNotPermitted;
    Fail(error, failure, real_dir, failure == afx::fs::Failure::kNotPermitted ? kDenied : "injected listing failure");
    return false;
  }
  return base_->ListDirectory(real_dir, out, error);
}

bool FaultEnv::Stat(const std::string& real_path, bool* is_directory, afx::fs::Error* error) {
  if (InsideDenied(real_path)) {
    Fail(error, afx::fs::Failure::kNotPermitted, real_path, kDenied);
    return false;
  }
  return base_->Stat(real_path, is_directory, error);
}

std::unique_ptr<afx::fs::ReadableFile> FaultEnv::OpenRead(const std::string& real_path, afx::fs::Error* error) {
  std::string key = Key(real_path);
  std::shared_ptr<Counts>& counts = counts_[key];
  if (!counts) counts = std::make_shared<Counts>();
  // Counted before any refusal, so opens includes the attempts that fail.
  ++counts->opens;
  Rule rule;
  auto it = rules_.find(key);
  if (it != rules_.end()) rule = it->second;
  if (rule.fail_open) {
    Fail(error, rule.open_failure, real_path, rule.open_error);
    return nullptr;
  }
  if (InsideDenied(real_path)) {
    Fail(error, afx::fs::Failure::kNotPermitted, real_path, kDenied);
    return nullptr;
  }
  std::unique_ptr<afx::fs::ReadableFile> base = base_->OpenRead(real_path, error);
  if (!base) return nullptr;
  return std::make_unique<FaultFile>(std::move(base), std::move(rule), counts);
}

}  // namespace dbf_testing
