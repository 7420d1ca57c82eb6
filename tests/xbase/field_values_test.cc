// Decoding the stored value of each field type, with its Null and error forms.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

#include "platform/afx/calendar.h"
#include "platform/xbase/field_decoders.h"
#include "tests/xbase/xbase_test_util.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using xbase::ErrorKind;
using xbase::Value;
using xbase::ValueKind;
using xbase_testing::TableFixture;
using xbase_testing::Throws;

// A one-field table whose record 1 stores `raw` in a field of that type.
std::unique_ptr<xbase::Table> OneField(TableFixture& f, char type, int length, const std::string& raw,
                                       int decimals = 0) {
  // Raw puts the bytes in the field without the checks made on typed cells, so a test can store
  // text such as "*****" in a numeric field. Only bytes longer than the field are refused.
  return f.Write(DbfWriter().Field("POLE", type, length, decimals).Record({Cell::Raw(raw)}));
}

// `stored` and `text` are std::string rather than C strings because some cases hold NUL bytes,
// which would end a C string early.
struct TextCase {
  std::string stored;  // in code page 852
  bool null;
  std::string text;    // UTF-8
};

// Blanks and NULs are cut from the right in any mixture, so "ab c  \0 \0 " becomes "ab c", and the
// cut stops at the first other byte. Anything before that stays, including leading blanks and the
// NUL inside "a\0b". The `s` suffix keeps the embedded NULs in the literals.
TEST(CharacterField, TrailingBlanksAndNulsGoAllBlankIsEmptyText) {
  using namespace std::string_literals;
  const TextCase cases[] = {
      {"Kowalski  "s, false, "Kowalski"},
      {"  wci\xA9ty  "s, false, "  wcięty"},  // leading blanks are part of the text
      {"abc\0\0\0\0\0\0\0"s, false, "abc"},  // NUL padding of some tools
      {"ab c  \0 \0 "s, false, "ab c"},
      {"a\0b       "s, false, "a\0b"s},     // only trailing NULs go
      {"          "s, false, ""},  // FoxPro 2.6 has no Null: blank is empty text
      {std::string(10, '\0'), false, ""},
      {"x"s, false, "x"},
  };
  for (const TextCase& c : cases) {
    TableFixture f;
    auto t = OneField(f, 'C', 10, c.stored);
    // Seek takes a position counted from 0 and has to come before any read of a field; GetValue
    // without it throws.
    t->Seek(0);
    Value v = t->GetValue(0);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(v.is_null(), c.null);
    if (!c.null) {
      EXPECT_EQ(v.kind, ValueKind::kText);
      EXPECT_EQ(v.bytes, c.text);
    }
  }
}

struct NumberCase {
  const char* stored;
  double value;
};

// Types N and F must read alike. The declared two decimals neither scale nor round the value: "12"
// stays 12, and "0.30000000000000004441" keeps all its digits.
TEST(NumericField, ParsesRightAlignedNumbersExactly) {
  const NumberCase cases[] = {
      {"        12", 12},
      {"     -3.50", -3.5},
      {"        +7", 7},
      {"      1,25", 1.25},     // a comma as the decimal mark
      {"        .5", 0.5},
      {"        5.", 5},
      {"-000000.01", -0.01},
      {"       0.1", 0.1},      // the nearest double, as the compiler reads 0.1
      {"1234567.89", 1234567.89},
      {"12        ", 12},       // left-aligned, as some tools write
      {"9007199254740993", 9007199254740992.0},  // 2^53 + 1: rounds to even
      {"0.30000000000000004441", 0.30000000000000004441},
      {"  1.5E+03", 1500},
  };
  for (const NumberCase& c : cases) {
    TableFixture f;
    // The field is exactly as long as the text, so the blanks in each case are the only padding
    // the decoder sees.
    int len = static_cast<int>(std::strlen(c.stored));
    for (char type : {'N', 'F'}) {
      auto t = OneField(f, type, len, c.stored, 2);
      t->Seek(0);
      Value v = t->GetValue(0);
      SCOPED_TRACE(std::string(c.stored) + " as " + type);
      ASSERT_EQ(v.kind, ValueKind::kNumber);
      EXPECT_EQ(v.number, c.value);  // exact, not near
    }
  }
}

