#!/bin/bash
# typogen in a process whose address space is bounded (ulimit -v), as GNU sort runs there: its
# default sort size must hold the sort and its threads within the limit and spill the rest, with
# the output of an unbounded run. The program runs on the machine's cores, and through
# TYPOGEN_ON_THREADS on 1, 2 and 16 threads whatever the machine has.
# Usage: address_limit_test.sh TYPOGEN TYPOGEN_ON_THREADS SCRATCH_DIR
set -euo pipefail
typogen=$1
on_threads=$2
dir=$3
rm -rf "$dir" && mkdir -p "$dir"
# About 27 MB of lines, sorted in several runs: the combo variants of 8,000 made-up words.
awk 'BEGIN { for (i = 0; i < 8000; i++) printf "kelime%dçay\n", i }' > "$dir/words"
"$typogen" combo "$dir/words" > "$dir/lines"
export LC_ALL=C.UTF-8 TMPDIR="$dir"
"$typogen" dedupe "$dir/lines" > "$dir/lines.expected"
"$typogen" combo -u -f csv "$dir/words" > "$dir/csv.expected"

failed=0
# check KIB EXPECTED COMMAND...: COMMAND under ulimit -v KIB exits 0 with EXPECTED's content.
check() {
  local limit=$1 expected=$2 rc=0
  shift 2
  (ulimit -v "$limit" && "$@" > "$dir/got") || rc=$?
  if [[ $rc -ne 0 ]]; then
    echo "$* under ulimit -v $limit exited $rc" >&2
    failed=1
  elif ! cmp -s "$expected" "$dir/got"; then
    echo "$* under ulimit -v $limit: the output differs" >&2
    failed=1
  fi
}
check_program() {
  check 120000 "$dir/lines.expected" "$@" dedupe "$dir/lines"
  check 300000 "$dir/lines.expected" "$@" dedupe "$dir/lines"
  check 200000 "$dir/csv.expected" "$@" combo -u -f csv "$dir/words"
}
check_program "$typogen"
for threads in 1 2 16; do
  check_program "$on_threads" "$threads"
done
[[ $failed -eq 0 ]] && rm -rf "$dir"
exit $failed
