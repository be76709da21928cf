#!/bin/sh
# Builds the benchmarks (in build-bench beside this folder, or in
# $QEL_BENCH_BUILD) and runs them with five repetitions, interleaved in
# random order so that a change in the machine's load touches library and
# baseline alike; the tables of medians and ratios come last. Extra
# arguments go to the benchmark program, for example
#   bench/run.sh --benchmark_filter='G2|G3'
set -e
here=$(cd "$(dirname "$0")" && pwd)
build="${QEL_BENCH_BUILD:-$here/../build-bench}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
exec "$build/qel_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true "$@"
