#!/usr/bin/env bash
# scripts/apt-sources.sh takes the archives of the cross builds' private apt
# states from the host's apt configuration. Each case here is a fake host
# configuration (APT_CONFIG naming a folder of its own) listing archives of
# made-up names, in one-line and deb822 source files; the lists derived from
# it must name those archives, and only those.
#
#   apt_sources_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir="$1"
work="$2"
script="$source_dir/scripts/apt-sources.sh"
# shellcheck disable=SC1091
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# A fresh fake host: its own apt configuration folder, sources and state.
new_host() {
    host="$work/$1"
    rm -rf "$host"
    mkdir -p "$host/etc/apt.conf.d" "$host/etc/sources.list.d" "$host/etc/preferences.d" \
        "$host/state/lists/partial" "$host/cache"
    : >"$host/status"
    cat >"$host/apt.conf" <<CONF
Dir::Etc "$host/etc";
Dir::State "$host/state";
Dir::State::status "$host/status";
Dir::Cache "$host/cache";
CONF
    # Only what the fake host lists: no override from the caller's environment.
    unset QEL_WINDOWS_MIRROR QEL_S390X_MIRROR QEL_S390X_SECURITY_MIRROR
}

# Runs the script for PURPOSE on the fake host; compares its list with EXPECTED.
expect() {
    local purpose="$1" expected="$2" got
    if ! got="$(APT_CONFIG="$host/apt.conf" "$script" "$purpose" 2>"$host/stderr")"; then
        fail "$(basename "$host") $purpose: exit status $?: $(cat "$host/stderr")"
        return
    fi
    if [ "$got" != "$expected" ]; then
        fail "$(basename "$host") $purpose: got
$got
expected
$expected"
    fi
}

# The host's Debian archive in a one-line sources.list, its security archive
# in a deb822 file, other suites and components beside them.
new_host two-formats
cat >"$host/etc/sources.list" <<LIST
# a comment
deb [arch=amd64] http://mirror-one.invalid/debian $codename main contrib
deb http://mirror-one.invalid/debian $codename-updates main
deb http://mirror-other.invalid/debian $codename contrib
deb http://mirror-other.invalid/debian experimental main
LIST
cat >"$host/etc/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: http://security-one.invalid/debian-security
Suites: $codename-security
Components: main
Signed-By: $keyring
SOURCES
expect windows "deb-src [signed-by=$keyring] http://mirror-one.invalid/debian $codename main"
expect s390x "deb [signed-by=$keyring] http://mirror-one.invalid/debian $codename main
deb [signed-by=$keyring] http://mirror-one.invalid/debian $codename-updates main
deb [signed-by=$keyring] http://security-one.invalid/debian-security $codename-security main"

# Everything in deb822 files, a deb-src entry of its own, and a proxy in the
# archive's URI (as an apt-cacher serves it): the Windows list takes the
# deb-src entry; a host without -updates and -security lists only the release.
new_host deb822
cat >"$host/etc/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: http://cache.invalid:3142/mirror-two.invalid/debian/
Suites: $codename
Components: main

Types: deb-src
URIs: http://sources-two.invalid/debian
Suites: $codename
Components: main
SOURCES
expect windows "deb-src [signed-by=$keyring] http://sources-two.invalid/debian $codename main"
expect s390x "deb [signed-by=$keyring] http://cache.invalid:3142/mirror-two.invalid/debian $codename main"

# The override variables win over the host's list.
export QEL_WINDOWS_MIRROR=http://override-win.invalid/debian
export QEL_S390X_MIRROR=http://override-s390x.invalid/debian
export QEL_S390X_SECURITY_MIRROR=http://override-security.invalid/debian-security
for purpose in windows s390x; do
    APT_CONFIG="$host/apt.conf" "$script" "$purpose" >"$host/$purpose.list"
done
unset QEL_WINDOWS_MIRROR QEL_S390X_MIRROR QEL_S390X_SECURITY_MIRROR
[ "$(cat "$host/windows.list")" = "deb-src [signed-by=$keyring] http://override-win.invalid/debian $codename main" ] ||
    fail "QEL_WINDOWS_MIRROR: $(cat "$host/windows.list")"
[ "$(cat "$host/s390x.list")" = "deb [signed-by=$keyring] http://override-s390x.invalid/debian $codename main
deb [signed-by=$keyring] http://override-s390x.invalid/debian $codename-updates main
deb [signed-by=$keyring] http://override-security.invalid/debian-security $codename-security main" ] ||
    fail "QEL_S390X_MIRROR, QEL_S390X_SECURITY_MIRROR: $(cat "$host/s390x.list")"

# A host whose apt lists no source of the release: no list, and the reason
# names the override.
new_host none
echo "deb http://mirror-three.invalid/debian experimental main" >"$host/etc/sources.list"
for purpose in windows s390x; do
    if APT_CONFIG="$host/apt.conf" "$script" "$purpose" >"$host/out" 2>"$host/stderr"; then
        fail "none $purpose: a list without a source: $(cat "$host/out")"
    elif ! grep -q "QEL_${purpose^^}_MIRROR" "$host/stderr"; then
        fail "none $purpose: the reason does not name the override: $(cat "$host/stderr")"
    fi
done

# No script writes an archive's address of its own: every address comes from
# apt or from an override.
while IFS= read -r line; do
    fail "an address in a script: $line"
done < <(grep -Hn '://' "$source_dir"/scripts/*.sh || true)

if [ "$failures" -ne 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "apt sources derived from the host's configuration in every case"
