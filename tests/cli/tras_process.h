// Runs the tras program (or another tool of the build) as a child process,
// the way a user's shell does, and collects what it wrote to standard output
// and standard error and how it ended. Standard error may be the slave of a
// pseudo-terminal instead of a pipe (for what tras shows on a terminal), and
// standard input may be one too; the test then talks to the master side.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tras_testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when the process ended by a signal
  std::string out;
  std::string err;  // standard error, or what came through the terminal
  long max_rss_kb = 0;  // the most memory the process held
};

struct ProcessOptions {
  std::string cwd;                  // empty: the test's own
  // Extra "NAME=value" entries, after LANG and LC_TIME are set to
  // pl_PL.UTF-8 and LC_ALL is removed.
  std::vector<std::string> env;
  bool stderr_terminal = false;     // standard error on a pseudo-terminal
  bool stdin_terminal = false;      // standard input on the same terminal
  bool discard_stdout = false;      // standard output to /dev/null (out stays empty)
  bool stdout_terminal = false;     // standard output on the terminal too (it comes in err)
  // Called with each chunk that arrives from the terminal, and with a writer
  // to its master side (what the user types).
  std::function<void(const std::string& seen, const std::function<void(const std::string&)>& type)> on_terminal;
};

inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const ProcessOptions& options = {}) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  int master = -1, slave = -1;
  if (options.stderr_terminal || options.stdin_terminal) {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  }
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.stdin_terminal) {
      dup2(slave, 0);
    } else {
      int null_fd = open("/dev/null", O_RDONLY);
      dup2(null_fd, 0);
    }
    if (options.discard_stdout) {
      int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, 1);
    } else if (options.stdout_terminal && options.stderr_terminal) {
      dup2(slave, 1);
    } else {
      dup2(out_pipe[1], 1);
    }
    dup2(options.stderr_terminal ? slave : err_pipe[1], 2);
    if (master >= 0) {
      setsid();
      close(master);
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    // The locale the program's examples are shown in (month names come from
    // LC_TIME), whatever the test runner passes on.
    unsetenv("LC_ALL");
    // No desktop of the test runner's: a test that wants a window names its
    // own display in env.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("LANG", "pl_PL.UTF-8", 1);
    setenv("LC_TIME", "pl_PL.UTF-8", 1);
    for (const std::string& e : options.env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (slave >= 0) close(slave);
  ProcessResult result;
  auto type = [master](const std::string& text) {
    if (master >= 0 && write(master, text.data(), text.size()) < 0) throw std::runtime_error("typing failed");
  };
  std::vector<pollfd> fds = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  if (master >= 0) fds.push_back({master, POLLIN, 0});
  int open_fds = static_cast<int>(fds.size());
  while (open_fds > 0) {
    // A guard against a hang, not a timing: nothing should take a minute.
    int ready = poll(fds.data(), fds.size(), 60000);
    if (ready == 0) {
      kill(pid, SIGKILL);
      throw std::runtime_error("the process gave no output for a minute");
    }
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {  // end of file, or EIO once the terminal's last user is gone
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
        continue;
      }
      std::string chunk(buf, static_cast<std::size_t>(n));
      if (i == 0) {
        result.out += chunk;
      } else {
        result.err += chunk;
        if (i == 2 && options.on_terminal) options.on_terminal(chunk, type);
      }
    }
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.max_rss_kb = usage.ru_maxrss;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline ProcessResult RunTras(const std::vector<std::string>& args, const ProcessOptions& options = {}) {
  return RunProcess(TRAS_BINARY, args, options);
}

// Runs work in a child process of its own and tells whether it ended well:
// for writing large tables, so that this process does not hold their
// memory (a child forked later starts with what this process holds, and
// its peak counts that too).
inline bool InChildProcess(const std::function<void()>& work) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    try {
      work();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The environment of a child whose peak memory a test measures: under the
// address sanitizer freed blocks wait in its quarantine (256 MB) before they
// are used again, which is no memory of the program's own.
inline std::string NoQuarantine() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=0";
}

// What a measured peak may hold beyond the program's own memory: under the
// address sanitizer its shadow memory and red zones, as much as tras takes
// to start, and an eighth more of what it touches.
inline long SanitizerAllowanceKb(long own_kb) {
#if defined(__SANITIZE_ADDRESS__)
  ProcessOptions options;
  options.env.push_back(NoQuarantine());
  return RunTras({"--version"}, options).max_rss_kb + own_kb / 8;
#else
  (void)own_kb;
  return 0;
#endif
}

}  // namespace tras_testing
