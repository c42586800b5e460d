#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under the address and undefined-behaviour sanitizers
# in build-fuzz and runs each for the given number of seconds: fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCONSOLE_CORE_ONLY=ON -DCONSOLE_FUZZ=ON -DCONSOLE_WERROR=ON \
  -DCONSOLE_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz -j "${JOBS:-2}" --target link_receive_fuzz

# Seeds: two known frames and a few damaged ones.
corpus=build-fuzz/corpus/link_receive
mkdir -p "$corpus"
printf '\x01\x07\x00\x00\x00\x27\xd0' >"$corpus/seed-type39"
printf '\x01\x09\x00\x00\x00\x01\x00\x01\xf3' >"$corpus/seed-type1"
printf '\x01\x06\x00\x01\x07\x00\x00\x00\x27\xd1\x01\x27' >"$corpus/seed-bad"

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build-fuzz/tests/link/link_receive_fuzz -max_total_time="$seconds" -print_final_stats=1 \
  "$corpus"
