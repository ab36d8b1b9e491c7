#!/usr/bin/env bash
# Builds the release packages into build/packages/: the Debian package
# kestrum_<version>_amd64.deb and, where MinGW-w64 and NSIS are installed, the
# Windows zip kestrum-<version>-windows-x64.zip and installer
# kestrum-<version>-windows-x64-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

build=build/package
# Debian's hardening flags (stack protector, fortified calls, read-only
# relocations), as every program in the distribution is built with.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake --preset package -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build --preset package -j "$(nproc)"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)

out=build/packages
rm -rf "$out"
mkdir -p "$out"
cp "$build"/packages/*.deb "$out"/

# The Windows programs, cross-built as the tests build them.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v makensis >/dev/null; then
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$(nproc)"
  rm -rf build/windows/packages
  (cd build/windows && cpack >/dev/null)
  cp build/windows/packages/*.zip build/windows/packages/*-setup.exe "$out"/
else
  echo "Windows packages skipped: they need MinGW-w64 and NSIS (scripts/install-deps.sh test)."
fi
ls "$out"/*
