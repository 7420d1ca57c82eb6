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
. bench/write_bench_table.sh
install_missing pgdbf=pgdbf hyperfine=hyperfine

tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tras platform_xbase

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

write_bench_table "$work" "$work"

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
