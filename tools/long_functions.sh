#!/usr/bin/env bash
# Lists the functions of the project's own code (the layered folders and
# tools/, not tests, benchmarks, fuzz targets or the generated code-page
# tables) whose bodies run past LINES lines (default 60), longest first:
#   tools/long_functions.sh [LINES]
# Reads the release build's compile commands (cmake --preset release first)
# and needs clang-tidy (apt-get install clang-tidy); inline functions of the
# project's headers count too. Prints nothing when every function is shorter.
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-60}
db=build/release/compile_commands.json
if [ ! -f "$db" ]; then
  echo "long_functions: no $db; run: cmake --preset release" >&2
  exit 2
fi
command -v clang-tidy >/dev/null || { echo "long_functions: clang-tidy is not installed" >&2; exit 2; }
root=$PWD
python3 - "$db" "$root" <<'EOF' |
import json, sys
db, root = sys.argv[1], sys.argv[2] + "/"
skip = ("tests/", "bench/", "fuzz/", "build/", "examples/")
files = set()
for entry in json.load(open(db)):
    f = entry["file"]
    rel = f[len(root):] if f.startswith(root) else None
    if rel and not rel.startswith(skip) and not rel.endswith("code_page_tables.cc"):
        files.add(f)
print("\n".join(sorted(files)))
EOF
  { xargs -P "$(nproc)" -n 4 clang-tidy -p build/release --quiet \
    -header-filter="^$root/(platform|core|cli|res|periods|bookkeeping|sales|module|imports|tools)/" \
    -checks='-*,readability-function-size' \
    -config="{CheckOptions: [{key: readability-function-size.LineThreshold, value: $lines}]}" 2>/dev/null || true; } |
  awk -v root="$root/" '
    /exceeds recommended size/ { where = $1; sub(root, "", where); sub(/:[0-9]+:$/, "", where)
                                 match($0, /function .* exceeds/); name = substr($0, RSTART + 9, RLENGTH - 17) }
    /note: [0-9]+ lines including/ { match($0, /[0-9]+ lines/); print substr($0, RSTART, RLENGTH) "\t" where "\t" name }' |
  sort -u | sort -rn
