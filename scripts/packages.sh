# Installs the Debian packages given that are not installed yet: as root
# directly, otherwise through sudo. The package lists are refreshed first, and
# only when something is missing. Sourced by demo.sh and test.sh.

ensure_packages() {
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These packages are missing and neither root nor sudo is at hand: ${missing[*]}" >&2
            return 1
        fi
        as_root=(sudo)
    fi
    echo "Installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

# Packages every build needs.
BUILD_PACKAGES=(build-essential cmake pkg-config libncurses-dev libzip-dev libdeflate-dev
    libsodium-dev nlohmann-json3-dev)
# Packages the Debian package and the man page checks need: dpkg-shlibdeps
# and file (CPack finds the run-time libraries with them), lintian, groff and
# lexgrog.
PACKAGE_PACKAGES=(dpkg-dev file lintian groff-base man-db)
# Packages the test script needs beyond those: GoogleTest, libvterm for the
# end-to-end screens, Google Benchmark, clang for the fuzz targets,
# clang-format and clang-tidy for the format and global-state checks, and
# the tools the tests run.
TEST_PACKAGES=(libgtest-dev libvterm-dev libbenchmark-dev clang libclang-rt-dev clang-format
    clang-tidy unzip zip tmux)
