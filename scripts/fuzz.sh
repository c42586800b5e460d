#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under the address and undefined-behaviour sanitizers
# in build-fuzz and runs each for the given number of seconds: fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCONSOLE_CORE_ONLY=ON -DCONSOLE_FUZZ=ON -DCONSOLE_WERROR=ON \
  -DCONSOLE_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz -j "${JOBS:-2}" --target link_receive_fuzz api_command_fuzz

# fuzz <program under build-fuzz/tests> <corpus name>: runs it on its corpus (seeded before).
fuzz() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/tests/$1" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$2-" "build-fuzz/corpus/$2"
}
mkdir -p build-fuzz/corpus/link_receive build-fuzz/corpus/api_command build-fuzz/artifacts

# The link's receive machine: two known frames and a damaged one.
corpus=build-fuzz/corpus/link_receive
printf '\x01\x07\x00\x00\x00\x27\xd0' >"$corpus/seed-type39"
printf '\x01\x09\x00\x00\x00\x01\x00\x01\xf3' >"$corpus/seed-type1"
printf '\x01\x06\x00\x01\x07\x00\x00\x00\x27\xd1\x01\x27' >"$corpus/seed-bad"
fuzz link/link_receive_fuzz link_receive

# The API's command parser: a few commands.
corpus=build-fuzz/corpus/api_command
printf '{"id":1,"type":"give_floor","seat":5}' >"$corpus/seed-floor"
printf '{"id":"a","type":"start_vote","vote_type":"closed","duration":60}' >"$corpus/seed-vote"
printf '{"id":2,"type":"remove_request","seat":3,"list":"replies"}' >"$corpus/seed-remove"
fuzz api/api_command_fuzz api_command
