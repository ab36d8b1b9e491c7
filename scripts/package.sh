#!/usr/bin/env bash
# Builds the release packages into build/packages/: the Debian package
# kestrum_<version>_amd64.deb and, where MinGW-w64 and NSIS are installed, the
# Windows zip kestrum-<version>-windows-x64.zip and installer
# kestrum-<version>-windows-x64-setup.exe.
#   scripts/package.sh [--deb | --windows]
# --deb builds only the Debian package, --windows only the Windows ones (and
# fails where they cannot be built); the packages of the other kind already in
# build/packages/ stay. Each installs only what its packages need
# (scripts/install-deps.sh deb, windows, or packages for both).
set -euo pipefail
cd "$(dirname "$0")/.."
deb=1 windows=1 needs=packages
case "${1:-}" in
  "") ;;
  --deb) windows=0 needs=deb ;;
  --windows) deb=0 needs=windows ;;
  *)
    echo "usage: $0 [--deb | --windows]" >&2
    exit 2
    ;;
esac
scripts/install-deps.sh "$needs"

out=build/packages
mkdir -p "$out"

if [ "$deb" = 1 ]; then
  build=build/package
  # Debian's hardening flags (stack protector, fortified calls, read-only
  # relocations), as every program in the distribution is built with.
  flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
  cmake --preset package -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
  cmake --build --preset package -j "$(nproc)"
  rm -rf "$build/packages"
  (cd "$build" && cpack -G DEB >/dev/null)
  rm -f "$out"/*.deb
  cp "$build"/packages/*.deb "$out"/
fi

# The Windows programs, cross-built as the tests build them.
if [ "$windows" = 1 ]; then
  if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v makensis >/dev/null; then
    cmake --preset windows >/dev/null
    cmake --build --preset windows -j "$(nproc)"
    rm -rf build/windows/packages
    (cd build/windows && cpack >/dev/null)
    rm -f "$out"/*.zip "$out"/*-setup.exe
    cp build/windows/packages/*.zip build/windows/packages/*-setup.exe "$out"/
  elif [ "$deb" = 0 ]; then
    echo "The Windows packages need MinGW-w64 and NSIS (scripts/install-deps.sh windows installs them as root)." >&2
    exit 1
  else
    echo "Windows packages skipped: they need MinGW-w64 and NSIS (scripts/install-deps.sh windows)."
  fi
fi
ls "$out"/*
