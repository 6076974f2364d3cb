#!/bin/sh
# Becomes the peer the game is measured beside: Debian's onscripter showing a one-line script at
# a text box in an 800x600 window, played from the given folder, which it fills first.
#
#   bench/onscripter-peer.sh FOLDER
#
# The process keeps the caller's pid (the script ends in exec), so the caller measures and ends
# onscripter itself. Exits 3, saying why, when onscripter or a font for it is missing.
set -eu

ROOT=${1:?usage: onscripter-peer.sh FOLDER}
ONSCRIPTER=$(command -v onscripter || echo /usr/games/onscripter)
[ -x "$ONSCRIPTER" ] || { echo "onscripter is not installed (apt-get install onscripter)" >&2; exit 3; }
FONT=$(fc-match -f '%{file}' sans 2>/dev/null || true)
[ -n "$FONT" ] || { echo "no font for onscripter (fc-match finds no sans)" >&2; exit 3; }

mkdir -p "$ROOT"
ln -sf "$FONT" "$ROOT/default.ttf"
printf ';mode800\r\n*define\r\ngame\r\n*start\r\n`A text box waiting for a click.@\r\nend\r\n' >"$ROOT/0.txt"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
exec "$ONSCRIPTER" --root "$ROOT" --window
