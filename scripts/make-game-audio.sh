#!/bin/sh
# scripts/make-game-audio.sh KIVDIALOG [GAME_DIR]: synthesises the sample game's sound files
# with espeak-ng (Spanish voice), one for each audio clip of each dialog, into
# GAME_DIR/Vorlant/data/sounds/. The texts come from `kivdialog audio`, which reads the
# dialogs as the library does. Files already there are kept; the sounds are not committed.
set -eu
kivdialog=$1
root=$(cd "$(dirname "$0")/.." && pwd)
game=${2:-$root/examples/game}
sounds="$game/Vorlant/data/sounds"
mkdir -p "$sounds"
tab=$(printf '\t')
made=0
for dialog in $(find "$game/Vorlant/data/dialogs" -type f \( -name '*.txt' -o -name '*.dlg' \) | sort); do
  name=$(basename "$dialog" | sed 's/\..*$//')
  # The dialogs are 8-bit (ISO 8859-1) text; espeak-ng reads UTF-8. "[name]" is the
  # learner's name, which a recorded clip cannot know: it is left out.
  "$kivdialog" audio --name "$name" "$dialog" | iconv -f ISO-8859-1 -t UTF-8 |
    while IFS="$tab" read -r file text; do
      [ -n "$file" ] && [ -n "$text" ] || continue
      out="$sounds/$file"
      [ -f "$out" ] && continue
      spoken=$(printf '%s' "$text" | sed 's/\[name\]//g')
      espeak-ng -v es -s 140 -w "$out" "$spoken"
    done
  made=$((made + 1))
done
echo "make-game-audio: sounds of $made dialogs in $sounds"
