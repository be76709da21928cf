#!/usr/bin/env bash
# Builds the library, its tests and the tool for 64-bit Windows with the
# mingw-w64 cross compiler and runs the whole suite under Wine, the
# interchange tests with the native qelxml included. Everything fetched and
# built stays under build/:
#   build/mingw64-deps/apt     a private apt state with a deb-src list only
#   build/mingw64-deps/src     Debian's sources of Xerces-C++ and Boost
#   build/mingw64-deps/prefix  Xerces-C++ (a DLL, XMLCh = wchar_t as in every
#                              MSVC build of it, and its pkg-config file),
#                              Boost.Filesystem and
#                              Boost.System (static), GoogleTest (static)
#   build/mingw64-wine         the Wine prefix the programs run in
#   build/mingw64              the cross build
# A second run fetches and builds nothing of the dependencies: the prefix is
# kept while the versions below are unchanged (delete build/mingw64-deps to
# build them again).
# Arguments: [JOBS] (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
jobs="${1:-$(nproc)}"

./scripts/setup.sh --windows

# Debian's source packages, and the parts of Boost the library links.
xerces_source=xerces-c
boost_source=boost1.74
boost_libraries=(filesystem system)
triple=x86_64-w64-mingw32
toolchain="$root/cmake/toolchains/$triple.cmake"

deps="$root/build/mingw64-deps"
apt_dir="$deps/apt"
src="$deps/src"
prefix="$deps/prefix"
stamp="$prefix/.qel-deps"
# shellcheck disable=SC1091
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
mirror="${QEL_WINDOWS_MIRROR:-http://deb.debian.org/debian}"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
compiler_version="$("$triple-g++-posix" -dumpfullversion)"
# What the prefix holds besides the libraries, for the signature: Xerces'
# pkg-config file (read by the pkg-config install tests).
prefix_files="xerces-c.pc"
signature="$codename $xerces_source $boost_source ${boost_libraries[*]} / $mirror / gcc $compiler_version / $prefix_files"

build_dependencies() {
    rm -rf "$deps"
    mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,parts,preferences} "$src" "$prefix"
    : >"$apt_dir/status"
    echo "deb-src [signed-by=$keyring] $mirror $codename main" >"$apt_dir/sources.list"
    # A private apt state with nothing but the source list: the host's
    # package database and lists are left untouched.
    local apt_options=(
        -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists" -o Dir::State::status="$apt_dir/status"
        -o Dir::Cache="$apt_dir/cache" -o Dir::Etc::SourceList="$apt_dir/sources.list"
        -o Dir::Etc::SourceParts="$apt_dir/parts" -o Dir::Etc::PreferencesParts="$apt_dir/preferences"
        -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)"
    )
    echo "== Windows dependencies: fetching the sources of $xerces_source and $boost_source"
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
}

if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$signature" ]; then
    build_dependencies
else
    echo "== Windows dependencies: kept ($prefix)"
fi

# The native qelxml, for the interchange tests (it writes and reads the files
# the Windows one reads and writes).
echo "== native qelxml"
cmake --preset default >/dev/null
cmake --build --preset default --target qelxml -j "$jobs"

echo "== Windows build (${SECONDS} s so far)"
cmake --preset mingw64
cmake --build --preset mingw64 -j "$jobs"

# The Wine server runs for the whole suite and stops at the end, whatever
# the outcome.
wine_prefix="$root/build/mingw64-wine"
stop_wine() {
    WINEPREFIX="$wine_prefix" "${QEL_WINE_DIR:-/usr/lib/wine}/wineserver" -k 2>/dev/null || true
}
trap stop_wine EXIT

echo "== Windows tests under Wine (${SECONDS} s so far)"
ctest --preset mingw64 -j "$jobs"
echo "== Windows step done in ${SECONDS} s"
