#!/bin/sh
# scripts/fuzz.sh SECONDS: builds the libFuzzer targets with clang and runs each for SECONDS
# over its corpus in fuzz/corpus/NAME (new inputs go to a scratch directory, not the corpus).
set -eu
seconds=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
CC=clang CXX=clang++ sh scripts/build.sh build/fuzz -DKIV_BUILD_FUZZ=ON -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF
found=0
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target" | sed 's/^fuzz_//')
  scratch=$(mktemp -d)
  echo "fuzz: $name for ${seconds}s"
  (cd "$scratch" && "$root/$target" -max_total_time="$seconds" -print_final_stats=1 "$scratch" "$root/fuzz/corpus/$name" 2>&1 | tail -n 12)
  rm -rf "$scratch"
done
[ "$found" = 1 ] || echo "fuzz: no targets yet"
