#!/bin/sh
# scripts/ctest-retry.sh [ctest options...]: runs ctest in the current build directory, then
# once more the tests that failed, and names every test that needed that second run. On a busy
# two-core machine a thread can be held up past a test's patience, while a real fault fails
# both times; the list shows which tests are getting close to that.
set -u
if ctest --output-on-failure --no-tests=error "$@"; then
  exit 0
fi
failed=Testing/Temporary/LastTestsFailed.log
if [ ! -s "$failed" ]; then
  echo "ctest failed without naming a failed test" >&2
  exit 1
fi
retried=$(cut -d: -f2- "$failed")
echo "== running once more: $(echo "$retried" | wc -l) tests"
ctest --output-on-failure --rerun-failed "$@"
status=$?
echo "== tests that needed a second run:"
echo "$retried" | sed 's/^/  /'
[ "$status" -eq 0 ] && echo "== all of them passed the second time"
exit "$status"
