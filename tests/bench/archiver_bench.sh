#!/bin/sh
# The built-in archiver against Info-ZIP `zip -q -j` at its default level on
# the same node-list set in the same run: wall time as a ratio on one core
# (both pinned to core 0 with taskset; goal <= 0.4) and on all cores (goal
# <= 0.1), and archive size (goal <= 0.99 of zip's).
#
#   archiver_bench.sh ARCHIVER_DRIVER [WORK_DIR] [RUNS]
#
# ARCHIVER_DRIVER is tests/bench/archiver_driver of a build with
# -DQV30_BENCH=ON. The set is about 20 MB in 120 BBSLIST, CONNECT and SUBS
# files, made by make_node_lists.py beside this script. Each tool runs RUNS
# times (default 5), alternating, into a fresh archive; the medians are
# compared. The files are read once beforehand so both pack from the page
# cache.
set -eu

driver=$1
work=${2:-}
runs=${3:-5}
here=$(dirname "$0")

. "$here/work_dir.sh"
use_work_dir archiver
net=$work/NET/
ours=${net}QVUPDATE.FLU
theirs=$work/zip.zip

python3 "$here/make_node_lists.py" "$net" 20 120
cat "$net"* > /dev/null
files=$(ls "$net" | wc -l)
bytes=$(cat "$net"* | wc -c)
echo "node-list set: $files files, $bytes bytes in $net; $(nproc) cores"

. "$here/timing.sh"

# Runs both tools RUNS times, alternating, each under the command prefix
# given (taskset or nothing); the times go to zip.times.LABEL and
# ours.times.LABEL.
measure() {
    label=$1
    shift
    : > "$work/zip.times.$label"
    : > "$work/ours.times.$label"
    i=0
    while [ "$i" -lt "$runs" ]; do
        rm -f "$theirs" "$ours"
        t0=$(now); "$@" zip -q -j "$theirs" "$net"BBSLIST.* "$net"CONNECT.* "$net"SUBS.*; t1=$(now)
        seconds "$t0" "$t1" >> "$work/zip.times.$label"

        rm -f "$ours"
        t0=$(now)
        "$@" "$driver" "${ours}" "${net}" "BBSLIST.*" "CONNECT.*" "SUBS.*" > /dev/null
        t1=$(now)
        seconds "$t0" "$t1" >> "$work/ours.times.$label"
        i=$((i + 1))
    done
}

# Prints the medians of one measure and their ratio beside the goal.
compare() {
    label=$1
    goal=$2
    zip_median=$(median < "$work/zip.times.$label")
    our_median=$(median < "$work/ours.times.$label")
    echo "zip -q -j, $label median ${zip_median} s over $runs runs: $(tr '\n' ' ' < "$work/zip.times.$label")"
    echo "built-in archiver, $label median ${our_median} s over $runs runs: $(tr '\n' ' ' < "$work/ours.times.$label")"
    echo "time ratio, $label $(echo "scale=3; $our_median / $zip_median" | bc) (goal <= $goal)"
}

measure "one core" taskset -c 0
measure "all cores" env

unzip -tq "$ours" > /dev/null || { echo "unzip -t rejects our archive" >&2; exit 1; }
entries=$(unzip -Z1 "$ours" | wc -l)
[ "$entries" -eq "$files" ] || { echo "our archive has $entries entries, not $files" >&2; exit 1; }

compare "one core" 0.4
compare "all cores" 0.1
zip_size=$(stat -c %s "$theirs")
our_size=$(stat -c %s "$ours")
echo "archive size      ${our_size} bytes against zip's ${zip_size}:" \
     "ratio $(echo "scale=4; $our_size / $zip_size" | bc) (goal <= 0.99)," \
     "$(echo "scale=1; 100 * $our_size / $bytes" | bc) % of the input"
