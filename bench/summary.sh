#!/bin/sh
# The one table `make bench` ends with: each scene's heaviest frame, the real program's start-up
# and its memory, each beside its goal. Reads the JSON files the benchmark programs write
# (--benchmark_out) and goes by their labels: "frame: SCENE" for a frame of a scene (update and
# draw on one thread; a benchmark that times every frame of a run gives its heaviest one in the
# counter heaviest_us), "startup", and "memory: ..." whose counters (megabytes, named *_MB, and
# minutes) are read by name. Beside the game, its peer (Debian's onscripter): "startup: peer"; and
# the idle points bench/measure-idle.sh writes ("idle: title", "idle: text box", "idle: peer
# text box" with their counters cpu_percent and xserver_percent).
#
#   bench/summary.sh RESULTS.json...
set -eu

awk '
function ms(value, unit) {
    if (unit == "ns") return value / 1e6
    if (unit == "us") return value / 1e3
    if (unit == "s") return value * 1e3
    return value + 0
}
function field(line) {
    sub(/^[^:]*: */, "", line)
    sub(/,$/, "", line)
    gsub(/"/, "", line)
    return line
}
function row(what, measured, goal, ok) {
    printf "%-72s %10s   %-16s %s\n", what, measured, goal, ok ? "ok" : "OVER"
}
/"name":/       { name = field($0); label = ""; realTime = ""; unit = ""; runType = ""; heaviest = ""
                  split("", count) }
/"run_type":/   { runType = field($0) }
/"real_time":/  { realTime = field($0) }
/"time_unit":/  { unit = field($0) }
/"label":/      { label = field($0) }
/"heaviest_us":/ { heaviest = field($0) + 0 }
/"[a-z_]+_MB":|"minutes":/ { counter = $1; gsub(/[": ]/, "", counter); count[counter] = field($0) + 0 }
/"cpu_percent":/ { cpu = field($0) + 0 }
/"xserver_percent":/ { xcpu = field($0) + 0 }
/^ *}/ && name != "" {
    if (runType == "iteration" || runType == "") {
        t = heaviest != "" ? heaviest / 1e3 : ms(realTime, unit)
        if (label ~ /^frame: /) {
            scene = substr(label, 8)
            # The benchmark without its run options ("/iterations:3/manual_time").
            short = name
            sub(/\/.*/, "", short)
            if (!(scene in frame) || t > frame[scene]) { frame[scene] = t; frameName[scene] = short }
            if (!(scene in seen)) { order[++scenes] = scene; seen[scene] = 1 }
        } else if (label == "startup") {
            startup = t
        } else if (label ~ /^memory: /) {
            for (c in count) memory[c] = count[c]
        } else if (label == "startup: peer") {
            peerStartup = t
        } else if (label ~ /^idle: /) {
            idleCpu[substr(label, 7)] = cpu; idleServer[substr(label, 7)] = xcpu
        }
    }
    name = ""
}
END {
    printf "\n%-72s %10s   %-16s %s\n", "measured", "value", "goal", ""
    for (i = 1; i <= scenes; i++) {
        s = order[i]
        row("heaviest frame of the " s " (" frameName[s] ")", sprintf("%.3f ms", frame[s]),
            "<= 4 ms", frame[s] <= 4)
    }
    if (startup != "") row("start-up to the first shown frame", sprintf("%.3f s", startup / 1e3),
                           "<= 0.15 s", startup <= 150)
    else print "start-up: not measured"
    if (startup != "" && peerStartup > 0)
        row(sprintf("first non-black frame, beside the peer at %.3f s", peerStartup / 1e3),
            sprintf("%.2fx", startup / peerStartup), "<= 0.8x", startup <= 0.8 * peerStartup)
    if ("title" in idleCpu) {
        row(sprintf("CPU at the title at rest (X server beside it: %.2f %%)", idleServer["title"]),
            sprintf("%.2f %%", idleCpu["title"]), "<= 3 %", idleCpu["title"] <= 3)
        if (idleCpu["peer text box"] > 0)
            row(sprintf("  beside the text box of the peer (%.2f %%, X server %.2f %%)",
                        idleCpu["peer text box"], idleServer["peer text box"]),
                sprintf("%.2fx", idleCpu["title"] / idleCpu["peer text box"]), "<= 1.0x",
                idleCpu["title"] <= idleCpu["peer text box"])
    } else print "idle CPU: not measured (bench/measure-idle.sh)"
    if ("text box" in idleCpu && idleCpu["peer text box"] > 0)
        row(sprintf("CPU at the first text box of the date (%.2f %%, X server %.2f %%)",
                    idleCpu["text box"], idleServer["text box"]),
            sprintf("%.2fx", idleCpu["text box"] / idleCpu["peer text box"]), "<= 0.5x",
            idleCpu["text box"] <= 0.5 * idleCpu["peer text box"])
    if ("text_box_MB" in memory) {
        mb = memory["text_box_MB"]; peer = memory["peer_text_box_MB"]
        row("resident memory at the first text box of the date", sprintf("%.1f MB", mb), "<= 40 MB",
            mb <= 40)
        if (peer > 0)
            row(sprintf("  against onscripter at its own text box (%.1f MB)", peer),
                sprintf("%.2fx", mb / peer), "<= 0.85x", mb <= 0.85 * peer)
        else print "  against onscripter: not measured (no onscripter)"
        row("resident memory with the girlfriend shown", sprintf("%.1f MB", memory["girlfriend_MB"]),
            "<= 48 MB", memory["girlfriend_MB"] <= 48)
        row("resident memory after the looks scene", sprintf("%.1f MB", memory["after_looks_MB"]),
            "<= 48 MB", memory["after_looks_MB"] <= 48)
    } else print "memory at the screens of the date: not measured"
    if ("growth_MB" in memory) {
        growth = memory["growth_MB"]; step = memory["left_behind_MB"]
        row(sprintf("automatic play, %g min: the end against minute 1, on like screens",
                    memory["minutes"]),
            sprintf("%+.1f MB", growth), "within 2 MB", growth <= 2 && growth >= -2)
        row("  the largest step a scene left behind in the date", sprintf("%+.1f MB", step),
            "none (< 1 MB)", step < 1)
    } else print "memory in automatic play: not measured"
}
' "$@"
