#!/bin/sh
# Fails when libkivApi.so exports anything but the Kiv interface.
set -eu
lib=$1
stray=$(nm -D --defined-only -C "$lib" | awk '{ $1=""; $2=""; sub(/^  /, ""); print }' |
  grep -v -E '^(Kiv|typeinfo for Kiv|typeinfo name for Kiv|vtable for Kiv)' || true)
if [ -n "$stray" ]; then
  echo "libkivApi.so exports symbols outside the interface:"
  echo "$stray"
  exit 1
fi
echo "exports: $(nm -D --defined-only "$lib" | wc -l) symbols, all of the interface"
