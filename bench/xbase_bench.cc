// The table reader alone: open a 1,000,000-row table, scan its visible
// records and decode every field of each into reused Values. Rows per
// second are reported as items_per_second.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_tables.h"
#include "platform/xbase/table.h"

namespace {

// The table is opened inside the timed loop, so each iteration pays for the open as well as the
// scan.
void ScanAll(benchmark::State& state, const bench_tables::BenchTable& table) {
  for (auto _ : state) {
    auto t = xbase::Table::Open(table.folder, table.name, {});
    std::vector<xbase::Value> values(t->fields().size());
    const int fields = static_cast<int>(values.size());
    std::int64_t rows = 0;
    // r is signed and wider than a record number, so that a negative result can mark the end.
    // Seeking from r + 1 steps over deleted records: after 49 comes 51, since 50 is deleted.
    for (std::int64_t r = t->SeekVisibleForward(0); r >= 0;
         r = t->SeekVisibleForward(static_cast<std::uint32_t>(r + 1))) {
      for (int i = 0; i < fields; ++i) t->ReadValue(i, &values[static_cast<std::size_t>(i)]);
      benchmark::DoNotOptimize(values.data());
      ++rows;
    }
    // A table of 1,000,000 records must give 990,000 here.
    if (rows != table.visible) state.SkipWithError("wrong number of rows");
    // SetItemsProcessed replaces the total, so the earlier iterations' rows are added back in.
    state.SetItemsProcessed(state.items_processed() + rows);
  }
}

// The argument is evaluated before the timed loop starts, so writing the table on first use is not
// measured.
void BM_ScanPlainTable(benchmark::State& state) { ScanAll(state, bench_tables::PlainTable()); }
void BM_ScanMemoTable(benchmark::State& state) { ScanAll(state, bench_tables::MemoTable()); }

// The same rows scanned from the last to the first.
void BM_ScanPlainTableBackward(benchmark::State& state) {
  const bench_tables::BenchTable& table = bench_tables::PlainTable();
  for (auto _ : state) {
    auto t = xbase::Table::Open(table.folder, table.name, {});
    std::vector<xbase::Value> values(t->fields().size());
    const int fields = static_cast<int>(values.size());
    std::int64_t rows = 0;
    // Record 0 ends the loop without another seek, because r - 1 would turn into 4294967295 in the
    // unsigned cast.
    for (std::int64_t r = t->SeekVisibleBackward(t->stored_record_count() - 1); r >= 0;
         r = r == 0 ? -1 : t->SeekVisibleBackward(static_cast<std::uint32_t>(r - 1))) {
      for (int i = 0; i < fields; ++i) t->ReadValue(i, &values[static_cast<std::size_t>(i)]);
      benchmark::DoNotOptimize(values.data());
      ++rows;
    }
    state.SetItemsProcessed(state.items_processed() + rows);
  }
}

BENCHMARK(BM_ScanPlainTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanPlainTableBackward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanMemoTable)->Unit(benchmark::kMillisecond);

}  // namespace
