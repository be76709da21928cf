#!/usr/bin/env bash
# Builds the library and runs the demo program: the typical run of a translator.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target qelxml
./build/default/tools/qelxml/qelxml demo "$@"
