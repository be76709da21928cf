#!/usr/bin/env bash
# Builds the benchmarks (bench/) for 64-bit Windows with the mingw-w64 cross
# compiler and runs them under Wine: x86-64 code runs natively there, the C
# runtime's and Win32's file calls are Wine's. XMLCh is wchar_t (the
# Windows build of Xerces-C++), so the number texts and the XML cases go
# through their wchar_t forms. Not part of any test run: a user runs it.
#
#   scripts/run-bench-windows.sh [JOBS] [BENCHMARK ARGUMENTS...]
#
# Needs the Windows dependency prefix of scripts/windows-deps.sh
# (build/mingw64-deps or $QEL_MINGW64_DEPS, made by it or linked to a shared copy).
# Google Benchmark is built here from Debian's source package, once, into
# build/mingw64-bench-deps/prefix; the benchmarks into build/mingw64-bench.
# The source is fetched through a private apt state from the host's own
# Debian archive (scripts/apt-sources.sh). Files go to a folder
# under Wine's %TEMP% (the prefix's drive_c, on whatever file system holds
# build/), removed at exit.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
jobs="${1:-4}"
[ $# -gt 0 ] && shift

triple=x86_64-w64-mingw32
toolchain="$root/cmake/toolchains/$triple.cmake"
deps_prefix="${QEL_MINGW64_DEPS:-$root/build/mingw64-deps}/prefix"
if [ ! -f "$deps_prefix/.qel-deps" ]; then
    echo "no Windows dependencies in $deps_prefix: run scripts/windows-deps.sh first" >&2
    exit 1
fi

bench_deps="$root/build/mingw64-bench-deps"
bench_prefix="$bench_deps/prefix"
stamp="$bench_prefix/.qel-bench-deps"
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
compiler_version="$("$triple-g++-posix" -dumpfullversion)"
signature="$codename benchmark / gcc $compiler_version"

build_benchmark_library() {
    rm -rf "$bench_deps"
    local apt_dir="$bench_deps/apt"
    local src="$bench_deps/src"
    mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,parts,preferences} "$src" "$bench_prefix"
    : >"$apt_dir/status"
    "$root/scripts/apt-sources.sh" windows >"$apt_dir/sources.list"
    local apt_options=(
        -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists" -o Dir::State::status="$apt_dir/status"
        -o Dir::Cache="$apt_dir/cache" -o Dir::Etc::SourceList="$apt_dir/sources.list"
        -o Dir::Etc::SourceParts="$apt_dir/parts" -o Dir::Etc::PreferencesParts="$apt_dir/preferences"
        -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)"
    )
    echo "== Windows benchmarks: fetching the source of Google Benchmark"
    apt-get "${apt_options[@]}" -qq update
    (cd "$src" && apt-get "${apt_options[@]}" -qq source --download-only benchmark)
    mkdir -p "$src/benchmark"
    tar -xf "$(ls "$src"/benchmark_*.orig.tar.*)" -C "$src/benchmark" --strip-components=1
    echo "== Windows benchmarks: Google Benchmark"
    cmake -S "$src/benchmark" -B "$bench_deps/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQEL_MINGW64_PREFIX="$deps_prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$bench_prefix" \
        -DBUILD_SHARED_LIBS=OFF -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
        -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF >"$bench_deps/configure.log"
    cmake --build "$bench_deps/build" -j "$jobs" >"$bench_deps/build.log"
    cmake --install "$bench_deps/build" >/dev/null
    rm -rf "$src" "$bench_deps/build" "$apt_dir"
    echo "$signature" >"$stamp"
}

if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$signature" ]; then
    build_benchmark_library
fi

build="$root/build/mingw64-bench"
echo "== Windows benchmarks: build"
cmake -S bench -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQEL_MINGW64_PREFIX="$deps_prefix" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -Dbenchmark_DIR="$bench_prefix/lib/cmake/benchmark" >/dev/null
cmake --build "$build" -j "$jobs"

wine_prefix="$root/build/mingw64-wine"
stop_wine() {
    WINEPREFIX="$wine_prefix" "${QEL_WINE_DIR:-/usr/lib/wine}/wineserver" -k 2>/dev/null || true
}
trap stop_wine EXIT

# The DLLs: the library's and the stand-ins' (in the build), Xerces' (in the
# prefix), the compiler's runtime.
dll_dirs=()
while IFS= read -r dll; do
    dll_dirs+=("--dll-path=$(dirname "$dll")")
done < <(find "$build" -name '*.dll' | sort -u)
dll_dirs+=("--dll-path=$deps_prefix/bin")
runtime="$(dirname "$("$triple-g++-posix" -print-file-name=libstdc++-6.dll)")"
dll_dirs+=("--dll-path=$runtime" "--dll-path=/usr/$triple/lib")

echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), Windows build under Wine $("${QEL_WINE_DIR:-/usr/lib/wine}/wine" --version 2>/dev/null || true), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
# The repetitions run one after the other: Google Benchmark 1.7.1 built by
# mingw-w64 crashes under Wine when asked to interleave them at random.
scripts/wine-run.sh --prefix="$wine_prefix" "${dll_dirs[@]}" -- "$build/qel_bench.exe" \
    --benchmark_repetitions="${QEL_BENCH_REPETITIONS:-5}" "$@"
echo "# load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
