#!/usr/bin/env bash
# Side by side with Debian's pgdbf on the benchmark's 1,000,000-row table
# (bench/bench_tables.h: 150-byte records of C, N, D and L fields, Polish
# text in code page 852, one record in a hundred deleted). Both convert the
# text to UTF-8 and write to /dev/null; hyperfine runs each several times and
# reports the medians. The aims: `tras table --format csv` in at most 0.35
# times pgdbf's time, `--format jsonl` in at most 0.3 times, and each on the
# way to the floor, `cat` of the file into a pipe: within 2.5 times its time.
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
  -n cat "cat $work/BENCH.DBF | cat > /dev/null" \
  -n pgdbf "pgdbf -s cp852 -P $work/BENCH.DBF > /dev/null" \
  -n "tras csv" "$tras table $work BENCH --format csv > /dev/null" \
  -n "tras jsonl" "$tras table $work BENCH --format jsonl > /dev/null"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print("\nmedians: " + ", ".join(f"{k} {v:.3f} s" for k, v in results.items()))
for name, base, limit in (("tras csv", "pgdbf", 0.35), ("tras jsonl", "pgdbf", 0.3),
                          ("tras csv", "cat", 2.5), ("tras jsonl", "cat", 2.5)):
    ratio = results[name] / results[base]
    verdict = "meets" if ratio <= limit else "MISSES"
    print(f"{name}: {ratio:.2f} x {base}'s time ({verdict} the aim of at most {limit:g} x)")
PY
