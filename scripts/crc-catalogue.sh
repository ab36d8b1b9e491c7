#!/bin/sh
# Writes engine/CrcCatalogue.inc, the CRC catalogue compiled into the engine,
# from data/crc-catalogue.tsv (name, width, poly, init, refin, refout, xorout,
# check, aliases separated by blanks; values hexadecimal).
#   scripts/crc-catalogue.sh [TSV] [INC]
set -eu
here=$(dirname "$0")/..
tsv=${1:-$here/data/crc-catalogue.tsv}
inc=${2:-$here/engine/CrcCatalogue.inc}
awk -F '\t' '
BEGIN {
    print "// Made by scripts/crc-catalogue.sh from data/crc-catalogue.tsv: edit those, not this."
    print "// {name, {width, poly, init, refin, refout, xorout}, check, aliases}"
}
/^#/ || $1 == "name" || NF < 8 { next }
{
    printf "{\"%s\", {%d, 0x%sULL, 0x%sULL, %s, %s, 0x%sULL}, 0x%sULL, \"%s\"},\n",
        $1, $2, $3, $4, $5, $6, $7, $8, $9
}' "$tsv" > "$inc.tmp"
mv "$inc.tmp" "$inc"
