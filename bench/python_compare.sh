#!/usr/bin/env bash
# The Python module's speed aims, measured side by side in one run on the
# benchmarks' 1,000,000-row table (bench/bench_tables.h, 1 % deleted, code
# page 852; written to a temporary folder and read from the page cache):
#  - iterating every record as a dict: trasdll.Table against dbfread's DBF
#    (Debian's python3-dbfread), at most 1/20 of dbfread's time;
#  - Table.to_pandas() against pandas.read_csv of the CSV that
#    `tras table --format csv` writes of the table (the reading of the CSV
#    only), at most 0.5 times its time;
#  - the peak memory of an iteration (GNU time's maximum resident set) of
#    the whole table beside that of a look at its first record: flat.
# Each measurement runs in a process of its own, the rounds interleaved,
# and times only the reading (not Python's start or its imports); medians
# of RUNS rounds. Run by hand: bench/python_compare.sh [RUNS]. It builds the
# release preset (tools/setup.sh installs dbfread and pandas).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

tools/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target tras trasdll_python platform_xbase >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. bench/write_bench_table.sh
write_bench_table "$work" "$work" >/dev/null
build/release/cli/tras table "$work" BENCH --format csv >"$work/bench.csv" 2>/dev/null
export PYTHONPATH="$PWD/build/release/python"

/usr/bin/python3 - "$work" "$runs" <<'PY'
import statistics
import subprocess
import sys

work, runs = sys.argv[1], int(sys.argv[2])
cases = {
    "dbfread dicts": f"import dbfread\nrows = dbfread.DBF('{work}/BENCH.DBF', encoding='cp852')\n"
                     "t = now()\nn = sum(1 for _ in rows)\n",
    "trasdll dicts": f"import trasdll\nrows = trasdll.Table('{work}/BENCH.DBF')\nt = now()\nn = sum(1 for _ in rows)\n",
    "trasdll tuples": f"import trasdll\nrows = trasdll.Table('{work}/BENCH.DBF', record_type=tuple)\n"
                      "t = now()\nn = sum(1 for _ in rows)\n",
    "pandas.read_csv": f"import pandas\nt = now()\nn = len(pandas.read_csv('{work}/bench.csv'))\n",
    "to_pandas": f"import pandas, trasdll\nrows = trasdll.Table('{work}/BENCH.DBF')\nt = now()\nn = len(rows.to_pandas())\n",
    "to_pandas float": f"import pandas, trasdll\nrows = trasdll.Table('{work}/BENCH.DBF')\nt = now()\n"
                       "n = len(rows.to_pandas(decimals='float'))\n",
}
times = {name: [] for name in cases}
for _ in range(runs):
    for name, body in cases.items():
        code = "from time import perf_counter as now\n" + body + "print(n, now() - t)\n"
        out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True).stdout.split()
        assert int(out[0]) == 990000, (name, out)
        times[name].append(float(out[1]))
median = {name: statistics.median(t) for name, t in times.items()}
for name, m in median.items():
    print(f"{name:18} median {m:7.3f} s  (runs: {', '.join(f'{t:.3f}' for t in times[name])})")
print(f"dicts: trasdll / dbfread = {median['trasdll dicts'] / median['dbfread dicts']:.3f} (aim: at most 0.05)")
print(f"to_pandas / read_csv = {median['to_pandas'] / median['pandas.read_csv']:.3f} (aim: at most 0.5); "
      f"with decimals='float' {median['to_pandas float'] / median['pandas.read_csv']:.3f}")


def peak_kb(code):
    result = subprocess.run(["/usr/bin/time", "-f", "%M", sys.executable, "-c", code], capture_output=True,
                            text=True, check=True)
    return int(result.stderr.split()[-1])


table = f"import trasdll\nrows = trasdll.Table('{work}/BENCH.DBF')\n"
whole = peak_kb(table + "for _ in rows: pass\n")
first = peak_kb(table + "next(iter(rows))\n")
theirs = peak_kb(f"import dbfread\nfor _ in dbfread.DBF('{work}/BENCH.DBF', encoding='cp852'): pass\n")
print(f"peak memory: trasdll iterating 990,000 rows {whole / 1024:.1f} MB, reading its first record "
      f"{first / 1024:.1f} MB; dbfread iterating {theirs / 1024:.1f} MB")
PY
