#!/bin/sh
# qv30-receive taking in an update against a bare `unzip -o` of the same
# archive into the same old lists, in the same run: one network's
# bbslist.net and connect.net of 6,553 and of 65,534 nodes (made by
# make_node_lists.py --network, the coordinator's node marked with %),
# packed by the coordinator's built-in archiver into one packet of main
# type 27. Goals: at most 3 x unzip -o at 65,534 nodes (the take-in also
# checks the lists, keeps the replaced ones and syncs every file), and ten
# times the nodes at most twelve times the time.
#
#   take_in_bench.sh QV30_RECEIVE ARCHIVER_DRIVER [WORK_DIR] [RUNS]
#
# QV30_RECEIVE is the program of a Release build, ARCHIVER_DRIVER
# tests/bench/archiver_driver of a build with -DQV30_BENCH=ON. Each run
# starts from the member's old lists (the same network with one node less)
# and an empty qv30-receive/; the two take turns, RUNS times each (default
# 11), and the medians are compared.
set -eu

receive=$1
archiver=$2
work=${3:-}
runs=${4:-11}
here=$(dirname "$0")
fixture=$here/../fixtures/wwiv5-bbs

. "$here/work_dir.sh"
use_work_dir take-in

. "$here/timing.sh"

# make_node_lists.py's lists with node 1 marked as the group's coordinator.
lists() {
    python3 "$here/make_node_lists.py" --network "$1" "$2"
    sed -i 's/^@1 /@1 % /' "$1/bbslist.net"
}

# A packet of main type 27, minor type 7, from @1 to @2, dated an hour ago,
# around the archive $1, written to $2.
packet() {
    python3 - "$1" "$2" <<'EOF'
import struct, sys, time
body = open(sys.argv[1], "rb").read()
header = struct.pack("<7HIIH", 2, 0, 1, 0, 27, 7, 0, int(time.time()) - 3600, len(body), 0)
open(sys.argv[2], "wb").write(header + body)
EOF
}

for nodes in 6553 65534; do
    dir=$work/$nodes
    lists "$dir/new" "$nodes"
    lists "$dir/old" "$((nodes - 1))"
    "$archiver" "$dir/update.zip" "$dir/new/" "bbslist.net" "connect.net" > /dev/null
    packet "$dir/update.zip" "$dir/update.net"
    bytes=$(cat "$dir/new/bbslist.net" "$dir/new/connect.net" | wc -c)
    : > "$dir/ours.times"
    : > "$dir/unzip.times"
    i=0
    while [ "$i" -lt "$runs" ]; do
        rm -rf "$dir/bbs" "$dir/unzipped"
        cp -r "$fixture" "$dir/bbs"
        cp "$dir/old/bbslist.net" "$dir/old/connect.net" "$dir/bbs/newnet.dir/"
        cp "$dir/update.net" "$dir/bbs/newnet.dir/temp7.net"
        mkdir "$dir/unzipped"
        cp "$dir/old/bbslist.net" "$dir/old/connect.net" "$dir/unzipped/"
        cat "$dir/update.net" "$dir/update.zip" "$dir/bbs/newnet.dir/"* > /dev/null

        t0=$(now)
        (cd "$dir/bbs" && "$receive" newnet.dir/temp7.net .0 > "$dir/receive.out")
        t1=$(now)
        seconds "$t0" "$t1" >> "$dir/ours.times"
        grep -q "took packet 1 from @1" "$dir/receive.out" || {
            cat "$dir/receive.out"
            exit 1
        }

        t0=$(now)
        unzip -o -q "$dir/update.zip" -d "$dir/unzipped"
        t1=$(now)
        seconds "$t0" "$t1" >> "$dir/unzip.times"
        i=$((i + 1))
    done
    ours=$(median < "$dir/ours.times")
    base=$(median < "$dir/unzip.times")
    echo "$nodes nodes ($bytes bytes): qv30-receive median $ours s, unzip -o median $base s"
done
