#!/usr/bin/env bash
# `tras diff` on the benchmarks' 1,000,000-row table (bench/bench_tables.h)
# in an entity folder of a source-1 installation, against a copy of that
# installation in which 1 % of the records changed (an amount), 1 % were
# deleted and 1 % added (each of these 10,000 records), page cache warm:
#   - the diff of the two installations by record number, against one
#     plain scan of the table (`tras table … --format csv`; aim: at most
#     3 x its time);
#   - the same by a key (--key bench=symbol, through the engine's sort),
#     and the copy against the export of the first into SQLite, for the
#     record.
# The peak memory of each diff comes from GNU time. hyperfine runs each
# several times and the medians are compared.
#
# Run by hand (not in CI): bench/diff_bench.sh [RUNS]. It installs
# hyperfine with apt-get when it is missing, and builds the release preset.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}

. bench/install_missing.sh
. bench/write_bench_table.sh
install_missing hyperfine=hyperfine

tools/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target tras gen_samples platform_xbase >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build/release/cli/gen_samples "$work/old" samples/lumo.txt >/dev/null
old="$work/old/LUMO"
write_bench_table "$work" "$old/DBFS/FIRM0001"
cp -r "$old" "$work/new"
new="$work/new"

# 1 % of the records changed (their amount), 1 % deleted, 1 % added (copies
# of others under new symbols), in place in the copy's table file.
python3 - "$new/DBFS/FIRM0001/BENCH.DBF" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
count = struct.unpack_from("<I", data, 4)[0]
header, length = struct.unpack_from("<HH", data, 8)
fields, at, offset = {}, 32, 1
while data[at] != 0x0D:
    name = data[at:at + 11].split(b"\0")[0].decode()
    fields[name] = (offset, data[at + 16])
    offset += data[at + 16]
    at += 32
def record(i):
    return header + i * length
def put(i, name, text):
    o, n = fields[name]
    data[record(i) + o:record(i) + o + n] = text.rjust(n).encode("ascii")
step = 100
for k in range(count // step):
    put(k * step + 37, "KWOTA", "%.2f" % (k + 0.5))      # changed
    data[record(k * step + 73)] = ord("*")               # deleted
tail = bytearray()
for k in range(count // step):                            # added
    r = bytearray(data[record(k * step + 11):record(k * step + 12)])
    o, n = fields["SYMBOL"]
    r[o:o + n] = str(count + k).rjust(n).encode("ascii")
    tail += r
end = record(count)
data[end:end] = tail
struct.pack_into("<I", data, 4, count + count // step)
open(path, "wb").write(data)
PY

tras=build/release/cli/tras
$tras export lumo "$old" firm0001 "$work/old.sqlite" 2>/dev/null
cat "$old/DBFS/FIRM0001/BENCH.DBF" "$new/DBFS/FIRM0001/BENCH.DBF" >/dev/null  # warm
echo "the diff by record number:"
$tras diff lumo "$old" firm0001 lumo "$new" firm0001 || test $? -eq 1
hyperfine --warmup 1 --runs "$runs" -i --export-json "$work/times.json" \
  -n "scan" "$tras table $old/DBFS/FIRM0001 BENCH --format csv > /dev/null" \
  -n "diff" "$tras diff lumo $old firm0001 lumo $new firm0001 > /dev/null" \
  -n "diff --key" "$tras diff lumo $old firm0001 lumo $new firm0001 --key bench=symbol > /dev/null" \
  -n "diff export" "$tras diff $work/old.sqlite lumo $new firm0001 > /dev/null"

for c in "diff lumo $old firm0001 lumo $new firm0001" "diff lumo $old firm0001 lumo $new firm0001 --key bench=symbol" \
         "diff $work/old.sqlite lumo $new firm0001"; do
  /usr/bin/time -f "%M" -o "$work/kb" $tras $c >/dev/null || true
  echo "peak memory of tras ${c//$work/WORK}: $(( $(tail -1 "$work/kb") / 1024 )) MB"
done

python3 - "$work/times.json" <<'PY'
import json, sys
t = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print("\nmedians: " + ", ".join(f"{k} {v:.3f} s" for k, v in t.items()))
for name in ("diff", "diff --key", "diff export"):
    ratio = t[name] / t["scan"]
    aim = " (aim: at most 3 x)" if name == "diff" else ""
    verdict = (" meets" if ratio <= 3 else " MISSES") + " the aim" if aim else ""
    print(f"{name}: {ratio:.2f} x the time of one plain scan{aim}{verdict}")
PY
