// Conversions between the string lists the library fills (CArray and vector
// of CString) and std::string vectors that tests compare and print.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/array.h"
#include "platform/afx/cstring.h"

namespace dbf_testing {

// The texts of a list, in order.
inline std::vector<std::string> Texts(const CArray<CString, CString>& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(list[i].str());
  return out;
}

inline std::vector<std::string> Texts(const std::vector<CString>& list) {
  std::vector<std::string> out;
  for (const CString& e : list) out.push_back(e.str());
  return out;
}

// Replaces the contents of `list` with `texts`.
inline void Fill(CArray<CString, CString>* list, const std::vector<std::string>& texts) {
  list->RemoveAll();
  for (const std::string& t : texts) list->Add(CString(t));
}

}  // namespace dbf_testing
