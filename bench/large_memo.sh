#!/usr/bin/env bash
# The peak memory of reading a table whose largest value is one memo of
# MB megabytes (default 200), each run a process of its own measured by GNU
# time's maximum resident set: tras table as CSV and JSON Lines, tras dump,
# and tras export into SQLite and into PostgreSQL (a throwaway server of
# tests/support/pg_server.sh). The aim: no more than 64 MB plus twice the
# value. Run by hand: bench/large_memo.sh [MB]; it builds the release
# preset's tras.
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-200}

. bench/install_missing.sh
install_missing /usr/bin/time=time

cmake --preset release >/dev/null
cmake --build --preset release --target tras platform_xbase >/dev/null

work=$(mktemp -d)
chmod 711 "$work"  # the server may run as the user postgres, which must reach its folder
cleanup() {
  tests/support/pg_server.sh stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/write_memo.cc" <<'CC'
#include <string>
#include "tests/support/dbf_writer.h"
// argv[1]: the folder for LARGE.DBF and LARGE.FPT; argv[2]: the memo's megabytes.
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::size_t bytes = std::stoul(argv[2]) << 20;
  std::string memo;
  while (memo.size() < bytes) memo += "Uwagi do faktury numer " + std::to_string(memo.size()) + ".\r\n";
  memo.resize(bytes);
  dbf_testing::TableSpec layout;
  layout.code_page_mark = 0x64;
  layout.fields = {dbf_testing::NumField("NR", 6), dbf_testing::MemoField("UWAGI")};
  dbf_testing::DbfStreamWriter w(layout, argv[1], "LARGE", dbf_testing::NameCase::kUpper);
  w.Add({1, dbf_testing::Cell(memo)});
  w.Add({2, dbf_testing::Cell("krotka")});
  w.Finish();
  return 0;
}
CC
lib=build/release/platform
g++ -std=c++17 -O2 -I. "$work/write_memo.cc" tests/support/dbf_writer.cc -L"$lib/xbase" -L"$lib/afx" \
  -lplatform_xbase -lplatform_afx -Wl,-rpath,"$PWD/$lib/xbase:$PWD/$lib/afx" -o "$work/write_memo"

# An installation of source 1 whose entity firm0001 holds the table.
cp -r samples/LUMO "$work/"
"$work/write_memo" "$work/LUMO/DBFS/FIRM0001" "$mb"
tras=$PWD/build/release/cli/tras
peak() {
  local label=$1
  shift
  /usr/bin/time -f "%M" -o "$work/peak" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  printf '%-22s %8d KB\n' "$label" "$(cat "$work/peak")"
}
echo "bound: $((64 * 1024 + 2 * mb * 1024)) KB (64 MB + 2 x $mb MB)"
peak "table csv" "$tras" table "$work/LUMO/DBFS/FIRM0001" LARGE --format csv
peak "table jsonl" "$tras" table "$work/LUMO/DBFS/FIRM0001" LARGE --format jsonl
peak "dump csv" "$tras" dump lumo "$work/LUMO" firm0001 LARGE
peak "export sqlite" "$tras" export lumo "$work/LUMO" firm0001 "$work/out.sqlite"
tests/support/pg_server.sh start "$work/pg" >/dev/null
peak "export postgresql" "$tras" export lumo "$work/LUMO" firm0001 "host=$work/pg user=tras dbname=postgres"
