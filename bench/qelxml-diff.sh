#!/bin/sh
# Times `qelxml diff` on two scenes of a million sub-objects (and of a tenth
# of that, for the growth) beside `cmp` of the same files, its floor: cmp
# reads the bytes and compares them, diff reads them, decodes every entry,
# indexes each body's sub-objects and compares them by meaning.
#
#   bench/qelxml-diff.sh [QELXML] [REPETITIONS]
#
# QELXML defaults to build/default/bin/qelxml (build it first), REPETITIONS
# to 5, run interleaved (diff, cmp, diff, cmp, ...) so that a change of the
# machine's load touches both alike. Each size is run on two cases: the
# .qelid files given directly, and the scene documents that point to them.
# B differs from A in its very last id, so both programs read everything
# and diff reports one line. Beside the medians of wall time and CPU time
# it counts what noise cannot move: instructions (perf stat, where the
# kernel lets it count; else callgrind, much slower) and system calls
# (strace -c), and the peak memory (GNU time).
set -e
here=$(cd "$(dirname "$0")" && pwd)
tool="${1:-$here/../build/default/bin/qelxml}"
reps="${2:-5}"
sizes="${QEL_DIFF_SIZES:-100000 1000000}"
[ -x "$tool" ] || { echo "qelxml-diff.sh: no qelxml at $tool (build it, or name it)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/qelxml-diff-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Two side files of one body with N sub-objects "S<i>", each one id list of
# two ids, and a document beside each that points to its file; B's last id
# is one more than A's.
generate() {
    python3 - "$1" "$2" <<'PY'
import struct, sys, os
n, folder = int(sys.argv[1]), sys.argv[2]
def u64(v): return struct.pack('<Q', v & 0xFFFFFFFFFFFFFFFF)
def text(t): b = t.encode(); return u64(len(b)) + b
for side, last in (('a', 0), ('b', 1)):
    os.makedirs(os.path.join(folder, side), exist_ok=True)
    parts = [u64(1), text('B1'), u64(n)]
    for i in range(n):
        second = 2 * i + 1 + (last if i == n - 1 else 0)
        parts.append(text('S%d' % i) + u64(1) + u64(2) + u64(2 * i) + u64(second))
    with open(os.path.join(folder, side, 'scene.qelid'), 'wb') as f:
        f.write(b''.join(parts))
    with open(os.path.join(folder, side, 'scene.xml'), 'w') as f:
        f.write('<Scene><Body ID="B1"/><SubObjectPersistentIdInfo GenerateSubObjectPersistentId="True" '
                'Path="scene.qelid"/></Scene>\n')
PY
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs "$@" once under GNU time; appends "wall cpu rss_kib" to $timings
# (the wall time from the clock in nanoseconds, GNU time's is in 10 ms).
timed() {
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    awk -v w="$((end - start))" '{ printf "%.4f %.2f %s\n", w / 1e9, $1 + $2, $3 }' "$work/time" >> "$timings"
}

instructions() {
    if perf stat -x, -e instructions:u -o "$work/perf" "$@" >/dev/null 2>&1 &&
        count=$(awk -F, '/instructions/ { print $1 }' "$work/perf") && [ -n "$count" ] && [ "$count" != "<not" ]; then
        echo "$count"
    else
        valgrind --tool=callgrind --callgrind-out-file="$work/cg" "$@" >/dev/null 2>"$work/cg.err" || true
        awk '/summary:/ { print $2 }' "$work/cg"
    fi
}

syscalls() {
    strace -f -c -o "$work/strace" "$@" >/dev/null 2>&1 || true
    awk '/^100.00/ { print $4 }' "$work/strace"
}

echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "# $tool, $reps repetitions each, interleaved"
printf '%-8s %-6s %-5s %8s %8s %7s %9s %14s %9s\n' size input prog "file MB" "wall s" "CPU s" "peak MiB" instructions syscalls
for n in $sizes; do
    generate "$n" "$work/$n"
    bytes=$(wc -c < "$work/$n/a/scene.qelid")
    mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
    for case in qelid xml; do
        a="$work/$n/a/scene.$case"; b="$work/$n/b/scene.$case"
        diff_t="$work/diff.times"; cmp_t="$work/cmp.times"; : > "$diff_t"; : > "$cmp_t"
        status=0
        "$tool" diff --no-progress "$a" "$b" > "$work/out" || status=$?
        [ "$status" = 1 ] && [ "$(wc -l < "$work/out")" = 1 ] ||
            { echo "qelxml-diff.sh: diff gave status $status:" >&2; cat "$work/out" >&2; exit 1; }
        i=0
        while [ "$i" -lt "$reps" ]; do
            timings="$diff_t"; timed "$tool" diff --no-progress "$a" "$b"
            timings="$cmp_t"; timed cmp "$work/$n/a/scene.qelid" "$work/$n/b/scene.qelid"
            i=$((i + 1))
        done
        dw=$(cut -d' ' -f1 "$diff_t" | median); dc=$(cut -d' ' -f2 "$diff_t" | median); dm=$(cut -d' ' -f3 "$diff_t" | median)
        cw=$(cut -d' ' -f1 "$cmp_t" | median); cc=$(cut -d' ' -f2 "$cmp_t" | median); cm=$(cut -d' ' -f3 "$cmp_t" | median)
        di=$(instructions "$tool" diff --no-progress "$a" "$b"); ci=$(instructions cmp "$work/$n/a/scene.qelid" "$work/$n/b/scene.qelid")
        ds=$(syscalls "$tool" diff --no-progress "$a" "$b"); cs=$(syscalls cmp "$work/$n/a/scene.qelid" "$work/$n/b/scene.qelid")
        printf '%-8s %-6s %-5s %8s %8s %7s %9.1f %14s %9s\n' "$n" "$case" diff "$mb" "$dw" "$dc" "$(awk -v k="$dm" 'BEGIN { print k / 1024 }')" "$di" "$ds"
        printf '%-8s %-6s %-5s %8s %8s %7s %9.1f %14s %9s\n' "$n" "$case" cmp "$mb" "$cw" "$cc" "$(awk -v k="$cm" 'BEGIN { print k / 1024 }')" "$ci" "$cs"
        awk -v n="$n" -v c="$case" -v dw="$dw" -v cw="$cw" -v di="$di" -v ci="$ci" -v ds="$ds" -v cs="$cs" \
            'BEGIN { printf "%-8s %-6s diff/cmp: wall %.1f, instructions %.1f, system calls %.2f\n", n, c, dw / cw, di / ci, ds / cs }'
    done
done
