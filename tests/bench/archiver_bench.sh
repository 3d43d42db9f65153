#!/bin/sh
# The built-in archiver against Info-ZIP `zip -q -j` at its default level on
# the same node-list set in the same run: wall time as a ratio (goal <= 1.0)
# and archive size (goal: no larger than zip's).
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

if [ -z "$work" ]; then
    work=$(mktemp -d /tmp/qv30-archiver-bench-XXXXXX)
    trap 'rm -rf "$work"' EXIT INT TERM
fi
net=$work/NET/
ours=${net}QVUPDATE.FLU
theirs=$work/zip.zip

python3 "$here/make_node_lists.py" "$net" 20 120
cat "$net"* > /dev/null
files=$(ls "$net" | wc -l)
bytes=$(cat "$net"* | wc -c)
echo "node-list set: $files files, $bytes bytes in $net; $(nproc) cores"

. "$here/timing.sh"

zip_times=$work/zip.times
our_times=$work/ours.times
: > "$zip_times"
: > "$our_times"
i=0
while [ "$i" -lt "$runs" ]; do
    rm -f "$theirs" "$ours"
    t0=$(now); zip -q -j "$theirs" "$net"BBSLIST.* "$net"CONNECT.* "$net"SUBS.*; t1=$(now)
    seconds "$t0" "$t1" >> "$zip_times"

    rm -f "$ours"
    t0=$(now)
    "$driver" "PKZIP ${ours} ${net}BBSLIST.* ${net}CONNECT.* ${net}SUBS.*" > /dev/null
    t1=$(now)
    seconds "$t0" "$t1" >> "$our_times"
    i=$((i + 1))
done

unzip -tq "$ours" > /dev/null || { echo "unzip -t rejects our archive" >&2; exit 1; }
entries=$(unzip -Z1 "$ours" | wc -l)
[ "$entries" -eq "$files" ] || { echo "our archive has $entries entries, not $files" >&2; exit 1; }

zip_median=$(median < "$zip_times")
our_median=$(median < "$our_times")
zip_size=$(stat -c %s "$theirs")
our_size=$(stat -c %s "$ours")
echo "zip -q -j         median ${zip_median} s over $runs runs: $(tr '\n' ' ' < "$zip_times")"
echo "built-in archiver median ${our_median} s over $runs runs: $(tr '\n' ' ' < "$our_times")"
echo "time ratio        $(echo "scale=3; $our_median / $zip_median" | bc) (goal <= 1.0)"
echo "archive size      ${our_size} bytes against zip's ${zip_size}:" \
     "ratio $(echo "scale=4; $our_size / $zip_size" | bc) (goal <= 1.0)," \
     "$(echo "scale=1; 100 * $our_size / $bytes" | bc) % of the input"
