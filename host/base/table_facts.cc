/*
 * Turns the codes and raw fields of a table's definition into short English phrases. The functions
 * keep no state and can be called in any order. LastUpdateText builds on LastUpdateIso and falls
 * back to the stored numbers, while CodePageHow joins the texts for the mark, the sample, the
 * shares and the confidence according to how the page was chosen.
 */
#include "host/base/table_facts.h"

#include <cstdio>

#include "host/base/code_page_notice.h"
#include "platform/dao/dao_constants.h"

namespace tras_host {

std::string DeliveredAs(const CDaoFieldInfo& field) {
  switch (field.m_nType) {
    case dbText: return "text";
    case dbDouble: return "number";
    case dbBoolean: return "logical";
    case dbDate: return "date";
    case dbMemo: return "text memo";
    case dbLongBinary: return "binary memo";
    default: return "?";
  }
}

std::string MemoKindText(short kind) {
  switch (kind) {
    case dbMemoNone: return "none";
    case dbMemoFpt: return "fpt";
    case dbMemoDbt3: return "dbt3";
    case dbMemoDbt4: return "dbt4";
    default: return "fpt or dbt";
  }
}

std::string LastUpdateIso(const CDaoTableDefInfo& info) {
  // An empty result is the sign by which LastUpdateText knows to show the stored numbers instead.
  if (info.m_dateLastUpdated.GetStatus() != COleDateTime::valid) return std::string();
  return info.m_dateLastUpdated.Format("%Y-%m-%d").str();
}

std::string LastUpdateText(const CDaoTableDefInfo& info) {
  std::string iso = LastUpdateIso(info);
  if (!iso.empty()) return iso;
  // The fixed words take 25 characters and three 32-bit numbers at most 11 each, so 64 bytes hold
  // the longest text.
  char buf[64];
  std::snprintf(buf, sizeof buf, "not a date (%d %d %d as stored)", info.m_nUpdateYear, info.m_nUpdateMonth,
                info.m_nUpdateDay);
  return buf;
}

namespace {

// "; 437 and 850 read it alike": the pages that read the text as the chosen
// one does, or "".
std::string AlikeText(const CDaoCodePageInfo& info) {
  std::string text;
  for (std::size_t i = 0; i < info.m_alike.size(); ++i) {
    // The first entry is tested before the last: 437, 850 and 852 give "; 437, 850 and 852", and a
    // lone entry gets "; " rather than " and ".
    text += i == 0 ? "; " : i + 1 == info.m_alike.size() ? " and " : ", ";
    text += std::to_string(info.m_alike[i]);
  }
  return text.empty() ? text : text + " read it alike";
}

}  // namespace

std::string CodePageHow(const CDaoCodePageInfo& info) {
  std::string mark = MarkText(info);
  switch (info.m_nSource) {
    // Keeps the mark up to its first space, so "0x64 (852, MS-DOS Latin 2)" gives "mark 0x64".
    case dbCodePageFromMark: return "mark " + mark.substr(0, mark.find(' '));
    case dbCodePageSet: return mark + "; set by --codepage";
    case dbCodePageForced: return mark + "; set for every table by --force-codepage";
    case dbCodePageGuessed:
      return mark + "; guessed from " + SampleText(info) + " (confidence " + std::to_string(ConfidencePercent(info)) +
             "%)" + AlikeText(info);
    case dbCodePageMixed:
      return mark + "; " + SampleText(info) + " is mixed: " + SharesText(info) + ", so " +
             std::to_string(info.m_nCodePage) + " (confidence " + std::to_string(ConfidencePercent(info)) + "%)";
    case dbCodePageUndecided:
      // Tested first, so the two texts below speak only of samples that do have bytes outside
      // ASCII.
      if (info.m_lHighBytes == 0) return mark + "; " + SampleText(info) + " has no letters outside ASCII, so 852";
      if (info.m_bUnknownLanguage) {
        return mark + "; " + SampleText(info) + " reads as none of the languages the engine knows, so 852";
      }
      return mark + "; " + SampleText(info) + " does not tell (confidence " + std::to_string(ConfidencePercent(info)) +
             "%), so 852";
    default: return mark;
  }
}

std::string RecordsBeyondCountText(long records) {
  return "the file holds " + std::to_string(records) + (records == 1 ? " more record" : " more records") +
         " after the header's count, which " + (records == 1 ? "is" : "are") + " not read";
}

}  // namespace tras_host
