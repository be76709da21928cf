#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, the library instrumented too) in build/fuzz,
# replays each target's corpus, seeds and regression inputs, then fuzzes each
# one for SECONDS (default 60) over a copy of its corpus. The side-file
# readers (binary_read_write, pid_side_file, korvane_file) are then fuzzed
# for SECONDS again from their large seeds (several hundred KiB, written by
# the build) with inputs of up to 1 MiB (-max_len=1048576). Any crash, leak,
# failed check, timeout or memory limit hit fails the run; the inputs that
# caused it are left in build/fuzz/artifacts, beside one log per run.
# Tests and tools are configured (qelxml_commands links the tool's commands
# and the tests' JSON validator), but only the fuzz targets are built.
#
#   fuzz/run-fuzzers.sh [SECONDS] [TARGET...]
#
# Progress: a line when each run starts, one every 15 s with libFuzzer's
# latest status (executions, coverage, corpus), and a summary table at the
# end (also in build/fuzz/summary.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(binary_read_write pid_side_file pid_xml korvane_file document_load text_conversions number_text qelxml_commands)
fi
large_targets=" binary_read_write pid_side_file korvane_file "

build=build/fuzz
cmake -S . -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DQEL_BUILD_FUZZERS=ON -DQEL_BUILD_TESTS=ON -DQEL_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# The quarantine is kept small so that ASan's own memory stays well below
# the RSS limit over a long run.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

limits=(-rss_limit_mb=512 -malloc_limit_mb=64 -timeout=10)
rm -rf "$build/work" "$build/artifacts"
mkdir -p "$build/artifacts"
summary="$build/summary.txt"
format='%-18s %-6s %10s %7s %7s %7s %9s %9s %s\n'
printf "$format" target run max_len executions cov ft corpus peak_rss_mb result >"$summary"
status=0

# fuzz TARGET RUN WORK MAXLEN: fuzzes the copy WORK of the seeds, showing
# progress; appends a line to the summary.
fuzz() {
    local t=$1 run=$2 work=$3 max_len=$4
    local exe="$build/fuzz/fuzz_$t" log="$build/artifacts/$t-$run.log"
    local dict=() len=()
    [ -f fuzz/dict/$t.dict ] && dict=(-dict=fuzz/dict/$t.dict)
    [ "$max_len" != default ] && len=(-max_len="$max_len")
    echo "== $t ($run): $(ls "$work" | wc -l) seeds, ${seconds} s" >&2
    "$exe" -max_total_time="$seconds" -print_final_stats=1 "${limits[@]}" "${dict[@]}" "${len[@]}" \
        -artifact_prefix="$build/artifacts/$t-$run-" "$work" >"$log" 2>&1 &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        sleep 15
        kill -0 "$pid" 2>/dev/null || break
        local line
        line=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
        [ -n "$line" ] && echo "   $t ($run): $line" >&2
    done
    local result=ok
    wait "$pid" || result=FAILED
    local last runs rss cov ft
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    printf "$format" "$t" "$run" "$max_len" "${runs:-0}" "${cov:-?}" "${ft:-?}" "$(ls "$work" | wc -l)" "${rss:-?}" \
        "$result" | tee -a "$summary" >&2
    if [ "$result" != ok ]; then
        status=1
        tail -n 40 "$log" >&2
    fi
}

for t in "${targets[@]}"; do
    exe="$build/fuzz/fuzz_$t"
    seeds="$build/fuzz/seeds/$t"
    large="$build/fuzz/large-seeds/$t"
    inputs=(fuzz/corpus/$t "$seeds")
    [ -d fuzz/regressions/$t ] && inputs+=(fuzz/regressions/$t)
    [ -d "$large" ] && inputs+=("$large")

    log="$build/artifacts/$t-replay.log"
    echo "== $t: replaying ${inputs[*]}" >&2
    if ! "$exe" -runs=0 -max_len=1048576 "${limits[@]}" "${inputs[@]}" >"$log" 2>&1; then
        printf "$format" "$t" replay - - - - - - FAILED | tee -a "$summary" >&2
        tail -n 40 "$log" >&2
        status=1
        continue
    fi

    work="$build/work/$t"
    mkdir -p "$work"
    cp fuzz/corpus/$t/* "$seeds"/* "$work/" 2>/dev/null || true
    fuzz "$t" small "$work" default

    if [[ "$large_targets" == *" $t "* ]]; then
        work="$build/work/$t-large"
        mkdir -p "$work"
        cp "$large"/* "$seeds"/* "$work/" 2>/dev/null || true
        fuzz "$t" large "$work" 1048576
    fi
done
echo >&2
cat "$summary"
exit $status
