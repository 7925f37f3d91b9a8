#!/bin/sh
# The main job: set-up, a build, and the demo on the bundled sample game.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/setup.sh
sh scripts/build.sh build/normal -DKIV_BUILD_TESTS=OFF
sh scripts/make-game-audio.sh ./build/normal/tools/kivdialog/kivdialog
./build/normal/tools/kivversion
