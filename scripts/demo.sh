#!/bin/sh
# The main job: set-up, a build, the sample game's voices, and kivtalk's demo on the sample
# game: a whole conversation and a short drill, the learner's answers spoken by espeak-ng.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/setup.sh
sh scripts/build.sh build/normal -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF
sh scripts/make-game-audio.sh ./build/normal/tools/kivdialog/kivdialog
./build/normal/tools/kivtalk/kivtalk --demo --game examples/game
