#include "host/base/code_page_notice.h"

#include <cmath>
#include <cstdio>

#include "host/base/warning.h"
#include "platform/dao/dao_recordset.h"

namespace tras_host {

std::string HexByte(int byte) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", byte & 0xFF);
  return buf;
}

std::string CodePageText(int code_page) {
  std::string name = dao::CodePageName(code_page);
  return std::to_string(code_page) + (name.empty() ? "" : " (" + name + ")");
}

std::string MarkText(const CDaoCodePageInfo& info) {
  if (info.m_nMark == 0) return "no mark";
  if (info.HasUnknownMark()) return HexByte(info.m_nMark) + " (unknown)";
  std::string name = dao::CodePageName(info.m_nMarkCodePage);
  return HexByte(info.m_nMark) + " (" + std::to_string(info.m_nMarkCodePage) + (name.empty() ? "" : ", " + name) + ")";
}

std::string SourceText(const CDaoCodePageInfo& info) {
  switch (info.m_nSource) {
    case dbCodePageFromMark: return "mark";
    case dbCodePageSet: return "set";
    case dbCodePageGuessed: return "guessed";
    case dbCodePageUndecided: return "undecided";
    case dbCodePageForced: return "forced";
    default: return "?";
  }
}

int ConfidencePercent(const CDaoCodePageInfo& info) {
  return static_cast<int>(std::floor(info.m_dConfidence * 100 + 1e-9));
}

std::string CodePageWarning(const CDaoCodePageInfo& info, const std::string& table) {
  std::string header = info.HasUnknownMark()
                           ? "table " + table + " has the code-page mark " + HexByte(info.m_nMark) +
                                 ", which the engine does not know"
                           : "table " + table + " has no code-page mark";
  std::string page = std::to_string(info.m_nCodePage);
  switch (info.m_nSource) {
    case dbCodePageGuessed:
      return header + "; its text reads as " + page + ", guessed from the text (confidence " +
             std::to_string(ConfidencePercent(info)) + "%); give --codepage N for another";
    case dbCodePageUndecided:
      if (info.m_lHighBytes == 0 && !info.HasUnknownMark()) return "";  // plain ASCII reads alike in every page
      if (info.m_lHighBytes == 0) return header + "; its text reads as " + page;
      return header + ", and its text does not tell its code page; it reads as " + page +
             "; give --codepage N for another";
    case dbCodePageSet:
      return info.HasUnknownMark() ? header + "; its text reads as " + page + " (--codepage)" : "";
    default:
      return "";
  }
}

void WarnAboutCodePage(CDaoRecordset& rs, const std::string& table, OutputStream& out) {
  CDaoCodePageInfo info;
  rs.GetCodePageInfo(info);
  std::string warning = CodePageWarning(info, table);
  if (!warning.empty()) Warn(out, "warning: " + warning);
}

}  // namespace tras_host
