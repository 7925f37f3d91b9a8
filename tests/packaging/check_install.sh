#!/bin/sh
# Installs the build into a fresh prefix and uses it as a game programmer would, from another
# directory and without LD_LIBRARY_PATH: the installed tools run, and the example host builds
# with find_package(kivApi) and with pkg-config, names only libkivApi (which finds the engine
# libraries beside itself) and holds its conversation in a copy of the sample game.
set -eu
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset LD_LIBRARY_PATH
cd "$work"

fail() {
  echo "check_install: $*" >&2
  exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(ls -d "$prefix"/lib*/ | head -n1)
libdir=${libdir%/}
for lib in libkivApi libkivEngine libkivAudioIn; do
  readelf -d "$libdir/$lib.so.0" | grep -q 'RUNPATH.*\[\$ORIGIN\]' || fail "$lib.so.0 has no RUNPATH \$ORIGIN"
done
"$prefix/bin/kivdialog" --help >/dev/null || fail "the installed kivdialog does not start"
"$prefix/bin/kivtalk" --help >/dev/null || fail "the installed kivtalk does not start"

# A packager may leave the tools out.
cmake --install "$build" --prefix "$work/library-only" --component library >/dev/null
[ ! -e "$work/library-only/bin" ] || fail "the library component installs $(ls "$work/library-only/bin")"
ls "$work"/library-only/lib*/libkivApi.so.0 >/dev/null || fail "the library component has no libkivApi.so.0"

cmake -S "$src/examples/host" -B "$work/host-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/host-cmake" >/dev/null
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
c++ -std=c++20 "$src/examples/host/main.cpp" -o "$work/host-pc" $(pkg-config --cflags --libs kivApi) \
  -Wl,-rpath,"$(pkg-config --variable=libdir kivApi)"

# The sample game, with an answer to Pablo's first question recorded.
cp -R "$src/examples/game" "$work/game"
espeak-ng -v es -w "$work/answer.wav" "Un kilo de tomates"
for host in "$work/host-cmake/kivhost" "$work/host-pc"; do
  needed=$(readelf -d "$host" | grep NEEDED)
  case $needed in
    *libkivEngine* | *libkivAudioIn*) fail "$host names the engine libraries itself: $needed" ;;
    *libkivApi.so.0*) ;;
    *) fail "$host does not name libkivApi.so.0: $needed" ;;
  esac
  # The audio file reader's codecs load with the first audio file, never with the host.
  if ldd "$host" | grep -q libsndfile; then fail "$host loads libsndfile at start"; fi
  (cd "$work/game" && KIV_AUDIO_IN="file:$work/answer.wav" "$host" 4 >"$work/out.txt" 2>"$work/err.txt") ||
    fail "$host failed: $(cat "$work/out.txt" "$work/err.txt")"
  # The texts come out in UTF-8, the library's lines through the host's log callback.
  grep -q '^pablo: ¡Buenos días! ¿Qué le pongo?$' "$work/out.txt" || fail "$host printed: $(cat "$work/out.txt")"
  grep -q '^kivApi: ' "$work/err.txt" || fail "$host logged nothing: $(cat "$work/err.txt")"
done
echo "installed into a fresh prefix; the example host runs built with find_package and with pkg-config"
