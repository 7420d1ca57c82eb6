// The X server of the window test program: one Xvfb, started before the
// first test and stopped after the last (x_server.h), whose display is also
// DISPLAY while the tests run.
#pragma once

#include <string>

namespace window_testing {

// ":N" of the test program's server.
const std::string& TestDisplay();

}  // namespace window_testing
