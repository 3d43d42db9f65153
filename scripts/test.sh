#!/usr/bin/env bash
# Runs every test: a format check of every C++ file (clang-format, the
# root's .clang-format), the unit and end-to-end tests with warnings as errors,
# the check against mutable global state (clang-tidy, the root's .clang-tidy),
# the same under AddressSanitizer and UndefinedBehaviorSanitizer, a short run
# of each fuzz target over its committed corpus
# (tests/fuzz/corpus/<target without _fuzz>), the man pages through groff and
# lexgrog, and the Debian package: built, checked with lintian, unpacked into
# a scratch directory (never installed) and run from there. Exits non-zero
# when anything fails. Needs no standard input.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1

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

mkdir -p "$root/build-test" "$root/build-test-asan" "$root/build-test-fuzz" "$root/build-test-package"
build_and_test "warnings as errors" "$root/build-test" \
    -DQV30_WERROR=ON -DQV30_BENCH=ON
echo "=== global state: clang-tidy (.clang-tidy) and the function-local statics"
# clang-tidy sees the variables at namespace scope; a mutable static inside
# a function is global state too, so each must carry the same marker.
product_sources() {
    git -C "$root" ls-files -z '*.cpp' '*.h' | tr '\0' '\n' | grep -vE '^(tests|tools)/'
}
if ! (cd "$root" && product_sources | grep '\.cpp$' | tr '\n' '\0' |
        xargs -0 -P"$jobs" -n 8 clang-tidy -p "$root/build-test" --quiet \
            --extra-arg=-Wno-unknown-warning-option 2>/dev/null); then
    failed+=("global state: clang-tidy")
fi
unmarked_statics="$(cd "$root" && product_sources | grep '\.cpp$' | xargs awk '
    /^[[:space:]]+static / && !/static (constexpr|const|inline constexpr)/ && !/static_/ &&
        !/\(.*\) *(const)? *\{/ && prev !~ /NOLINTNEXTLINE\(cppcoreguidelines-avoid-non-const-global-variables\)/ {
        print FILENAME ":" FNR ": " $0
    }
    { prev = $0 }')"
if [ -n "$unmarked_statics" ]; then
    printf '%s\n' "$unmarked_statics"
    failed+=("global state: a mutable function-local static without its marker")
fi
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

echo "=== man pages: groff -ww and lexgrog"
for page in "$root/doc/qv30.1" "$root/doc/qv30-receive.1"; do
    man_warnings="$(groff -ww -z -t -man "$page" 2>&1)"
    if [ -n "$man_warnings" ] || ! lexgrog "$page" >/dev/null; then
        printf '%s\n' "$man_warnings"
        failed+=("man page $(basename "$page")")
    fi
done

# check_package BUILD_DIR: lintian on the .deb, then qv30 --version and
# qv30-receive --version from its contents unpacked into a scratch root.
check_package() {
    local deb
    deb="$1/qv30_3.0-1_$(dpkg --print-architecture).deb"
    [ -f "$deb" ] || { echo "no $deb"; return 1; }
    lintian --fail-on error "$deb" || return 1
    local scratch version
    scratch="$(mktemp -d)"
    dpkg -x "$deb" "$scratch"
    version="$("$scratch/usr/bin/qv30" --version)"
    echo "$version"
    local ok=0
    [ "$(head -n 1 <<<"$version")" = "qv30 3.0" ] || ok=1
    version="$("$scratch/usr/bin/qv30-receive" --version)"
    echo "$version"
    [ "$(head -n 1 <<<"$version")" = "qv30-receive 3.0" ] || ok=1
    for f in usr/share/man/man1/qv30.1.gz usr/share/man/man1/qv30-receive.1.gz \
        usr/share/doc/qv30/copyright; do
        [ -f "$scratch/$f" ] || { echo "the package lacks /$f"; ok=1; }
    done
    rm -rf "$scratch"
    return $ok
}

echo "=== Debian package: cpack, lintian, dpkg -x, qv30 and qv30-receive --version"
package_dir="$root/build-test-package"
rm -f "$package_dir"/*.deb
if cmake -S "$root" -B "$package_dir" -DCMAKE_BUILD_TYPE=Release -DQV30_TESTS=OFF \
        -DQV30_WERROR=ON >"$package_dir/configure.log" 2>&1 &&
    cmake --build "$package_dir" -j"$jobs" &&
    (cd "$package_dir" && cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; false; }); then
    check_package "$package_dir" || failed+=("Debian package: check")
else
    cat "$package_dir/configure.log"
    failed+=("Debian package: build")
fi

if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED:"
    printf '  %s\n' "${failed[@]}"
    exit 1
fi
echo "All test stages passed."
