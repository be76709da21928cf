#!/usr/bin/env bash
# Builds the library, its tests and the tool for s390x (64-bit, big-endian)
# and runs the whole suite under qemu-s390x-static, the interchange tests with
# the native qelxml included. Everything fetched stays under build/:
#   build/s390x-apt      package lists and .deb files of the s390x dependencies
#                        (from the host's own Debian archives: scripts/apt-sources.sh)
#   build/s390x-sysroot  those packages unpacked, and a big-endian de_DE locale
#   build/s390x          the cross build
# A second run fetches nothing: the sysroot is kept while the package list
# below is unchanged (delete build/s390x-sysroot to fetch again).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

usage="usage: scripts/run-tests-big-endian.sh [JOBS]

Fetches the s390x builds of the dependencies into build/s390x-sysroot, builds
the native qelxml and the library, its tests and qelxml with the s390x preset,
and runs the suite under qemu-s390x-static. JOBS: parallel build and test jobs
(default: CMAKE_BUILD_PARALLEL_LEVEL, else the number of processors)."
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
esac
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
jobs="${1:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-tests-big-endian: JOBS must be a positive number, not '$jobs'" >&2
    echo "$usage" >&2
    exit 2
fi

./scripts/setup.sh --s390x

# The target builds of what the build links and the tests use. The C and C++
# runtimes come with the cross toolchain and are left out.
wanted=(libxerces-c-dev libboost-filesystem-dev libgtest-dev libgmock-dev)
toolchain_provided=(
    libc6 libc6-dev libc-dev-bin linux-libc-dev libcrypt-dev libnsl-dev rpcsvc-proto libtirpc-dev
    libgcc-s1 libgcc-12-dev gcc-12-base libstdc++6 libstdc++-12-dev
    libasan8 libatomic1 libgomp1 libitm1 libubsan1 liblsan0 libtsan2 libquadmath0
)

apt_dir="$root/build/s390x-apt"
sysroot="$root/build/s390x-sysroot"
stamp="$sysroot/.qel-sysroot"
# shellcheck disable=SC1091
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
# The archives are not part of the signature: another mirror or proxy serves
# the same packages. A stamp of the earlier form, with the archive's URI as
# its last part, is taken as the same sysroot.
signature="$codename ${wanted[*]} / ${toolchain_provided[*]}"
sysroot_is_current() {
    [ -f "$stamp" ] || return 1
    local kept
    kept="$(cat "$stamp")"
    [ "$kept" = "$signature" ] || [ "$(sed -E 's# / [^ ]+$##' <<<"$kept")" = "$signature" ]
}

if ! sysroot_is_current; then
    echo "== s390x sysroot: fetching the target packages"
    rm -rf "$sysroot" "$apt_dir"
    mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,parts,preferences,debs}
    : >"$apt_dir/status"
    "$root/scripts/apt-sources.sh" s390x >"$apt_dir/sources.list"
    # A private apt state for s390x alone: the host's package database and
    # architectures are left untouched, its configuration (proxies included)
    # applies.
    apt_options=(
        -o APT::Architecture=s390x -o APT::Architectures::=s390x
        -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists" -o Dir::State::status="$apt_dir/status"
        -o Dir::Cache="$apt_dir/cache" -o Dir::Etc::SourceList="$apt_dir/sources.list"
        -o Dir::Etc::SourceParts="$apt_dir/parts" -o Dir::Etc::PreferencesParts="$apt_dir/preferences"
        -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)"
    )
    echo "   from: $(paste -sd ' ' "$apt_dir/sources.list")"
    apt-get "${apt_options[@]}" -qq update
    mapfile -t packages < <(
        apt-cache "${apt_options[@]}" depends --recurse --no-recommends --no-suggests --no-conflicts \
            --no-breaks --no-replaces --no-enhances "${wanted[@]}" |
            grep -v '^[ <]' | sort -u)
    selected=()
    for p in "${packages[@]}"; do
        skip=0
        for t in "${toolchain_provided[@]}"; do
            if [ "$p" = "$t" ]; then skip=1; fi
        done
        if [ $skip -eq 0 ]; then selected+=("$p:s390x"); fi
    done
    echo "== s390x sysroot: ${#selected[@]} packages"
    (cd "$apt_dir/debs" && apt-get "${apt_options[@]}" -qq download "${selected[@]}")
    mkdir -p "$sysroot"
    for deb in "$apt_dir"/debs/*.deb; do
        dpkg-deb -x "$deb" "$sysroot"
    done
    # Absolute links point into the host's tree: make them relative to the sysroot.
    while IFS= read -r -d '' link; do
        target="$(readlink "$link")"
        case "$target" in
            /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link" ;;
        esac
    done < <(find "$sysroot" -type l -print0)
    # The comma-locale runs need de_DE in the target's byte order.
    mkdir -p "$sysroot/usr/lib/locale"
    localedef --big-endian --no-archive -i de_DE -f UTF-8 "$sysroot/usr/lib/locale/de_DE.UTF-8" ||
        [ -f "$sysroot/usr/lib/locale/de_DE.UTF-8/LC_NUMERIC" ]
    echo "$signature" >"$stamp"
else
    echo "== s390x sysroot: kept ($sysroot)"
fi

# The native qelxml, for the interchange tests (it writes and reads the files
# the emulated one reads and writes).
echo "== native qelxml"
cmake --preset default >/dev/null
cmake --build --preset default --target qelxml -j "$jobs"

echo "== s390x build (${SECONDS} s so far)"
cmake --preset s390x
cmake --build --preset s390x -j "$jobs"

echo "== s390x tests under qemu-s390x-static (${SECONDS} s so far)"
ctest --preset s390x -j "$jobs"
echo "== big-endian step done in ${SECONDS} s"
