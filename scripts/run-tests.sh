#!/usr/bin/env bash
# Builds everything and runs every test. An optional argument names the
# configure preset (default: "default"; CI uses "ci", warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
./scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
