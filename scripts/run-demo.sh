#!/usr/bin/env bash
# Builds the library and qelxml (build/demo, no tests) and runs the demo
# program: the typical run of a translator. Installs only the packages the
# demo needs (scripts/setup.sh --demo).
#
#   scripts/run-demo.sh [-j JOBS] [--sections] [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: scripts/run-demo.sh [-j JOBS] [--sections] [DIR]

Installs the packages the demo needs (scripts/setup.sh --demo), builds the
library and qelxml in build/demo and runs 'qelxml demo': it writes a sample
scene into DIR (default: a new temporary folder), reads it back and reports
what went out and what came back; --sections adds a walk-through of each
subsystem. JOBS: parallel build jobs (default: CMAKE_BUILD_PARALLEL_LEVEL,
else the number of processors)."
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
demo_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) echo "$usage"; exit 0 ;;
        -j | --jobs)
            [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
            jobs="$2"
            shift
            ;;
        -j* | --jobs=*) jobs="${1#--jobs=}"; jobs="${jobs#-j}" ;;
        *) demo_args+=("$1") ;;
    esac
    shift
done
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-demo: JOBS must be a positive number, not '$jobs'" >&2
    echo "$usage" >&2
    exit 2
fi

./scripts/setup.sh --demo
cmake --preset demo >/dev/null
cmake --build --preset demo -j "$jobs"
./build/demo/bin/qelxml demo "${demo_args[@]}"
