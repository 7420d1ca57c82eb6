/*
 * Writes the benchmark tables and keeps a description of each for the rest of the run. A request
 * goes through Cached, which calls Write the first time a kind and row count are asked for and
 * hands back the stored BenchTable after that. Write takes the field list from Layout and computes
 * the cells from the record number alone, so each run gets the same data. Layout and the row loop
 * in Write must stay in step, because cells are matched to fields by position.
 */
#include "bench/bench_tables.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace bench_tables {

namespace {

const char* const kNames[] = {"Zakład Usługowy Łęcki", "Przedsiębiorstwo Handlowe Żółw", "Spółdzielnia Mleczarska",
                              "Ślusarstwo Źdźbło", "Kowalski i Synowie", "Hurtownia Ćma", "Piekarnia Różana",
                              "Biuro Rachunkowe Ósemka"};
const char* const kCities[] = {"Łódź", "Gdańsk", "Kraków", "Poznań", "Wrocław", "Białystok", "Zielona Góra",
                               "Świętochłowice"};
const char* const kStreets[] = {"ul. Piękna 12", "al. Jerozolimskie 101", "ul. Źródlana 3/5", "pl. Wolności 1",
                                "ul. Żeromskiego 44", "ul. Długa 7"};

const char* const kSurnames[] = {"Wąsik", "Łęcka", "Żółkiewski", "Nowak", "Ćwik", "Śliwińska", "Kowalczyk",
                                  "Źrebiec", "Olszewska", "Bąk", "Dąbrowski", "Zielińska", "Grabowski",
                                  "Mazur", "Krawczyk", "Piątek"};
const char* const kFirstNames[] = {"Józef", "Małgorzata", "Łukasz", "Żaneta", "Ścibor", "Agnieszka", "Bożena",
                                   "Zbigniew"};

enum class Kind { kPlain, kMemo, kDistinctNames };

// Record i's name in the distinct-names table: a multiple of i modulo a
// prime, which differs for every i below the prime and follows no order.
std::string DistinctName(std::uint32_t i) {
  // The product is taken in 64 bits, where a 32-bit i cannot overflow it. Surnames and first names
  // repeat, so the number at the end makes the text unique: i = 1 gives h = 2654435761, surname 1
  // and first name 3, hence "Łęcka Żaneta 2654435761".
  const std::uint64_t h = static_cast<std::uint64_t>(i) * 2654435761u % 4294967291u;
  return std::string(kSurnames[h % 16]) + " " + kFirstNames[(h / 16) % 8] + " " + std::to_string(h);
}

dbf_testing::TableSpec Layout(bool memo) {
  dbf_testing::TableSpec layout;
  layout.code_page_mark = 0x64;
  layout.version = memo ? 0xF5 : 0x03;
  // With a memo, MIASTO gives up ten bytes and the memo field takes them (20 + 10 = 30), so both
  // layouts have one record length.
  layout.fields = {dbf_testing::NumField("SYMBOL", 8),       dbf_testing::CharField("NAZWA", 40),
                 dbf_testing::CharField("MIASTO", memo ? 20 : 30)};
  if (memo) layout.fields.push_back(dbf_testing::MemoField("UWAGI"));
  for (const dbf_testing::FieldSpec& f :
       {dbf_testing::CharField("ULICA", 30), dbf_testing::NumField("KWOTA", 12, 2), dbf_testing::DateField("DATA"),
        dbf_testing::LogicalField("AKTYWNY"), dbf_testing::CharField("NIP", 13), dbf_testing::NumField("ILOSC", 7)}) {
    layout.fields.push_back(f);
  }
  return layout;
}

BenchTable Write(Kind kind, std::uint32_t rows) {
  const bool memo = kind == Kind::kMemo;
  BenchTable t;
  t.folder = Folder();
  // Kind and row count are both in the name because the tables share one folder.
  t.name = std::string(memo ? "memo" : kind == Kind::kPlain ? "plain" : "names") + std::to_string(rows);
  t.rows = rows;
  dbf_testing::TableSpec layout = Layout(memo);
  // Starts at 1 for the deletion flag before the fields: 1 + 8 + 40 + 30 + 30 + 12 + 8 + 1 + 13 +
  // 7 = 150.
  std::size_t length = 1;
  for (const dbf_testing::FieldSpec& f : layout.fields) length += static_cast<std::size_t>(f.length);
  if (length != kRecordLength) throw std::logic_error("benchmark record is not 150 bytes");

  dbf_testing::DbfStreamWriter out(layout, t.folder, t.name);
  dbf_testing::Row row;
  for (std::uint32_t i = 0; i < rows; ++i) {
    row.clear();
    row.emplace_back(static_cast<int>(i % 100000000));
    if (kind == Kind::kDistinctNames) {
      row.emplace_back(DistinctName(i));
    } else {
      row.emplace_back(kNames[i % 8]);
    }
    // Changes once per eight records, so kNames meets all eight cities within 64 records.
    row.emplace_back(kCities[(i / 8) % 8]);
    if (memo) row.emplace_back("Uwagi do kontrahenta nr " + std::to_string(i) + ": płatność w ciągu 14 dni");
    row.emplace_back(kStreets[i % 6]);
    // Runs from 0.01 at i = 0 to 10000.00 at i = 999999, so it is never zero.
    row.emplace_back(static_cast<double>(i % 1000000) / 100.0 + 0.01);
    // Days stop at 28, which every month has.
    row.push_back(dbf_testing::Cell::Date(1990 + static_cast<int>(i % 20), 1 + static_cast<int>(i % 12),
                                          1 + static_cast<int>(i % 28)));
    row.emplace_back(i % 3 != 0);
    if (i % 10 == 0) {
      row.emplace_back();  // some blank NIPs: Null values are part of real data
    } else {
      row.emplace_back("PL" + std::to_string(1000000000u + i));
    }
    row.emplace_back(static_cast<int>(i % 9999999));
    // A deleted record also has a blank NIP, so a full hundred leaves 99 visible records, 9 of
    // them with a blank NIP.
    bool deleted = i % 100 == 50;
    if (!deleted) ++t.visible;
    out.Add(row, deleted);
  }
  out.Finish();
  return t;
}

const BenchTable& Cached(Kind kind, std::uint32_t rows) {
  static std::map<std::pair<Kind, std::uint32_t>, std::unique_ptr<BenchTable>> tables;
  std::unique_ptr<BenchTable>& t = tables[{kind, rows}];
  // If Write throws, the entry stays null and the next call tries again.
  if (!t) t = std::make_unique<BenchTable>(Write(kind, rows));
  return *t;
}

}  // namespace

const std::string& Folder() {
  static dbf_testing::TempDir dir;
  return dir.path();
}

const BenchTable& PlainTable(std::uint32_t rows) { return Cached(Kind::kPlain, rows); }
const BenchTable& MemoTable(std::uint32_t rows) { return Cached(Kind::kMemo, rows); }
const BenchTable& DistinctNamesTable(std::uint32_t rows) { return Cached(Kind::kDistinctNames, rows); }

}  // namespace bench_tables
