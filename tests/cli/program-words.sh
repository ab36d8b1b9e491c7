# Read with "." by the scripts that start kestrum-sum after an emulator and its
# words (or none): of their arguments, all but the last become $run, each
# quoted for eval, and the last, the program, becomes $exe.
run=""
while [ $# -gt 1 ]; do
  run="$run '$1'"
  shift
done
exe=$1
