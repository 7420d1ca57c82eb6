/*
 * Holds the current sink in one pointer that is never null; scopes save and restore it, so they
 * must end in reverse order of their start.
 */
#include "host/base/diagnostics.h"

namespace tras_host {
namespace {

class Silent : public Diagnostics {
 public:
  void Message(std::string_view) override {}
};

Silent g_silent;
Diagnostics* g_current = &g_silent;

}  // namespace

Diagnostics& CurrentDiagnostics() { return *g_current; }

ScopedDiagnostics::ScopedDiagnostics(Diagnostics* sink) : previous_(g_current) {
  g_current = sink != nullptr ? sink : &g_silent;
}

ScopedDiagnostics::~ScopedDiagnostics() { g_current = previous_; }

}  // namespace tras_host
