#!/usr/bin/env bash
# Runs a Windows program under Wine, in a private Wine prefix, with the
# folders of the DLLs it needs on its search path: the emulator of the
# mingw64 build (cmake/toolchains/x86_64-w64-mingw32.cmake).
#
#   scripts/wine-run.sh --prefix=WINEPREFIX --dll-path=DIR[:DIR...]... -- PROGRAM [ARGS...]
#
# The Wine server of that prefix is kept running (wineserver -p): the run
# that finds none starts it, and the prefix's services, with their standard
# input and output detached, so that no test holds a pipe of ctest open
# through them; a lock keeps parallel tests from each doing so.
# scripts/run-tests-windows.sh stops it at the end (wineserver -k).
set -euo pipefail

prefix=""
dll_path=""
while [ $# -gt 0 ]; do
    case "$1" in
        --prefix=*) prefix="${1#--prefix=}" ;;
        --dll-path=*) dll_path="${dll_path:+$dll_path:}${1#--dll-path=}" ;;
        --) shift; break ;;
        *) echo "usage: $0 --prefix=WINEPREFIX --dll-path=DIRS -- PROGRAM [ARGS...]" >&2; exit 2 ;;
    esac
    shift
done
if [ -z "$prefix" ] || [ $# -eq 0 ]; then
    echo "usage: $0 --prefix=WINEPREFIX --dll-path=DIRS -- PROGRAM [ARGS...]" >&2
    exit 2
fi

wine_dir="${QEL_WINE_DIR:-/usr/lib/wine}"
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# WINEPATH is a ';'-separated list of Windows paths: the Unix folders are
# given through Wine's Z: drive.
winepath=""
IFS=: read -r -a dirs <<<"$dll_path"
for d in "${dirs[@]}"; do
    [ -n "$d" ] || continue
    winepath+="${winepath:+;}Z:${d//\//\\}"
done
export WINEPATH="$winepath"

mkdir -p "$WINEPREFIX"
(
    flock 9
    # wineserver -p answers 0 when it started a new server and 2 when one
    # runs already. A new server's services (which outlive the program) are
    # started here, detached, and not by the program, whose standard output
    # may be a pipe of ctest that they would hold open. What starts here
    # outlives the lock: it must not hold the lock's descriptor either.
    if "$wine_dir/wineserver" -p </dev/null >/dev/null 2>&1 9>&-; then
        "$wine_dir/wine64" wineboot </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$WINEPREFIX/.qel-lock"
exec "$wine_dir/wine64" "$@"
