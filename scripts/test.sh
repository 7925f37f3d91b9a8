#!/bin/sh
# The whole test suite, as CI runs it: set-up, format check, a normal build with every test,
# the API reference and clang-tidy, a build under AddressSanitizer and UndefinedBehaviorSanitizer
# that stops at the first error, a ThreadSanitizer build for the threaded tests, and bounded
# fuzz runs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
# A failing test runs once more before it fails the suite (scripts/ctest-retry.sh), which
# names every test that needed the second run.

sh scripts/setup.sh

echo "== format"
sh scripts/check-format.sh

echo "== normal build"
# The options are given every time: a build directory configured by scripts/demo.sh (without
# the tests) is reconfigured, and a run that finds no test fails.
sh scripts/build.sh build/normal -DKIV_BUILD_TESTS=ON -DKIV_BUILD_BENCH=ON
(cd build/normal && sh "$root/scripts/ctest-retry.sh" -j "$jobs")

echo "== API reference (every exported function has a comment)"
cmake --build build/normal --target docs

echo "== clang-tidy"
sh scripts/run-clang-tidy.sh build/normal

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
sh scripts/build.sh build/asan "-DKIV_SANITIZE=address;undefined" -DKIV_BUILD_TESTS=ON -DKIV_BUILD_BENCH=OFF
# Full allocation stacks, so that the leak suppressions can name the ALSA plugin loader.
(cd build/asan &&
  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$root/tests/sanitizers/lsan.supp" \
  sh "$root/scripts/ctest-retry.sh" -j "$jobs" -LE 'packaging|nosanitizer')

echo "== ThreadSanitizer"
sh scripts/build.sh build/tsan -DKIV_SANITIZE=thread -DKIV_BUILD_TESTS=ON -DKIV_BUILD_BENCH=OFF
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1:suppressions="$root/tests/sanitizers/tsan.supp" sh "$root/scripts/ctest-retry.sh" -j "$jobs" -L thread)

echo "== fuzz"
sh scripts/fuzz.sh 20
