// A warning of the host library: something was left out or shown
// differently, and the work goes on. It goes to the diagnostics sink in
// force after the output written so far is flushed, so that it stands after
// the lines it is about when both go to the same place.
#pragma once

#include <string_view>

namespace tras_host {

class OutputStream;

void Warn(OutputStream& out, std::string_view message);

}  // namespace tras_host
