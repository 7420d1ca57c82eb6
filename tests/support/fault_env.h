// FaultEnv: a file-system Env for tests that passes everything to the real
// one, counts the opens and reads of each file, and fails the opens or reads
// of chosen files, so that tests can show how the code under test meets a
// failing disk and what it reads. It fails writes too (a disk that fills
// up, a flush or a rename that fails) and can refuse threads and count the
// memory advice of reading ahead. Install it with afx::fs::ScopedEnv.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/file_system.h"

namespace dbf_testing {

class FaultEnv : public afx::fs::Env {
 public:
  explicit FaultEnv(afx::fs::Env* base = afx::fs::Env::Default()) : base_(base) {}

  // Opens of files whose name (last path component) equals `file_name`,
  // compared without case, fail with `error`, as a failure of that kind.
  void FailOpen(const std::string& file_name, const std::string& error = "injected open failure",
                afx::fs::Failure failure = afx::fs::Failure::kOther);
  // Reads of such files that touch a byte at or after `offset` fail.
  void FailReadsFrom(const std::string& file_name, std::uint64_t offset,
                     const std::string& error = "injected read failure");
  // Reads of such files give nothing at or after `offset` while Size() still
  // reports the whole file: a file cut short after it was opened.
  void ShortReadsFrom(const std::string& file_name, std::uint64_t offset);
  // Listings of folders of that name fail.
  void FailList(const std::string& dir_name, afx::fs::Failure failure = afx::fs::Failure::kOther);
  // A folder of that name as the system shows one whose permissions refuse
  // everyone (chmod 000): it can be seen, but it cannot be listed and
  // nothing inside it can be looked at or opened (kNotPermitted,
  // "Permission denied").
  void DenyFolder(const std::string& dir_name);
  void Clear();

  // Writes of files opened for writing fail as on a full disk (kNoSpace,
  // "No space left on device") once this many bytes have been written
  // through the env in all; those before arrive.
  void FillDiskAfter(std::uint64_t bytes) { faults_->disk_left = bytes; }
  // Every flush of a written file fails with kOther, "Input/output error".
  void FailSync() { faults_->fail_sync = true; }
  // Every rename fails with kOther, "Input/output error".
  void FailRename() { fail_rename_ = true; }
  // No thread is started.
  void RefuseThreads() { refuse_threads_ = true; }
  // Calls of PrepareForWriting (from any thread), and their bytes.
  std::uint64_t prepared_calls() const { return prepared_calls_; }
  std::uint64_t prepared_bytes() const { return prepared_bytes_; }
  // Files made by CreateUniqueFile, by path, in order.
  const std::vector<std::string>& created() const { return created_; }

  // Counts per file name (lower case), since the last Clear.
  std::uint64_t opens(const std::string& file_name) const;
  std::uint64_t reads(const std::string& file_name) const;
  std::uint64_t bytes_read(const std::string& file_name) const;

  bool ListDirectory(const std::string& real_dir, std::vector<afx::fs::DirEntry>* out,
                     afx::fs::Error* error) override;
  bool Stat(const std::string& real_path, bool* is_directory, afx::fs::Error* error) override;
  std::unique_ptr<afx::fs::ReadableFile> OpenRead(const std::string& real_path, afx::fs::Error* error) override;
  std::unique_ptr<afx::fs::WritableFile> CreateUniqueFile(const std::string& prefix, std::string* path,
                                                          afx::fs::Error* error) override;
  std::unique_ptr<afx::fs::WritableFile> OpenWritable(const std::string& real_path, bool create,
                                                      afx::fs::Error* error) override;
  bool Rename(const std::string& from, const std::string& to, bool replace, afx::fs::Error* error) override;
  bool StartThread(std::function<void()> work, std::thread* thread) override;
  bool PrepareForWriting(void* begin, std::size_t bytes) override;

  // What the write faults share with the files they wrap.
  struct WriteFaults {
    std::atomic<std::uint64_t> disk_left{UINT64_MAX};
    std::atomic<bool> fail_sync{false};
  };

  struct Rule {
    bool fail_open = false;
    std::string open_error;
    afx::fs::Failure open_failure = afx::fs::Failure::kOther;
    bool fail_reads = false;
    std::uint64_t fail_from = 0;
    std::string read_error;
    bool short_reads = false;
    std::uint64_t short_from = 0;
    bool fail_list = false;
    afx::fs::Failure list_failure = afx::fs::Failure::kOther;
    bool denied = false;  // a folder: nothing inside can be reached
  };
  // Atomic: a large read ahead reads one file from several threads.
  struct Counts {
    std::atomic<std::uint64_t> opens{0};
    std::atomic<std::uint64_t> reads{0};
    std::atomic<std::uint64_t> bytes{0};
  };

 private:
  // Whether a folder of the path above its last component is denied.
  bool InsideDenied(const std::string& path) const;

  std::unique_ptr<afx::fs::WritableFile> Wrap(std::unique_ptr<afx::fs::WritableFile> file);

  afx::fs::Env* base_;
  bool fail_rename_ = false;
  bool refuse_threads_ = false;
  std::shared_ptr<WriteFaults> faults_ = std::make_shared<WriteFaults>();
  std::atomic<std::uint64_t> prepared_calls_{0};
  std::atomic<std::uint64_t> prepared_bytes_{0};
  std::vector<std::string> created_;
  std::map<std::string, Rule> rules_;
  std::map<std::string, std::shared_ptr<Counts>> counts_;
};

}  // namespace dbf_testing
