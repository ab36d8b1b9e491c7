#!/usr/bin/env bash
# The format and static checks: clang-format's check of every C++ file that git
# tracks, then clang-tidy (.clang-tidy's checks) over the sources of the
# programs and libraries, not the tests, fuzzers or benchmarks, with the
# compile commands of a build of them, several files at a time.
#   scripts/lint.sh [BUILD_DIR]   (default build/test, which must be built)
# The tree follows clang-format 14 and clang-tidy 14 (Debian 12's). Other
# versions format some constructs otherwise and bring checks of their own, so
# with another version the format is not judged and clang-tidy's findings are
# shown without failing; each says so in one line.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
tree_version=14

# The tool of that version: by its versioned name, or the plain one if it is
# that version; nothing if neither is there.
tool_of_version() {
  if command -v "$1-$tree_version" >/dev/null; then
    echo "$1-$tree_version"
  elif command -v "$1" >/dev/null &&
       "$1" --version | grep -Eq "version $tree_version\."; then
    echo "$1"
  fi
}

format=$(tool_of_version clang-format)
if [ -n "$format" ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror
  echo "-- clang-format: the tree is formatted"
elif command -v clang-format >/dev/null; then
  echo "-- clang-format: not judged, the tree follows version $tree_version and this is $(clang-format --version | grep -Eo 'version [0-9]+')"
else
  echo "clang-format is missing (scripts/install-deps.sh test installs it)." >&2
  exit 1
fi

tidy=$(tool_of_version clang-tidy)
fatal=yes
if [ -z "$tidy" ]; then
  if ! command -v clang-tidy >/dev/null; then
    echo "clang-tidy is missing (scripts/install-deps.sh test installs it)." >&2
    exit 1
  fi
  tidy=clang-tidy fatal=
  echo "-- clang-tidy: $(clang-tidy --version | grep -Eo 'version [0-9]+'), not $tree_version: what it finds is shown, not failed on"
fi
commands="$build/compile_commands.json"
if [ ! -f "$commands" ]; then
  echo "$commands is missing: build $build first." >&2
  exit 1
fi
# The sources that this build compiles (the other backend's are not in it).
sources=()
while IFS= read -r file; do
  if grep -qF "\"file\": \"$PWD/$file\"" "$commands"; then
    sources+=("$file")
  fi
done < <(git ls-files 'engine/*.cpp' 'core/*.cpp' 'cli/*.cpp' 'app/*.cpp' 'components/*.cpp' \
                      'platform/*.cpp')
# Each run's output is kept until it ends, so that the runs side by side do
# not mix their lines, and only the findings are shown: the counts of the
# headers' warnings that the filter leaves out go.
tidy_files() {
  local out status=0 options=(-p "$build" --quiet)
  [ -z "$fatal" ] || options+=(--warnings-as-errors='*')
  out=$("$tidy" "${options[@]}" "$@" 2>&1) || status=$?
  grep -Ev '^([0-9]+ warnings? (and [0-9]+ errors? )?generated\.)?$' <<<"$out" || true
  return "$status"
}
export -f tidy_files
export tidy build fatal
status=0
printf '%s\0' "${sources[@]}" | xargs -0 -n 4 -P "$(nproc)" bash -c 'tidy_files "$@"' tidy ||
  status=$?
if [ "$status" -ne 0 ] && [ -n "$fatal" ]; then
  echo "clang-tidy found the above in the project's sources." >&2
  exit 1
fi
echo "-- clang-tidy: ${#sources[@]} sources checked"
