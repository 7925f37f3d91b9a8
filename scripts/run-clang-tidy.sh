#!/bin/sh
# clang-tidy with the checks of .clang-tidy over the library, engine, audio input, tools, tests
# and benchmarks (tests/ and bench/ leave out a few checks, see their .clang-tidy).
set -eu
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
files=$(git ls-files --cached --others --exclude-standard 'src/*.cpp' 'engine/*.cpp' 'audioin/*.cpp' 'tools/*.cpp' 'tests/*.cpp' 'bench/*.cpp')
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
printf '%s\n' $files | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>/dev/null
echo "clang-tidy: $(echo "$files" | wc -w) files clean"
