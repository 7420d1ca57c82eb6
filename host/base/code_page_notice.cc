/*
 * Puts what the engine found out about a table's code page into short phrases for listings and
 * into warnings built from those phrases. The way the page was chosen picks the sentence, and an
 * empty string means that there is nothing to say. One warning speaks of the choice of the page,
 * the other of how the text read in it, which a table check has judged. The code keeps no state
 * between calls.
 */
#include "host/base/code_page_notice.h"

#include <cmath>
#include <cstdio>

#include "host/base/warning.h"
#include "platform/dao/dao_recordset.h"

namespace tras_host {

// The mask keeps the low eight bits, so a byte held as -11 comes out as 0xF5 and the text has two
// digits.
std::string HexByte(int byte) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", byte & 0xFF);
  return buf;
}

// A page without a name is given as its number alone.
std::string CodePageText(int code_page) {
  std::string name = dao::CodePageName(code_page);
  return std::to_string(code_page) + (name.empty() ? "" : " (" + name + ")");
}

std::string MarkText(const CDaoCodePageInfo& info) {
  // Zero stands for a missing mark, so it is answered before any byte is printed.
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
    case dbCodePageMixed: return "mixed";
    default: return "?";
  }
}

// Rounds down, so 0.996 gives 99. The small addend makes up for binary fractions: 0.29 * 100 comes
// out just below 29 and would give 28 without it.
int ConfidencePercent(const CDaoCodePageInfo& info) {
  return static_cast<int>(std::floor(info.m_dConfidence * 100 + 1e-9));
}

std::string SampleText(const CDaoCodePageInfo& info) {
  if (info.m_bSampleWhole) return "all of its text";
  // Every record, but not every memo (a missing memo file, or more than the sample takes).
  if (info.m_lSampleBlocks <= 1) return "the text of its records";
  return "its text in " + std::to_string(info.m_lSampleBlocks) + " blocks spread over the table";
}

std::string SharesText(const CDaoCodePageInfo& info) {
  std::string text;
  for (const CDaoCodePageShare& share : info.m_shares) {
    text += text.empty() ? "" : ", ";
    // Rounds to the nearest, unlike the confidence, so the shares need not add up to 100: three
    // thirds give 33% each. The " of it" follows the first share alone, since text holds no "%"
    // until that one is appended.
    text += std::to_string(share.m_nCodePage) + " in " + std::to_string(static_cast<int>(share.m_dShare * 100 + 0.5)) +
            "%" + (text.find('%') == std::string::npos ? " of it" : "");
  }
  return text;
}

namespace {

std::string Percent(double share) { return std::to_string(static_cast<int>(std::floor(share * 100 + 1e-9))) + "%"; }

// How the page of a table was chosen, after its number: "its mark",
// "guessed from its text", "set by --codepage".
std::string PageOrigin(const CDaoCodePageInfo& info) {
  switch (info.m_nSource) {
    case dbCodePageFromMark: return "its mark";
    case dbCodePageSet: return "set by --codepage";
    case dbCodePageForced: return "set by --force-codepage";
    // Guessed, undecided and mixed pages share this answer.
    default: return "guessed from its text";
  }
}

}  // namespace

// A page taken from the mark or forced gives no warning. A page that was set gives one only when
// the mark is unknown.
std::string CodePageWarning(const CDaoCodePageInfo& info, const std::string& table) {
  std::string header = info.HasUnknownMark()
                           ? "table " + table + " has the code-page mark " + HexByte(info.m_nMark) +
                                 ", which the engine does not know"
                           : "table " + table + " has no code-page mark";
  std::string page = std::to_string(info.m_nCodePage);
  switch (info.m_nSource) {
    case dbCodePageGuessed:
      return header + "; its text reads as " + page + ", guessed from " + SampleText(info) + " (confidence " +
             std::to_string(ConfidencePercent(info)) + "%); give --codepage N for another";
    case dbCodePageMixed:
      return header + ", and its text is mixed: " + SharesText(info) + "; it reads as " + page +
             ", so the rest of it reads wrong; give --codepage N for another";
    case dbCodePageUndecided:
      if (info.m_lHighBytes == 0 && !info.HasUnknownMark()) return "";  // plain ASCII reads alike in every page
      // The unknown mark is still worth a word, but plain ASCII gains nothing from another page,
      // so no option is offered.
      if (info.m_lHighBytes == 0) return header + "; its text reads as " + page;
      if (info.m_bUnknownLanguage) {
        return header + ", and its text reads as none of the languages the engine knows in any of its code pages; "
                        "it reads as " + page + "; give --codepage N for another";
      }
      return header + ", and its text does not tell its code page; it reads as " + page +
             "; give --codepage N for another";
    case dbCodePageSet:
      return info.HasUnknownMark() ? header + "; its text reads as " + page + " (--codepage)" : "";
    default:
      return "";
  }
}

std::string TextReadingWarning(const CDaoCodePageInfo& info, const CDaoTableCheck& check, const std::string& table) {
  if (!check.m_bTextJudged || check.m_bTextReadsWell) return "";
  const std::string page = std::to_string(check.m_nTextCodePage);
  const std::string better = std::to_string(check.m_nTextBetterCodePage);
  const std::string as = page + ", " + PageOrigin(info);
  // Page 0 means that no better page was found; it returns here, before the hint below could name
  // it.
  if (check.m_nTextBetterCodePage == 0) {
    return "the text of table " + table + " reads poorly as " + as +
           ", and as none of the languages the engine knows in any of its code pages";
  }
  // The option follows how the page was chosen: with a page set to 852 and 1250 better, the hint
  // is "--codepage 1250 reads it so".
  const std::string hint = " (" +
                           std::string(info.m_nSource == dbCodePageFromMark || info.m_nSource == dbCodePageForced
                                           ? "--force-codepage "
                                           : "--codepage ") +
                           better + " reads it so)";
  // A part of it in another page (not all, not a trace), or all of it.
  if (check.m_dTextShare >= 0.05 && check.m_dTextShare < 0.95) {
    return "only " + Percent(check.m_dTextShare) + " of the text of table " + table + " reads right as " + as +
           "; the rest reads as " + better + " (" + check.m_strTextBetterLanguage + ")";
  }
  return "the text of table " + table + " reads poorly as " + as + "; as " + better + " it reads as " +
         check.m_strTextBetterLanguage + hint;
}

void WarnAboutCodePage(CDaoRecordset& rs, const std::string& table, OutputStream& out) {
  CDaoCodePageInfo info;
  rs.GetCodePageInfo(info);
  std::string warning = CodePageWarning(info, table);
  if (!warning.empty()) Warn(out, "warning: " + warning);
}

}  // namespace tras_host
