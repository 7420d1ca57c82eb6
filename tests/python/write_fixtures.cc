// Writes the tables that the Python module's tests read, with the tests'
// table writer: one table of every field type and its edge values, one with
// repeated field names, one without a code-page mark in 620, and damaged
// copies, each damaged in one way.
//   write_fixtures FOLDER
#include <cstdio>
#include <string>

#include "tests/support/dbf_writer.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;

// A number field's bytes as stored, right-aligned in `length`.
Cell Stored(const std::string& digits, int length) {
  return Cell::Raw(std::string(static_cast<std::size_t>(length) - digits.size(), ' ') + digits);
}

void WriteTypes(const std::string& folder) {
  DbfWriter w;
  w.CodePageMark(0x64)
      .Field(dbf_testing::CharField("NAZWA", 24))
      .Field(dbf_testing::NumField("ILE", 6))
      .Field(dbf_testing::NumField("KWOTA", 12, 2))
      .Field(dbf_testing::NumField("DLUGA", 20))
      .Field(dbf_testing::NumField("DOKLADNA", 24, 6))
      .Field(dbf_testing::FloatField("WSPOL", 10, 3))
      .Field(dbf_testing::LogicalField("AKTYWNY"))
      .Field(dbf_testing::DateField("DATA"))
      .Field(dbf_testing::MemoField("UWAGI"))
      .Field(dbf_testing::GeneralField("OBRAZ"))
      .Field(dbf_testing::PictureField("ZDJECIE"));
  w.Record({"Zażółć gęślą jaźń", 1, 12.5, Stored("123456789012345678", 20), Stored("-12345678901234.123456", 24),
            Cell::Raw("    -0.125"), true, Cell::Date(2024, 2, 29), "Notatka\nw dwóch wierszach",
            Cell::Binary(std::string("\x00\x01\xff", 3)), Cell::Binary("PNG")});
  w.Record({"", -42, Stored("-0.05", 12), Stored("-9999999999999999999", 20), Stored(".5", 24), Cell::Raw("1.5e3"),
            false, Cell::Date(100, 1, 1), Cell::Binary(std::string("\x80\x81 binarny", 10)), nullptr, nullptr});
  w.Record({"   spacje z przodu", nullptr, nullptr, nullptr, nullptr, nullptr, Cell::Raw("?"), Cell::Date(9999, 12, 31),
            nullptr, nullptr, nullptr});
  w.Record({"ŁÓDŹ", 0, Stored("1.234", 12), Stored("0", 20), Stored("0.000001", 24), Stored("0", 10), Cell::Raw("y"),
            Cell::Date(1500, 6, 15), "", Cell::Binary(""), nullptr});
  w.Deleted({"usunięty", 7, 7.0, nullptr, nullptr, nullptr, true, Cell::Date(2300, 1, 1), "skasowany", nullptr, nullptr});
  w.WriteTo(folder, "TYPES", dbf_testing::NameCase::kUpper);
}

void WriteRepeatedNames(const std::string& folder) {
  DbfWriter w;
  w.CodePageMark(0x64)
      .Field(dbf_testing::CharField("A", 3))
      .Field(dbf_testing::NumField("A", 3))
      .Field(dbf_testing::CharField("A_2", 3))
      .Field(dbf_testing::LogicalField("A"))
      .Record({"x", 1, "y", true});
  w.WriteTo(folder, "DUPES", dbf_testing::NameCase::kUpper);
}

// Numbers of fields too wide for a double's digits and still within int64.
void WriteWide(const std::string& folder) {
  DbfWriter w;
  w.CodePageMark(0x64).Field(dbf_testing::NumField("NR", 18));
  w.Record({Stored("123456789012345678", 18)}).Record({Stored("-5", 18)}).Record({nullptr});
  w.WriteTo(folder, "WIDE", dbf_testing::NameCase::kUpper);
}

