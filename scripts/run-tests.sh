#!/usr/bin/env bash
# Builds everything and runs every test.
#
#   scripts/run-tests.sh [PRESET] [JOBS]
#
# PRESET names the configure preset (default: "default"; CI uses "ci",
# warnings as errors); JOBS the parallel build and test jobs (default:
# CMAKE_BUILD_PARALLEL_LEVEL, else the number of processors). A number alone
# is JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: scripts/run-tests.sh [PRESET] [JOBS]

Installs the packages the tests need (scripts/setup.sh), builds everything
with the configure preset PRESET (default: default; CI uses ci, warnings as
errors) and runs every test. JOBS: parallel build and test jobs (default:
CMAKE_BUILD_PARALLEL_LEVEL, else the number of processors). A number alone is
JOBS: scripts/run-tests.sh 4."
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
esac
preset=default
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
if [ $# -ge 1 ] && ! [[ "$1" =~ ^[0-9]+$ ]]; then
    preset="$1"
    shift
fi
if [ $# -ge 1 ]; then
    jobs="$1"
    shift
fi
if [ $# -gt 0 ] || [ -z "$preset" ] || [[ "$preset" == -* ]]; then
    echo "$usage" >&2
    exit 2
fi
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-tests: JOBS must be a positive number, not '$jobs'" >&2
    echo "$usage" >&2
    exit 2
fi

./scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
