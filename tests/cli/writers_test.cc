// The CSV and JSON Lines writers over the values the DAO layer delivers:
// quoting and escaping, Null apart from empty text, every value kind, and
// the header.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/base/host_error.h"
#include "host/dump/row_pipeline.h"
#include "host/format/csv_writer.h"
#include "host/format/jsonl_writer.h"
#include "tests/cli/stream_capture.h"

namespace tras_host {
namespace {

// Writes the rows as a dump does: through the pipeline's formatting thread.
std::string Write(OutputFormat format, const std::vector<Column>& columns,
                  const std::vector<std::vector<COleVariant>>& rows) {
  tras_testing::StreamCapture capture;
  {
    OutputStream out(capture.fd());
    std::unique_ptr<TableWriter> writer = MakeTableWriter(format, out);
    writer->Begin(columns);
    RowPipeline pipeline(*writer, columns);
    for (const auto& row : rows) {
      COleVariant* slot = pipeline.Current().NextRow();
      for (std::size_t i = 0; i < row.size(); ++i) slot[i] = row[i];
      pipeline.Current().CommitRow();
      pipeline.SubmitIfFull();
    }
    pipeline.Finish();
  }
  return capture.Text();
}

std::string OneValue(OutputFormat format, const COleVariant& v) {
  std::string text = Write(format, {{"F", 'C'}}, {{v}});
  if (format == OutputFormat::kCsv) {
    // Drop the header row "F\r\n" and the record's CRLF.
    return text.substr(3, text.size() - 5);
  }
  // {"F":VALUE}\n
  return text.substr(5, text.size() - 7);
}

COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

struct ValueCase {
  const char* what;
  COleVariant value;
  std::string csv;
  std::string json;
};

TEST(TableWritersTest, EveryValueKind) {
  COleCurrency amount;
  amount.m_cur.int64 = 12345600;
  const ValueCase cases[] = {
      {"plain text", COleVariant("Zakład Wąsik"), "Zakład Wąsik", "\"Zakład Wąsik\""},
      {"empty text", COleVariant(""), "\"\"", "\"\""},
      {"null", COleVariant::Null(), "", "null"},
      {"comma", COleVariant("Naprawa, 4 szt."), "\"Naprawa, 4 szt.\"", "\"Naprawa, 4 szt.\""},
      {"quotes", COleVariant("Tartak \"Dąb\""), "\"Tartak \"\"Dąb\"\"\"", "\"Tartak \\\"Dąb\\\"\""},
      {"line break", COleVariant("a\r\nb"), "\"a\r\nb\"", "\"a\\r\\nb\""},
      {"backslash", COleVariant("C:\\FENN\\"), "C:\\FENN\\", "\"C:\\\\FENN\\\\\""},
      {"control", COleVariant(std::string("a\x01\tb\x1f", 5)), std::string("a\x01\tb\x1f", 5),
       "\"a\\u0001\\tb\\u001f\""},
      {"number", COleVariant(4520.5), "4520.5", "4520.5"},
      {"whole number", COleVariant(12300.0), "12300", "12300"},
      {"negative", COleVariant(-0.01), "-0.01", "-0.01"},
      {"true", COleVariant(static_cast<short>(1), VT_BOOL), "true", "true"},
      {"false", COleVariant(static_cast<short>(0), VT_BOOL), "false", "false"},
      {"date", COleVariant(Day(2024, 2, 29)), "2024-02-29", "\"2024-02-29\""},
      {"binary", COleVariant::FromBinary("GIF89a", 6), "R0lGODlh", "\"R0lGODlh\""},
      {"empty binary", COleVariant::FromBinary(nullptr, 0), "", "\"\""},
      {"short", COleVariant(static_cast<short>(-7)), "-7", "-7"},
      {"long", COleVariant(static_cast<LONG>(100000)), "100000", "100000"},
      {"currency", COleVariant(amount), "1234.56", "1234.56"},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(OneValue(OutputFormat::kCsv, c.value), c.csv) << c.what;
    EXPECT_EQ(OneValue(OutputFormat::kJsonl, c.value), c.json) << c.what;
  }
}

TEST(JsonStringTest, BytesThatAreNoPartOfUtf8BecomeLoneSurrogates) {
  // A name from the file system may hold any byte; the line stays UTF-8, and
  // each stray byte XX reads back as U+DCXX (the bytes again through
  // os.fsencode, say).
  const struct {
    std::string text, json;
  } cases[] = {
      {"KSI\xa8GA", "\"KSI\\udca8GA\""},
      {"\xff", "\"\\udcff\""},
      {"\xc5\x82\xc5", "\"\xc5\x82\\udcc5\""},          // a character cut short after a whole one
      {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},   // an encoded surrogate is no UTF-8
      {"\xc0\xaf\"\n", "\"\\udcc0\\udcaf\\\"\\n\""},  // an overlong form, then escapes
      {"Wąsik", "\"Wąsik\""},
      // Longer texts, read eight bytes at a time: letters across the words'
      // bounds, and a stray byte, an escape or a control character after them.
      {"Zakład Łódź, ul. Żółkiewskiego 12", "\"Zakład Łódź, ul. Żółkiewskiego 12\""},
      {"Przedsiębiorstwo\xa8 Handlowe", "\"Przedsiębiorstwo\\udca8 Handlowe\""},
      {"Spółka \"Łąka\" z o.o.", "\"Spółka \\\"Łąka\\\" z o.o.\""},
      {"Gdańsk\tSopot ąę", "\"Gdańsk\\tSopot ąę\""},
      {"abcdefgh\\ijklmnop", "\"abcdefgh\\\\ijklmnop\""},
      {"abcdefg\xc5\x82", "\"abcdefg\xc5\x82\""},
      {"abcdef€ghijk", "\"abcdef€ghijk\""},
      {"abcdefg\xc5", "\"abcdefg\\udcc5\""},
      {"abcdefghijklmno\xc5", "\"abcdefghijklmno\\udcc5\""},
  };
  for (const auto& c : cases) {
    tras_testing::StreamCapture capture;
    {
      OutputStream out(capture.fd());
      JsonlWriter::WriteString(c.text, out);
    }
    EXPECT_EQ(capture.Text(), c.json) << c.text;
  }
  EXPECT_EQ(Write(OutputFormat::kJsonl, {{"N\xa8", 'C'}}, {{COleVariant("x")}}), "{\"N\\udca8\":\"x\"}\n");
}

TEST(TableWritersTest, NumbersThatNoFormatHolds) {
  COleVariant inf(std::numeric_limits<double>::infinity());
  EXPECT_EQ(OneValue(OutputFormat::kCsv, inf), "");
  EXPECT_EQ(OneValue(OutputFormat::kJsonl, inf), "null");
}

TEST(TableWritersTest, AValueOfAnUnknownKindIsAnErrorNotAGuess) {
  COleVariant odd(static_cast<LONG>(5), VT_ERROR);
  for (OutputFormat f : {OutputFormat::kCsv, OutputFormat::kJsonl}) {
    EXPECT_THROW(OneValue(f, odd), HostError);
  }
}

TEST(TableWritersTest, HeaderAndRows) {
  std::vector<Column> columns = {{"LP", 'N'}, {"KONTRAHENT", 'C'}, {"ZAPL", 'L'}};
  std::vector<std::vector<COleVariant>> rows;
  rows.push_back({COleVariant(1.0), COleVariant("Jan Łęcki"), COleVariant(static_cast<short>(1), VT_BOOL)});
  rows.push_back({COleVariant(2.0), COleVariant::Null(), COleVariant::Null()});
  EXPECT_EQ(Write(OutputFormat::kCsv, columns, rows), "LP,KONTRAHENT,ZAPL\r\n1,Jan Łęcki,true\r\n2,,\r\n");
  EXPECT_EQ(Write(OutputFormat::kJsonl, columns, rows),
            "{\"LP\":1,\"KONTRAHENT\":\"Jan Łęcki\",\"ZAPL\":true}\n"
            "{\"LP\":2,\"KONTRAHENT\":null,\"ZAPL\":null}\n");
}

TEST(TableWritersTest, NamesThatNeedQuotingOrEscaping) {
  std::vector<Column> columns = {{"A,B", 'C'}, {"Q\"", 'C'}};
  std::vector<std::vector<COleVariant>> rows = {{COleVariant("x"), COleVariant("y")}};
  EXPECT_EQ(Write(OutputFormat::kCsv, columns, rows), "\"A,B\",\"Q\"\"\"\r\nx,y\r\n");
  EXPECT_EQ(Write(OutputFormat::kJsonl, columns, rows), "{\"A,B\":\"x\",\"Q\\\"\":\"y\"}\n");
}

TEST(TableWritersTest, TablesWithoutFields) {
  EXPECT_EQ(Write(OutputFormat::kCsv, {}, {{}, {}}), "\r\n\r\n\r\n");
  EXPECT_EQ(Write(OutputFormat::kJsonl, {}, {{}, {}}), "{}\n{}\n");
}

TEST(TableWritersTest, DatesOutsideTheRangeOfDatesAreErrors) {
  COleVariant far = COleVariant::FromDate(3000000.0);
  for (OutputFormat f : {OutputFormat::kCsv, OutputFormat::kJsonl}) EXPECT_THROW(OneValue(f, far), HostError);
}

TEST(TableWritersTest, ManyBatchesInOrder) {
  std::vector<std::vector<COleVariant>> rows;
  std::string expected = "N\r\n";
  for (int i = 0; i < 3 * static_cast<int>(RowPipeline::kBatchRows) + 5; ++i) {
    rows.push_back({COleVariant(static_cast<double>(i))});
    expected += std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(Write(OutputFormat::kCsv, {{"N", 'N'}}, rows), expected);
}

TEST(TableWritersTest, NumberFieldsComeAsTheirStoredDigits) {
  // N and F columns carry the digits GetFieldDigits gives, as text; they are
  // written as numbers, digit for digit. Text of other columns stays text.
  std::vector<Column> columns = {{"N", 'N'}, {"F", 'F'}, {"C", 'C'}};
  std::vector<std::vector<COleVariant>> rows;
  rows.push_back({COleVariant("123456789012345678"), COleVariant("-0.5"), COleVariant("12")});
  rows.push_back({COleVariant::Null(), COleVariant(2.5), COleVariant("")});
  EXPECT_EQ(Write(OutputFormat::kCsv, columns, rows), "N,F,C\r\n123456789012345678,-0.5,12\r\n,2.5,\"\"\r\n");
  EXPECT_EQ(Write(OutputFormat::kJsonl, columns, rows),
            "{\"N\":123456789012345678,\"F\":-0.5,\"C\":\"12\"}\n{\"N\":null,\"F\":2.5,\"C\":\"\"}\n");
  // Empty digits are no number: an error, not an empty field or "N":}.
  for (OutputFormat f : {OutputFormat::kCsv, OutputFormat::kJsonl}) {
    EXPECT_THROW(Write(f, {{"N", 'N'}}, {{COleVariant("")}}), HostError);
  }
}

TEST(TableWritersTest, AValueThatCannotBeWrittenLeavesNoHalfRow) {
  // The bad value stands in the middle of its row: nothing of that row may
  // reach the output, the rows before it all do, and the error names the
  // table, the field and the row.
  std::vector<Column> columns = {{"LP", 'N'}, {"DATA", 'D'}, {"OPIS", 'C'}};
  for (OutputFormat format : {OutputFormat::kCsv, OutputFormat::kJsonl}) {
    tras_testing::StreamCapture capture;
    std::string message;
    {
      OutputStream out(capture.fd());
      std::unique_ptr<TableWriter> writer = MakeTableWriter(format, out);
      writer->Begin(columns);
      RowPipeline pipeline(*writer, columns, "KSIEGA");
      const COleVariant rows[2][3] = {{COleVariant(1.0), COleVariant(Day(2024, 1, 5)), COleVariant("a")},
                                      {COleVariant(2.0), COleVariant::FromDate(3000000.0), COleVariant("b")}};
      for (const auto& row : rows) {
        COleVariant* slot = pipeline.Current().NextRow();
        for (std::size_t i = 0; i < 3; ++i) slot[i] = row[i];
        pipeline.Current().CommitRow();
      }
      try {
        pipeline.Finish();
      } catch (const HostError& e) {
        message = e.what();
      }
    }
    EXPECT_EQ(capture.Text(), format == OutputFormat::kCsv ? "LP,DATA,OPIS\r\n1,2024-01-05,a\r\n"
                                                           : "{\"LP\":1,\"DATA\":\"2024-01-05\",\"OPIS\":\"a\"}\n");
    EXPECT_EQ(message.rfind("table KSIEGA, field DATA, row 2 of the output: ", 0), 0u) << message;
  }
}

TEST(TableWritersTest, RepeatedNamesGetTheFirstFreeSuffix) {
  struct KeyCase {
    std::vector<std::string> names;
    std::vector<std::string> keys;
  };
  const KeyCase cases[] = {
      {{"A", "B"}, {"A", "B"}},
      {{"A", "A", "A"}, {"A", "A_2", "A_3"}},
      {{"A", "A", "A_2"}, {"A", "A_3", "A_2"}},      // A_2 is a field's own name
      {{"A_2", "A", "A"}, {"A_2", "A", "A_3"}},
      {{"A", "A_2", "A_2", "A"}, {"A", "A_2", "A_2_2", "A_3"}},
  };
  for (const KeyCase& c : cases) {
    std::vector<Column> columns;
    for (const std::string& n : c.names) columns.push_back({n, 'C'});
    EXPECT_EQ(ColumnKeys(columns), c.keys) << testing::PrintToString(c.names);
  }
}

TEST(TableWritersTest, FormatNames) {
  EXPECT_EQ(ParseOutputFormat("csv"), OutputFormat::kCsv);
  EXPECT_EQ(ParseOutputFormat("jsonl"), OutputFormat::kJsonl);
  // Without regard to case.
  EXPECT_EQ(ParseOutputFormat("CSV"), OutputFormat::kCsv);
  EXPECT_EQ(ParseOutputFormat("JsonL"), OutputFormat::kJsonl);
  for (const char* bad : {"json", "csvx", ""}) {
    try {
      ParseOutputFormat(bad);
      ADD_FAILURE() << bad;
    } catch (const HostError& e) {
      EXPECT_EQ(e.exit_code(), kExitUsageError);
    }
  }
}

TEST(OutputStreamTest, PiecesOfEveryShortLengthArriveWholeAcrossFlushes) {
  // Short pieces are copied in fixed-size parts that may overlap; each
  // length from 0 to past that, at every place in the buffer and across its
  // end, gives exactly its bytes.
  std::string expected;
  tras_testing::StreamCapture capture;
  {
    OutputStream out(capture.fd());
    std::size_t round = 0;
    while (expected.size() < 3 * OutputStream::kCapacity) {
      for (std::size_t n = 0; n <= 40; ++n) {
        std::string piece;
        for (std::size_t k = 0; k < n; ++k) piece += static_cast<char>('a' + (round + n + k) % 26);
        out.Write(piece);
        expected += piece;
      }
      ++round;
    }
  }
  EXPECT_TRUE(capture.Text() == expected);
}


// Two writers: the second gets, in order, every row the first took and none
// after a row it refused, also when the refusal falls inside a later batch;
// a failure of the second ends the run with its own error.
class NumberRecorder : public TableWriter {
 public:
  explicit NumberRecorder(int refuse_at = -1, int fail_at = -1) : refuse_at_(refuse_at), fail_at_(fail_at) {}
  void Begin(const std::vector<Column>&) override {}
  void Row(const FieldValue* values) override {
    const int n = static_cast<int>(values[0].number);
    if (n == refuse_at_) ThrowDataError("refused " + std::to_string(n));
    if (n == fail_at_) ThrowDataError("failed " + std::to_string(n));
    seen.push_back(n);
  }
  void EndBatch() override { ++batches; }
  std::vector<int> seen;
  int batches = 0;

 private:
  int refuse_at_;
  int fail_at_;
};

std::string RunTwoWriters(NumberRecorder& first, NumberRecorder& second, int rows) {
  RowPipeline pipeline(first, second, {{"N", 'N'}}, "T");
  try {
    for (int i = 0; i < rows; ++i) {
      pipeline.Current().NextRow()[0] = COleVariant(static_cast<double>(i));
      pipeline.Current().CommitRow();
      pipeline.SubmitIfFull();
    }
    pipeline.Finish();
  } catch (const HostError& e) {
    return e.what();
  }
  return "";
}

TEST(RowPipelineTest, TheSecondWriterGetsTheRowsTheFirstTook) {
  const int rows = 3 * static_cast<int>(RowPipeline::kBatchRows) + 5;
  std::vector<int> all(rows);
  for (int i = 0; i < rows; ++i) all[i] = i;
  {
    NumberRecorder first, second;
    EXPECT_EQ(RunTwoWriters(first, second, rows), "");
    EXPECT_EQ(second.seen, all);
    EXPECT_EQ(second.batches, 4);
  }
  for (int refuse_at : {0, 5, static_cast<int>(RowPipeline::kBatchRows) + 7, rows - 1}) {
    SCOPED_TRACE(refuse_at);
    NumberRecorder first(refuse_at), second;
    EXPECT_EQ(RunTwoWriters(first, second, rows), "refused " + std::to_string(refuse_at));
    EXPECT_EQ(second.seen, std::vector<int>(all.begin(), all.begin() + refuse_at));
  }
  {
    // The second fails first: its error, whatever the first refuses later.
    NumberRecorder first(static_cast<int>(RowPipeline::kBatchRows) * 2 + 1), second(-1, 10);
    EXPECT_EQ(RunTwoWriters(first, second, rows), "failed 10");
    EXPECT_EQ(second.seen, std::vector<int>(all.begin(), all.begin() + 10));
  }
}

}  // namespace
}  // namespace tras_host
