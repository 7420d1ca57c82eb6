// The value formatters of tras: shortest exact numbers, ISO dates from day
// serials, currency amounts and Base64.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "host/base/date_format.h"
#include "host/base/host_error.h"
#include "host/base/number_format.h"
#include "host/base/output_stream.h"
#include "host/format/base64.h"
#include "tests/cli/stream_capture.h"

namespace tras_host {
namespace {

// The arguments are evaluated before the string is built, so buf is already filled, and what
// FormatNumber returns marks where the text ends; no terminating zero is needed.
std::string Number(double v) {
  char buf[kMaxNumberChars];
  return std::string(buf, FormatNumber(v, buf));
}

struct NumberCase {
  double value;
  const char* text;
};

// The cases fix where plain notation ends: 1e20 is written out in full while 1e21 takes an
// exponent, and 1e-7 stays plain while 1.5e-8 does not. Negative zero loses its sign.
TEST(FormatNumberTest, WritesShortestPlainText) {
  const NumberCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-1.0, "-1"},
      {0.1, "0.1"},
      {0.02, "0.02"},
      {4520.5, "4520.5"},
      {12300.0, "12300"},
      {999.99, "999.99"},
      {1000000.0, "1000000"},  // never "1e+06" for an amount
      {123456789012.34, "123456789012.34"},
      {99999999999999999999.0, "100000000000000000000"},
      {1e21, "1e+21"},
      {1e-7, "0.0000001"},
      {1.5e-8, "1.5e-08"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-1234.5678, "-1234.5678"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(Number(c.value), c.text) << c.value;
}

// A value without number text gives an empty string, not a word such as "inf" or "nan".
TEST(FormatNumberTest, NothingForValuesNoNumberTextCanHold) {
  EXPECT_EQ(Number(std::numeric_limits<double>::infinity()), "");
  EXPECT_EQ(Number(-std::numeric_limits<double>::infinity()), "");
  EXPECT_EQ(Number(std::nan("")), "");
}

TEST(FormatNumberTest, ReadsBackAsTheSameDouble) {
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 random(20240229);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bits can also form an infinity or a NaN, which have no text to read back.
    if (!std::isfinite(v)) continue;
    std::string text = Number(v);
    double back = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << text;
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // must be checked too.
    ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(back, v == 0 ? 0.0 : v) << text;
  }
}

// What to_chars writes for a value in plain notation: FormatNumber's text
// in every case, whichever way it was found.
std::string ToCharsText(double v) {
  // Only plain numbers may come here: 1e300 in fixed notation needs 301 digits, and the error code
  // of to_chars is not looked at.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

TEST(FormatNumberTest, AmountsOfFewDecimalsAsToCharsWritesThem) {
  // Decimals of up to 15 digits and up to 9 decimals as a table stores
  // them, read as doubles, and the neighbours of each, then doubles of
  // any digits across the plain range.
  std::mt19937_64 random(20261225);
  const std::uint64_t limits[] = {10, 1000, 100000, 10000000, 1000000000, 999999999999999, 1000000000000000};
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t m = random() % limits[i % 7];
    const int k = static_cast<int>(random() % 10);
    std::string text = std::to_string(m);
    if (k > 0) {
      // Pads with zeros so that a digit stands before the point: 5 with k = 3 becomes "0005", and
      // the next step makes it "0.005".
      if (text.size() <= static_cast<std::size_t>(k)) text.insert(0, k + 1 - text.size(), '0');
      text.insert(text.size() - k, ".");
    }
    if (i % 2) text.insert(0, "-");
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    // A double one step away from a short decimal must keep its own longer text and not be rounded
    // to the short one.
    for (double x : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)}) {
      // Zero is skipped because to_chars keeps the sign of a negative zero ("-0"), which
      // FormatNumber drops.
      if (x == 0 || !IsPlainNumber(x)) continue;
      ASSERT_EQ(Number(x), ToCharsText(x)) << text;
    }
  }
  for (int i = 0; i < 200000; ++i) {
    const double mantissa = 1.0 + static_cast<double>(random() >> 11) * 0x1p-53;
    // The exponent runs from -23 to 69, so magnitudes go from about 1.2e-7 to about 1.2e21; the
    // top passes the plain range, hence the check that follows.
    const double v = std::ldexp(i % 2 ? -mantissa : mantissa, static_cast<int>(random() % 93) - 23);
    if (!IsPlainNumber(v)) continue;
    ASSERT_EQ(Number(v), ToCharsText(v));
  }
}

