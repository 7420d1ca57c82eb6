// The actions run before a signal from outside ends the program: each case
// in a child process of its own, which raises the signal and shows by how it
// ended, and by what is left of its files, what the handler did.
#include "platform/afx/ending_signals.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using dbf_testing::TempDir;

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// body in a child process (without core dumps); the child's wait status.
int InChild(const std::function<void()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

volatile sig_atomic_t g_handled = 0;
void HostHandler(int) { g_handled = 1; }

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

TEST(EndingSignalsTest, ASignalAtItsDefaultRemovesTheFileAndEndsTheProgram) {
  for (int signal_number : kEndingSignals) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    const std::string file = dir.WriteFile(".out.tras-abc", "half");
    int status = InChild([&] {
      afx::TempFileGuard guard(file);
      ::raise(signal_number);
      ::_exit(3);  // not reached
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_FALSE(Exists(file));
  }
}

TEST(EndingSignalsTest, AnIgnoredSignalStaysIgnoredAndAHostsHandlerStaysTheHosts) {
  for (int signal_number : kEndingSignals) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    const std::string file = dir.WriteFile(".out.tras-abc", "half");
    // Ignored as under nohup: the program goes on, and so does its file.
    int status = InChild([&] {
      ::signal(signal_number, SIG_IGN);
      afx::TempFileGuard guard(file);
      ::raise(signal_number);
      ::_exit(7);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(Exists(file));
    // A host's own handler (an interpreter's) is called as before.
    status = InChild([&] {
      ::signal(signal_number, HostHandler);
      afx::TempFileGuard guard(file);
      ::raise(signal_number);
      ::_exit(g_handled ? 8 : 9);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 8);
    EXPECT_TRUE(Exists(file));
  }
}

TEST(EndingSignalsTest, OnlyTheFilesOfGuardsStillHeldGo) {
  TempDir dir;
  const std::string kept = dir.WriteFile("kept", "done");
  const std::string half = dir.WriteFile("half", "half");
  int status = InChild([&] {
    auto first = std::make_unique<afx::TempFileGuard>(kept);
    afx::TempFileGuard second(half);
    first.reset();  // its file became the destination
    ::raise(SIGTERM);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(Exists(kept));
  EXPECT_FALSE(Exists(half));
  // With no guard left the signal is the system's again.
  status = InChild([&] {
    { afx::TempFileGuard guard(kept); }
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    ::_exit(now.sa_handler == SIG_DFL ? 0 : 1);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Exists(kept));
}

}  // namespace
