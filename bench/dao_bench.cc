// The DAO-style recordset over the benchmark tables: open, walk every row and
// read every field into a COleVariant, plain, with memos, sorted on two
// fields, and filtered down to one row in ten. Reports rows per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_tables.h"
#include "platform/afx/ole_variant.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_recordset.h"

namespace {

void Scan(benchmark::State& state, const bench_tables::BenchTable& table, const char* filter,
          const char* sort) {
  CDaoDatabase db;
  db.Open(table.folder.c_str(), FALSE, TRUE, ("FOXPRO 2.6; DATABASE=" + table.folder).c_str());
  const std::string sql = "SELECT * FROM " + table.name + " IN '' [FOXPRO 2.6; DATABASE=" + table.folder + ";]";
  std::int64_t rows = 0;
  for (auto _ : state) {
    CDaoRecordset rs(&db);
    rs.m_strFilter = filter;
    rs.m_strSort = sort;
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, sql.c_str(), dbReadOnly);
    const int fields = rs.GetFieldCount();
    // One variant per field, as a host that converts a row at a time keeps them.
    std::vector<COleVariant> values(static_cast<size_t>(fields));
    while (!rs.IsEOF()) {
      for (int i = 0; i < fields; ++i) rs.GetFieldValue(i, values[static_cast<size_t>(i)]);
      benchmark::DoNotOptimize(values.data());
      rs.MoveNext();
      ++rows;
    }
  }
  state.SetItemsProcessed(rows);
}

void BM_DaoScan(benchmark::State& state) { Scan(state, bench_tables::PlainTable(), "", ""); }
void BM_DaoScanMemo(benchmark::State& state) { Scan(state, bench_tables::MemoTable(), "", ""); }
void BM_DaoOrderByTwoFields(benchmark::State& state) {
  Scan(state, bench_tables::PlainTable(), "", "MIASTO, KWOTA DESC");
}
void BM_DaoWhereOneInTen(benchmark::State& state) {
  Scan(state, bench_tables::PlainTable(), "NIP IS NULL", "");
}

BENCHMARK(BM_DaoScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaoScanMemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaoOrderByTwoFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaoWhereOneInTen)->Unit(benchmark::kMillisecond);

}  // namespace
