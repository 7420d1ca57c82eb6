#!/usr/bin/env bash
# Sets up, builds and runs every test twice: an optimised build and a sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

# No function of the project's own code runs past 60 lines.
echo "== long functions =="
long=$(tools/long_functions.sh)
if [ -n "$long" ]; then
  echo "$long"
  echo "test: these functions run past 60 lines; split them" >&2
  exit 1
fi

# A host outside the tree: install the release build, build the example
# against the installed package and run it on the source-1 sample.
echo "== installed package and example host =="
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install build/release --prefix "$stage/prefix" >/dev/null
cmake -S examples -B "$stage/build" -G Ninja -DCMAKE_PREFIX_PATH="$stage/prefix" >/dev/null
cmake --build "$stage/build"
"$stage/build/list_entities" samples/LUMO

# A short bounded run of every fuzz target (about a minute in all), where
# clang is installed: new inputs go to a temporary folder, and the first
# failing input fails the run (fuzz/run.sh runs the long ones by hand).
if command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz targets, bounded run =="
  fuzz/run.sh --ci
fi
