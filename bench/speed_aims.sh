#!/usr/bin/env bash
# The speed aims of tras and the engine, measured side by side in one run
# and printed beside each aim:
#  - whole runs of `tras table` on the benchmarks' 1,000,000-row tables
#    (bench/bench_tables.h; written to a temporary folder, read from the
#    page cache): --format csv and jsonl against Debian's pgdbf and against
#    `cat` of the file into a pipe (the floor), and --order on text of few and of a
#    million distinct values, numbers, dates, several fields and DESC
#    against the plain scan of the same table;
#  - the peak memory of each sort (GNU time's maximum resident set);
#  - the in-process scans of bench/ (Google Benchmark): the table reader
#    alone, and CDaoRecordset into COleVariant.
# Times are medians of hyperfine's runs; on a shared machine they vary from
# run to run, so only ratios measured in one run are compared.
#
# Run by hand (not in CI): bench/speed_aims.sh [RUNS]. It installs pgdbf
# and hyperfine with apt-get when they are missing, and builds the release
# and bench presets.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}

. bench/install_missing.sh
install_missing pgdbf=pgdbf hyperfine=hyperfine

tools/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target tras platform_xbase >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench --target xbase_bench dao_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tables come from the benchmarks' own generator; this small program
# copies them out of the generator's temporary folder before that goes.
cat >"$work/write_tables.cc" <<'CC'
#include <filesystem>
#include "bench/bench_tables.h"
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const bench_tables::BenchTable& plain = bench_tables::PlainTable();
  std::filesystem::copy_file(plain.folder + "/" + plain.name + ".dbf", std::string(argv[1]) + "/BENCH.DBF");
  const bench_tables::BenchTable& names = bench_tables::DistinctNamesTable();
  std::filesystem::copy_file(names.folder + "/" + names.name + ".dbf", std::string(argv[1]) + "/NAMES.DBF");
  return 0;
}
CC
lib=build/release/platform
g++ -std=c++17 -O2 -I. "$work/write_tables.cc" bench/bench_tables.cc tests/support/dbf_writer.cc \
  tests/support/temp_dir.cc -L"$lib/xbase" -L"$lib/afx" -lplatform_xbase -lplatform_afx \
  -Wl,-rpath,"$PWD/$lib/xbase:$PWD/$lib/afx" -o "$work/write_tables"
"$work/write_tables" "$work"
rows=1000000

tras=$PWD/build/release/cli/tras
# name | command
commands=(
  "cat|cat $work/BENCH.DBF | cat"
  "pgdbf|pgdbf -s cp852 -P $work/BENCH.DBF"
  "csv|$tras table $work BENCH --format csv"
  "jsonl|$tras table $work BENCH --format jsonl"
  "scan names|$tras table $work NAMES --format csv"
  "order text, 1M distinct|$tras table $work NAMES --order NAZWA --format csv"
  "order text, 8 distinct|$tras table $work BENCH --order NAZWA --format csv"
  "order number|$tras table $work BENCH --order KWOTA --format csv"
  "order date|$tras table $work BENCH --order DATA --format csv"
  "order several, DESC|$tras table $work BENCH --order 'MIASTO, DATA DESC, KWOTA' --format csv"
  "order text DESC, 1M distinct|$tras table $work NAMES --order 'NAZWA DESC' --format csv"
)
args=()
for c in "${commands[@]}"; do args+=(-n "${c%%|*}" "${c#*|} > /dev/null"); done
hyperfine --warmup 1 --runs "$runs" --style none --export-json "$work/times.json" "${args[@]}" >/dev/null 2>&1

# Peak memory of each sort, one run each.
: >"$work/memory.txt"
for c in "${commands[@]}"; do
  name=${c%%|*}
  case "$name" in order*)
    /usr/bin/time -f "%M" -o "$work/kb" bash -c "${c#*|} > /dev/null"
    echo "$name|$(cat "$work/kb")" >>"$work/memory.txt" ;;
  esac
done

build/bench/bench/xbase_bench --benchmark_filter='BM_ScanPlainTable$' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/xbase.json" 2>/dev/null
build/bench/bench/dao_bench --benchmark_filter='BM_DaoScan$' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/dao.json" 2>/dev/null

python3 - "$work" "$rows" "$(nproc)" "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)" <<'PY'
import json, sys
work, rows, cores, cpu = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4].strip()
t = {r["command"]: r["median"] for r in json.load(open(f"{work}/times.json"))["results"]}
def line(what, value, aim, unit, lower_is_better=True):
    ok = value <= aim if lower_is_better else value >= aim
    sign = "<=" if lower_is_better else ">="
    print(f"  {what:<46} {value:8.2f}{unit:<5} aim {sign} {aim:.4g}{unit:<5} {'meets' if ok else 'MISSES'}")
print(f"machine: {cores} cores, {cpu}; medians of hyperfine's runs")
print("times: " + ", ".join(f"{k} {v:.3f} s" for k, v in t.items()))
print("whole runs against pgdbf and the floor:")
line("csv / pgdbf", t["csv"] / t["pgdbf"], 0.35, " x")
line("jsonl / pgdbf", t["jsonl"] / t["pgdbf"], 0.3, " x")
line("csv / cat", t["csv"] / t["cat"], 2.5, " x")
line("jsonl / cat", t["jsonl"] / t["cat"], 2.5, " x")
print("--order against the plain scan of the same table:")
for name in t:
    if name.startswith("order"):
        scan = t["scan names"] if "1M distinct" in name else t["csv"]
        line(name, t[name] / scan, 2, " x")
print("peak memory of the sorts (aim: 64 MB + 64 bytes per row):")
aim_mb = 64 + 64 * rows / 2**20
for l in open(f"{work}/memory.txt"):
    name, kb = l.strip().split("|")
    line(name, int(kb) / 1024, aim_mb, " MB")
print("in-process scans (rows per second, one core):")
def median_rate(path):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            return b["items_per_second"] / 1e6
line("reader alone (xbase_bench BM_ScanPlainTable)", median_rate(f"{work}/xbase.json"), 10, " M/s", False)
line("CDaoRecordset into COleVariant (dao_bench)", median_rate(f"{work}/dao.json"), 6, " M/s", False)
PY
