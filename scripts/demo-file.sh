#!/usr/bin/env bash
# Writes the file that the README's pictures sum: 256 bytes that look like a
# small firmware image, a tag and then a fixed pattern.
#   scripts/demo-file.sh FILE
set -euo pipefail
{
  printf 'KSTR'
  for ((i = 4; i < 256; i++)); do
    # shellcheck disable=SC2059 # the format is the one byte to write
    printf "\\$(printf '%03o' $(((i * 29 + 7) & 255)))"
  done
} >"$1"
