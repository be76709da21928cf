#!/usr/bin/env bash
# Builds the Windows builds of the library's dependencies with the mingw-w64
# cross compiler, into a prefix that the mingw64 preset and the toolchain file
# (cmake/toolchains/x86_64-w64-mingw32.cmake) read, and prints where it is.
# It needs the cross compiler (scripts/setup.sh --windows; scripts/setup.sh
# --windows-deps installs it and runs this script).
#
#   scripts/windows-deps.sh [JOBS]
#
# JOBS: parallel compile jobs (default: CMAKE_BUILD_PARALLEL_LEVEL, else the
# number of processors). The folder is build/mingw64-deps of the source tree,
# or QEL_MINGW64_DEPS:
#   apt     a private apt state with a deb-src list only (scripts/apt-sources.sh:
#           the host's own Debian archive), removed at the end
#   src     Debian's sources of Xerces-C++ and Boost, removed at the end
#   prefix  Xerces-C++ (a DLL, XMLCh = wchar_t as in every MSVC build of it,
#           and its pkg-config file), Boost.Filesystem and Boost.System
#           (static), GoogleTest (static)
# A second run fetches and builds nothing: the prefix is kept while the
# versions below are unchanged (delete the folder to build it again).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

usage="usage: scripts/windows-deps.sh [JOBS]"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
esac
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
jobs="${1:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "windows-deps: JOBS must be a positive number, not '$jobs'" >&2
    echo "$usage" >&2
    exit 2
fi

# Debian's source packages, and the parts of Boost the library links.
xerces_source=xerces-c
boost_source=boost1.74
boost_libraries=(filesystem system)
triple=x86_64-w64-mingw32
toolchain="$root/cmake/toolchains/$triple.cmake"

deps="${QEL_MINGW64_DEPS:-$root/build/mingw64-deps}"
apt_dir="$deps/apt"
src="$deps/src"
prefix="$deps/prefix"
stamp="$prefix/.qel-deps"
# shellcheck disable=SC1091
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
compiler_version="$("$triple-g++-posix" -dumpfullversion)"
# What the prefix holds besides the libraries, for the signature: Xerces'
# pkg-config file (read by the pkg-config install tests). The archive the
# sources come from is not part of it: another mirror or proxy serves the
# same packages.
prefix_files="xerces-c.pc"
signature="$codename $xerces_source $boost_source ${boost_libraries[*]} / gcc $compiler_version / $prefix_files"

# A stamp of the earlier form, with the archive's URI as its second part, is
# taken as the same prefix.
prefix_is_current() {
    [ -f "$stamp" ] || return 1
    local kept
    kept="$(cat "$stamp")"
    [ "$kept" = "$signature" ] || [ "$(sed -E 's#^([^/]*) / [^ ]+ / #\1 / #' <<<"$kept")" = "$signature" ]
}

build_dependencies() {
    # Only what this script makes is removed: the folder may be one the user named.
    rm -rf "$apt_dir" "$src" "$prefix" "$deps"/*-build "$deps"/*.log
    mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,parts,preferences} "$src" "$prefix"
    : >"$apt_dir/status"
    "$root/scripts/apt-sources.sh" windows >"$apt_dir/sources.list"
    # A private apt state with nothing but the source list: the host's
    # package database and lists are left untouched, its configuration
    # (proxies included) applies.
    local apt_options=(
        -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists" -o Dir::State::status="$apt_dir/status"
        -o Dir::Cache="$apt_dir/cache" -o Dir::Etc::SourceList="$apt_dir/sources.list"
        -o Dir::Etc::SourceParts="$apt_dir/parts" -o Dir::Etc::PreferencesParts="$apt_dir/preferences"
        -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)"
    )
    echo "== Windows dependencies: fetching the sources of $xerces_source and $boost_source ($jobs jobs)"
    echo "   from: $(cat "$apt_dir/sources.list")"
    apt-get "${apt_options[@]}" -qq update
    (cd "$src" && apt-get "${apt_options[@]}" -qq source --download-only "$xerces_source" "$boost_source")

    echo "== Windows dependencies: Xerces-C++ (${SECONDS} s so far)"
    local xerces_tar
    xerces_tar="$(ls "$src"/xerces-c_*.orig.tar.*)"
    mkdir -p "$src/xerces"
    tar -xf "$xerces_tar" -C "$src/xerces" --strip-components=1
    # XMLCh is wchar_t, as the library's Windows interface spells XML text;
    # no network access; the messages built in.
    cmake -S "$src/xerces" -B "$deps/xerces-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQEL_MINGW64_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=ON -Dtranscoder=windows -Dnetwork=OFF -Dxmlch-type=wchar_t \
        -Dmessage-loader=inmemory >"$deps/xerces-configure.log"
    cmake --build "$deps/xerces-build" -j "$jobs" --target xerces-c >"$deps/xerces-build.log"
    # The library and its headers only (the documentation is not in the source package).
    cmake --install "$deps/xerces-build/src" >/dev/null
    install -D -m 644 "$deps/xerces-build/xerces-c.pc" "$prefix/lib/pkgconfig/xerces-c.pc"

    echo "== Windows dependencies: Boost.Filesystem (${SECONDS} s so far)"
    # Debian's source cannot run b2: the headers of every Boost library are
    # gathered into one tree, and the two libraries' sources compiled directly.
    local boost_tar
    boost_tar="$(ls "$src"/boost1.74_*.orig.tar.*)"
    local members=('boost/libs/*/include/*')
    for library in "${boost_libraries[@]}"; do
        members+=("boost/libs/$library/src/*")
    done
    tar -xf "$boost_tar" -C "$src" --wildcards "${members[@]}"
    mkdir -p "$prefix/include" "$prefix/lib"
    for include in "$src"/boost/libs/*/include "$src"/boost/libs/*/*/include; do
        if [ -d "$include/boost" ]; then
            cp -r "$include/boost" "$prefix/include/"
        fi
    done
    local objects="$deps/boost-build"
    for library in "${boost_libraries[@]}"; do
        mkdir -p "$objects/$library"
        find "$src/boost/libs/$library/src" -name '*.cpp' -print0 |
            xargs -0 -P "$jobs" -I{} sh -c '"$0" -std=c++17 -O2 -DNDEBUG -DBOOST_ALL_NO_LIB \
                -DBOOST_FILESYSTEM_SOURCE -DBOOST_FILESYSTEM_STATIC_LINK=1 -DBOOST_SYSTEM_STATIC_LINK=1 \
                -I"$1" -c "$2" -o "$3/$(basename "$2" .cpp).o"' \
                "$triple-g++-posix" "$prefix/include" {} "$objects/$library"
        rm -f "$prefix/lib/libboost_$library.a"
        "$triple-ar" rcs "$prefix/lib/libboost_$library.a" "$objects/$library"/*.o
    done

    echo "== Windows dependencies: GoogleTest (${SECONDS} s so far)"
    cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQEL_MINGW64_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=OFF >"$deps/googletest-configure.log"
    cmake --build "$deps/googletest-build" -j "$jobs" >"$deps/googletest-build.log"
    cmake --install "$deps/googletest-build" >/dev/null

    # Only what the build reads is kept.
    rm -rf "$src" "$deps/xerces-build" "$deps/boost-build" "$deps/googletest-build" "$apt_dir"
    echo "$signature" >"$stamp"
    echo "== Windows dependencies: built in ${SECONDS} s"
}

if prefix_is_current; then
    echo "== Windows dependencies: kept"
else
    build_dependencies
fi
echo "== Windows dependencies: $prefix"
