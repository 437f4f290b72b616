#!/bin/bash
# typogen dedupe in a process whose address space is bounded (ulimit -v), as GNU sort -f -u runs
# there: its default sort size must stay within the limit and spill the rest, with the output
# of an unbounded run. Usage: address_limit_test.sh TYPOGEN SCRATCH_DIR
set -euo pipefail
typogen=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir"
# About 40 MB of lines: the combo variants of 20,000 made-up words.
awk 'BEGIN { for (i = 0; i < 20000; i++) printf "kelime%dçay\n", i }' > "$dir/words"
"$typogen" combo "$dir/words" > "$dir/lines"
LC_ALL=C.UTF-8 "$typogen" dedupe "$dir/lines" > "$dir/expected"
rc=0
(ulimit -v 120000 && LC_ALL=C.UTF-8 TMPDIR="$dir" "$typogen" dedupe "$dir/lines" > "$dir/got") || rc=$?
if [[ $rc -ne 0 ]]; then
  echo "typogen dedupe under ulimit -v 120000 exited $rc" >&2
  exit 1
fi
cmp "$dir/expected" "$dir/got"
rm -rf "$dir"
