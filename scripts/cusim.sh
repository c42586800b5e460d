#!/usr/bin/env bash
# Sends one command to the simulator of the demo profile (scripts/run-demo.sh) and prints its
# reply, e.g.: scripts/cusim.sh press 1001 speak; scripts/cusim.sh help
set -euo pipefail
cd "$(dirname "$0")/.."
demo="${CONSOLE_DEMO_HOME:-$PWD/build/demo-profile}"
XDG_RUNTIME_DIR="$demo/runtime" exec build/tools/cusim/cusim --send "${@:-help}"
