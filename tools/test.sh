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

# A host outside the tree: install the release build, build the example
# against the installed package and run it on the source-1 sample.
echo "== installed package and example host =="
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install build/release --prefix "$stage/prefix" >/dev/null
cmake -S examples -B "$stage/build" -G Ninja -DCMAKE_PREFIX_PATH="$stage/prefix" >/dev/null
cmake --build "$stage/build"
"$stage/build/list_entities" samples/LUMO
