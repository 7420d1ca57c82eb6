// FaultEnv: a file-system Env for tests that passes every call to another
// Env (the operating system's by default) except those it was told to fail:
// opening chosen files, reading chosen files from a chosen offset on, and
// listing chosen folders. Paths are real paths as afx::fs::Resolve gives
// them (compare with Resolve(...)->path). Install it with afx::fs::ScopedEnv.
// Header-only, so that any test program can include it without linking.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/file_system.h"

namespace tras::test {

class FaultEnv final : public afx::fs::Env {
 public:
  // base is not owned and must outlive this object.
  explicit FaultEnv(afx::fs::Env* base = afx::fs::Env::Default()) : base_(base) {}

  // OpenRead of real_path fails with error as its description.
  void FailOpen(const std::string& real_path, std::string error = "injected open failure") {
    open_faults_[real_path] = std::move(error);
  }
  // Every ReadAt that reaches byte from_offset or beyond, on a file of
  // real_path opened after this call, fails (-1) with error. Reads wholly
  // before from_offset succeed.
  void FailReadsFrom(const std::string& real_path, std::uint64_t from_offset,
                     std::string error = "injected read failure") {
    read_faults_[real_path] = {from_offset, std::move(error)};
  }
  // ListDirectory of real_dir fails.
  void FailList(const std::string& real_dir) { list_faults_.insert(real_dir); }
  void Clear() {
    open_faults_.clear();
    read_faults_.clear();
    list_faults_.clear();
  }

  // The real paths passed to OpenRead, in call order, failed ones included.
  const std::vector<std::string>& opened() const { return opened_; }

  bool ListDirectory(const std::string& real_dir, std::vector<afx::fs::DirEntry>* out) override {
    if (list_faults_.count(real_dir) != 0) {
      out->clear();
      return false;
    }
    return base_->ListDirectory(real_dir, out);
  }
  bool Stat(const std::string& real_path, bool* is_directory) override {
    return base_->Stat(real_path, is_directory);
  }
  std::unique_ptr<afx::fs::ReadableFile> OpenRead(const std::string& real_path,
                                                  std::string* error) override {
    opened_.push_back(real_path);
    auto open_fault = open_faults_.find(real_path);
    if (open_fault != open_faults_.end()) {
      if (error) *error = open_fault->second;
      return nullptr;
    }
    std::unique_ptr<afx::fs::ReadableFile> file = base_->OpenRead(real_path, error);
    auto read_fault = read_faults_.find(real_path);
    if (file == nullptr || read_fault == read_faults_.end()) return file;
    return std::make_unique<FaultyFile>(std::move(file), read_fault->second);
  }

 private:
  struct ReadFault {
    std::uint64_t from_offset = 0;
    std::string error;
  };

  class FaultyFile final : public afx::fs::ReadableFile {
   public:
    FaultyFile(std::unique_ptr<afx::fs::ReadableFile> file, ReadFault fault)
        : file_(std::move(file)), fault_(std::move(fault)) {}
    std::uint64_t Size() const override { return file_->Size(); }
    std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::string* error) override {
      if (n > 0 && offset + n > fault_.from_offset) {
        if (error) *error = fault_.error;
        return -1;
      }
      return file_->ReadAt(offset, buf, n, error);
    }

   private:
    std::unique_ptr<afx::fs::ReadableFile> file_;
    ReadFault fault_;
  };

  afx::fs::Env* base_;
  std::map<std::string, std::string> open_faults_;
  std::map<std::string, ReadFault> read_faults_;
  std::set<std::string> list_faults_;
  std::vector<std::string> opened_;
};

}  // namespace tras::test
