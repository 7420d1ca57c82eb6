// The program's lines on standard error: "tras: <message>" and a line
// break, the message written as VisibleText (its control characters as
// \t, \n, \x1b...), in one call so that lines of the program and of the
// library's message boxes never interleave mid-line. Every warning of a
// command goes through Warn, and main's final error line through
// PrintErrorLine, so that all of them look alike.
#pragma once

#include <string_view>

namespace tras_cli {

class OutputStream;

// A warning: something was left out or shown differently, and the command
// goes on. The result written so far to out is flushed first, so that the
// warning stands after the lines it is about when both streams go to the
// same place.
void Warn(OutputStream& out, std::string_view message);

// The line that ends the program on a failure (main) or reports a failure
// that cannot be thrown (a destructor).
void PrintErrorLine(std::string_view message);

}  // namespace tras_cli
