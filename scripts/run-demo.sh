#!/usr/bin/env bash
# Builds the library and qelxml (build/demo, no tests) and runs the demo
# program: the typical run of a translator. Installs only the packages the
# demo needs (scripts/setup.sh --demo).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --demo
cmake --preset demo >/dev/null
cmake --build --preset demo
./build/demo/bin/qelxml demo "$@"
