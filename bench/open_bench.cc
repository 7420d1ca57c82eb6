// The cost of opening a table whose header carries no code-page mark, read
// in a fixed code page and with the page guessed from its text (the engine's
// default): the guess reads a sample of the records and memos at the open.
// Tables of 100,000 records of Polish names, cities and streets with a text
// memo each, written in 852, 620 and 1250.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/bench_tables.h"
#include "platform/xbase/table.h"
#include "tests/support/dbf_writer.h"

namespace {

constexpr std::uint32_t kRows = 100000;

const char* const kNames[] = {"Zakład Usługowy Łęcki", "Przedsiębiorstwo Handlowe Żółw", "Spółdzielnia Mleczarska",
                              "Ślusarstwo Źdźbło", "Kowalski i Synowie", "Hurtownia Ćma"};
const char* const kCities[] = {"Łódź", "Gdańsk", "Kraków", "Poznań", "Wrocław", "Świętochłowice"};
// Text without a byte above 0x7F, the guess's worst case: it reads its
// whole sample and finds nothing to tell.
const char* const kAsciiNames[] = {"Zaklad Uslugowy", "Kowalski i Synowie", "Hurtownia", "Biuro Rachunkowe",
                                   "Piekarnia", "Spoldzielnia"};
const char* const kAsciiCities[] = {"Lodz", "Gdansk", "Krakow", "Poznan", "Wroclaw", "Opole"};

// The unmarked table written in code_page (0: ASCII text only), written once per run.
const std::string& UnmarkedTable(int code_page) {
  static std::map<int, std::string> names;
  std::string& name = names[code_page];
  if (!name.empty()) return name;
  name = "open" + std::to_string(code_page);
  dbf_testing::TableSpec layout;
  layout.code_page_mark = 0;
  layout.code_page = code_page == 0 ? 852 : code_page;
  const char* const* names_list = code_page == 0 ? kAsciiNames : kNames;
  const char* const* cities = code_page == 0 ? kAsciiCities : kCities;
  layout.version = 0xF5;
  layout.fields = {dbf_testing::NumField("SYMBOL", 8), dbf_testing::CharField("NAZWA", 40),
                   dbf_testing::CharField("MIASTO", 30), dbf_testing::MemoField("UWAGI")};
  dbf_testing::DbfStreamWriter out(layout, bench_tables::Folder(), name);
  for (std::uint32_t i = 0; i < kRows; ++i) {
    out.Add({static_cast<int>(i), names_list[i % 6], cities[(i / 6) % 6],
             "Uwagi do kontrahenta nr " + std::to_string(i) + (code_page == 0 ? ": platne" : ": płatność w ciągu 14 dni")});
  }
  out.Finish();
  return name;
}

// state.range(0): the code page the table is written in (0: ASCII, read as
// 852); range(1): 1 to guess the page, 0 to read it in that page.
void BM_OpenUnmarkedTable(benchmark::State& state) {
  const int code_page = static_cast<int>(state.range(0));
  const bool guess = state.range(1) != 0;
  const std::string& name = UnmarkedTable(code_page);
  xbase::OpenOptions options;
  const int read_as = code_page == 0 ? 852 : code_page;
  options.default_code_page = guess ? xbase::kGuessCodePage : read_as;
  for (auto _ : state) {
    std::unique_ptr<xbase::Table> table = xbase::Table::Open(bench_tables::Folder(), name, options);
    if (table->code_page() != read_as) throw std::logic_error("the guess read the wrong page");
    benchmark::DoNotOptimize(table.get());
  }
  state.SetLabel(guess ? "auto" : "fixed");
}

BENCHMARK(BM_OpenUnmarkedTable)
    ->ArgsProduct({{852, 620, 1250, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
