#!/bin/sh
# Installs the build into a scratch prefix and builds a host program against it twice: once
# with find_package(kivApi), once with pkg-config. Both must run.
set -eu
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
libdir=$(ls -d "$work"/prefix/lib*/ | head -n1)
cmake -S "$src/tests/packaging/host" -B "$work/host" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/host" >/dev/null
LD_LIBRARY_PATH="$libdir" "$work/host/host_cmake"
PKG_CONFIG_PATH="$libdir/pkgconfig" c++ -std=c++20 "$src/tests/packaging/host/main.cpp" -o "$work/host_pc" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs kivApi)
LD_LIBRARY_PATH="$libdir" "$work/host_pc"
