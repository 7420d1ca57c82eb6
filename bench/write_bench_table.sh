# Sourced by the benchmark scripts: write_bench_table WORK FOLDER writes the
# benchmarks' 1,000,000-row table (bench/bench_tables.h) as FOLDER/BENCH.DBF.
# The table comes from the benchmarks' own generator; a small program, built
# in WORK against the release build's reader, copies it out of the
# generator's temporary folder before that goes. Run from the repository
# root, after the release build of platform_xbase.
write_bench_table() {
  local work=$1 folder=$2 lib=build/release/platform
  cat >"$work/write_table.cc" <<'CC'
#include <filesystem>
#include "bench/bench_tables.h"
int main(int argc, char** argv) {
  const bench_tables::BenchTable& t = bench_tables::PlainTable();
  std::filesystem::copy_file(t.folder + "/" + t.name + ".dbf", std::string(argv[1]) + "/BENCH.DBF");
  return argc == 2 ? 0 : 2;
}
CC
  g++ -std=c++17 -O2 -I. "$work/write_table.cc" bench/bench_tables.cc tests/support/dbf_writer.cc \
    tests/support/temp_dir.cc -L"$lib/xbase" -L"$lib/afx" -lplatform_xbase -lplatform_afx \
    -Wl,-rpath,"$PWD/$lib/xbase:$PWD/$lib/afx" -o "$work/write_table"
  "$work/write_table" "$folder"
  ls -l "$folder/BENCH.DBF"
}
