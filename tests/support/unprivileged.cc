/*
 * Runs a check directly unless the process is root; then a forked child drops root, runs it and
 * sends the answer back through a pipe. Since the child works on a copy of memory, only that text
 * reaches the caller. Folders must be opened up beforehand, while their owner or root can still
 * change them.
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace dbf_testing {

namespace {

constexpr uid_t kNobody = 65534;

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string WhereAccessIsChecked(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  int answer[2];
  if (::pipe(answer) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    ::close(answer[0]);
    std::string result;
    // The user goes last: without root, the groups could no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      result = "the child could not give up root";
    } else {
      result = check();
    }
    // Success travels as "ok", so that no bytes at all means the child died early.
    WriteAll(answer[1], result.empty() ? "ok" : result);
    ::_exit(0);
  }
  ::close(answer[1]);
  std::string got;
  char buf[512];
  // Reads to end of file before waiting, since a long answer could fill the pipe and block the
  // child.
  for (;;) {
    ssize_t n = ::read(answer[0], buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  ::close(answer[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (got.empty()) return "the child ended without an answer";
  return got == "ok" ? std::string() : got;
}

void OpenForOthers(const std::string& folder) {
  namespace sfs = std::filesystem;
  std::error_code ignored;
  const sfs::perms readable = sfs::perms::owner_all | sfs::perms::group_read | sfs::perms::group_exec |
                              sfs::perms::others_read | sfs::perms::others_exec;
  sfs::permissions(folder, readable, ignored);
  for (const sfs::directory_entry& e : sfs::recursive_directory_iterator(folder, ignored)) {
    // Files lose the execute bits: 0755 becomes 0644.
    sfs::permissions(e.path(), e.is_directory() ? readable : readable & ~(sfs::perms::owner_exec | sfs::perms::group_exec | sfs::perms::others_exec), ignored);
  }
}

}  // namespace dbf_testing
