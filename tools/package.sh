#!/usr/bin/env bash
# Makes the Debian packages — tras, libtrasdll0 and libtrasdll-dev, and
# python3-trasdll where the build has the Python module — from a build for
# /usr (the preset "package", compiled with Debian's hardening flags from
# dpkg-buildflags), checks them with lintian (an error fails the run), and
# prints the path of each package (build/package/*.deb).
#   tools/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Every hardening that Debian knows: also PIE and immediate binding.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

cmake --preset package \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset package -j "$jobs"
rm -f build/package/*.deb
cpack --preset package >/dev/null
packages=(build/package/*.deb)
# lintian's findings go to standard error (as root it also says that it
# need not be root); an error among them fails the run.
status=0
findings=$(lintian --fail-on error "${packages[@]}" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$findings" >&2 || true
if [ $status -ne 0 ]; then
  echo "package: lintian failed the packages (status $status; its findings are above)" >&2
  exit 1
fi
printf '%s\n' "${packages[@]}"
