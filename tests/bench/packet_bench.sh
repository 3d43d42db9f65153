#!/bin/sh
# Packet writing of a large file against `cat FILE > OUT` on the same disk in
# the same run: wall time as a ratio (goal <= 1.0) and the packet writer's
# peak memory (goal < 8 MiB).
#
#   packet_bench.sh PACKET_DRIVER [WORK_DIR] [SIZE_MIB] [RUNS]
#
# PACKET_DRIVER is tests/bench/packet_driver of a build with -DQV30_BENCH=ON.
# WORK_DIR (default: a new directory under /tmp) must have room for three
# times SIZE_MIB (default 1024). Each tool runs RUNS times (default 5),
# alternating, into a fresh output file; the medians are compared. The body
# is read once beforehand so both copy from the page cache.
set -eu

driver=$1
work=${2:-}
size_mib=${3:-1024}
runs=${4:-5}

. "$(dirname "$0")/work_dir.sh"
use_work_dir packet
net=$work/net/
mkdir -p "$net"
body=${net}BODY.ZIP
packet=${net}PQV30.NET
out=$work/cat.out

echo "making a ${size_mib} MiB body in $net"
head -c "$((size_mib * 1048576))" /dev/urandom > "$body"
cat "$body" > /dev/null

. "$(dirname "$0")/timing.sh"

cat_times=$work/cat.times
packet_times=$work/packet.times
: > "$cat_times"
: > "$packet_times"
i=0
while [ "$i" -lt "$runs" ]; do
    rm -f "$out" "$packet"
    sync
    t0=$(now); cat "$body" > "$out"; t1=$(now)
    seconds "$t0" "$t1" >> "$cat_times"

    rm -f "$out" "$packet"
    sync
    t0=$(now); "$driver" "$net" BODY.ZIP; t1=$(now)
    seconds "$t0" "$t1" >> "$packet_times"
    i=$((i + 1))
done

expected=$((24 + size_mib * 1048576))
actual=$(stat -c %s "$packet")
[ "$actual" -eq "$expected" ] || { echo "packet is $actual bytes, not $expected" >&2; exit 1; }
tail -c +25 "$packet" | cmp -s - "$body" || { echo "packet body differs from the file" >&2; exit 1; }

rm -f "$packet"
peak_kib=$(/usr/bin/time -f %M "$driver" "$net" BODY.ZIP 2>&1 >/dev/null | tail -n 1)

cat_median=$(median < "$cat_times")
packet_median=$(median < "$packet_times")
ratio=$(echo "scale=3; $packet_median / $cat_median" | bc)
echo "cat FILE > OUT     median ${cat_median} s over $runs runs: $(tr '\n' ' ' < "$cat_times")"
echo "packet writer      median ${packet_median} s over $runs runs: $(tr '\n' ' ' < "$packet_times")"
echo "ratio              ${ratio} (goal <= 1.0)"
echo "peak memory        ${peak_kib} KiB (goal < 8192 KiB)"
