#!/usr/bin/env bash
# Builds the library, its tests and the tool for 64-bit Windows with the
# mingw-w64 cross compiler and runs the whole suite under Wine, the
# interchange tests with the native qelxml included. Everything fetched and
# built stays under build/:
#   build/mingw64-deps   the Windows builds of Xerces-C++, Boost.Filesystem
#                        and GoogleTest (scripts/windows-deps.sh: kept while
#                        their versions are unchanged, so a second run
#                        fetches and builds nothing of them)
#   build/mingw64-wine   the Wine prefix the programs run in
#   build/mingw64        the cross build
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

usage="usage: scripts/run-tests-windows.sh [JOBS]

Builds the dependencies for Windows (scripts/windows-deps.sh), the native
qelxml, and the library, its tests and qelxml with the mingw64 preset, and
runs the suite under Wine. JOBS: parallel build and test jobs (default:
CMAKE_BUILD_PARALLEL_LEVEL, else the number of processors)."
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
esac
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
jobs="${1:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-tests-windows: JOBS must be a positive number, not '$jobs'" >&2
    echo "$usage" >&2
    exit 2
fi

./scripts/setup.sh --windows
./scripts/windows-deps.sh "$jobs"
deps_prefix="${QEL_MINGW64_DEPS:-$root/build/mingw64-deps}/prefix"

# The native qelxml, for the interchange tests (it writes and reads the files
# the Windows one reads and writes).
echo "== native qelxml"
cmake --preset default >/dev/null
cmake --build --preset default --target qelxml -j "$jobs"

echo "== Windows build (${SECONDS} s so far)"
cmake --preset mingw64 -DQEL_MINGW64_PREFIX="$deps_prefix"
cmake --build --preset mingw64 -j "$jobs"

# The Wine server runs for the whole suite and stops at the end, whatever
# the outcome.
wine_prefix="$root/build/mingw64-wine"
stop_wine() {
    "$root/scripts/wine-run.sh" --prefix="$wine_prefix" --stop
}
trap stop_wine EXIT

echo "== Windows tests under Wine (${SECONDS} s so far)"
ctest --preset mingw64 -j "$jobs"
echo "== Windows step done in ${SECONDS} s"
