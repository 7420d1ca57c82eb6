// ScopedDrive: maps a drive letter to a folder for its lifetime, so that a
// test can give DOS paths such as K:\KSIEGA; the mapping is removed when it
// goes.
#pragma once

#include <string>

#include "platform/afx/file_system.h"

namespace dbf_testing {

class ScopedDrive {
 public:
  ScopedDrive(char letter, const std::string& folder) : letter_(letter) { afx::fs::SetDriveMapping(letter, folder); }
  ~ScopedDrive() { afx::fs::RemoveDriveMapping(letter_); }
  ScopedDrive(const ScopedDrive&) = delete;
  ScopedDrive& operator=(const ScopedDrive&) = delete;

 private:
  char letter_;
};

}  // namespace dbf_testing
