#!/bin/sh
# Installs every Debian package the project needs to build, test and run (Debian 12, as root).
# Safe to run again: when everything is there already it only checks.
set -eu

packages="
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev llvm clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  portaudio19-dev libasound2-dev libjack-jackd2-dev libsndfile1-dev libsamplerate0-dev libpulse-dev
  pulseaudio pulseaudio-utils libasound2-plugins
  espeak-ng sox
  doxygen python3
  asterisk-core-sounds-es-wav asterisk-core-sounds-es-g722 ffmpeg
  libcli11-dev libncurses-dev
  chromium libpng-dev
"

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "setup: installing$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
echo "setup: all packages present"
