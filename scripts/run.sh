#!/usr/bin/env bash
# Sets up, builds and starts the program; arguments go to the window.
# The programs are built into build/release/app/kestrum and build/release/cli/kestrum-sum.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/app/kestrum "$@"
