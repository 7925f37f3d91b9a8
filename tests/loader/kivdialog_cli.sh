#!/bin/sh
# kivdialog check as a dialog writer runs it: compiler-style lines with hints, the file's
# ISO 8859-1 texts shown in the terminal's UTF-8, and exit status 1 when there are errors.
set -u
kivdialog=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf '1.10.00.00\ncharacter maria\nci1 Son 30:end:none:a1\nc\351 Nadie:end:none:a1\na1 x.wav\n' > maria.txt
out=$(LC_ALL=C.UTF-8 "$kivdialog" check maria.txt 2>/dev/null)
status=$?
printf '%s\n' "$out"
fail() { echo "FAILED: $1"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
printf '%s\n' "$out" | grep -qx "maria.txt:3:9: error: the text holds the number '30' in digits, so it cannot be drilled aloud" ||
  fail "the error and its column"
printf '%s\n' "$out" | grep -qx "  hint: write numbers as words, as they are said (treinta, not 30)" || fail "the hint"
printf '%s\n' "$out" | grep -q "'maria-c$(printf '\303\251')' cannot be reached" || fail "the text in UTF-8"
printf '1.10.00.00\ncharacter maria\nci1 Hola:end:none:a1\ncti1 Hello:\ncpi1 OH-lah\na1 x.wav\n' > clean.txt
"$kivdialog" check clean.txt >/dev/null 2>&1 || fail "a clean dialog does not pass"
echo ok
