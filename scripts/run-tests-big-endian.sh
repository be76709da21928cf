#!/usr/bin/env bash
# Builds the library, its tests and the tool for s390x (64-bit, big-endian)
# and runs the whole suite under qemu-s390x-static, the interchange tests with
# the native qelxml included. Everything fetched stays under build/:
#   build/s390x-apt      package lists and .deb files of the s390x dependencies
#   build/s390x-sysroot  those packages unpacked, and a big-endian de_DE locale
#   build/s390x          the cross build
# A second run fetches nothing: the sysroot is kept while the package list
# below is unchanged (delete build/s390x-sysroot to fetch again).
# Arguments: [JOBS] (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
jobs="${1:-$(nproc)}"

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
mirror="${QEL_S390X_MIRROR:-http://deb.debian.org/debian}"
security_mirror="${QEL_S390X_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
signature="$codename ${wanted[*]} / ${toolchain_provided[*]} / $mirror"

if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$signature" ]; then
    echo "== s390x sysroot: fetching the target packages"
    rm -rf "$sysroot" "$apt_dir"
    mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,parts,preferences,debs}
    : >"$apt_dir/status"
    {
        echo "deb [signed-by=$keyring] $mirror $codename main"
        echo "deb [signed-by=$keyring] $mirror $codename-updates main"
        echo "deb [signed-by=$keyring] $security_mirror $codename-security main"
    } >"$apt_dir/sources.list"
    # A private apt state for s390x alone: the host's package database and
    # architectures are left untouched.
    apt_options=(
        -o APT::Architecture=s390x -o APT::Architectures::=s390x
        -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists" -o Dir::State::status="$apt_dir/status"
        -o Dir::Cache="$apt_dir/cache" -o Dir::Etc::SourceList="$apt_dir/sources.list"
        -o Dir::Etc::SourceParts="$apt_dir/parts" -o Dir::Etc::PreferencesParts="$apt_dir/preferences"
        -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)"
    )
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
