/*
 * Turns the code-page decision an open table already carries into the flat struct that DAO callers
 * read, and gives code pages display names. CodePageInfoOf only copies: it neither samples text
 * nor decides again. CodePageName is a separate lookup over a fixed list and shares no state with
 * it.
 */
#include "platform/dao/dao_code_page_info.h"

#include "platform/xbase/table.h"

namespace dao {

namespace {

struct PageName {
  int code_page;
  const char* name;
};

constexpr PageName kPageNames[] = {
    {437, "MS-DOS United States"},    {620, "Mazovia, Polish MS-DOS"},
    {850, "MS-DOS Latin 1"},          {852, "MS-DOS Latin 2"},
    {866, "MS-DOS Cyrillic"},         {1250, "Windows Central European"},
    {1251, "Windows Cyrillic"},       {1252, "Windows Western European"},
};

}  // namespace

std::string CodePageName(int code_page) {
  for (const PageName& p : kPageNames) {
    if (p.code_page == code_page) return p.name;
  }
  // A page missing from the list gives an empty string, so callers can test for that.
  return std::string();
}

CDaoCodePageInfo CodePageInfoOf(const xbase::Table& table) {
  const xbase::CodePageChoice& c = table.code_page_choice();
  CDaoCodePageInfo info;
  info.m_nCodePage = c.code_page;
  // There is no default case: a source not listed here would leave m_nSource at its initial
  // dbCodePageFromMark, so a new enumerator needs its own case.
  switch (c.source) {
    case xbase::CodePageSource::kMark: info.m_nSource = dbCodePageFromMark; break;
    case xbase::CodePageSource::kDefault: info.m_nSource = dbCodePageSet; break;
    case xbase::CodePageSource::kGuessed: info.m_nSource = dbCodePageGuessed; break;
    case xbase::CodePageSource::kUndecided: info.m_nSource = dbCodePageUndecided; break;
    case xbase::CodePageSource::kForced: info.m_nSource = dbCodePageForced; break;
    case xbase::CodePageSource::kMixed: info.m_nSource = dbCodePageMixed; break;
  }
  info.m_nMark = c.mark;
  info.m_nMarkCodePage = c.marked_code_page;
  info.m_dConfidence = c.confidence;
  info.m_lSampleBytes = static_cast<long>(c.sample_bytes);
  info.m_lHighBytes = static_cast<long>(c.high_bytes);
  info.m_lSampleRecords = static_cast<long>(c.sample_records);
  info.m_lSampleBlocks = static_cast<long>(c.sample_blocks);
  info.m_bSampleWhole = c.sample_whole ? TRUE : FALSE;
  info.m_bUnknownLanguage = c.verdict == xbase::GuessVerdict::kUnknownLanguage ? TRUE : FALSE;
  info.m_strLanguage = c.language;
  info.m_alike = c.alike;
  // Shares keep the order in which the table holds them; nothing is sorted here.
  for (const xbase::PageShare& s : c.shares) info.m_shares.push_back({s.code_page, s.share});
  return info;
}

}  // namespace dao
