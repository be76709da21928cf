#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, the library instrumented too) in build/fuzz,
# replays each target's corpus and regression inputs, then fuzzes each one
# for SECONDS (default 60) over a copy of its corpus. Any crash, leak,
# failed check, timeout or memory limit hit fails the run; the inputs that
# caused it are left in build/fuzz/artifacts.
#
#   fuzz/run-fuzzers.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(binary_read_write pid_side_file pid_xml korvane_file text_conversions number_text qelxml_commands)
fi

build=build/fuzz
cmake -S . -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DQEL_BUILD_FUZZERS=ON -DQEL_BUILD_TESTS=ON -DQEL_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

# The quarantine is kept small so that ASan's own memory stays well below
# the RSS limit over a long run.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

limits=(-rss_limit_mb=512 -malloc_limit_mb=64 -timeout=10)
rm -rf "$build/work" "$build/artifacts"
mkdir -p "$build/artifacts"
summary="$build/summary.txt"
printf '%-18s %12s %6s %8s %8s\n' target executions seeds corpus result >"$summary"
status=0
for t in "${targets[@]}"; do
    exe="$build/fuzz/fuzz_$t"
    seeds="$build/fuzz/seeds/$t"
    inputs=(fuzz/corpus/$t "$seeds")
    [ -d fuzz/regressions/$t ] && inputs+=(fuzz/regressions/$t)
    dict=()
    [ -f fuzz/dict/$t.dict ] && dict=(-dict=fuzz/dict/$t.dict)

    work="$build/work/$t"
    mkdir -p "$work"
    cp fuzz/corpus/$t/* "$work/"
    cp "$seeds"/* "$work/" 2>/dev/null || true
    log="$build/artifacts/$t.log"
    result=ok
    if ! "$exe" -runs=0 "${limits[@]}" "${inputs[@]}" >"$log" 2>&1; then
        result=replay-failed
    elif ! "$exe" -max_total_time="$seconds" -print_final_stats=1 "${limits[@]}" "${dict[@]}" \
            -artifact_prefix="$build/artifacts/$t-" "$work" >>"$log" 2>&1; then
        result=FAILED
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    printf '%-18s %12s %6s %8s %8s\n' "$t" "${runs:-0}" "$(($(ls fuzz/corpus/$t | wc -l) + $(ls "$seeds" | wc -l)))" "$(ls "$work" | wc -l)" \
        "$result" >>"$summary"
    if [ "$result" != ok ]; then
        status=1
        tail -n 40 "$log" >&2
    fi
done
cat "$summary"
exit $status
