/*
 * Cuts a connect text at its semicolons, checks the first piece against a fixed list of table
 * kinds and sorts the later pieces into the folder or the options. The pieces are views into the
 * caller's text until they are copied into the result. A piece that fits nowhere throws SqlError,
 * so a caller gets a complete ConnectInfo or none.
 */
#include "platform/dao/sql_connect.h"

#include "platform/dao/sql_error.h"
#include "platform/dao/sql_name.h"

namespace dao::sql {
namespace {

// Compared with the upper-cased kind by exact equality, so entries must be upper case, and a
// second blank inside "FOXPRO  2.6" prevents a match.
constexpr std::string_view kKnownTypes[] = {
    "FOXPRO 2.6", "FOXPRO 2.5", "FOXPRO 2.0", "DBASE III", "DBASE IV", "DBASE 5.0",
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

}  // namespace

ConnectInfo ParseConnect(std::string_view connect) {
  ConnectInfo info;
  std::vector<std::string_view> parts;
  // "A;B;" gives "A", "B" and an empty piece. An empty text still gives one empty piece, which
  // keeps parts.front() valid below.
  for (std::size_t start = 0;;) {
    const std::size_t end = connect.find(';', start);
    parts.push_back(connect.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  info.type = Upper(Trim(parts.front()));
  bool known = false;
  for (std::string_view t : kKnownTypes) known = known || info.type == t;
  if (!known) {
    throw SqlError(dao_error::kNoInstallableIsam,
                   "Could not find installable ISAM ('" + std::string(Trim(parts.front())) +
                       "' is no kind of table the engine reads).");
  }

  bool has_database = false;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view part = Trim(parts[i]);
    if (part.empty()) continue;
    const std::size_t eq = part.find('=');
    // A piece without "=" and one with nothing before it both end up with an empty key, so one
    // test rejects both.
    const std::string key = eq == std::string_view::npos ? std::string() : Upper(Trim(part.substr(0, eq)));
    if (key.empty()) {
      throw SqlError(dao_error::kOtherError, "The connect text '" + std::string(connect) + "' holds '" +
                                                 std::string(part) + "', which is not of the form KEY=value.");
    }
    // Only the first "=" separates, so "K=a=b" has the value "a=b".
    const std::string value(Trim(part.substr(eq + 1)));
    // The flag, not info.database, records that DATABASE was given, because "DATABASE=" with an
    // empty value also counts as the first one.
    bool repeated = key == "DATABASE" && has_database;
    for (const auto& option : info.options) repeated = repeated || option.first == key;
    if (repeated) {
      throw SqlError(dao_error::kOtherError,
                     "The connect text '" + std::string(connect) + "' gives " + key + "= more than once.");
    }
    if (key == "DATABASE") {
      has_database = true;
      info.database = value;
    } else {
      info.options.emplace_back(key, value);
    }
  }
  return info;
}

}  // namespace dao::sql
