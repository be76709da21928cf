#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need.
# Idempotent: installs only what is missing.
# With --s390x (or QEL_SETUP_S390X=1) also the s390x cross compiler and the
# user-mode emulator that scripts/run-tests-big-endian.sh needs.
set -euo pipefail

s390x="${QEL_SETUP_S390X:-0}"
for arg in "$@"; do
    case "$arg" in
        --s390x) s390x=1 ;;
        *) echo "usage: $0 [--s390x]" >&2; exit 2 ;;
    esac
done

packages=(
    build-essential cmake ninja-build pkg-config
    libxerces-c-dev libboost-filesystem-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    valgrind locales
)
if [ "$s390x" = 1 ]; then
    packages+=(g++-s390x-linux-gnu qemu-user-static)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with ',' as decimal point, for the locale tests.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    if [ -f /etc/locale.gen ]; then
        $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
        $sudo locale-gen >/dev/null || true
    fi
fi
