#!/usr/bin/env bash
# `tras export` side by side with the tools a user would otherwise glue
# together, on the benchmarks' 1,000,000-row table (bench/bench_tables.h)
# inside an entity folder of a source-1 installation, page cache warm, into
# a local SQLite file and a local PostgreSQL server (a throwaway one, started
# and removed here, on a Unix socket):
#   - SQLite: `tras export` against GDAL's `ogr2ogr -f SQLite` on the table
#     (aim: at most 0.1 x its time), and against `tras table --format csv |
#     sqlite3 -csv .import`, which gives untyped text (aim: at most 0.3 x);
#   - PostgreSQL: `tras export` against `pgdbf TABLE | psql` (pgdbf's COPY
#     text into the same server; aim: at most 0.5 x its time), with the
#     default connections and with one, two and eight (--connections).
# The export writes the entity's two small tables and its catalogue tables
# too. hyperfine runs each several times and the medians are compared.
#
# Run by hand (not in CI): bench/compare_export.sh [RUNS]. It installs
# gdal-bin, pgdbf and hyperfine with apt-get when they are missing, and
# builds the release preset.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

. bench/install_missing.sh
. bench/write_bench_table.sh
install_missing ogr2ogr=gdal-bin pgdbf=pgdbf hyperfine=hyperfine

tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tras gen_samples platform_xbase

work=$(mktemp -d)
# The server's folder must be reachable by the server's own user.
pg=$(mktemp -u /tmp/tras-bench-pg.XXXXXX)
cleanup() {
  tests/support/pg_server.sh stop "$pg" || true
  rm -rf "$work"
}
trap cleanup EXIT

# The installation: the source-1 sample with the benchmark table added to
# entity firm0001.
build/release/cli/gen_samples "$work/samples" samples/lumo.txt >/dev/null
install="$work/samples/LUMO"
entity="$install/DBFS/FIRM0001"
write_bench_table "$work" "$entity"

tests/support/pg_server.sh start "$pg"
conn="host=$pg user=tras dbname=postgres"
# pgdbf writes DROP TABLE, CREATE TABLE and COPY for the table in a
# transaction of its own, as the export runs its own.
psql -q "$conn" -c "CREATE SCHEMA IF NOT EXISTS pgdbf"

tras=build/release/cli/tras
out="$work/out"
mkdir -p "$out"
cat "$entity/BENCH.DBF" >/dev/null  # warm
hyperfine --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  -n "ogr2ogr" "rm -f $out/ogr.sqlite && ogr2ogr -f SQLite $out/ogr.sqlite $entity/BENCH.DBF" \
  -n "csv import" "rm -f $out/csv.sqlite && $tras table $entity BENCH --format csv | sqlite3 -csv $out/csv.sqlite '.import /dev/stdin bench'" \
  -n "export sqlite" "$tras export lumo $install firm0001 $out/export.sqlite --replace 2>/dev/null" \
  -n "pgdbf psql" "pgdbf -s cp852 $entity/BENCH.DBF | PGOPTIONS='-c search_path=pgdbf' psql -q '$conn' >/dev/null" \
  -n "export postgres" "$tras export lumo $install firm0001 '$conn' --replace 2>/dev/null" \
  -n "export postgres, 1 connection" "$tras export lumo $install firm0001 '$conn' --replace --connections 1 2>/dev/null" \
  -n "export postgres, 2 connections" "$tras export lumo $install firm0001 '$conn' --replace --connections 2 2>/dev/null" \
  -n "export postgres, 8 connections" "$tras export lumo $install firm0001 '$conn' --replace --connections 8 2>/dev/null"

python3 - "$work/times.json" <<'PY'
import json, sys
t = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print("\nmedians: " + ", ".join(f"{k} {v:.3f} s" for k, v in t.items()))
for name, base, limit in (("export sqlite", "ogr2ogr", 0.1), ("export sqlite", "csv import", 0.3),
                          ("export postgres", "pgdbf psql", 0.5)):
    ratio = t[name] / t[base]
    verdict = "meets" if ratio <= limit else "MISSES"
    print(f"{name}: {ratio:.2f} x the time of {base} ({verdict} the aim of at most {limit:g} x)")
PY
