#!/bin/bash
# Sources typogen's bash completion with bash-completion's own functions and checks what it
# offers at a few points of a command line. Exits 77 (skipped) without bash-completion.
# usage: completion_test.sh COMPLETION_FILE
set -u
main=/usr/share/bash-completion/bash_completion
[[ -r $main ]] || { echo "bash-completion is not installed"; exit 77; }
# shellcheck source=/dev/null
source "$main"
# shellcheck source=/dev/null
source "$1"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" && touch words.txt wordlist.txt

failures=0
# expect "COMMAND LINE" "EXPECTED COMPLETIONS", the cursor at the end of the line. The words are
# split as bash splits them: at spaces, and around "=".
expect() {
    local -a line
    local split=${1//=/ = }
    read -ra line <<<"$split"
    [[ $split == *" " ]] && line+=("")
    COMP_WORDS=("${line[@]}")
    COMP_CWORD=$((${#line[@]} - 1))
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _typogen typogen "${line[-1]}" "${line[-2]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$2" ]]; then
        echo "FAIL: '$1' offers '$got', expected '$2'"
        failures=$((failures + 1))
    fi
}

expect "typogen " "combo dedupe doubled extra-key missing swapped wrong-key"
expect "typogen -u d" "dedupe doubled"
expect "typogen wrong-key,m" "wrong-key,missing"
expect "typogen missing,wrong-key," \
    "missing,wrong-key,doubled missing,wrong-key,extra-key missing,wrong-key,swapped"
expect "typogen missing -f j" "jsonl"
expect "typogen missing --format=s" "synonyms"
expect "typogen missing --format=" "csv csv-excel jsonl lines synonyms"
expect "typogen missing -f cs" "csv csv-excel"
expect "typogen -f csv " "combo dedupe doubled extra-key missing swapped wrong-key"
expect "typogen missing --rem" "--remove-duplicates"
expect "typogen missing word" "wordlist.txt words.txt"
expect "typogen combo -u words.txt w" "wordlist.txt words.txt"
expect "typogen -S 16M " "combo dedupe doubled extra-key missing swapped wrong-key"
expect "typogen dedupe --temp" "--temporary-directory="

((failures == 0)) && echo "all completions as expected"
exit $((failures != 0))
