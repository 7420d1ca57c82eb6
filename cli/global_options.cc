/*
 * Checks the options shared by the commands and writes them into the settings object that
 * dao::Engine() returns by reference, and into the drive map of the file layer. The parsers either
 * return a checked value or leave through ThrowUsage. An option that is not given leaves its
 * setting as it was. Options are applied one after the other, so a usage error leaves the settings
 * already written in place.
 */
#include "cli/global_options.h"

#include <charconv>

#include "host/base/host_error.h"
#include "host/base/salvage_report.h"
#include "platform/afx/ascii.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_code_page_info.h"
#include "platform/dao/dao_engine.h"

namespace tras_cli {
namespace {

std::string KnownCodePagesText() {
  std::string text;
  for (int n : dao::KnownCodePages()) {
    if (!text.empty()) text += ", ";
    text += std::to_string(n);
  }
  return text;
}

int ParseCodePage(const std::string& text, const std::string& option, bool auto_allowed) {
  if (auto_allowed && text == "auto") return dao::kAutoCodePage;
  int n = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end pointer must reach the end of the text, or a number with a tail would pass: from
  // "1250x" from_chars reads 1250 and stops at x. An empty or overflowing text sets ec instead.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !dao::IsKnownCodePage(n)) {
    ThrowUsage("unknown code page '" + text + "' for " + option + ": use one of " + KnownCodePagesText() +
               (auto_allowed ? ", or auto" : ""));
  }
  return n;
}

dao::Salvage ParseSalvage(const std::string& text, const std::string& option) {
  if (text == "stop") return dao::Salvage::kStop;
  if (text == "null") return dao::Salvage::kNull;
  ThrowUsage("unknown value '" + text + "' for " + option + ": use " + option + " stop or " + option + " null");
}

// A whole number of megabytes from 1 to 4095 (a memo's length word holds
// no more than 4 GB), in bytes.
std::uint64_t ParseMegabytes(const std::string& text, const std::string& option) {
  unsigned n = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n < 1 || n > 4095) {
    ThrowUsage("bad size '" + text + "' for " + option + ": give a whole number of megabytes from 1 to 4095");
  }
  // A shift by 20 multiplies by 1048576, so 4095 becomes 4293918720, which is still under 4 GB.
  return std::uint64_t{n} << 20;
}

}  // namespace

void ApplyGlobalOptions(const ParsedArgs& args) {
  dao::EngineSettings& engine = dao::Engine();
  if (auto cp = args.Value("--codepage")) engine.default_code_page = ParseCodePage(*cp, "--codepage", true);
  if (auto cp = args.Value("--force-codepage")) {
    engine.force_code_page = ParseCodePage(*cp, "--force-codepage", false);
  }
  if (args.Has("--deleted")) engine.deliver_deleted = true;
  if (auto v = args.Value("--bad-values")) engine.bad_values = ParseSalvage(*v, "--bad-values");
  if (auto v = args.Value("--missing-memo")) engine.missing_memo = ParseSalvage(*v, "--missing-memo");
  if (auto v = args.Value("--max-memo")) engine.max_memo_bytes = ParseMegabytes(*v, "--max-memo");
  // Tests the settings, not the options, and so has to follow both assignments above; one call
  // serves either setting.
  if (engine.bad_values == dao::Salvage::kNull || engine.missing_memo == dao::Salvage::kNull) {
    ReportSalvagedValues();
  }
  for (const std::string& mapping : args.Values("--drive")) {
    // Three characters are the least that hold a letter, "=" and a folder, so "C=" is refused here
    // and substr(2) below is not empty.
    if (mapping.size() < 3 || !afx::IsAsciiLetter(mapping[0]) || mapping[1] != '=') {
      ThrowUsage("bad drive mapping '" + mapping + "': write --drive L=FOLDER, e.g. --drive C=samples");
    }
    std::string folder = mapping.substr(2);
    auto found = afx::fs::Resolve(folder);
    if (!found || !found->is_directory) {
      ThrowUsage("no folder '" + folder + "' for drive " + mapping.substr(0, 1) +
                 ": --drive L=FOLDER needs an existing folder");
    }
    afx::fs::SetDriveMapping(mapping[0], found->path);
  }
}

}  // namespace tras_cli
