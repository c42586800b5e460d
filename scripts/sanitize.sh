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

# The windows with their threads (the controller, the UI queue) under the thread sanitizer
# too. The system's Qt is not instrumented: what Qt's own code allocates, copies and frees is
# not watched (tests/support/tsan-qt.supp); races in our code are still reported.
cmake -S . -B build-tsan-gui -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCONSOLE_WERROR=ON \
  -DCONSOLE_SANITIZE=thread >/dev/null
cmake --build build-tsan-gui -j "${JOBS:-2}" --target main_window_test console_app_test
QT_QPA_PLATFORM=offscreen \
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/support/tsan-qt.supp" \
  ctest --test-dir build-tsan-gui --output-on-failure --timeout 600 -R '^(main_window_test|console_app_test)$'

if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh "${FUZZ_SECONDS:-60}"; fi
