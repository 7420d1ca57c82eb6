/*
 * Serializes use of the engine's process-wide state and swaps its settings for the length of a
 * scope. ScopedReadOptions takes the mutex through its EngineLock member before its constructor
 * body runs, saves five settings and the drive map, then writes those of the options. Its
 * destructor body writes the saved ones back while that member still holds the lock.
 */
#include "python/engine_access.h"

#include <optional>

#include "platform/afx/file_system.h"

namespace trasdll_py {
namespace {

// Not a recursive mutex: a thread that holds an EngineLock or a ScopedReadOptions must not make
// another.
std::mutex& EngineMutex() {
  static std::mutex mutex;
  return mutex;
}

// The letters that a drive map may hold.
std::map<char, std::string> CurrentDrives() {
  std::map<char, std::string> drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (std::optional<std::string> folder = afx::fs::DriveFolder(letter)) drives[letter] = *folder;
  }
  return drives;
}

// Clears first, so that a letter absent from drives does not keep its earlier folder.
void SetDrives(const std::map<char, std::string>& drives) {
  afx::fs::ClearDriveMap();
  for (const auto& [letter, folder] : drives) afx::fs::SetDriveMapping(letter, folder);
}

}  // namespace

EngineLock::EngineLock() : lock_(EngineMutex()) {}

ScopedReadOptions::ScopedReadOptions(const ReadOptions& options) {
  dao::EngineSettings& engine = dao::Engine();
  saved_.default_code_page = engine.default_code_page;
  saved_.force_code_page = engine.force_code_page;
  saved_.deliver_deleted = engine.deliver_deleted;
  saved_.bad_values = engine.bad_values;
  saved_.missing_memo = engine.missing_memo;
  // The salvage callback stays as the module installed it: reads outside
  // the lock call it.
  engine.default_code_page = options.code_page;
  engine.force_code_page = options.force_code_page;
  engine.deliver_deleted = options.deleted;
  engine.bad_values = options.bad_values;
  engine.missing_memo = options.missing_memo;
  // Must be read before SetDrives, which clears the map.
  saved_drives_ = CurrentDrives();
  SetDrives(options.drives);
}

ScopedReadOptions::~ScopedReadOptions() {
  dao::EngineSettings& engine = dao::Engine();
  engine.default_code_page = saved_.default_code_page;
  engine.force_code_page = saved_.force_code_page;
  engine.deliver_deleted = saved_.deliver_deleted;
  engine.bad_values = saved_.bad_values;
  engine.missing_memo = saved_.missing_memo;
  SetDrives(saved_drives_);
}

}  // namespace trasdll_py