// A numeric field that is all blank is Null, not zero, while a text that is only partly a number
// is refused as a whole: "12 34" does not read as 12, nor "1e" as 1.
TEST(NumericField, AllBlankIsNullAndNonNumbersAreErrors) {
  TableFixture f;
  auto blank = OneField(f, 'N', 6, "      ");
  blank->Seek(0);
  EXPECT_TRUE(blank->GetValue(0).is_null());

  // In the last text the literal is split after \x01 because the digits "12" would otherwise be
  // taken into the hex escape.
  for (const char* bad : {"*****", "1.2.3", "12 34", "-", ".", "- 5", "0x10", "inf", "nan", "1e", "12-",
                          "1,2,3", "+-1", "\x01" "12"}) {
    TableFixture g;
    auto t = OneField(g, 'N', static_cast<int>(std::strlen(bad)), bad);
    t->Seek(0);
    EXPECT_TRUE(Throws([&] { t->GetValue(0); }, ErrorKind::kBadFieldValue, "which is not a number"))
        << bad;
  }
}

// The bad value sits in the third record so that the two ways of counting can be told apart: Seek
// takes 2, while the message and record() say 3.
TEST(NumericField, ErrorNamesTableFieldRecordAndQuotesTheText) {
  TableFixture f;
  auto t = f.Write(DbfWriter()
                       .Field(dbf_testing::NumField("SYMBOL", 5))
                       .Record({1})
                       .Record({2})
                       .Record({Cell::Raw("*****")}));
  // Seek stands outside ErrorOf because moving to a record with a damaged field is no error; the
  // field is decoded, and refused, only when GetValue asks for it.
  t->Seek(2);
  auto e = xbase_testing::ErrorOf([&] { t->GetValue(0); });
  ASSERT_TRUE(e);
  EXPECT_EQ(std::string(e->what()),
            "table \"" + t->path() + "\": field SYMBOL of record 3 holds \"*****\", which is not a number");
  EXPECT_EQ(e->kind(), ErrorKind::kBadFieldValue);
  EXPECT_EQ(e->file(), t->path());
  EXPECT_EQ(e->field(), "SYMBOL");
  EXPECT_EQ(e->record(), 3);
}

// std::from_chars serves as the reference because it rounds correctly and ignores the locale. The
// results must be equal, with no tolerance, from the largest double down to the smallest
// subnormal.
TEST(NumericField, ParseAgreesWithFullConversion) {
  // Digits beyond the fast path's reach, and every count of decimals it
  // takes, compared with the standard library's correctly rounded reading.
  const char* texts[] = {"123456789012345678", "0.1234567890123456789", "98765.4321", "3.14159265358979",
                         "1.7976931348623157e308", "4.9e-324", "-0.0000000000000000000001", "79228162514264337593543950335"};
  for (const char* text : texts) {
    double ours = 0, theirs = 0;
    ASSERT_EQ(xbase::ParseStoredNumber(text, &ours), xbase::NumberParse::kNumber) << text;
    std::from_chars(text, text + std::strlen(text), theirs);
    EXPECT_EQ(ours, theirs) << text;
  }
  // Builds 7, 7.3, 7.03, 7.003 and so on; the final 3 keeps the last decimal place significant, so
  // a wrong power of ten at any count of decimals changes the value.
  for (int decimals = 0; decimals <= 22; ++decimals) {
    std::string text = "7";
    if (decimals > 0) text += "." + std::string(static_cast<std::size_t>(decimals - 1), '0') + "3";
    double ours = 0, theirs = 0;
    ASSERT_EQ(xbase::ParseStoredNumber(text, &ours), xbase::NumberParse::kNumber) << text;
    std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(ours, theirs) << text;
  }
}

