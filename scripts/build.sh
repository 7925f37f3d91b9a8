#!/bin/sh
# scripts/build.sh DIR [cmake options...]: configures (once) and builds the project in DIR.
set -eu
dir=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir"
