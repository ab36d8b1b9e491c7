#!/usr/bin/env bash
# Sets up, builds and runs every test: the suite, the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzers for a bounded
# time, and the checks of the installed tree.
#   KESTRUM_FUZZ_SECONDS  time for each fuzzer (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs=$(nproc)
build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
export QT_QPA_PLATFORM=offscreen

echo "== tests"
build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build/test --output-on-failure -j "$jobs"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKESTRUM_SANITIZE=ON -DKESTRUM_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== fuzzers"
build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKESTRUM_FUZZ=ON -DBUILD_TESTING=OFF -DKESTRUM_GUI=OFF -DKESTRUM_BENCH=OFF
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  corpus=$(mktemp -d)
  echo "-- $(basename "$fuzzer")"
  "$fuzzer" -max_total_time="${KESTRUM_FUZZ_SECONDS:-30}" -print_final_stats=1 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done

if [ -x scripts/check-install.sh ]; then
  echo "== installed tree"
  scripts/check-install.sh build/test
fi
echo "All tests passed."
