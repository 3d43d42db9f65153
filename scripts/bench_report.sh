#!/usr/bin/env bash
# Every benchmark of the repository, each beside its baseline in the same
# run, summed up in one table: figure, qv30, baseline, ratio (qv30 divided by
# the baseline; below 1 means qv30 takes less) and the goal for that ratio
# where there is one. Where a figure is measured against a fixed goal rather
# than another program, the goal stands in the baseline column.
#
#   scripts/bench_report.sh [--quick] [BUILD_DIR]
#
# BUILD_DIR (default build-bench) is configured as a Release build with
# -DQV30_BENCH=ON and built as needed. Missing packages (the build's, and
# the baseline tools vim, nano, zip, unzip, bc, time, taskset) are installed
# with apt-get. --quick makes the packet body 256 MiB instead of 1 GiB and
# runs each timed tool 3 times instead of 5 (qv30 --check 11 times instead
# of 21).
# The full output of each benchmark stays in a log directory named at the
# end.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
quick=no
if [ "${1:-}" = "--quick" ]; then
    quick=yes
    shift
fi
build=${1:-$root/build-bench}
case $build in /*) ;; *) build=$PWD/$build ;; esac

. "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev libvterm-dev vim nano zip unzip bc time \
    util-linux

echo "building the benchmarks in $build" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQV30_BENCH=ON > /dev/null
cmake --build "$build" -j"$(nproc)" --target qv30 make_demo_bbs shell_bytes replace_bench \
    packet_driver archiver_driver key_latency check_driver signing_driver > /dev/null

logs=$(mktemp -d /tmp/qv30-bench-report-XXXXXX)
bench=$build/tests/bench
if [ "$quick" = yes ]; then packet_mib=256 runs=3; else packet_mib=1024 runs=5; fi

# Runs one benchmark into its log; a failed one is reported and skipped.
run() {
    name=$1
    shift
    echo "running $name" >&2
    if ! "$@" > "$logs/$name.log" 2>&1; then
        # shell_bytes and key_latency end with status 1 when a goal is
        # missed, after their figures.
        grep -q . "$logs/$name.log" || { echo "$name failed; see $logs/$name.log" >&2; return 0; }
    fi
}
run shell_bytes "$bench/shell_bytes"
run editor_bytes "$root/tests/bench/editor_bytes.sh" "$build"
run replace "$bench/replace_bench" --benchmark_format=json --benchmark_out="$logs/replace.json"
run packet "$root/tests/bench/packet_bench.sh" "$bench/packet_driver" "" "$packet_mib" "$runs"
run archiver "$root/tests/bench/archiver_bench.sh" "$bench/archiver_driver" "" "$runs"
run key_latency "$bench/key_latency"
run check "$root/tests/bench/check_bench.sh" "$build/shell/qv30" "$bench/check_driver" "" \
    "$([ "$quick" = yes ] && echo 11 || echo 21)"
run take_in "$root/tests/bench/take_in_bench.sh" "$build/receive/qv30-receive" \
    "$bench/archiver_driver" "" "$([ "$quick" = yes ] && echo 5 || echo 11)"
run signing "$root/tests/bench/signing_bench.sh" "$bench/signing_driver" "" "$runs"

row() { printf '| %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4" "${5:--}"; }
ratio() { echo "$1 $2" | awk '{ if ($2 + 0 == 0) print "-"; else printf "%.2f\n", $1 / $2 }'; }
seconds() { echo "$1" | awk '{ printf "%.3f\n", $1 }'; }
ms() { echo "$1" | awk '{ printf "%.2f", $1 * 1000 }'; }

echo
row "figure" "qv30" "baseline" "ratio" "goal"
row "---" "---" "---" "---" "---"

# shell_bytes: bytes of the first screens against their goals, start time
# against vim.
log=$logs/shell_bytes.log
for what in "first paint, title screen" "first paint, main menu" "redraw, unchanged menu"; do
    line=$(grep "^$what" "$log" || true)
    [ -n "$line" ] || continue
    ours=$(echo "$line" | sed 's/^[^0-9]*\([0-9][0-9]*\) bytes.*/\1/')
    goal=$(echo "$line" | sed 's/.*goal <= \([0-9][0-9]*\).*/\1/')
    row "$what, terminal bytes" "$ours" "goal $goal" "$(ratio "$ours" "$goal")" "<= 1"
