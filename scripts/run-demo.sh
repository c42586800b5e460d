#!/usr/bin/env bash
# Installs what is missing, builds the console and starts it in an isolated demo profile.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
demo="${CONSOLE_DEMO_HOME:-$PWD/build/demo-profile}"
mkdir -p "$demo/config" "$demo/data" "$demo/runtime" && chmod 700 "$demo/runtime"
export XDG_CONFIG_HOME="$demo/config" XDG_DATA_HOME="$demo/data" XDG_RUNTIME_DIR="$demo/runtime"
exec build/src/app/verevedev
