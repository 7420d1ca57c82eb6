#!/usr/bin/env bash
# The first thing to run: sets up the machine, builds tras (release preset),
# installs it where the shell finds it (tools/install.sh: ~/.local, as root
# /usr/local), writes the sample installations from their descriptions and
# runs the demo over them.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tras gen_samples
tools/install.sh
build/release/cli/gen_samples samples samples/lumo.txt samples/brix.txt samples/fenn.txt samples/damaged.txt samples/trial.txt samples/magazyn.txt
# Month names of periods come from LC_TIME, as on the source machines.
env -u LC_ALL LC_TIME=pl_PL.UTF-8 build/release/cli/tras demo samples
