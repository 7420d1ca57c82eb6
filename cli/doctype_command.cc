/*
 * Looks up a document-type code in the library's static map, or lists the map sorted by key. A
 * code is checked as a whole number that fits a byte before the lookup. A malformed code is a
 * usage error, while a proper one that the map lacks is a data error.
 */
#include "cli/doctype_command.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/tras_param.h"
#include "host/base/host_error.h"

namespace tras_cli {
namespace {

int RunDoctype(const ParsedArgs& args, OutputStream& out) {
  // Must come before both the listing and the lookup, which read the map it sets up.
  CTrasParam::InitTypDokMap();
  CMap<BYTE, BYTE, BYTE, BYTE>& map = CTrasParam::m_mapTypDok;
  if (args.positionals.empty()) {
    std::vector<std::pair<int, int>> pairs;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
      BYTE key = 0, value = 0;
      map.GetNextAssoc(pos, key, value);
      pairs.emplace_back(key, value);
    }
    // The map is walked in no useful order, so the pairs are sorted to keep the listing steady.
    std::sort(pairs.begin(), pairs.end());
    out.Write("f4\ttarget\n");
    for (const auto& [key, value] : pairs) out.Write(std::to_string(key) + "\t" + std::to_string(value) + "\n");
    return 0;
  }
  const std::string& text = args.positionals[0];
  int code = -1;
  auto r = std::from_chars(text.data(), text.data() + text.size(), code);
  // The number must use up the whole text, so "12a" is refused. The range is checked before the
  // cast to BYTE, which would otherwise turn 268 into 12.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || code < 0 || code > 255) {
    ThrowUsage("'" + text + "' is no F4 document-type code: give a number from 0 to 255");
  }
  BYTE target = 0;
  if (!map.Lookup(static_cast<BYTE>(code), target)) {
    ThrowDataError("the F4 document type " + text + " has no target code; the map is listed by: tras doctype");
  }
  out.Write(std::to_string(target) + "\n");
  return 0;
}

}  // namespace

const Command& DoctypeCommand() {
  static const Command kCommand{
      "doctype", "[CODE]", 0, 1, RunDoctype,
      "Writes the target's document-type code of the F4 document-type code CODE, or, without CODE,\n"
      "the whole map as tab-separated lines \"f4<TAB>target\".",
      {},
      {"tras doctype 12", "tras doctype"},
  };
  return kCommand;
}

}  // namespace tras_cli
