/*
 * Checks the platform's string class on short examples: formatting, cutting, ASCII lower case,
 * searching, direct buffer access and independent copies.
 */
#include "platform/afx/cstring.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringTest, FormatFollowsTheRuntimeConversions) {
  struct Case { long value; const char* want; };
  const Case cases[] = {
      {7, "firm0007"}, {12345, "firm12345"}, {10000, "firm10000"}, {-5, "firm-0005"}, {0, "firm0000"},
  };
  for (const Case& c : cases) {
    CString s;
    // The precision is a minimum count of digits without the sign: -5 gives "-0005", and 12345 is
    // not cut.
    s.Format("firm%.4ld", c.value);
    EXPECT_EQ(s, c.want) << c.value;
  }
  CString f;
  f.Format("%f", 1234.5);
  EXPECT_EQ(f, "1234.500000");
  CString longer;
  longer.Format("%s", std::string(1000, 'x').c_str());
  EXPECT_EQ(longer.GetLength(), 1000);
}

TEST(CStringTest, RightLeftMidClampToTheText) {
  CString year("1999");
  EXPECT_EQ(year.Right(2), "99");
  EXPECT_EQ(CString("9").Right(2), "9");
  EXPECT_EQ(CString("").Right(2), "");
  EXPECT_EQ(year.Left(10), "1999");
  EXPECT_EQ(year.Mid(1, 2), "99");
  EXPECT_EQ(year.Mid(8), "");
  // A negative start becomes 0 while the count stays 2, hence "19".
  EXPECT_EQ(year.Mid(-3, 2), "19");
}

TEST(CStringTest, MakeLowerChangesAsciiLettersOnly) {
  CString s("C:\\FENN\\DANE ĄĆ");
  s.MakeLower();
  // The Polish capitals stay as they are, since their UTF-8 bytes lie outside ASCII.
  EXPECT_EQ(s, "c:\\fenn\\dane ĄĆ");
}

TEST(CStringTest, ReplaceFindAndCompare) {
  CString s("O'Neil's \"x\"");
  EXPECT_EQ(s.Replace("'", "\""), 2);
  EXPECT_EQ(s, "O\"Neil\"s \"x\"");
  EXPECT_EQ(s.Find("Neil"), 2);
  EXPECT_EQ(s.Find('z'), -1);
  EXPECT_EQ(CString("firm0001").Compare("FIRM0001") != 0, true);
  EXPECT_EQ(CString("firm0001").CompareNoCase("FIRM0001"), 0);
  // An empty search text matches nothing, so the call ends with a count of 0.
  EXPECT_EQ(CString("abc").Replace("", "x"), 0);
}

TEST(CStringTest, GetBufferReleaseBufferEndsAtTheTerminator) {
  CString s;
  char* p = s.GetBuffer(1024);
  std::snprintf(p, 1024, "%s", "marzec");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "marzec");
  EXPECT_EQ(s.GetLength(), 6);
  CString t("abcdef");
  // The buffer still holds the old text; releasing it with a length of 3 cuts the text there
  // without looking for a terminator.
  t.GetBuffer(10);
  t.ReleaseBuffer(3);
  EXPECT_EQ(t, "abc");
}

TEST(CStringTest, CopiesAreIndependent) {
  CString a("x");
  CString b = a;
  b += "y";
  EXPECT_EQ(a, "x");
  EXPECT_EQ(b, "xy");
  EXPECT_EQ(a + "\\" + b, "x\\xy");
}

}  // namespace
