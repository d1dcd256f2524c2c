#!/usr/bin/env bash
# Installs what is missing, checks the layout of the code, builds, and runs the whole test suite:
#   0. every C++ file laid out as .clang-format says, and the core clean of clang-tidy findings;
#   1. every test in the normal build (Qt windows offscreen; a compiler warning fails the build);
#   2. every test, the Qt windows and drawing included, under AddressSanitizer +
#      UndefinedBehaviorSanitizer (tests/sanitizers/lsan.supp names the system libraries'
#      leaks the leak checker is told to pass over);
#   3. the concurrency tests under ThreadSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

"$here/scripts/setup.sh"

echo "== layout"
"$here/scripts/check-format.sh"

echo "== build and test"
"$here/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== lint of the core"
"$here/scripts/check-tidy.sh" build
(cd "$here/build" && ctest --output-on-failure --parallel "$jobs" --timeout 600)

echo "== all tests under AddressSanitizer + UndefinedBehaviorSanitizer"
"$here/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_BENCH=OFF \
  -DVELMORA_SANITIZE=address
mkdir -p "$here/build-asan/fonts" && cp -r "$here/build/fonts/." "$here/build-asan/fonts/"
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1 \
  LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure --parallel "$jobs" --timeout 900)

echo "== concurrency tests under ThreadSanitizer"
cmake -S "$here" -B "$here/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WITH_QT=OFF \
  -DVELMORA_BENCH=OFF -DVELMORA_SANITIZE=thread >/dev/null
cmake --build "$here/build-tsan" --parallel "$jobs" --target concurrency_tests
(cd "$here/build-tsan" && TSAN_OPTIONS=halt_on_error=1 \
  ctest --output-on-failure --parallel "$jobs" --timeout 900 -L concurrency)
