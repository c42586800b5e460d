#!/usr/bin/env bash
# The soak run: the whole console (offscreen) against the simulator for a compressed day of
# votes, reports, requests to speak and a central unit that goes silent now and then.
#   scripts/soak.sh [seconds]     default 180 (as CI runs it); 7200 is the full two hours
# Prints the soak figures and fails when a vote was counted wrong, the link stayed out of step
# or the record did not verify.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-180}"
scripts/build.sh build-test -DCONSOLE_WERROR=ON >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/runtime" && chmod 700 "$tmp/runtime"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp/runtime"
build-test/bench/soak_run "$seconds"