TEST(NumericField, ParseAgreesWithTheFullRule) {
  // The plain shapes a field usually holds are read by a shorter path; on
  // each side of its limits (digit count, exact mantissa, blanks, signs,
  // marks, a lone sign or mark) the outcome and the very bits of the value
  // are those of ScanStoredNumber and StoredNumberValue.
  const char* texts[] = {"       5", "     1234.56", "   -0", "-0.00", "+7", "+", "-", ".", ",", " . ", "1.",
                         ".5", ",25", "  12,5  ", "9007199254740992", "9007199254740993", "1234567890123456789",
                         "12345678901234567890", "0.0000000000000000001", "00000000000000000000001", "1 2",
                         "1..2", "1.2.3", "--1", "1e5", "1E-2", "12-", "12 ", "        ", "", "\x80", "12\x00",
                         "123456789012.50", "-99999999.99", "99999999", "-9999999", "9999999.", ".9999999",
                         "+.000001", "1234,567", "   0.5\xA0", "1       12345678", "x   1234", "  1 1234",
                         "      -1234567.8", "       1234567.8", "-       1234567"};
  // Runs one text through ParseStoredNumber and through the two-step reading, and compares first
  // the outcome, then the value. A failed ASSERT leaves only this lambda, so the remaining texts
  // are still checked.
  auto check = [](const std::string& text) {
    double fast = 1, full = 1;
    xbase::NumberParse got = xbase::ParseStoredNumber(text, &fast);
    xbase::StoredNumber n;
    xbase::NumberParse want = xbase::ScanStoredNumber(text, &n);
    // A successful scan does not settle the outcome: StoredNumberValue returns one of its own,
    // which replaces that of the scan.
    if (want == xbase::NumberParse::kNumber) want = xbase::StoredNumberValue(n, &full);
    ASSERT_EQ(got, want) << '"' << text << '"';
    if (want == xbase::NumberParse::kNumber) {
      // Comparing bytes rather than values tells -0.0 from 0.0, which == treats as equal, so a
      // lost sign in "-0.00" is caught.
      ASSERT_EQ(std::memcmp(&fast, &full, sizeof fast), 0) << '"' << text << '"';
    }
  };
  for (const char* text : texts) check(text);
  // Every text of one to five bytes from digits, signs, marks, blanks and
  // an exponent letter, right-aligned in fields of 4 to 12 bytes, as a
  // field's last eight bytes are read at once when the number fits them.
  const char alphabet[] = "09-+., e";
  std::string text;
  for (std::size_t length = 1; length <= 5; ++length) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < length; ++i) count *= 8;
    // `code` is read as a number in base 8, lowest digit first, and each digit picks a letter. For
    // length 2, code 10 has the digits 2 and 1 and gives "-9". Counting up to 8 to the power of
    // the length yields every text once; for length 5 that is 32768 texts.
    for (std::size_t code = 0; code < count; ++code) {
      text.clear();
      for (std::size_t i = 0, c = code; i < length; ++i, c /= 8) text += alphabet[c % 8];
      for (std::size_t width : {4u, 5u, 7u, 8u, 9u, 12u, 16u, 17u}) {
        // The test keeps the unsigned subtraction from wrapping: a text of five bytes does not fit
        // width 4, and 4 - 5 would ask for a huge string.
        if (width >= length) check(std::string(width - length, ' ') + text);
      }
    }
  }
}

TEST(NumericField, IndependentOfTheLocale) {
  // Under pl_PL the C library's decimal mark is ","; a stored "." must still
  // read, and "," too.
  std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "pl_PL.UTF-8"), nullptr) << "tools/setup.sh generates this locale";
  double dot = 0, comma = 0;
  xbase::NumberParse a = xbase::ParseStoredNumber("  2.5", &dot);
  xbase::NumberParse b = xbase::ParseStoredNumber("  2,5", &comma);
  // The locale is restored before the results are checked. It is shared by the whole process, and
  // a failed ASSERT returns at once, which would leave the Polish locale in force for the tests
  // that follow.
  std::setlocale(LC_ALL, previous.c_str());
  ASSERT_EQ(a, xbase::NumberParse::kNumber);
  ASSERT_EQ(b, xbase::NumberParse::kNumber);
  EXPECT_EQ(dot, 2.5);
  EXPECT_EQ(comma, 2.5);
}

// Expected digits are text, not a double, because ReadDigits has to keep values that a double
// cannot hold, such as 9007199254740993.
struct DigitsCase {
  const char* stored;
  const char* digits;  // the normal form; null for a blank field
};

