#!/usr/bin/env bash
# Takes the picture of `tras report` in docs/report.png: the report of the
# sample entity firm0001 with its trial (docs/tras-report.md's example), run
# from the repository root, opened in headless chromium at a desktop width.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target tras >/dev/null
tras=build/release/cli/tras
export LANG=pl_PL.UTF-8 LC_TIME=pl_PL.UTF-8
unset LC_ALL
$tras export lumo samples/TRIAL/LUMO firm0001 /tmp/tras-trial.sqlite --replace 2>/dev/null
$tras export lumo samples/LUMO firm0001 /tmp/tras-cutover.sqlite --replace 2>/dev/null
$tras report lumo samples/LUMO firm0001 --export /tmp/tras-cutover.sqlite --since /tmp/tras-trial.sqlite \
  -o /tmp/tras-report.html
python3 tests/report/report_browser_test.py --shoot /tmp/tras-report.html docs/report.png
ls -l docs/report.png
