#!/bin/sh
# The one table `make bench` ends with: each scene's heaviest frame, the real program's start-up
# and its memory in automatic play, each beside its goal. Reads the JSON files the benchmark
# programs write (--benchmark_out) and goes by their labels: "frame: SCENE" for a frame of a
# scene (update and draw on one thread; a benchmark that times every frame of a run gives its
# heaviest one in the counter heaviest_us), "startup", and "memory" with its counters resident_MB
# and growth_MB. Beside the game, its peer (Debian's onscripter): "startup: peer"; and the idle
# points bench/measure-idle.sh writes ("idle: title", "idle: text box", "idle: peer text box"
# with their counters cpu_percent and xserver_percent).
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
/"name":/       { name = field($0); label = ""; realTime = ""; unit = ""; runType = ""; heaviest = "" }
/"run_type":/   { runType = field($0) }
/"real_time":/  { realTime = field($0) }
/"time_unit":/  { unit = field($0) }
/"label":/      { label = field($0) }
/"heaviest_us":/ { heaviest = field($0) + 0 }
/"resident_MB":/ { resident = field($0) + 0 }
/"growth_MB":/  { growth = field($0) + 0 }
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
        } else if (label == "memory") {
            memory = resident; memoryGrowth = growth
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
    if (memory != "") {
        row("resident memory after automatic play", sprintf("%.1f MB", memory), "<= 48 MB",
            memory <= 48)
        row("its growth from minute 1 to the end", sprintf("%+.1f MB", memoryGrowth),
            "flat (<= 1 MB)", memoryGrowth <= 1)
    } else print "memory: not measured"
}
' "$@"
