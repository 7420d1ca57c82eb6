#!/usr/bin/env bash
# A migration's runs side by side: an installation of source 1 with 8
# entities of 100,000 rows each (a table of a number, a 60-character text,
# an amount and a date, plus the month table), exported with `--all` by
# --jobs 4 and by --jobs 1, into a folder of SQLite files and into a local
# PostgreSQL server (a throwaway one on a Unix socket, started and removed
# here), and `--resume` over the exports when all are whole and unchanged.
# Aims: --jobs 4 at most 0.4 x the time of --jobs 1 on both targets;
# --resume at most 0.1 x the time of the export. hyperfine gives the medians.
#
# Run by hand (not in CI): bench/migration_bench.sh [RUNS] [ENTITIES] [ROWS].
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
entities=${2:-8}
rows=${3:-100000}

. bench/install_missing.sh
install_missing hyperfine=hyperfine
cmake --preset release >/dev/null
cmake --build --preset release --target tras >/dev/null
tras=$PWD/build/release/cli/tras

work=$(mktemp -d)
pg=$(mktemp -u /tmp/tras-bench-pg.XXXXXX)
cleanup() {
  tests/support/pg_server.sh stop "$pg" || true
  rm -rf "$work"
}
trap cleanup EXIT

# The installation, written as DBF files by a few lines of Python.
python3 - "$work/LUMO" "$entities" "$rows" <<'PY'
import datetime, os, struct, sys
root, entities, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

def write(path, fields, records):
    width = 1 + sum(f[2] for f in fields)
    header = 32 + 32 * len(fields) + 1
    with open(path, "wb") as out:
        out.write(struct.pack("<BBBBIHH20x", 0x03, 124, 1, 1, len(records), header, width))
        for name, kind, length, dec in fields:
            out.write(struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, dec))
        out.write(b"\r")
        for rec in records:
            out.write(b" " + b"".join(v.encode("cp852") for v in rec))
        out.write(b"\x1a")

os.makedirs(f"{root}/DBFS", exist_ok=True)
write(f"{root}/DBFS/PODMIOTY.DBF", [("SYMBOL", "N", 4, 0), ("NAZWA", "C", 50, 0)],
      [(f"{i:4d}", f"Firma {i}".ljust(50)) for i in range(1, entities + 1)])
for e in range(1, entities + 1):
    folder = f"{root}/DBFS/FIRM{e:04d}"
    os.makedirs(folder, exist_ok=True)
    write(f"{folder}/MIESIACE.DBF", [("ROK", "N", 2, 0), ("MIESIAC", "N", 2, 0), ("MBLOKADA", "L", 1, 0)],
          [(f"{24:2d}", f"{m:2d}", "T") for m in range(1, 13)])
    day = datetime.date(2024, 1, 1)
    write(f"{folder}/KSIEGA.DBF", [("NR", "N", 9, 0), ("OPIS", "C", 60, 0), ("KWOTA", "N", 12, 2), ("DZIEN", "D", 8, 0)],
          [(f"{i:9d}", f"Pozycja księgowa numer {i}".ljust(60), f"{i / 100:12.2f}",
            (day + datetime.timedelta(days=i % 365)).strftime("%Y%m%d")) for i in range(rows)])
PY

tests/support/pg_server.sh start "$pg"
conn="host=$pg user=tras dbname=postgres"
out=$work/out
lite="$tras export lumo $work/LUMO --all $out --replace"
post="$tras export lumo $work/LUMO --all '$conn' --schema 'b_{entity}' --replace"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  -n "sqlite --jobs 1" "$lite --jobs 1 2>/dev/null" \
  -n "sqlite --jobs 4" "$lite --jobs 4 2>/dev/null" \
  -n "sqlite --resume" "$tras export lumo $work/LUMO --all $out --resume --jobs 4 2>/dev/null" \
  -n "postgres --jobs 1" "$post --jobs 1 2>/dev/null" \
  -n "postgres --jobs 4" "$post --jobs 4 2>/dev/null" \
  -n "postgres --resume" "$tras export lumo $work/LUMO --all '$conn' --schema 'b_{entity}' --resume --jobs 4 2>/dev/null"

python3 - "$work/times.json" <<'PY'
import json, statistics, sys
t = {r["command"]: statistics.median(r["times"]) for r in json.load(open(sys.argv[1]))["results"]}
for target in ("sqlite", "postgres"):
    one, four, resume = t[f"{target} --jobs 1"], t[f"{target} --jobs 4"], t[f"{target} --resume"]
    print(f"{target}: --jobs 1 {one:.3f} s, --jobs 4 {four:.3f} s ({four / one:.2f} x, aim 0.40), "
          f"--resume {resume:.3f} s ({resume / one:.3f} x of --jobs 1, aim 0.10)")
PY
