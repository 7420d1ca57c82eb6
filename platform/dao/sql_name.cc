/*
 * Tells whether a text is a single table name, bare or bracketed; empty text is none.
 */
#include "platform/dao/sql_name.h"

#include <algorithm>

namespace dao::sql {

bool IsTableNameAlone(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == '[' && text.back() == ']') return text.find(']') == text.size() - 1;
  return std::all_of(text.begin(), text.end(), IsNameChar);
}

}  // namespace dao::sql
