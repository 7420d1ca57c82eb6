// The report written into its file whole or not at all: into a new file
// beside it, flushed to the disk and renamed over it in one step, through
// the file layer (afx::fs), so that a full disk or a kill leaves the file
// as it was.
#pragma once

#include <string>

namespace tras_host {

// Throws a usage error when path names a folder, and a data error when the
// file cannot be written, with nothing written there.
void WriteReportFile(const std::string& path, const std::string& text);

}  // namespace tras_host
