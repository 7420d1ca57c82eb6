#!/usr/bin/env bash
# The first thing to run: sets up the machine, builds tras and the Python
# module (release preset), installs tras where the shell finds it
# (tools/install.sh: ~/.local, as root /usr/local), writes the sample
# installations from their descriptions and runs the demo over them.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
# The Python module too, where the build has it (README: Python).
targets=(tras gen_samples)
if ninja -C build/release -t targets all 2>/dev/null | grep -q '^trasdll_python:'; then targets+=(trasdll_python); fi
cmake --build --preset release --target "${targets[@]}"
tools/install.sh
build/release/cli/gen_samples samples samples/lumo.txt samples/brix.txt samples/fenn.txt samples/damaged.txt samples/trial.txt samples/magazyn.txt
# Month names of periods come from LC_TIME, as on the source machines.
env -u LC_ALL LC_TIME=pl_PL.UTF-8 build/release/cli/tras demo samples
