#!/bin/sh
# qv30 --check against wc -l of the same files in the same run: one
# network's bbslist.net and connect.net of 6,553 and of 65,534 nodes, lists
# WWIV reads as meant (made by make_node_lists.py --network). Goals: at most
# 10 x wc -l at 65,534 nodes (one pass over the bytes), and ten times the
# nodes at most twelve times the time.
#
#   check_bench.sh QV30 CHECK_DRIVER [WORK_DIR] [RUNS]
#
# QV30 is the program of a Release build, CHECK_DRIVER
# tests/bench/check_driver of a build with -DQV30_BENCH=ON. The two commands
# run in turn, RUNS times each (default 21), after a read of the files, so
# both read from the page cache; the medians are compared.
set -eu

qv30=$1
driver=$2
work=${3:-}
runs=${4:-21}
here=$(dirname "$0")

. "$here/work_dir.sh"
use_work_dir check
wc=$(command -v wc)


for nodes in 6553 65534; do
    dir=$work/$nodes
    python3 "$here/make_node_lists.py" --network "$dir" "$nodes"
    cat "$dir/bbslist.net" "$dir/connect.net" > /dev/null
    bytes=$(cat "$dir/bbslist.net" "$dir/connect.net" | wc -c)
    # The lists must be clean, or the time would go to printing findings.
    "$qv30" --check "$dir/bbslist.net" "$dir/connect.net" | tail -n 1
    times=$("$driver" "$runs" "$qv30" --check "$dir/bbslist.net" "$dir/connect.net" -- \
        "$wc" -l "$dir/bbslist.net" "$dir/connect.net")
    ours=$(echo "$times" | sed -n 's/^command median \([0-9.]*\) s.*/\1/p')
    base=$(echo "$times" | sed -n 's/^baseline median \([0-9.]*\) s.*/\1/p')
    echo "$nodes nodes ($bytes bytes): qv30 --check median $ours s, wc -l median $base s"
done
