#!/bin/bash
# Sources typogen's bash completion with bash-completion's own functions and checks what it
# offers at a few points of a command line. Exits 77 (skipped) without bash-completion.
# usage: completion_test.sh COMPLETION_FILE TYPOGEN (which lists the keyboard layouts)
set -u
main=/usr/share/bash-completion/bash_completion
[[ -r $main ]] || { echo "bash-completion is not installed"; exit 77; }
# shellcheck source=/dev/null
source "$main"
# shellcheck source=/dev/null
source "$1"
PATH=$(cd "$(dirname "$2")" && pwd):$PATH

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" && touch words.txt wordlist.txt
# Dictionaries for --drop-words in two DICPATH folders: a .dic without its .aff is none, and a
# name in both folders is offered once.
mkdir a b && touch a/qq_AA.dic a/qq_AA.aff a/qq_BB.dic b/qq_CC.dic b/qq_CC.aff b/qq_AA.dic \
    b/qq_AA.aff
export DICPATH=$dir/a::$dir/b

failures=0
# What the first argument may be: every kind and two-step kind, the names of five, all, dedupe.
first="all ascii ascii+combo ascii+doubled ascii+extra-key ascii+missing ascii+swapped"
first+=" ascii+wrong-key ascii-part combo dedupe dotless dotless+ascii dotless+ascii-part"
first+=" dotless+combo dotless+doubled dotless+extra-key dotless+missing dotless+swapped"
first+=" dotless+wrong-key dotless-part doubled extra-key missing other-extra other-key swapped"
first+=" wrong-key"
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

expect "typogen " "$first"
expect "typogen -u de" "dedupe"
expect "typogen al" "all"
expect "typogen ascii-" "ascii-part"
expect "typogen dotless+a" "dotless+ascii dotless+ascii-part"
expect "typogen wrong-key,m" "wrong-key,missing"
expect "typogen missing,wrong-key,s" "missing,wrong-key,swapped"
expect "typogen missing,wrong-key,a" \
    "missing,wrong-key,ascii missing,wrong-key,ascii+combo missing,wrong-key,ascii+doubled missing,wrong-key,ascii+extra-key missing,wrong-key,ascii+missing missing,wrong-key,ascii+swapped missing,wrong-key,ascii+wrong-key missing,wrong-key,ascii-part"
# A name of five is offered while none of them is given, and stands for them once given.
expect "typogen missing,c" ""
expect "typogen ascii,c" "ascii,combo"
expect "typogen combo,dotless+combo,d" "combo,dotless+combo,dotless combo,dotless+combo,dotless+ascii combo,dotless+combo,dotless+ascii-part combo,dotless+combo,dotless-part"
expect "typogen dotless+wrong-key,dotless+c" ""
expect "typogen missing -f j" "jsonl"
expect "typogen missing --format=s" "synonyms"
expect "typogen missing --format=" "csv csv-excel jsonl lines synonyms xlsx"
expect "typogen missing -f x" "xlsx"
expect "typogen -o words.txt " "$first"
expect "typogen missing --output=word" "wordlist.txt words.txt"
expect "typogen missing -f cs" "csv csv-excel"
expect "typogen -f csv " "$first"
expect "typogen missing --rem" "--remove-duplicates"
expect "typogen missing word" "wordlist.txt words.txt"
expect "typogen combo -u words.txt w" "wordlist.txt words.txt"
expect "typogen -S 16M " "$first"
expect "typogen dedupe --temp" "--temporary-directory="
expect "typogen combo --dr" "--drop-words --drop-words="
expect "typogen combo --drop-words=qq" "qq_AA qq_CC"
expect "typogen combo --drop-words=qq_C" "qq_CC"
expect "typogen combo --drop-words=a/qq_A" "a/qq_AA.dic"
expect "typogen --drop-words " "$first"
expect "typogen --drop-words=qq_AA " "$first"
# The system's folders come after DICPATH's (hunspell-tr is one of the test tools).
[[ -f /usr/share/hunspell/tr_TR.dic ]] && expect "typogen combo --drop-words=tr_T" "tr_TR"
expect "typogen wrong-key -k tr\\(o" 'tr\(ot\) tr\(otf\) tr\(otk\) tr\(otkf\)'
expect "typogen wrong-key --keyboard=tr(o" 'tr\(ot\) tr\(otf\) tr\(otk\) tr\(otkf\)'
expect "typogen -k bui" "builtin"
expect "typogen -k tr " "$first"
expect "typogen ascii --ascii=" "de latin"
expect "typogen missing --input-e" "--input-encoding="
expect "typogen missing --input-encoding=windows" "windows-1252 windows-1254"
expect "typogen --input-encoding utf-16le " "$first"
expect "typogen combo --to" "--top="
expect "typogen combo --order=" "likely window"
expect "typogen combo --order l" "likely"
expect "typogen combo --m" "--min-score="
expect "typogen combo --top 10 w" "wordlist.txt words.txt"
expect "typogen --top 10 " "$first"
expect "typogen --min-score=0.1 --order likely " "$first"

((failures == 0)) && echo "all completions as expected"
exit $((failures != 0))
