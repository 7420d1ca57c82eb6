// WhereAccessIsChecked: runs a check where file permissions bind. Tests of
// unreadable files and folders (chmod 000) mean nothing to root, whom the
// system lets read everything: as root the check runs in a child process
// that has given up root for the user and group "nobody" (65534). What the
// check touches must be reachable for that user (a TempDir is made 0700:
// open it up with OpenForOthers).
#pragma once

#include <functional>
#include <string>

namespace dbf_testing {

// Runs check and returns its answer: "" when all went well, else what went
// wrong. In a child, a child that could not give up root, or that ended
// without an answer, answers that instead.
std::string WhereAccessIsChecked(const std::function<std::string()>& check);

// Makes folder (and, with its files, everything below it) readable and
// searchable by every user, so that a check without root reaches it.
void OpenForOthers(const std::string& folder);

}  // namespace dbf_testing
