// The engine as the Python module shares it between threads. The engine's
// settings (code pages, deleted rows, salvage) are process-wide and read
// when a table opens, and the database objects register themselves in a
// process-wide list: so every open, every close and every database object's
// life runs under one lock, with the settings of the open in force for its
// duration. Reading the rows of an open recordset needs no lock: each
// recordset is read by one thread at a time, outside it.
//
// Whoever holds the lock never waits for Python's global lock, so a thread
// that holds Python's may take this one.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/dao/dao_engine.h"

namespace trasdll_py {

// How a table is read: the engine settings of its open.
struct ReadOptions {
  int code_page = dao::kAutoCodePage;  // of tables without a (known) mark
  int force_code_page = 0;             // 0: the mark's page
  bool deleted = false;                // deliver the rows marked deleted too
  dao::Salvage bad_values = dao::Salvage::kStop;
  dao::Salvage missing_memo = dao::Salvage::kStop;
  // Drive letters (upper case) standing for folders, for paths of source 3.
  std::map<char, std::string> drives;
};

// Holds the engine lock for its lifetime.
class EngineLock {
 public:
  EngineLock();

 private:
  std::unique_lock<std::mutex> lock_;
};

// Holds the engine lock with the engine settings (and drive map) of
// `options` in force, and puts the earlier ones back at its end.
class ScopedReadOptions {
 public:
  explicit ScopedReadOptions(const ReadOptions& options);
  ~ScopedReadOptions();
  ScopedReadOptions(const ScopedReadOptions&) = delete;
  ScopedReadOptions& operator=(const ScopedReadOptions&) = delete;

 private:
  EngineLock lock_;
  dao::EngineSettings saved_;
  std::map<char, std::string> saved_drives_;
};

}  // namespace trasdll_py
