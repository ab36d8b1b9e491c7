#!/usr/bin/env bash
# Writes the file that the README's pictures sum: 256 bytes that look like a
# small firmware image, a tag and then a fixed pattern.
#   scripts/demo-file.sh FILE
#   scripts/demo-file.sh --hex FILE   those bytes as Intel HEX at 08000000, and
#                                     their first 64 again at 080001C0 (a gap
#                                     between), as objcopy writes them
set -euo pipefail
hex=0
if [ "${1:-}" = --hex ]; then
  hex=1
  shift
fi
bytes() {
  printf 'KSTR'
  for ((i = 4; i < 256; i++)); do
    # shellcheck disable=SC2059 # the format is the one byte to write
    printf "\\$(printf '%03o' $(((i * 29 + 7) & 255)))"
  done
}
if [ "$hex" = 0 ]; then
  bytes >"$1"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bytes >"$work/a.bin"
head -c 64 "$work/a.bin" >"$work/b.bin"
objcopy -I binary -O ihex --change-addresses 0x08000000 "$work/a.bin" "$work/a.hex"
objcopy -I binary -O ihex --change-addresses 0x080001C0 "$work/b.bin" "$work/b.hex"
# One file: the first one's end record goes.
{ grep -v '^:00000001FF' "$work/a.hex"; cat "$work/b.hex"; } >"$1"
