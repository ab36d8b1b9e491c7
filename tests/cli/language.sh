#!/bin/sh
# kestrum-sum speaks the user's language, as the environment of each case sets
# it: on Linux through the locale variables, under Wine through the display
# language that Wine takes from LC_ALL.
#   language.sh posix|wine [EMULATOR...] KESTRUM_SUM
set -u
system=$1
shift
. "$(dirname "$0")/program-words.sh"
ja="正しいファイルを指定して下さい。"
en="Specify a valid file."
failures=0
# What the program must say, then the variables of the case (VAR=value ...,
# none for an empty case). Its text is the last line: a shell before it may
# warn of a locale that the machine lacks.
check() {
  expected=$1
  shift
  said=$(eval "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG $* $run '$exe' no-such-file 0 0" \
         2>&1 >/dev/null | tr -d '\r' | tail -n 1)
  if [ "$said" != "$expected" ]; then
    echo "FAIL: with '$*' the program said '$said', not '$expected'"
    failures=$((failures + 1))
  fi
}
if [ "$system" = wine ]; then
  check "$en" LC_ALL=C.UTF-8
  check "$en" LC_ALL=de_DE.UTF-8
  check "$ja" LC_ALL=ja_JP.UTF-8
else
  check "$ja"
  check "$ja" LANG=C.UTF-8
  check "$ja" LANG=C.UTF-8 LANGUAGE=en
  check "$en" LANG=en_US.UTF-8
  check "$en" LANG=fr_FR.UTF-8
  check "$ja" LANG=ja_JP.UTF-8
  check "$ja" LANG=en_US.UTF-8 LANGUAGE=ja
  check "$en" LANG=ja_JP.UTF-8 LANGUAGE=en
  check "$en" LANG=ja_JP.UTF-8 LC_MESSAGES=en_GB.UTF-8
  check "$ja" LANG=en_US.UTF-8 LC_ALL=ja_JP.UTF-8
fi
[ "$failures" -eq 0 ]
