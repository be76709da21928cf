#!/usr/bin/env bash
# Runs a Windows program under Wine, in a private Wine prefix, with the
# folders of the DLLs it needs on its search path: the emulator of the
# mingw64 build (cmake/toolchains/x86_64-w64-mingw32.cmake).
#
#   scripts/wine-run.sh [--prefix=WINEPREFIX] [--dll-path=DIR[:DIR...]]... -- PROGRAM [ARGS...]
#   scripts/wine-run.sh [--prefix=WINEPREFIX] --stop
#
# WINEPREFIX defaults to build/mingw64-wine of the source tree. The runtime
# DLLs of the mingw-w64 compiler (libstdc++, libgcc_s, libwinpthread) are
# always on the search path, after the folders given.
#
# The Wine server of that prefix is kept running (wineserver -p): the run
# that finds none starts it, and the prefix's services, with their standard
# input and output detached, so that no test holds a pipe of ctest open
# through them; a lock keeps parallel tests from each doing so. --stop ends
# that server (wineserver -k), as scripts/run-tests-windows.sh does at the
# end.
set -euo pipefail

usage="usage: scripts/wine-run.sh [--prefix=WINEPREFIX] [--dll-path=DIRS]... -- PROGRAM [ARGS...]
       scripts/wine-run.sh [--prefix=WINEPREFIX] --stop"
prefix="$(cd "$(dirname "$0")/.." && pwd)/build/mingw64-wine"
dll_path=""
stop=0
while [ $# -gt 0 ]; do
    case "$1" in
        --prefix=*) prefix="${1#--prefix=}" ;;
        --dll-path=*) dll_path="${dll_path:+$dll_path:}${1#--dll-path=}" ;;
        --stop) stop=1 ;;
        -h | --help) echo "$usage"; exit 0 ;;
        --) shift; break ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
    shift
done
if [ -z "$prefix" ] || { [ "$stop" = 0 ] && [ $# -eq 0 ]; } || { [ "$stop" = 1 ] && [ $# -gt 0 ]; }; then
    echo "$usage" >&2
    exit 2
fi

wine_dir="${QEL_WINE_DIR:-/usr/lib/wine}"
# Wine reads the Unix command line and file names in the locale's charset:
# under one that is not UTF-8 (LANG=C) a folder such as Bürgeramt/テスト
# reaches the program garbled.
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ]; then
    export LC_ALL=C.UTF-8
fi
export WINEPREFIX="$prefix"
if [ "$stop" = 1 ]; then
    "$wine_dir/wineserver" -k 2>/dev/null || true
    exit 0
fi
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# The compiler's runtime: where its libstdc++ DLL is, and the mingw-w64
# runtime's folder (libwinpthread).
compiler=x86_64-w64-mingw32-g++-posix
if command -v "$compiler" >/dev/null 2>&1; then
    runtime="$("$compiler" -print-file-name=libstdc++-6.dll)"
    dll_path="${dll_path:+$dll_path:}$(dirname "$runtime"):/usr/x86_64-w64-mingw32/lib"
fi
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