// The normal form has no plus sign, no needless zeros at either end, "." as the mark, a 0 before
// it when the whole part is empty, no exponent and no minus on zero. For "-25e-3" the mark moves
// three places left through 25, which gives "-0.025"; "120e-1" gives "12.0", and its last zero and
// the mark go, leaving "12".
TEST(NumericField, DigitsAreTheStoredValueInNormalForm) {
  const DigitsCase cases[] = {
      {"123456789012345678", "123456789012345678"},  // beyond a double's 53 bits
      {"  9007199254740993", "9007199254740993"},
      {"   -3.50", "-3.5"},
      {"    +7.0", "7"},
      {"    0.00", "0"},
      {"   -0.00", "0"},
      {"      -0", "0"},
      {"      .5", "0.5"},
      {"     -.5", "-0.5"},
      {"      5.", "5"},
      {"  000120", "120"},
      {"-0000.01", "-0.01"},
      {"    1,25", "1.25"},
      {"12      ", "12"},
      {"0.30000000000000004441", "0.30000000000000004441"},
      {"-98765432109876543.21", "-98765432109876543.21"},
      {"  1.5E+03", "1500"},
      {"  -25e-3", "-0.025"},
      {"   0.0e9", "0"},
      {"  120e-1", "12"},
      {"        ", nullptr},
  };
  for (const DigitsCase& c : cases) {
    TableFixture f;
    int len = static_cast<int>(std::strlen(c.stored));
    for (char type : {'N', 'F'}) {
      auto t = OneField(f, type, len, c.stored, 2);
      t->Seek(0);
      // Starts with text in it so that a blank field shows whether ReadDigits empties its output
      // as well as returning false.
      std::string digits = "left over";
      bool stored = t->ReadDigits(0, &digits);
      SCOPED_TRACE(std::string(c.stored) + " as " + type);
      EXPECT_EQ(stored, c.digits != nullptr);
      EXPECT_EQ(digits, c.digits ? c.digits : "");
    }
  }
}

// Callers may use either form of a number, so a text must not be valid in one and refused in the
// other.
TEST(NumericField, DigitsAndDoublesAgreeOnWhatIsANumber) {
  // Good and bad texts alike: the digits read as the double the decoder
  // gives, and each refuses what the other refuses.
  const char* texts[] = {"12", "-3.50", ".5", "5.", "1,25", "123456789012345678", "1.5E+03", "4.9e-324",
                         "1.7976931348623157e308", "1e400", "-1e400", "1e-400", "0e99999999", "*****",
                         "1.2.3", "12 34", "-", ".", "- 5", "0x10", "inf", "nan", "1e", "12-", "+-1", ""};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    double number = 0;
    std::string digits;
    xbase::NumberParse as_number = xbase::ParseStoredNumber(text, &number);
    // The outcomes have to be equal, not merely both failures, so a blank text and a malformed one
    // must be classed the same way by both parsers.
    ASSERT_EQ(xbase::ParseStoredDigits(text, &digits), as_number);
    if (as_number != xbase::NumberParse::kNumber) {
      // After any outcome but kNumber the output is empty, so no partly read digits are left for a
      // caller to use.
      EXPECT_EQ(digits, "");
      continue;
    }
    // Starts at -1, which is none of the expected values, so a conversion that read nothing could
    // not pass for the zero of "0e99999999". The digits carry no exponent: "1.5E+03" comes back as
    // "1500", and the largest double as 309 digits.
    double reread = -1;
    std::from_chars(digits.data(), digits.data() + digits.size(), reread);
    EXPECT_EQ(reread, number) << digits;
  }
}

// A damaged number raises the same error through ReadDigits as through GetValue, with its kind and
// message.
TEST(NumericField, DigitsOfDamagedValuesAndOtherFieldsAreErrors) {
  for (const char* bad : {"*****", "1.2.3", "- 5", "\x01" "12"}) {
    TableFixture f;
    auto t = OneField(f, 'N', static_cast<int>(std::strlen(bad)), bad);
    t->Seek(0);
    std::string digits;
    EXPECT_TRUE(Throws([&] { t->ReadDigits(0, &digits); }, ErrorKind::kBadFieldValue, "which is not a number"))
        << bad;
  }
  TableFixture f;
  auto text = OneField(f, 'C', 3, "123");
  text->Seek(0);
  std::string digits;
  // The field's type decides, not its content: "123" in a character field is still refused. This
  // is a mistake of the caller rather than damage in the table, so it is std::invalid_argument and
  // not an error with an ErrorKind.
  EXPECT_THROW(text->ReadDigits(0, &digits), std::invalid_argument);
}

// `value` counts only when `null` is false.
struct LogicalCase {
  char stored;
  bool null;
  bool value;
};

