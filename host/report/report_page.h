// The migration report as one self-contained HTML page: its style inline,
// its charts inline SVG, no script, no font, picture or file from anywhere
// else, so that it reads the same on any machine and offline, on screen
// and printed on A4 (a print style of its own: page margins, no row or
// chart split across pages, nothing wider than the paper). Every text from
// the data is escaped (html_text.h).
#pragma once

#include <string>

#include "host/report/report_facts.h"

namespace tras_host {

std::string ReportPage(const ReportFacts& facts);

}  // namespace tras_host
