#!/usr/bin/env bash
# How the data sets of a sales installation are listed as their number
# grows: an installation of N data sets beside each other (DANE\F0 ...
# DANE\F<N-1>, each with its OWNER table, all named in CFG/USERS by paths on
# drive C:) for N of 1,000, 2,000 and 10,000, and hyperfine's median of
#  - tras entities fenn C:\FENN --data-set ...  (the library's discovery of
#    every data set, its dialog answered), and
#  - tras info C:\FENN                         (the list, every data set's
#    company, and a check of every table).
# Twice N should take about twice the time. Run by hand from anywhere:
# bench/data_sets.sh [RUNS]; it builds the release preset's tras.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

. bench/install_missing.sh
install_missing hyperfine=hyperfine

cmake --preset release >/dev/null
cmake --build --preset release --target tras platform_xbase >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/write_sets.cc" <<'CC'
#include <filesystem>
#include <string>
#include "tests/support/dbf_writer.h"
// argv[1]: the folder to hold FENN; argv[2]: how many data sets.
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string root = std::string(argv[1]) + "/FENN";
  const int n = std::stoi(argv[2]);
  dbf_testing::TableSpec layout;
  layout.code_page_mark = 0x64;
  layout.fields = {dbf_testing::CharField("US_NAZWA", 20), dbf_testing::CharField("US_PTH2DBF", 60)};
  std::filesystem::create_directories(root + "/CFG");
  dbf_testing::DbfStreamWriter users(layout, root + "/CFG", "USERS", dbf_testing::NameCase::kUpper);
  auto owner = [](const std::string& dir, const std::string& company) {
    std::filesystem::create_directories(dir);
    dbf_testing::DbfWriter w;
    w.CodePageMark(0x64).Field(dbf_testing::CharField("FI_NAZWA", 40)).Record({company});
    w.WriteTo(dir, "OWNER", dbf_testing::NameCase::kUpper);
  };
  for (int i = 0; i < n; ++i) {
    users.Add({"user" + std::to_string(i), "C:\\FENN\\DANE\\F" + std::to_string(i)});
    owner(root + "/DANE/F" + std::to_string(i), "Firma " + std::to_string(i));
  }
  users.Finish();
  owner(root + "/DBFS", "Dane wzorcowe");
  return 0;
}
CC
lib=build/release/platform
g++ -std=c++17 -O2 -I. "$work/write_sets.cc" tests/support/dbf_writer.cc -L"$lib/xbase" -L"$lib/afx" \
  -lplatform_xbase -lplatform_afx -Wl,-rpath,"$PWD/$lib/xbase:$PWD/$lib/afx" -o "$work/write_sets"

tras=$PWD/build/release/cli/tras
for n in 1000 2000 10000; do
  mkdir -p "$work/$n"
  "$work/write_sets" "$work/$n" "$n"
  hyperfine --runs "$runs" --warmup 1 --style none --export-json "$work/$n.json" \
    -n "entities n=$n" "$tras entities fenn 'C:\\FENN' --drive C=$work/$n --data-set 'c:\\fenn\\dane\\f7'" \
    -n "info n=$n" "$tras info 'C:\\FENN' --drive C=$work/$n > /dev/null"
  python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("%-16s median %8.1f ms" % (r["command"], r["median"] * 1000))' "$work/$n.json"
done