// A blank and "?" both mean that nothing was entered, so they are Null and not false. Digits are
// refused, even 1 and 0, so they are not silently read as true and false.
TEST(LogicalField, LettersTrueFalseAndNull) {
  const LogicalCase cases[] = {
      {'T', false, true}, {'t', false, true}, {'Y', false, true}, {'y', false, true},
      {'F', false, false}, {'f', false, false}, {'N', false, false}, {'n', false, false},
      {'?', true, false}, {' ', true, false},
  };
  for (const LogicalCase& c : cases) {
    TableFixture f;
    auto t = OneField(f, 'L', 1, std::string(1, c.stored));
    t->Seek(0);
    Value v = t->GetValue(0);
    SCOPED_TRACE(std::string(1, c.stored));
    EXPECT_EQ(v.is_null(), c.null);
    if (!c.null) {
      EXPECT_EQ(v.kind, ValueKind::kLogical);
      EXPECT_EQ(v.logical, c.value);
    }
  }
  for (char bad : {'X', '1', '0', '\0', '*'}) {
    TableFixture f;
    // Building the string from a count and a character keeps the '\0' case one byte long; as a C
    // string it would be empty.
    auto t = OneField(f, 'L', 1, std::string(1, bad));
    t->Seek(0);
    EXPECT_TRUE(Throws([&] { t->GetValue(0); }, ErrorKind::kBadFieldValue, "not a logical value"))
        << static_cast<int>(bad);
  }
}

// Dates are checked in stages with different messages: the eight bytes must be digits, the day
// must exist in the calendar, and the year must be at least 100. 00991231 is the last day refused
// and 01000101 the first accepted.
TEST(DateField, DaySerialsNullFormsAndImpossibleDates) {
  struct Good {
    const char* stored;
    int y, m, d;
  };
  // 2000 is a leap year, so its 29 February is read; 1900 is not, so the same day of that year is
  // among the bad cases below.
  const Good good[] = {{"19991231", 1999, 12, 31}, {"20000229", 2000, 2, 29}, {"18991230", 1899, 12, 30},
                       {"01000101", 100, 1, 1},    {"99991231", 9999, 12, 31}};
  for (const Good& g : good) {
    TableFixture f;
    auto t = OneField(f, 'D', 8, g.stored);
    t->Seek(0);
    Value v = t->GetValue(0);
    ASSERT_EQ(v.kind, ValueKind::kDate) << g.stored;
    EXPECT_EQ(v.date, afx::calendar::SerialFromDate(g.y, g.m, g.d)) << g.stored;
  }
  // 30 December 1899 is day 0, as the platform's dates count.
  {
    // The loop above compares with SerialFromDate and would pass with any starting day the two
    // shared. The literal 0 fixes that day itself.
    TableFixture f;
    auto t = OneField(f, 'D', 8, "18991230");
    t->Seek(0);
    EXPECT_EQ(t->GetValue(0).date, 0);
  }
  // Only eight zeros count as an empty date. With a month and day filled in, as in "00000101", the
  // year 0 makes it an error.
  for (const char* null : {"        ", "00000000"}) {
    TableFixture f;
    auto t = OneField(f, 'D', 8, null);
    t->Seek(0);
    EXPECT_TRUE(t->GetValue(0).is_null()) << null;
  }
  struct Bad {
    const char* stored;
    const char* reason;
  };
  // The messages are matched by part, and "not a date" does not occur within "not a real date", so
  // a case cannot pass with the wrong one of the two reasons.
  const Bad bad[] = {{"19990230", "not a real date"}, {"20231301", "not a real date"},
                     {"19000229", "not a real date"}, {"00000101", "not a real date"},
                     {"20230100", "not a real date"}, {"2023-1-1", "not a date (YYYYMMDD)"},
                     {"2023 101", "not a date"},      {"   2023 ", "not a date"},
                     {"ABCDEFGH", "not a date"},
                     // Real days, but before the range of dates that every layer keeps.
                     {"00010101", "before the year 100"}, {"00991231", "before the year 100"}};
  for (const Bad& b : bad) {
    TableFixture f;
    auto t = OneField(f, 'D', 8, b.stored);
    t->Seek(0);
    EXPECT_TRUE(Throws([&] { t->GetValue(0); }, ErrorKind::kBadFieldValue, b.reason)) << b.stored;
  }
}

