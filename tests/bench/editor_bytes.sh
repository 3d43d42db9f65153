#!/bin/sh
# Bytes per key written to an 80x25 xterm-256color terminal by qv30's list
# editor, with vim and nano given the same key session in the same run.
#
# Usage: tests/bench/editor_bytes.sh [BUILD_DIR]   (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}

if ! command -v vim >/dev/null 2>&1 || ! command -v nano >/dev/null 2>&1; then
    apt-get install -y vim nano >/dev/null
fi
qv30=$(find "$build" -type f -name qv30 -perm -u+x | head -n 1)
demo=$(find "$build" -type f -name make_demo_bbs -perm -u+x | head -n 1)
if [ -z "$qv30" ] || [ -z "$demo" ]; then
    echo "qv30 or make_demo_bbs not built under $build" >&2
    exit 1
fi
exec python3 "$here/editor_bytes.py" --qv30 "$qv30" --make-demo-bbs "$demo"
