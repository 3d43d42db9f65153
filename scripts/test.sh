#!/usr/bin/env bash
# Runs every test: a format check of every C++ file (clang-format, the
# root's .clang-format), the unit and end-to-end tests with warnings as errors, the
# same under AddressSanitizer and UndefinedBehaviorSanitizer, and a short run
# of each fuzz target over its committed corpus
# (tests/fuzz/corpus/<target without _fuzz>). Exits non-zero when anything
# fails. Needs no standard input.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" libgtest-dev libvterm-dev libbenchmark-dev \
    clang libclang-rt-dev clang-format unzip zip tmux || exit 1

jobs="$(nproc)"
# Inputs for each fuzz target per run; the whole fuzz stage stays short.
fuzz_runs=20000
fuzz_seconds=10
failed=()

# build_and_test NAME BUILD_DIR CMAKE_ARGS...
build_and_test() {
    local started=$SECONDS
    local name="$1" dir="$2"
    shift 2
    echo "=== $name: configure and build"
    if ! cmake -S "$root" -B "$dir" "$@" >"$dir/configure.log" 2>&1; then
        cat "$dir/configure.log"
        failed+=("$name: configure")
        return
    fi
    if ! cmake --build "$dir" -j"$jobs"; then
        failed+=("$name: build")
        return
    fi
    echo "=== $name: built in $((SECONDS - started)) s; ctest"
    if ! (cd "$dir" && ctest --output-on-failure -j"$jobs" </dev/null); then
        failed+=("$name: tests")
    fi
}

echo "=== format: clang-format on every C++ file git tracks"
if ! git -C "$root" ls-files -z '*.cpp' '*.h' | (cd "$root" && xargs -0 clang-format --dry-run --Werror); then
    failed+=("format: clang-format -i the files named above")
fi

mkdir -p "$root/build-test" "$root/build-test-asan" "$root/build-test-fuzz"
build_and_test "warnings as errors" "$root/build-test" \
    -DQV30_WERROR=ON -DQV30_BENCH=ON
build_and_test "ASan+UBSan" "$root/build-test-asan" \
    -DCMAKE_BUILD_TYPE=Debug -DQV30_WERROR=ON -DQV30_SANITIZE=ON

echo "=== fuzz: configure and build with clang"
fuzz_dir="$root/build-test-fuzz"
if CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQV30_FUZZ=ON -DQV30_TESTS=OFF >"$fuzz_dir/configure.log" 2>&1 &&
    cmake --build "$fuzz_dir" -j"$jobs"; then
    targets=()
    if [ -d "$fuzz_dir/tests/fuzz" ]; then
        while IFS= read -r t; do targets+=("$t"); done < <(
            find "$fuzz_dir/tests/fuzz" -maxdepth 1 -type f -executable -name '*_fuzz' | sort)
    fi
    if [ ${#targets[@]} -eq 0 ]; then
        echo "no fuzz targets built"
    fi
    for exe in "${targets[@]}"; do
        target="$(basename "$exe")"
        # Work on a copy so the committed corpus is only read.
        corpus="$(mktemp -d)"
        seeds="$root/tests/fuzz/corpus/${target%_fuzz}"
        if [ -d "$seeds" ]; then
            cp -r "$seeds/." "$corpus/"
        fi
        echo "=== fuzz: $target"
        if ! "$exe" -runs="$fuzz_runs" -max_total_time="$fuzz_seconds" "$corpus" \
                </dev/null >"$fuzz_dir/$target.log" 2>&1; then
            tail -n 40 "$fuzz_dir/$target.log"
            failed+=("fuzz: $target")
        else
            tail -n 1 "$fuzz_dir/$target.log"
        fi
        rm -rf "$corpus"
    done
else
    cat "$fuzz_dir/configure.log"
    failed+=("fuzz: build")
fi

if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED:"
    printf '  %s\n' "${failed[@]}"
    exit 1
fi
echo "All test stages passed."
