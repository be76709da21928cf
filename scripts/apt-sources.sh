#!/usr/bin/env bash
# Prints the source list of the private apt state that a cross build fetches
# Debian's packages through, taking the archives from the host's own apt
# configuration: the sources it lists (sources.list and sources.list.d/, one-
# line and deb822 files alike) as `apt-get indextargets` reads them, so a
# host whose apt uses another mirror, or a proxy in front of one, is served
# from there. apt-get runs with the host's configuration files around the
# private state, so proxy settings (Acquire::http::Proxy, ...) apply as well.
#
#   scripts/apt-sources.sh windows   one deb-src line: the release's main
#                                    component (the Windows dependencies)
#   scripts/apt-sources.sh s390x     deb lines: the release's main component
#                                    and, where the host lists them, its
#                                    -updates and -security suites
#
# The release is the host's (VERSION_CODENAME of /etc/os-release). Windows:
# the host's deb-src entry of the release, else its deb entry's archive.
# Overrides, each an archive URI:
#   QEL_WINDOWS_MIRROR          the Windows script's deb-src archive
#   QEL_S390X_MIRROR            the s390x release and -updates archive
#   QEL_S390X_SECURITY_MIRROR   the s390x -security archive
# The host's apt configuration is read as apt reads it, APT_CONFIG included.
set -euo pipefail

usage() {
    echo "usage: $0 windows|s390x" >&2
    exit 2
}
[ $# -eq 1 ] || usage
purpose="$1"
case "$purpose" in
    windows | s390x) ;;
    *) usage ;;
esac

# shellcheck disable=SC1091
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# "TYPE SUITE URI" of each main component the host's sources name, in apt's
# order, once each. --no-release-info: what the lists say, whether or not
# apt-get update has fetched them. $(...) are apt's own field names.
# shellcheck disable=SC2016
mapfile -t host_sources < <(
    apt-get indextargets --no-release-info --format '$(TARGET_OF) $(RELEASE) $(COMPONENT) $(REPO_URI)' |
        awk '$3 == "main" { uri = $4; sub(/\/+$/, "", uri); line = $1 " " $2 " " uri; if (!seen[line]++) print line }')

# The first archive the host lists for TYPE and SUITE, or nothing.
host_archive() {
    local entry type suite uri
    for entry in "${host_sources[@]}"; do
        read -r type suite uri <<<"$entry"
        if [ "$type" = "$1" ] && [ "$suite" = "$2" ]; then
            echo "$uri"
            return
        fi
    done
}

missing() {
    echo "apt-sources: the host's apt configuration lists no $1 source of Debian's $2 (main); set $3 to an archive" >&2
    exit 1
}

if [ "$purpose" = windows ]; then
    archive="${QEL_WINDOWS_MIRROR:-}"
    [ -n "$archive" ] || archive="$(host_archive deb-src "$codename")"
    [ -n "$archive" ] || archive="$(host_archive deb "$codename")"
    [ -n "$archive" ] || missing deb-src "$codename" QEL_WINDOWS_MIRROR
    echo "deb-src [signed-by=$keyring] $archive $codename main"
    exit 0
fi

archive="${QEL_S390X_MIRROR:-$(host_archive deb "$codename")}"
[ -n "$archive" ] || missing deb "$codename" QEL_S390X_MIRROR
echo "deb [signed-by=$keyring] $archive $codename main"
updates="${QEL_S390X_MIRROR:-$(host_archive deb "$codename-updates")}"
if [ -n "$updates" ]; then
    echo "deb [signed-by=$keyring] $updates $codename-updates main"
fi
security="${QEL_S390X_SECURITY_MIRROR:-$(host_archive deb "$codename-security")}"
if [ -n "$security" ]; then
    echo "deb [signed-by=$keyring] $security $codename-security main"
fi
