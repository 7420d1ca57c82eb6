// CDaoCodePageInfo: which code page the engine reads a table's text in, and
// why: the header's mark, the engine's setting, or a guess from the table's
// own text (with its confidence). Our own addition to the DAO classes, told
// by CDaoRecordset::GetCodePageInfo and CDaoTableDefInfo.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/types.h"

namespace xbase {
class Table;
}

// m_nSource: where the code page came from.
constexpr short dbCodePageFromMark = 0;   // the header's code-page mark
constexpr short dbCodePageSet = 1;        // no mark, or an unknown one: the engine's default_code_page
constexpr short dbCodePageGuessed = 2;    // no mark, or an unknown one: told from the text
constexpr short dbCodePageUndecided = 3;  // no mark, or an unknown one: the text did not tell, so 852
constexpr short dbCodePageForced = 4;     // the engine's force_code_page, whatever the mark
constexpr short dbCodePageMixed = 5;      // no mark, or an unknown one: the text's lines read best in
                                          // different pages; the page of most of them

// A page and its share of a mixed text (CDaoCodePageInfo::m_shares).
struct AFX_EXPORT CDaoCodePageShare {
  int m_nCodePage = 0;
  double m_dShare = 0;  // 0 to 1
};

struct AFX_EXPORT CDaoCodePageInfo {
  int m_nCodePage = 0;        // the page the text is read in
  short m_nSource = dbCodePageFromMark;
  BYTE m_nMark = 0;           // header byte 29 as stored; 0 for no mark
  int m_nMarkCodePage = 0;    // the page the mark names; 0 for no mark or one the engine does not know
  double m_dConfidence = 1;   // of a guess (dbCodePageGuessed, dbCodePageUndecided), 0 to 1; else 1
  long m_lSampleBytes = 0;    // bytes of text the guess read
  long m_lHighBytes = 0;      // bytes above 0x7F among them (0: the text reads alike in every page)
  // Where the guess's sample came from: its records, and the blocks of the
  // table they lie in (1 when the table was read whole); whether it is all
  // of the table's text.
  long m_lSampleRecords = 0;
  long m_lSampleBlocks = 0;
  BOOL m_bSampleWhole = FALSE;
  // What the guess found: the text reads as no language it knows (so 852),
  // the language it reads as, the other pages that read it alike, and for
  // dbCodePageMixed each page's share, the largest first.
  BOOL m_bUnknownLanguage = FALSE;
  std::string m_strLanguage;
  std::vector<int> m_alike;
  std::vector<CDaoCodePageShare> m_shares;

  // Whether the header holds a mark that the engine does not know.
  BOOL HasUnknownMark() const { return m_nMark != 0 && m_nMarkCodePage == 0; }
  // Whether the page was told from the text (also when it did not tell).
  BOOL IsGuess() const {
    return m_nSource == dbCodePageGuessed || m_nSource == dbCodePageUndecided || m_nSource == dbCodePageMixed;
  }
};

namespace dao {

// The code-page facts of an open table.
CDaoCodePageInfo CodePageInfoOf(const xbase::Table& table);

// What a code page is, for people: "MS-DOS Latin 2", "Mazovia (Polish MS-DOS)".
// Empty for a page the engine does not read.
AFX_EXPORT std::string CodePageName(int code_page);

}  // namespace dao
