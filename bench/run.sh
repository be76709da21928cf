#!/bin/sh
# Builds the benchmarks (in build-bench beside this folder, or in
# $QEL_BENCH_BUILD) and runs every benchmark $QEL_BENCH_REPETITIONS times
# (default 5), the repetitions interleaved in random order so that a change
# in the machine's load touches library and baseline alike. The console
# shows each benchmark's aggregates; the tables at the end give, for every
# ratio, its median and the spread of the repetitions' ratios, and list the
# goals that hold and do not hold in this run. Extra arguments go to the
# benchmark program, for example
#   bench/run.sh --benchmark_filter='SideFile'
set -e
here=$(cd "$(dirname "$0")" && pwd)
build="${QEL_BENCH_BUILD:-$here/../build-bench}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4
if [ "${1:-}" = "--counts" ]; then
    shift
    echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), count mode (the load does not change these figures)"
    exec sh "$here/counts.sh" "$build" "$@"
fi
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)"
exec "$build/qel_bench" --benchmark_repetitions="${QEL_BENCH_REPETITIONS:-5}" \
    --benchmark_enable_random_interleaving=true "$@"