// Numbers of every width the double path reads (up to 15 characters) and
// past it, with digits spread over the whole width: the test reads the
// stored bytes itself and compares.
void WriteNumbers(const std::string& folder) {
  DbfWriter w;
  w.CodePageMark(0x64)
      .Field(dbf_testing::NumField("A", 12, 2))
      .Field(dbf_testing::NumField("B", 15, 4))
      .Field(dbf_testing::NumField("C", 10))
      .Field(dbf_testing::FloatField("D", 14, 5))
      .Field(dbf_testing::NumField("E", 16, 3));
  const int lengths[] = {12, 15, 10, 14, 16};
  const int decimals[] = {2, 4, 0, 5, 3};
  std::uint64_t state = 88172645463325252ULL;
  const auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int r = 0; r < 3000; ++r) {
    dbf_testing::Row row;
    for (int f = 0; f < 5; ++f) {
      const int whole = lengths[f] - decimals[f] - (decimals[f] > 0 ? 1 : 0) - 1;  // room for a sign
      const int digits = 1 + static_cast<int>(next() % static_cast<std::uint64_t>(whole));
      std::string text = (next() % 3 == 0) ? "-" : "";
      for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + next() % 10);
      if (decimals[f] > 0) {
        text += '.';
        for (int i = 0; i < decimals[f]; ++i) text += static_cast<char>('0' + next() % 10);
      }
      row.push_back(Stored(text, lengths[f]));
    }
    w.Record(row);
  }
  w.WriteTo(folder, "NUMBERS", dbf_testing::NameCase::kUpper);
}

void WriteUnmarked(const std::string& folder) {
  DbfWriter w;
  w.CodePage(620)
      .Field(dbf_testing::CharField("MIASTO", 30))
      .Record({"Łódź"})
      .Record({"Gdańsk"})
      .Record({"Świętochłowice"})
      .Record({"Zielona Góra"})
      .Record({"Białystok"});
  w.WriteTo(folder, "BEZZNAKU", dbf_testing::NameCase::kUpper);
}

DbfWriter SmallTable() {
  DbfWriter w;
  w.CodePageMark(0x64).Field(dbf_testing::NumField("LP", 3)).Field(dbf_testing::CharField("OPIS", 10));
  for (int i = 1; i <= 3; ++i) w.Record({i, "wiersz " + std::to_string(i)});
  return w;
}

void WriteDamaged(const std::string& folder) {
  // Cut short: the third record is gone.
  DbfWriter small = SmallTable();
  std::string bytes = small.Bytes();
  bytes.resize(small.RecordOffset(2));
  dbf_testing::WriteFile(folder + "/CUT.DBF", bytes);
  // A damaged header: a field of length 0.
  bytes = small.Bytes();
  dbf_testing::PutU8(&bytes, DbfWriter::DescriptorOffset(1) + 16, 0);
  dbf_testing::WriteFile(folder + "/HEADER.DBF", bytes);
  // Whole records after the header's count.
  bytes = small.Bytes();
  dbf_testing::PutLe32(&bytes, 4, 2);
  dbf_testing::WriteFile(folder + "/BEYOND.DBF", bytes);
  // A memo pointer past the end of the memo file.
  DbfWriter memo;
  memo.CodePageMark(0x64).Field(dbf_testing::NumField("LP", 3)).Field(dbf_testing::MemoField("TRESC"));
  memo.Record({1, "pierwsza"}).Record({2, Cell::Raw("      9999")}).Record({3, "trzecia"});
  memo.WriteTo(folder, "MEMOPTR", dbf_testing::NameCase::kUpper);
  // A number that did not fit its field, in the middle of a large table.
  DbfWriter stars;
  stars.CodePageMark(0x64).Field(dbf_testing::NumField("LP", 6)).Field(dbf_testing::NumField("KWOTA", 8, 2));
  for (int i = 1; i <= 5000; ++i) stars.Record({i, i == 4000 ? Cell::Raw("********") : Cell(i / 4.0)});
  stars.WriteTo(folder, "STARS", dbf_testing::NameCase::kUpper);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_fixtures FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  WriteTypes(folder);
  WriteRepeatedNames(folder);
  WriteWide(folder);
  WriteNumbers(folder);
  WriteUnmarked(folder);
  WriteDamaged(folder);
  return 0;
}
