#!/usr/bin/env bash
# Side by side with Debian's pgdbf on the benchmark's 1,000,000-row table
# (bench/bench_tables.h: 150-byte records of C, N, D and L fields, Polish
# text in code page 852, one record in a hundred deleted). Both convert the
# text to UTF-8 and write to /dev/null; hyperfine runs each several times and
# reports the medians. The aim: `tras table --format csv` in at most half of
# pgdbf's time, `--format jsonl` in at most pgdbf's time.
#
# Run by hand (not in CI): bench/compare_pgdbf.sh [RUNS]. It installs pgdbf
# and hyperfine with apt-get when they are missing, and builds the release
# preset.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}

. bench/install_missing.sh
install_missing pgdbf=pgdbf hyperfine=hyperfine

tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tras platform_xbase

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The table comes from the benchmarks' own generator; this small program
# copies it out of the generator's temporary folder before that goes.
cat >"$work/write_table.cc" <<'CC'
#include <filesystem>
#include "bench/bench_tables.h"
int main(int argc, char** argv) {
  const bench_tables::BenchTable& t = bench_tables::PlainTable();
  std::filesystem::copy_file(t.folder + "/" + t.name + ".dbf", std::string(argv[1]) + "/BENCH.DBF");
  return argc == 2 ? 0 : 2;
}
CC
lib=build/release/platform
g++ -std=c++17 -O2 -I. "$work/write_table.cc" bench/bench_tables.cc tests/support/dbf_writer.cc \
  tests/support/temp_dir.cc -L"$lib/xbase" -L"$lib/afx" -lplatform_xbase -lplatform_afx \
  -Wl,-rpath,"$PWD/$lib/xbase:$PWD/$lib/afx" -o "$work/write_table"
"$work/write_table" "$work"
ls -l "$work/BENCH.DBF"

tras=build/release/cli/tras
hyperfine --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  -n pgdbf "pgdbf -s cp852 -P $work/BENCH.DBF > /dev/null" \
  -n "tras csv" "$tras table $work BENCH --format csv > /dev/null" \
  -n "tras jsonl" "$tras table $work BENCH --format jsonl > /dev/null"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
pg = results["pgdbf"]
print("\nmedians: " + ", ".join(f"{k} {v:.3f} s" for k, v in results.items()))
for name, limit in (("tras csv", 0.5), ("tras jsonl", 1.0)):
    ratio = results[name] / pg
    verdict = "meets" if ratio <= limit else "MISSES"
    print(f"{name}: {ratio:.2f} x pgdbf's time ({verdict} the aim of at most {limit:g} x)")
PY
