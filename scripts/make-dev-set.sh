#!/bin/sh
# scripts/make-dev-set.sh DIR: writes the real-speech development set into DIR, one recording
# for each line of tests/speech/dev-set.tsv: DIR/narrow/KEY.wav (8 kHz, as recorded for the
# telephone) and DIR/wide/KEY.wav (16 kHz, decoded from the wideband G.722 files), with a copy
# of dev-set.tsv. The recordings are Debian's Spanish telephone prompts (one speaker, CC BY-SA
# 3.0); scripts/setup.sh installs their packages. Does nothing when DIR already holds the set
# of the current list.
set -eu
dir=${1:?usage: make-dev-set.sh DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
list="$root/tests/speech/dev-set.tsv"
if [ -f "$dir/dev-set.tsv" ] && cmp -s "$list" "$dir/dev-set.tsv"; then
  exit 0
fi
missing=""
for p in asterisk-core-sounds-es-wav asterisk-core-sounds-es-g722 ffmpeg; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "make-dev-set: missing packages:$missing (run scripts/setup.sh as root)" >&2
  exit 1
fi
narrow=$(dirname "$(dpkg -L asterisk-core-sounds-es-wav | grep -m 1 '/vm-sorry\.wav$')")
wide=$(dirname "$(dpkg -L asterisk-core-sounds-es-g722 | grep -m 1 '/vm-sorry\.g722$')")
rm -f "$dir/dev-set.tsv"
grep -v '^#' "$list" | cut -f1 | while read -r key; do
  mkdir -p "$dir/narrow/$(dirname "$key")" "$dir/wide/$(dirname "$key")"
  cp "$narrow/$key.wav" "$dir/narrow/$key.wav"
done
# The wideband files decoded four at a time; each key comes as the last argument.
# shellcheck disable=SC2016
grep -v '^#' "$list" | cut -f1 | xargs -P 4 -n 1 sh -c \
  'ffmpeg -nostdin -hide_banner -loglevel error -y -f g722 -i "$1/$3.g722" -ar 16000 "$2/wide/$3.wav"' \
  _ "$wide" "$dir"
# Written last: its presence marks a complete set.
cp "$list" "$dir/dev-set.tsv"
echo "make-dev-set: $(grep -vc '^#' "$list") recordings in $dir/narrow and $dir/wide"