TEST(ReadValue, ReusedValueTakesEachKindCleanly) {
  // One Value read across fields of every kind must never keep a previous
  // field's text or number.
  TableFixture f;
  auto t = f.Write(DbfWriter()
                       .Field(dbf_testing::CharField("A", 5))
                       .Field(dbf_testing::NumField("B", 5))
                       .Field(dbf_testing::CharField("C", 5))
                       .Field(dbf_testing::DateField("D"))
                       .Field(dbf_testing::LogicalField("E"))
                       .Record({"tekst", 42, nullptr, Cell::Date(2001, 2, 3), true}));
  t->Seek(0);
  // Declared once and passed to every read below, so each step starts with what the field before
  // it left behind. The order matters: text comes before a number, and a number before blank text.
  Value v;
  t->ReadValue(0, &v);
  EXPECT_EQ(v.kind, ValueKind::kText);
  EXPECT_EQ(v.bytes, "tekst");
  t->ReadValue(1, &v);
  EXPECT_EQ(v.kind, ValueKind::kNumber);
  EXPECT_EQ(v.number, 42);
  // Reading a number has to empty the text as well as set the kind, or "tekst" would remain in the
  // Value.
  EXPECT_TRUE(v.bytes.empty());
  t->ReadValue(2, &v);  // blank: the empty text, not the number's bytes
  EXPECT_EQ(v.kind, ValueKind::kText);
  EXPECT_TRUE(v.bytes.empty());
  t->ReadValue(3, &v);
  EXPECT_EQ(v.kind, ValueKind::kDate);
  EXPECT_EQ(v.date, afx::calendar::SerialFromDate(2001, 2, 3));
  t->ReadValue(4, &v);
  EXPECT_EQ(v.kind, ValueKind::kLogical);
  EXPECT_TRUE(v.logical);
  // Goes back to the first field to show that the text is filled in again after the other kinds
  // have used the same Value.
  t->ReadValue(0, &v);
  EXPECT_EQ(v.bytes, "tekst");
}

// The reader works out where each field starts from the lengths before it and ignores the
// displacement stored in the descriptor.
TEST(ReadValue, FieldsAtTheRunningSumOfLengthsWhateverTheStoredDisplacement) {
  DbfWriter w;
  w.Field(dbf_testing::CharField("A", 3)).Field(dbf_testing::NumField("B", 4)).Field(dbf_testing::CharField("C", 2));
  w.Record({"abc", 1234, "xy"});
  std::string bytes = w.Bytes();
  // The displacement is the four bytes at offset 12 of a descriptor. The value written lies far
  // outside the ten-byte record, so a reader that used it could not return the right fields.
  for (int i = 0; i < 3; ++i) dbf_testing::PutLe32(&bytes, DbfWriter::DescriptorOffset(i) + 12, 0xDEADBEEF);
  TableFixture f;
  auto t = f.WriteBytes(bytes);
  t->Seek(0);
  EXPECT_EQ(t->GetValue(0).bytes, "abc");
  EXPECT_EQ(t->GetValue(1).number, 1234);
  EXPECT_EQ(t->GetValue(2).bytes, "xy");
  EXPECT_EQ(t->RawField(1), "1234");
  // The offset leaves out the deletion flag: 3 + 4 = 7. The displacement that the writer stores
  // counts the flag, so the two differ by one for the same field.
  EXPECT_EQ(t->fields()[2].offset, 7);
}

// Wrong calls throw standard exceptions, not the table's own error type, so they stay distinct
// from damage in a file. Records and fields both count from 0, which makes Seek(1) and GetValue(1)
// the first positions past the end here.
TEST(ReadValue, MisuseIsAnErrorNotACrash) {
  TableFixture f;
  auto t = f.Write(DbfWriter().Field(dbf_testing::CharField("A", 3)).Record({"abc"}));
  EXPECT_THROW(t->GetValue(0), std::logic_error);  // no Seek yet
  EXPECT_THROW(t->Seek(1), std::out_of_range);
  t->Seek(0);
  EXPECT_THROW(t->GetValue(1), std::out_of_range);
  EXPECT_THROW(t->GetValue(-1), std::out_of_range);
  EXPECT_THROW(t->RawField(7), std::out_of_range);
}

}  // namespace
