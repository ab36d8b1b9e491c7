#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKESTRUM_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -x build/release/app/kestrum ]; then
  exec build/release/app/kestrum "$@"
fi
# Until the window exists, the command-line front end is the program's main job.
exec build/release/cli/kestrum-sum --help