TEST(FormatNumberTest, IntegersAndCurrency) {
  char buf[kMaxNumberChars];
  EXPECT_EQ(std::string(buf, FormatInteger(-32768, buf)), "-32768");
  EXPECT_EQ(std::string(buf, FormatInteger(std::numeric_limits<std::int64_t>::min(), buf)), "-9223372036854775808");
  // Amounts are counted in ten-thousandths, so 12345000 is 1234.5, with trailing zeros dropped.
  // The lowest int64 has no positive counterpart, so its sign cannot be removed by plain negation.
  const std::pair<std::int64_t, const char*> amounts[] = {
      {0, "0"},
      {12345000, "1234.5"},
      {10000, "1"},
      {1, "0.0001"},
      {-5, "-0.0005"},
      {-123456789, "-12345.6789"},
      {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
      {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
  };
  for (const auto& [units, text] : amounts) EXPECT_EQ(std::string(buf, FormatCurrency(units, buf)), text);
}

std::string Date(double serial) {
  char buf[kMaxDateChars];
  return std::string(buf, FormatDate(serial, buf));
}

TEST(FormatDateTest, DaySerialsToIsoDates) {
  // Day 0 is 1899-12-30, and a time is written only when it is not midnight. For -1.25 the day is
  // -1 and the quarter is added to it, giving 06:00. The last case lies under 0.1 ms before
  // midnight, so rounding carries it into the next day.
  const std::pair<double, const char*> cases[] = {
      {0, "1899-12-30"},
      {1, "1899-12-31"},
      {2, "1900-01-01"},
      {60, "1900-02-28"},  // no 29 February 1900 (not a leap year)
      {61, "1900-03-01"},
      {36585, "2000-02-29"},
      {45351, "2024-02-29"},
      {45352, "2024-03-01"},
      {-1, "1899-12-29"},
      {-657434, "0100-01-01"},
      {2958465, "9999-12-31"},
      {45351.5, "2024-02-29T12:00:00"},
      {-1.25, "1899-12-29T06:00:00"},  // before the epoch the fraction runs forward
      {45351.999999999, "2024-03-01"},  // rounds up to the next midnight
  };
  for (const auto& [serial, text] : cases) EXPECT_EQ(Date(serial), text) << serial;
}

// The finite serials are one day beyond each end of the range, 0100-01-01 and 9999-12-31.
TEST(FormatDateTest, NothingOutsideTheRangeOfDates) {
  EXPECT_EQ(Date(-657435), "");
  EXPECT_EQ(Date(2958466), "");
  EXPECT_EQ(Date(std::nan("")), "");
  EXPECT_EQ(Date(std::numeric_limits<double>::infinity()), "");
}

TEST(Base64Test, KnownVectors) {
  // The lengths cover each remainder by three, and so each padding. The last case needs its
  // explicit length because it starts with a zero byte; its sextets 0, 15, 63 and 62 reach both
  // "/" and "+".
  const std::pair<std::string, const char*> cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [data, text] : cases) {
    tras_testing::StreamCapture capture;
    {
      // Nothing here calls Flush, so the stream has to end with this block before the capture is
      // read.
      OutputStream out(capture.fd());
      WriteBase64(data, out);
    }
    EXPECT_EQ(capture.Text(), text);
  }
}

TEST(Base64Test, DataLongerThanTheBufferComesOutWhole) {
  // Three times the capacity makes the buffer empty itself repeatedly, and the 7 leaves one byte
  // over a multiple of three, so the text ends in "==".
  std::string data(OutputStream::kCapacity * 3 + 7, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  tras_testing::StreamCapture capture;
  {
    OutputStream out(capture.fd());
    WriteBase64(data, out);
  }
  std::string text = capture.Text();
  // Must stop the test on a mismatch, since the loop below reads four characters at a time.
  ASSERT_EQ(text.size(), (data.size() + 2) / 3 * 4);
  // Decode and compare.
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  std::string back;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    for (int k = 0; k < 4; ++k) v[k] = text[i + k] == '=' ? 0 : value(text[i + k]);
    // Four sextets make 24 bits: "Zg==" gives 25 and 32, so 0x660000, whose top byte is "f".
    // Padding counts as zero bits, and its bytes are not appended.
    unsigned bits = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    back += static_cast<char>(bits >> 16);
    if (text[i + 2] != '=') back += static_cast<char>(bits >> 8);
    if (text[i + 3] != '=') back += static_cast<char>(bits);
  }
  EXPECT_EQ(back, data);
}

TEST(OutputStreamTest, AWriteThatFailsIsADataError) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);  // nobody reads: writing fails with EPIPE
  // By default SIGPIPE would end the whole test process before the write could return its error.
  signal(SIGPIPE, SIG_IGN);
  OutputStream out(fds[1]);
  // The short row is expected to wait in the buffer, so that the failure arises in Flush, inside
  // the try.
  out.Write("row\n");
  try {
    out.Flush();
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.exit_code(), kExitDataError);
    EXPECT_NE(std::string(e.what()).find("cannot write to standard output"), std::string::npos) << e.what();
  }
  close(fds[1]);
}

}  // namespace
}  // namespace tras_host