done
line=$(grep '^exec to first screen' "$log" || true)
if [ -n "$line" ]; then
    ours=$(echo "$line" | sed 's/.*qv30 \([0-9.]*\) ms.*/\1/')
    vim=$(echo "$line" | sed 's/.*vim -u NONE -N \([0-9.]*\) ms.*/\1/')
    row "start to first screen, ms (median)" "$ours" "vim $vim" "$(ratio "$ours" "$vim")" "<= 1"
fi

# editor_bytes: a markdown table, one row per key, columns qv30 nano vim;
# the baseline is the leaner of the two other editors.
awk -F'|' '/^\| / && $2 !~ /key/ {
        gsub(/^ +| +$/, "", $2); q = $3 + 0; n = $4 + 0; v = $5 + 0
        best = n < v ? n : v; who = n < v ? "nano" : "vim"
        printf "| editor key %s, terminal bytes | %.1f | %s %.1f | %s | - |\n", $2, q, who, best,
               best == 0 ? "-" : sprintf("%.2f", q / best)
    }' "$logs/editor_bytes.log"

# replace_bench: Google Benchmark's JSON; F4 over a full buffer against one
# memcpy of it.
if [ -s "$logs/replace.json" ]; then
    python3 - "$logs/replace.json" << 'EOF'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def us(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["real_time"] * scale
base = runs.get("BM_MemcpyWholeBuffer")
for case, text in (("aa_by_b", "aa by b"), ("a_by_ab", "a by ab")):
    ours = runs.get("BM_ReplaceOnePass_%s/manual_time" % case) or runs.get("BM_ReplaceOnePass_" + case)
    slow = runs.get("BM_ReplaceOneAtATime_%s/manual_time" % case) or runs.get("BM_ReplaceOneAtATime_" + case)
    if not ours:
        continue
    # The benchmark times its own memcpy beside each replace; its ratio
    # (x_memcpy) is the one to show, the memcpy time follows from it.
    ratio = ours.get("x_memcpy") or (us(ours) / us(base) if base else None)
    if ratio:
        print("| F4 replace %s over a full buffer, us | %.1f | one memcpy %.1f | %.2f | - |"
              % (text, us(ours), us(ours) / ratio, ratio))
    if slow:
        print("| F4 replace %s over a full buffer, us | %.1f | one at a time %.1f | %.4f | - |"
              % (text, us(ours), us(slow), us(ours) / us(slow)))
EOF
fi

# packet_bench: the packet writer against cat, and its peak memory against
# the goal.
log=$logs/packet.log
ours=$(sed -n 's/^packet writer *median \([0-9.]*\) s.*/\1/p' "$log")
cat_s=$(sed -n 's/^cat FILE > OUT *median \([0-9.]*\) s.*/\1/p' "$log")
[ -z "$ours" ] || row "packet of ${packet_mib} MiB, s (median)" "$(seconds "$ours")" "cat $(seconds "$cat_s")" \
    "$(ratio "$ours" "$cat_s")" "<= 1.0"
peak=$(sed -n 's/^peak memory *\([0-9]*\) KiB.*/\1/p' "$log")
[ -z "$peak" ] || row "packet writer peak memory, KiB" "$peak" "goal 8192" "$(ratio "$peak" 8192)" "< 1"

# archiver_bench: the built-in archiver against zip -q -j, time on one core
# and on all cores, and size.
log=$logs/archiver.log
for cores in "one core:0.4" "all cores:0.1"; do
    label=${cores%:*}
    ours=$(sed -n "s/^built-in archiver, $label median \([0-9.]*\) s.*/\1/p" "$log")
    zip_s=$(sed -n "s/^zip -q -j, $label median \([0-9.]*\) s.*/\1/p" "$log")
    [ -z "$ours" ] || row "archive of the node-list set, $label, s (median)" "$(seconds "$ours")" \
        "zip $(seconds "$zip_s")" "$(ratio "$ours" "$zip_s")" "<= ${cores#*:}"
done
line=$(grep '^archive size' "$log" || true)
if [ -n "$line" ]; then
    ours=$(echo "$line" | sed 's/^archive size *\([0-9]*\) bytes.*/\1/')
    zip_b=$(echo "$line" | sed "s/.*against zip's \([0-9]*\).*/\1/")
    row "archive of the node-list set, bytes" "$ours" "zip $zip_b" \
        "$(echo "$ours $zip_b" | awk '{ printf "%.3f\n", $1 / $2 }')" "<= 0.99"
fi

# check_bench: qv30 --check against wc -l of the same lists, at 6,553 and
# 65,534 nodes, and how the time grows with ten times the nodes.
log=$logs/check.log
small=$(sed -n 's/^6553 nodes.*qv30 --check median \([0-9.]*\) s, wc -l median \([0-9.]*\) s$/\1 \2/p' "$log")
large=$(sed -n 's/^65534 nodes.*qv30 --check median \([0-9.]*\) s, wc -l median \([0-9.]*\) s$/\1 \2/p' "$log")
if [ -n "$small" ] && [ -n "$large" ]; then
    set -- $small
    small_ours=$1
    row "qv30 --check, 6,553 nodes, ms (median)" "$(ms "$1")" \
        "wc -l $(ms "$2")" "$(ratio "$1" "$2")" "-"
    set -- $large
    row "qv30 --check, 65,534 nodes, ms (median)" "$(ms "$1")" \
        "wc -l $(ms "$2")" "$(ratio "$1" "$2")" "<= 10"
    row "qv30 --check, 65,534 against 6,553 nodes" "$(ms "$1")" \
        "6,553 nodes $(ms "$small_ours")" \
        "$(ratio "$1" "$small_ours")" "<= 12"
fi

# take_in_bench: qv30-receive taking in an update against unzip -o of the
# same archive, at 6,553 and 65,534 nodes, and how the time grows.
log=$logs/take_in.log
small=$(sed -n 's/^6553 nodes.*qv30-receive median \([0-9.]*\) s, unzip -o median \([0-9.]*\) s$/\1 \2/p' "$log")
large=$(sed -n 's/^65534 nodes.*qv30-receive median \([0-9.]*\) s, unzip -o median \([0-9.]*\) s$/\1 \2/p' "$log")
if [ -n "$small" ] && [ -n "$large" ]; then
    set -- $small
    small_ours=$1
    set -- $large
    row "qv30-receive take-in, 65,534 nodes, ms (median)" "$(ms "$1")" \
        "unzip -o $(ms "$2")" "$(ratio "$1" "$2")" "<= 3"
    row "qv30-receive take-in, 65,534 against 6,553 nodes" "$(ms "$1")" \
        "6,553 nodes $(ms "$small_ours")" \
        "$(ratio "$1" "$small_ours")" "<= 12"
fi

# signing_bench: signing and checking a 65,534-node update's signature
# against that end's whole work on it.
log=$logs/signing.log
for end in coordinator member; do
    line=$(grep "^$end: " "$log" || true)
    [ -n "$line" ] || continue
    work=$(echo "$line" | sed 's/^[^:]*: \(.*\) median \([0-9.]*\) s, \(.*\) median \([0-9.]*\) s:.*/\2/')
    sign=$(echo "$line" | sed 's/^[^:]*: \(.*\) median \([0-9.]*\) s, \(.*\) median \([0-9.]*\) s:.*/\4/')
    total=$work
    row "signing at the $end, 65,534 nodes, ms (median)" \
        "$(ms "$sign")" \
        "whole update $(ms "$total")" \
        "$(ratio "$sign" "$total")" "<= 0.05"
done

# key_latency: per key the median and the 99th percentile, against the
# lower of vim's and nano's.
awk '/^latency / {
        name = $0; sub(/^latency /, "", name); sub(/:.*/, "", name)
        for (i = 1; i <= NF; ++i) {
            if ($i != "p50" && $i != "p99") continue
            q = $(i + 2) + 0; v = $(i + 4) + 0; n = $(i + 6) + 0
            best = n < v ? n : v; who = n < v ? "nano" : "vim"
            printf "| key latency %s, %s, us | %.1f | %s %.1f | %.2f | <= 1 |\n",
                   name, $i == "p50" ? "median" : "99th percentile", q, who, best, q / best
        }
    }' "$logs/key_latency.log"

echo
echo "full output of each benchmark: $logs" >&2
