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
# The Python module, installed under the prefix where the system's python3
# looks for packages of that prefix, imports from there and reads a sample.
if [ -d "$stage/prefix/lib" ] && ls -d "$stage"/prefix/lib/python3*/dist-packages/trasdll >/dev/null 2>&1; then
  site=$(ls -d "$stage"/prefix/lib/python3*/dist-packages)
  env -u PYTHONPATH PYTHONPATH="$site" /usr/bin/python3 -c \
    'import trasdll; print(len(trasdll.Table("samples/LUMO/DBFS/PODMIOTY.DBF")), "rows read by", trasdll.__file__)'
fi

# The Debian packages (tools/package.sh: built for /usr, checked by lintian),
# extracted into a throw-away root: the packaged tras runs the demo as the
# build's does, with every library of the project taken from that root, and
# the example host builds against the -dev package, by its CMake package and
# by its pkg-config file, and runs.
echo "== Debian packages, run from an extracted root =="
tools/package.sh >"$stage/packages"
mapfile -t debs < <(grep '\.deb$' "$stage/packages")
root="$stage/root"
for deb in "${debs[@]}"; do
  echo "$deb"
  dpkg -x "$deb" "$root"
done
libdir="$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
in_root() { LD_LIBRARY_PATH="$libdir" "$@"; }
elsewhere=$(in_root ldd "$root/usr/bin/tras" | grep -E 'lib(tras|platform_|imports_)' | grep -vF "$libdir/" || true)
if [ -n "$elsewhere" ]; then
  echo "test: the packaged tras takes libraries from outside its root:" >&2
  echo "$elsewhere" >&2
  exit 1
fi
demo() { env -u LC_ALL LC_TIME=pl_PL.UTF-8 LD_LIBRARY_PATH="$2" "$1" demo samples 2>&1; }
diff <(demo build/release/cli/tras "") <(demo "$root/usr/bin/tras" "$libdir")
cmake -S examples -B "$stage/package-example" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$stage/package-example"
in_root "$stage/package-example/list_entities" samples/LUMO
read -r -a pc_flags < <(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs trasdll)
g++ -std=c++17 examples/list_entities.cc -o "$stage/list_entities_pc" "${pc_flags[@]}"
in_root "$stage/list_entities_pc" samples/LUMO >/dev/null
# The Python module, where the build has one: it imports from the root.
if [ -d "$root/usr/lib/python3/dist-packages" ]; then
  in_root env PYTHONPATH="$root/usr/lib/python3/dist-packages" python3 -c 'import trasdll'
fi

# A short bounded run of every fuzz target (about a minute in all), where
# clang is installed: new inputs go to a temporary folder, and the first
# failing input fails the run (fuzz/run.sh runs the long ones by hand).
if command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz targets, bounded run =="
  fuzz/run.sh --ci
fi
