#!/bin/bash
# Measures what the real game costs while it waits for the player: idle CPU (share of one core)
# and resident memory under Xvfb at 800x600 with dummy audio, at the title and at the date's
# first text box, with the X server's share over the same seconds beside it, and the time to its
# first window. The game runs from a run folder of its own, so the build's user/ is left alone.
# Beside it, as a peer, Debian's onscripter showing a one-line script at a text box, when it is
# installed: the game at rest should cost no more than the peer's text box.
#
#   bench/measure-idle.sh [path/to/halvenne] [seconds measured per point, default 10] [results.json]
#
# Needs Xvfb and xdotool (the Debian packages xvfb and xdotool); onscripter is optional. Prints
# one line per point; with a third argument also writes the points as benchmark results for
# bench/summary.sh (labels "idle: title", "idle: text box" and "idle: peer text box", counters
# cpu_percent, xserver_percent and rss_MB).
set -euo pipefail

GAME=${1:-build/bin/halvenne}
SECONDS_MEASURED=${2:-10}
RESULTS=${3:-}
DISPLAY_NUMBER=$((200 + $$ % 500))
TICKS=$(getconf CLK_TCK)
WORK=$(mktemp -d)
PIDS=()

cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "measure-idle: $tool is missing" >&2; exit 1; }
done
[ -x "$GAME" ] || { echo "measure-idle: no game at $GAME (build it first)" >&2; exit 1; }

Xvfb ":$DISPLAY_NUMBER" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
PIDS+=($XVFB_PID)
for _ in $(seq 500); do [ -S "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.01; done
export DISPLAY=":$DISPLAY_NUMBER" SDL_AUDIODRIVER=dummy

now() { date +%s.%N; }

# Seconds from $1 (a start time) until process $2 has a visible window.
wait_window() {
    local start=$1 pid=$2
    for _ in $(seq 1000); do
        if xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then
            echo "$(now) - $start" | bc
            return
        fi
        sleep 0.005
    done
    echo "none"
}

# CPU time of a process and all its threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percent of one core that ticks $1 (a difference of cpu_ticks) are over the measured seconds.
percent() { echo "scale=2; $1 * 100 / $TICKS / $SECONDS_MEASURED" | bc | sed 's/^\./0./'; }

# "cpu% rss-MB xserver-cpu%" of process $1 over the measured seconds, the X server's share
# counted over the same seconds.
measure() {
    local pid=$1 before after xbefore xafter rss
    before=$(cpu_ticks "$pid")
    xbefore=$(cpu_ticks "$XVFB_PID")
    sleep "$SECONDS_MEASURED"
    after=$(cpu_ticks "$pid")
    xafter=$(cpu_ticks "$XVFB_PID")
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    echo "$(percent $((after - before))) $(echo "scale=1; $rss / 1024" | bc)" \
        "$(percent $((xafter - xbefore)))"
}

# report LABEL "CPU RSS XCPU" FIRST-WINDOW [GOAL]
report() {
    local cpu rss xcpu
    read -r cpu rss xcpu <<<"$2"
    printf '%-44s idle CPU %5s %% %-26s X server %5s %%   resident %6s MB   first window %s s\n' \
        "$1" "$cpu" "${4:-}" "$xcpu" "$rss" "$3"
}

# Points for the results file: "label cpu rss xcpu" lines.
POINTS=()
# point LABEL "CPU RSS XCPU"
point() { POINTS+=("$1|$2"); }

# ---- the game -------------------------------------------------------------------------
HOME="$WORK/home" && mkdir -p "$HOME" && export HOME
RUN="$WORK/run"
mkdir -p "$RUN/user"
cp "$GAME" "$RUN/halvenne"
GAME_FOLDER=$(cd "$(dirname "$GAME")" && pwd)
ln -s "$GAME_FOLDER/data" "$RUN/data"
ln -s "$GAME_FOLDER/license" "$RUN/license"
start=$(now)
"$RUN/halvenne" >"$WORK/game.log" 2>&1 &
GAME_PID=$!
PIDS+=($GAME_PID)
first=$(wait_window "$start" "$GAME_PID")
sleep 6  # the copyright notice hands over to the title by itself, which fades in
title=$(measure "$GAME_PID")
report "the game at the title" "$title" "$first" "(goal <= 3 %, <= the peer)"
point "idle: title" "$title"
# A search fails when a window it lists goes away while it asks after it: ask again.
window=""
for _ in $(seq 20); do
    window=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "measure-idle: the game's window is gone" >&2; exit 1; }
# Clicks the middle of a control, given in points of the 800x600 window, then waits. The game
# reads its input once an update: the pointer rests before the press, and the button is held
# for a few updates.
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.1
    xdotool mousedown --window "$window" 1
    sleep 0.1
    xdotool mouseup --window "$window" 1
    sleep "$3"
}
# はじめから (the title's first menu button at 414,333, 281x29); on name entry ＯＫ for the
# proposed names of both screens and はい to the question; the tutorial's 次へ on its first three
# pages and ＯＫ on the last, low on the button, clear of the title's ゲーム終了 behind it.
click 554 347 3
click 400 356 2
click 400 356 2
click 290 324 3
for _ in 1 2 3 4; do click 510 490 1.5; done
sleep 6  # the date shows its room, then reveals its first line and waits for the player
textbox=$(measure "$GAME_PID")
report "the game at the date's first text box" "$textbox" "$first" "(goal <= half the peer)"
point "idle: text box" "$textbox"
kill "$GAME_PID"
wait "$GAME_PID" || true
# The settings the game wrote as it ended: their 15th line is 1 once the tutorial's last ＯＫ
# started the date.
if [ "$(sed -n 15p "$RUN/user/system.dat" 2>/dev/null | tr -d '\r')" != 1 ]; then
    echo "measure-idle: the clicks did not reach the date; the second point is not the text box" >&2
fi

# ---- the peer -------------------------------------------------------------------------
start=$(now)
"$(dirname "$0")/onscripter-peer.sh" "$WORK/ons" >"$WORK/ons.log" 2>&1 &
ONS_PID=$!
PIDS+=($ONS_PID)
first=$(wait_window "$start" "$ONS_PID")
if kill -0 "$ONS_PID" 2>/dev/null; then
    sleep 3
    peer=$(measure "$ONS_PID")
    report "onscripter with a one-line script, text box" "$peer" "$first"
    point "idle: peer text box" "$peer"
else
    echo "no peer measured: $(cat "$WORK/ons.log")"
fi

# ---- the results file ----------------------------------------------------------------
# In Google Benchmark's JSON layout, one key to a line, so that bench/summary.sh reads it as it
# reads the benchmark programs' results.
if [ -n "$RESULTS" ]; then
    {
        printf '{\n  "benchmarks": [\n'
        separator=""
        for p in "${POINTS[@]}"; do
            read -r cpu rss xcpu <<<"${p#*|}"
            printf '%s    {\n' "$separator"
            printf '      "name": "%s",\n' "${p%%|*}"
            printf '      "run_type": "iteration",\n'
            printf '      "label": "%s",\n' "${p%%|*}"
            printf '      "cpu_percent": %s,\n' "$cpu"
            printf '      "xserver_percent": %s,\n' "$xcpu"
            printf '      "rss_MB": %s\n' "$rss"
            printf '    }'
            separator=$',\n'
        done
        printf '\n  ]\n}\n'
    } >"$RESULTS"
fi
