#!/bin/sh
# Writes the Debian changelog of the package from CHANGELOG.md on standard
# output, so the changes are written down once: every released version there
# becomes one entry and its list items the entry's items; "Unreleased" is left
# out.
#   changelog-from-markdown.sh CHANGELOG.md "Name <address>"
set -eu
[ $# -eq 2 ] || { echo "usage: $0 CHANGELOG.md MAINTAINER" >&2; exit 2; }

awk -v maintainer="$2" '
  # Prints one list item wrapped to lines of at most 78 characters.
  function flush(   n, i, words, line) {
    if (item == "" || version == "") { item = ""; return }
    n = split(item, words, /[ \t]+/)
    line = "  *"
    for (i = 1; i <= n; i++) {
      if (length(line) + 1 + length(words[i]) > 78) { print line; line = "   " }
      line = line " " words[i]
    }
    print line
    item = ""
  }
  function close_entry() {
    flush()
    if (version != "") { print ""; print " -- " maintainer "  " day; entries++ }
    version = ""
  }
  /^## \[/ {
    close_entry()
    name = $0; sub(/^## \[/, "", name); sub(/\].*/, "", name)
    if (name == "Unreleased") next
    date = $0; sub(/^[^]]*\] - /, "", date)
    cmd = "date -u -R -d \"" date "\""
    if ((cmd | getline day) <= 0 || date !~ /^[0-9]+-[0-9]+-[0-9]+$/) {
      print "no date for version " name >"/dev/stderr"; exit 1
    }
    close(cmd)
    if (entries) print ""
    version = name
    print "kestrum (" version ") unstable; urgency=medium"
    print ""
    next
  }
  /^- / { flush(); item = substr($0, 3); next }
  /^  +[^ ]/ && item != "" { line = $0; sub(/^ +/, "", line); item = item " " line; next }
  { flush() }
  END { close_entry(); if (!entries) { print "no released version" >"/dev/stderr"; exit 1 } }
' "$1"
