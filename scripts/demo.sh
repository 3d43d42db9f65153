#!/usr/bin/env bash
# Builds qv30 (Release), lays out a fresh demo BBS in ./demo and starts qv30
# in it. The demo has no QV30.CFG yet, so the first start shows the first-run
# dialogue: answer Y at a network, then type a group number (1 for DemoNet,
# 2 for TestNet) and a minor type.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}"

build="$root/build-demo"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQV30_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target qv30 make_demo_bbs

rm -rf "$root/demo"
"$build/tools/make_demo_bbs" "$root/demo"
cd "$root/demo"
exec "$build/shell/qv30"
