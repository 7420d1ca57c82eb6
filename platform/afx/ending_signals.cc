#include "platform/afx/ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace afx {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};
constexpr std::size_t kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
constexpr int kSlots = 64;
constexpr std::size_t kDataBytes = 4096;

static_assert(std::atomic<EndingAction>::is_always_lock_free, "the handler reads the actions without a lock");

// The actions held, each with its bytes. The handler reads them without a
// lock; everything else changes them under g_mutex. The bytes of a slot are
// written before its action is published and stay until the slot is taken
// again, so that a handler that runs while an action goes never reads
// freed memory.
struct Slot {
  std::atomic<EndingAction> action{nullptr};
  bool taken = false;
  char data[kDataBytes];
};
Slot g_slots[kSlots];
std::mutex g_mutex;
int g_held = 0;
bool g_caught[kSignalCount];  // whether our handler is installed for the signal

void RunActionsAndEnd(int signal_number) {
  // Each action once, also when several threads take signals at a time.
  for (int i = kSlots; i-- > 0;) {
    EndingAction action = g_slots[i].action.exchange(nullptr);
    if (action != nullptr) action(g_slots[i].data);
  }
  // Caught only where it was the default: that ends the program once the
  // handler returns (the signal is blocked until then).
  struct sigaction end {};
  end.sa_handler = SIG_DFL;
  sigemptyset(&end.sa_mask);
  ::sigaction(signal_number, &end, nullptr);
  ::raise(signal_number);
}

void Install() {
  struct sigaction ours {};
  ours.sa_handler = RunActionsAndEnd;
  sigemptyset(&ours.sa_mask);
  for (int s : kEndingSignals) sigaddset(&ours.sa_mask, s);
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction current {};
    ::sigaction(kEndingSignals[i], nullptr, &current);
    g_caught[i] = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
    if (g_caught[i]) ::sigaction(kEndingSignals[i], &ours, nullptr);
  }
}

void Uninstall() {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (!g_caught[i]) continue;
    g_caught[i] = false;
    struct sigaction current {};
    ::sigaction(kEndingSignals[i], nullptr, &current);
    // A handler that someone installed after ours stays.
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != RunActionsAndEnd) continue;
    struct sigaction dflt {};
    dflt.sa_handler = SIG_DFL;
    sigemptyset(&dflt.sa_mask);
    ::sigaction(kEndingSignals[i], &dflt, nullptr);
  }
}

void RemoveFile(const char* path) { ::unlink(path); }

}  // namespace

ScopedEndingAction::ScopedEndingAction(EndingAction action, std::string_view data) : slot_(-1) {
  if (data.size() >= kDataBytes) throw std::length_error("the data of an ending action is too long");
  std::lock_guard<std::mutex> lock(g_mutex);
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].taken) continue;
    slot_ = i;
    break;
  }
  if (slot_ < 0) throw std::length_error("too many ending actions at once");
  Slot& slot = g_slots[slot_];
  slot.taken = true;
  std::memcpy(slot.data, data.data(), data.size());
  slot.data[data.size()] = '\0';
  slot.action.store(action, std::memory_order_release);
  if (g_held++ == 0) Install();
}

ScopedEndingAction::~ScopedEndingAction() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_slots[slot_].action.store(nullptr);
  g_slots[slot_].taken = false;
  if (--g_held == 0) Uninstall();
}

TempFileGuard::TempFileGuard(const std::string& path) : removal_(RemoveFile, path) {}

}  // namespace afx
