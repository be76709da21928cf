#!/bin/sh
# The count mode of bench/run.sh (bench/run.sh --counts [FILTER]): for every
# benchmark of a case and its floor, counts that the machine's load cannot
# move, each from the difference of two runs of the program with fixed
# iteration counts (2u and 3u iterations, u a benchmark's unit: 1, or 4,096
# for the number texts), so that everything the program does around the
# iterations, and the first iterations' warming up, cancels:
#   instructions  user-space instructions per iteration (callgrind; what a
#                 benchmark does outside its timing is not counted);
#   calls         system calls per iteration (strace -c -f);
#   faults        page faults per iteration (minor and major, GNU time).
# Then, for every declared ratio, the library's counts over its floor's, and
# the growth of the per-item instructions from the smallest size to the
# largest. The largest sizes (1,000,000) are left out unless
# QEL_BENCH_COUNT_LARGEST=1. Runs $QEL_BENCH_JOBS (default 4) at a time.
# Arguments: BUILD_DIR [FILTER] (a --benchmark_filter regular expression,
# matched against names that end in "/iterations:N", e.g. 'SideFile.*/1000/').
set -e
build="$1"
filter="${2:-.}"
bench="$build/qel_bench"
jobs="${QEL_BENCH_JOBS:-4}"
for tool in valgrind strace; do
    command -v "$tool" >/dev/null || { echo "the count mode needs $tool" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "the count mode needs GNU time (/usr/bin/time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# Every benchmark of a case (<case>/<role>[/<size>]), with the iterations of
# one unit, e.g. "XStrInt/lib 4096".
QEL_BENCH_ITERATIONS=1 "$bench" --benchmark_list_tests --benchmark_filter="$filter" |
    grep -E '^[A-Za-z]+/(lib|base|fresh|ref|floor)(/|$)' |
    grep -v 'Peak/' |
    { if [ "${QEL_BENCH_COUNT_LARGEST:-0}" = 1 ]; then cat; else grep -v '/1000000/'; fi; } |
    sed -E 's#^(.*)/iterations:([0-9]+)$#\1 \2#' >"$work/names"
"$bench" --qel_declarations >"$work/declarations"

# One benchmark: its counts at k = 1 and 2, differenced, per iteration.
count_one() {
    name="$1"
    unit="$2"
    safe=$(echo "$name" | tr '/' '_')
    pattern="^$name/iterations:[0-9]+\$"
    for k in 2 3; do
        QEL_BENCH_ITERATIONS=$k valgrind --tool=callgrind --callgrind-out-file="$work/$safe.cg.$k" \
            "$bench" --benchmark_filter="$pattern" --benchmark_repetitions=1 >/dev/null 2>"$work/$safe.vg.$k" ||
            echo "callgrind failed for $name" >&2
        QEL_BENCH_ITERATIONS=$k /usr/bin/time -f %R -o "$work/$safe.faults.$k" \
            strace -f -c -o "$work/$safe.strace.$k" \
            "$bench" --benchmark_filter="$pattern" --benchmark_repetitions=1 >/dev/null 2>&1 ||
            echo "strace failed for $name" >&2
    done
    ir1=$(awk '/^(summary|totals):/ {print $2; exit}' "$work/$safe.cg.2")
    ir2=$(awk '/^(summary|totals):/ {print $2; exit}' "$work/$safe.cg.3")
    calls1=$(awk '$NF == "total" {print $4}' "$work/$safe.strace.2")
    calls2=$(awk '$NF == "total" {print $4}' "$work/$safe.strace.3")
    faults1=$(tail -n 1 "$work/$safe.faults.2")
    faults2=$(tail -n 1 "$work/$safe.faults.3")
    awk -v n="$name" -v u="$unit" -v i1="$ir1" -v i2="$ir2" -v c1="$calls1" -v c2="$calls2" \
        -v f1="$faults1" -v f2="$faults2" \
        'BEGIN { printf "%s %.1f %.2f %.2f\n", n, (i2 - i1) / u, (c2 - c1) / u, (f2 - f1) / u }' \
        >"$work/$safe.result"
}

echo "# Counts: $(wc -l <"$work/names") benchmarks, $jobs at a time (callgrind and strace, twice each)" >&2
running=0
while read -r name unit; do
    count_one "$name" "$unit" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait
        running=0
    fi
done <"$work/names"
wait
cat "$work"/*.result 2>/dev/null | sort >"$work/results" || true

awk '
function size_of(rest) { return rest + 0 }
function number(x) {
    if (x >= 1e9) return sprintf("%.2f G", x / 1e9)
    if (x >= 1e6) return sprintf("%.2f M", x / 1e6)
    if (x >= 1e4) return sprintf("%.1f k", x / 1e3)
    return sprintf("%.0f", x)
}
function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
FNR == NR {
    if ($1 == "ratio") { nr++; rcase[nr] = $2; rrole[nr] = $3; rsize[nr] = $4; rlimit[nr] = $5; rgoal[nr] = $6 }
    if ($1 == "scaling") { ns++; scase[ns] = $2; slimit[ns] = $3; sgoal[ns] = $4 }
    next
}
{
    names[++nn] = $1; ir[$1] = $2; calls[$1] = $3; faults[$1] = $4
}
END {
    print "\n## Counts per iteration (difference of two runs, of 2 and 3 units of iterations)\n"
    print "| Benchmark | Instructions | System calls | Page faults |"
    print "|---|---|---|---|"
    for (i = 1; i <= nn; i++)
        printf "| %s | %s | %.2f | %.2f |\n", names[i], number(ir[names[i]]), calls[names[i]], faults[names[i]]
    print "\n## Ratios by counts (library / floor)\n"
    print "| Goal | Case | Size | Instructions | Floor | Ratio | Calls | Floor | Faults | Floor | Limit | Met |"
    print "|---|---|---|---|---|---|---|---|---|---|---|---|"
    for (r = 1; r <= nr; r++) {
        for (i = 1; i <= nn; i++) {
            n = names[i]
            split(n, part, "/")
            if (part[1] != rcase[r] || part[2] != "lib") continue
            rest = substr(n, length(part[1]) + length(part[2]) + 3)
            if (rsize[r] != "*" && rest != rsize[r]) continue
            base = part[1] "/" rrole[r] (rest == "" ? "" : "/" rest)
            if (!(base in ir)) continue
            judged = rlimit[r] > 0
            q = ir[base] > 0 ? ir[n] / ir[base] : 0
            met = !judged ? "-" : (q <= rlimit[r] ? "yes" : "NO")
            label = part[1] (rrole[r] == "base" ? "" : " vs " rrole[r])
            printf "| %s | %s | %s | %s | %s | %s | %.1f | %.1f | %.1f | %.1f | %s | %s |\n", \
                judged ? rgoal[r] : "-", label, rest == "" ? "-" : rest, number(ir[n]), number(ir[base]), \
                ratio(ir[n], ir[base]), calls[n], calls[base], faults[n], faults[base], \
                judged ? rlimit[r] : "-", met
        }
    }
    print "\n## Growth by instructions (per item, largest size measured / smallest)\n"
    print "| Goal | Case | Sizes | Library | Baseline | Growth ratio | Limit | Met |"
    print "|---|---|---|---|---|---|---|---|"
    for (s = 1; s <= ns; s++) {
        for (role = 0; role < 2; role++) {
            rname = role == 0 ? "lib" : "base"
            small[role] = -1; large[role] = -1
            for (i = 1; i <= nn; i++) {
                n = names[i]
                split(n, part, "/")
                if (part[1] != scase[s] || part[2] != rname) continue
                z = size_of(part[3])
                if (z <= 0) continue
                if (small[role] < 0 || z < small[role]) small[role] = z
                if (large[role] < 0 || z > large[role]) large[role] = z
            }
            if (small[role] > 0 && large[role] > small[role]) {
                a = ir[scase[s] "/" rname "/" large[role]] / large[role]
                b = ir[scase[s] "/" rname "/" small[role]] / small[role]
                growth[role] = b > 0 ? a / b : 0
            } else growth[role] = 0
        }
        if (growth[0] > 0 && growth[1] > 0) {
            g = growth[0] / growth[1]
            printf "| %s | %s | %d-%d | %.2f | %.2f | %.2f | %s | %s |\n", sgoal[s], scase[s], small[0], large[0], \
                growth[0], growth[1], g, slimit[s], g <= slimit[s] ? "yes" : "NO"
        }
    }
}' "$work/declarations" "$work/results"
