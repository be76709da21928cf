#!/usr/bin/env bash
# Installs the Debian packages the build needs; installs only what is missing,
# showing apt's progress.
#
#   scripts/setup.sh [--demo] [--s390x] [--windows] [--windows-deps]
#
# Without options: everything the tests, the sanitizer and fuzz runs, the
# format check and the benchmarks need (clang, valgrind, GoogleTest, Google
# Benchmark, the de_DE.UTF-8 locale, ...). With --demo only what building and
# running the demo needs (compiler, CMake, Ninja, Xerces-C++, Boost). With
# --s390x (or QEL_SETUP_S390X=1) also the s390x cross compiler and the
# user-mode emulator that scripts/run-tests-big-endian.sh needs. With
# --windows (or QEL_SETUP_WINDOWS=1) also the mingw-w64 cross compiler and
# Wine that scripts/run-tests-windows.sh needs. With --windows-deps, the
# packages of --demo and --windows (not those of the tests), then it builds
# the Windows builds of the dependencies alone (scripts/windows-deps.sh, with
# CMAKE_BUILD_PARALLEL_LEVEL jobs, else one per processor) and prints where
# their prefix is.
# Installing needs root or sudo; without either the script names what is
# missing and stops.
set -euo pipefail

s390x="${QEL_SETUP_S390X:-0}"
windows="${QEL_SETUP_WINDOWS:-0}"
demo=0
windows_deps=0
usage="usage: scripts/setup.sh [--demo] [--s390x] [--windows] [--windows-deps]"
for arg in "$@"; do
    case "$arg" in
        --demo) demo=1 ;;
        --s390x) s390x=1 ;;
        --windows) windows=1 ;;
        --windows-deps) demo=1; windows=1; windows_deps=1 ;;
        -h | --help) echo "$usage"; exit 0 ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done

packages=(build-essential cmake ninja-build libxerces-c-dev libboost-filesystem-dev)
if [ "$demo" = 0 ]; then
    packages+=(
        pkg-config
        libgtest-dev libgmock-dev libbenchmark-dev
        clang clang-format libclang-rt-14-dev
        valgrind locales
        man-db groff-base
    )
fi
if [ "$s390x" = 1 ]; then
    packages+=(g++-s390x-linux-gnu qemu-user-static)
fi
if [ "$windows" = 1 ]; then
    packages+=(g++-mingw-w64-x86-64-posix wine64 xz-utils ca-certificates)
fi

# Runs a command as root: directly, or through sudo (checked before use).
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
        echo "setup: missing packages: ${missing[*]}" >&2
        echo "setup: installing them needs root, and sudo is not installed: run this script as root" >&2
        exit 1
    fi
    echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with ',' as decimal point, for the locale tests.
if [ "$demo" = 0 ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
        echo "setup: the de_DE.UTF-8 locale is missing and making it needs root, and sudo is not installed:" \
             "run this script as root" >&2
        exit 1
    fi
    if [ -f /etc/locale.gen ]; then
        echo "setup: making the de_DE.UTF-8 locale"
        as_root sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen || true
    fi
fi

if [ "$windows_deps" = 1 ]; then
    "$(dirname "$0")/windows-deps.sh"
fi
