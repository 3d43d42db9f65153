#!/bin/sh
# What signing costs at each end of a 65,534-node update, as a fraction of
# that end's time for the update in the same run (goal: at most 5 % each):
# the coordinator's packing against its signing, the member's reading and
# checking of the lists against its check of the signature.
#
#   signing_bench.sh SIGNING_DRIVER [WORK_DIR] [RUNS]
#
# SIGNING_DRIVER is tests/bench/signing_driver of a Release build with
# -DQV30_BENCH=ON. The lists are one network's bbslist.net and connect.net
# of 65,534 nodes (make_node_lists.py --network); RUNS (default 5) updates
# are packed, signed, read and checked, and the medians compared.
set -eu

driver=$1
work=${2:-}
runs=${3:-5}
here=$(dirname "$0")

. "$here/work_dir.sh"
use_work_dir signing
python3 "$here/make_node_lists.py" --network "$work" 65534
bytes=$(cat "$work/bbslist.net" "$work/connect.net" | wc -c)
echo "65534 nodes: $bytes bytes of lists"
"$driver" "$work" "$runs"
