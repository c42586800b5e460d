#!/usr/bin/env bash
# The toolkit-free libraries under the address and undefined-behaviour sanitizers,
# the threaded parts under the thread sanitizer, and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

BUILD_TYPE=Debug scripts/build.sh build-asan -DCONSOLE_CORE_ONLY=ON -DCONSOLE_WERROR=ON \
  -DCONSOLE_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j 2 --timeout 600

BUILD_TYPE=Debug scripts/build.sh build-tsan -DCONSOLE_CORE_ONLY=ON -DCONSOLE_WERROR=ON \
  -DCONSOLE_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j 2 --timeout 600 -L threads

if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh "${FUZZ_SECONDS:-60}"; fi
