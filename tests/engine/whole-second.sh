#!/bin/sh
# Runs the whole-second tests on ext2 with 128-byte inodes, which keeps whole
# seconds, loop-mounted in a mount namespace of its own: nothing stays mounted
# once the test ends. Needs root, mkfs.ext2, unshare and a loop device; exits
# 77 (skipped) without them.
# Usage: whole-second.sh <kestrum_whole_second_tests>
set -u
tests=$1
if [ "$(id -u)" != 0 ] || ! command -v mkfs.ext2 >/dev/null || ! command -v unshare >/dev/null; then
  echo "skipped: needs root, mkfs.ext2 and unshare"
  exit 77
fi
# In a chroot whose root is no mount point of its own the namespace cannot be
# made private, and a mount in it would show outside: skipped there.
if ! unshare -m sh -c 'mount --make-rprivate /' 2>/dev/null; then
  echo "skipped: no mount namespace of its own can be made private here (a chroot?)"
  exit 77
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
truncate -s 16M "$work/fs.img" && mkfs.ext2 -q -F -I 128 "$work/fs.img" && mkdir "$work/mnt" || exit 1
unshare -m sh -c '
  mount --make-rprivate / && mount -o loop "$1/fs.img" "$1/mnt" || {
    echo "skipped: no loop device to mount the file system on"
    exit 77
  }
  KESTRUM_WHOLE_SECOND_DIR="$1/mnt" "$2"
' sh "$work" "$tests"
