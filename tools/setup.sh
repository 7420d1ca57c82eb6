#!/usr/bin/env bash
# Installs what building and testing the project needs on a Debian machine.
# Idempotent: packages already present and locales already generated are skipped.
set -euo pipefail

# libsqlite3-dev, libpq-dev: the client libraries of `tras export`, libssl-dev
# the SHA-256 of its checksums (libcrypto); sqlite3 and
# postgresql: the tools to look at an export and the throwaway server of its tests.
# The window presenter draws with FLTK on X (fonts-dejavu-core has the Polish
# letters); its tests run under Xvfb and type and click through XTEST.
# clang-tidy: tools/long_functions.sh, which the test command runs.
# pandoc makes the manual page tras(1) from docs/, man-db shows it, and
# bash-completion loads tras's completion; dpkg-dev (dpkg-shlibdeps), file,
# binutils and lintian make and check the Debian packages (tools/package.sh),
# pkg-config builds the example host by its .pc file.
# chromium and poppler-utils: the report's tests open it in a real browser,
# print it to PDF and draw a page of that (pdftoppm).
# pybind11-dev and python3-dev build the Python module trasdll for the
# system's python3, python3-pytest runs its tests, python3-pandas (its
# to_pandas) and python3-dbfread (a reader its values are compared with) are
# optional to the module and installed for the tests and benchmarks.
packages=(g++ cmake ninja-build googletest libgtest-dev libgmock-dev libbenchmark-dev locales
  libsqlite3-dev sqlite3 libpq-dev libssl-dev postgresql
  libfltk1.3-dev libx11-dev libxtst-dev fonts-dejavu-core xvfb
  clang-tidy
  pandoc man-db bash-completion dpkg-dev file binutils lintian pkg-config
  chromium poppler-utils
  pybind11-dev python3-dev python3-pytest python3-pandas python3-dbfread)
locales_wanted=(pl_PL.UTF-8 en_US.UTF-8)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

have_locale() {
  # locale -a spells pl_PL.UTF-8 as pl_PL.utf8
  local want=${1/UTF-8/utf8}
  locale -a 2>/dev/null | grep -qx "$want"
}
regen=0
for l in "${locales_wanted[@]}"; do
  if ! have_locale "$l"; then
    regen=1
    if ! grep -qE "^$l UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$l UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    fi
  fi
done
if [ $regen -eq 1 ]; then
  echo "setup: generating locales ${locales_wanted[*]}"
  as_root locale-gen >/dev/null
fi
