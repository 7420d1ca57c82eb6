// The report page's style sheet: for the screen, and for print on A4.
#pragma once

namespace tras_host {

extern const char* const kReportStyle;

}  // namespace tras_host
