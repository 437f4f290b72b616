# bash completion for typogen: kinds (and comma lists of them), options, formats, keyboard
# layouts (as typogen --list-keyboards lists them), orders, folders, dictionaries, files. Installed as
# share/bash-completion/completions/typogen, where bash-completion finds it on first use of the
# command.

# The Hunspell dictionaries --drop-words finds by name, those starting with $1: a .dic with its
# .aff beside it, in the folders of DICPATH and then the system's, each name once.
_typogen_dictionaries()
{
    local -a folders
    local -A seen=()
    local folder dic name
    IFS=: read -ra folders <<<"${DICPATH-}"
    folders+=(/usr/share/hunspell /usr/share/myspell /usr/share/myspell/dicts)
    for folder in "${folders[@]}"; do
        [[ -n $folder ]] || continue
        for dic in "$folder"/"$1"*.dic; do
            [[ -f $dic && -f ${dic%.dic}.aff ]] || continue
            name=${dic##*/}
            name=${name%.dic}
            [[ -n ${seen[$name]-} ]] && continue
            seen[$name]=1
            COMPREPLY+=("$name")
        done
    done
}

_typogen()
{
    local cur prev words cword split
    _init_completion -s || return

    # The kinds, the two-step kinds, and the names that stand for five of them in a list.
    local typing="missing swapped wrong-key doubled extra-key" k
    local kinds="$typing ascii ascii-part dotless dotless-part other-key other-extra"
    for k in $typing ascii ascii-part; do
        [[ $k == ascii* ]] || kinds+=" ascii+$k"
        kinds+=" dotless+$k"
    done
    local sets="combo ascii+combo dotless+combo"
    case $prev in
        -f | --format)
            COMPREPLY=($(compgen -W "lines csv csv-excel jsonl synonyms xlsx" -- "$cur"))
            return
            ;;
        -o | --output)
            _filedir
            return
            ;;
        -T | --temporary-directory)
            _filedir -d
            return
            ;;
        --input-encoding)
            # The usual ones for Turkish lists; any name ICU knows is taken.
            COMPREPLY=($(compgen -W "utf-8 utf-16 utf-16le utf-16be windows-1254 iso-8859-9
                windows-1252 iso-8859-1" -- "$cur"))
            return
            ;;
        -k | --keyboard)
            # Names such as tr(f) hold parentheses: each is offered quoted for the shell.
            local name want
            want=$(dequote "$cur") || want=$cur
            COMPREPLY=()
            while IFS=$'\t' read -r name _; do
                [[ $name == "$want"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
            done < <("$1" --list-keyboards 2>/dev/null)
            return
            ;;
        --ascii)
            COMPREPLY=($(compgen -W "latin de" -- "$cur"))
            return
            ;;
        --order)
            COMPREPLY=($(compgen -W "likely window" -- "$cur"))
            return
            ;;
        -h | --help | --version | --list-keyboards | -S | --buffer-size | --top | --min-score)
            return
            ;;
        --drop-words)
            # Its dictionary comes only after "=": a name, or a path to a .dic file.
            if $split; then
                if [[ $cur == */* || $cur == [.~]* ]]; then
                    _filedir dic
                else
                    _typogen_dictionaries "$cur"
                fi
                return
            fi
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-u --remove-duplicates -f --format= -S --buffer-size= -T
            --temporary-directory= --drop-words --drop-words= -k --keyboard= --list-keyboards
            --letters-only --ascii= --top= --min-score= --order= --input-encoding= -o --output= -h
            --help --version" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    # The first argument that is neither an option nor an option's value is the kind list;
    # after "--" every argument counts.
    local i kind="" options=1
    for ((i = 1; i < cword; i++)); do
        if ((options)); then
            case ${words[i]} in
                --) options=0; continue ;;
                -f | --format | -S | --buffer-size | -T | --temporary-directory | -k | \
                    --keyboard | --ascii | --input-encoding | -o | --output | --top | \
                    --min-score | --order) ((i++)); continue ;;
                -*) continue ;;
            esac
        fi
        kind=${words[i]}
        break
    done

    if [[ -z $kind ]]; then
        if [[ $cur == *,* ]]; then
            # Each further kind of a list, once, and a name of five when none of them is given:
            # all and dedupe stand alone.
            local given=${cur%,*} each="" left="" s t
            for k in ${given//,/ }; do
                case $k in
                    combo) for t in $typing; do each+=",$t"; done ;;
                    *+combo) for t in $typing; do each+=",${k%+combo}+$t"; done ;;
                    *) each+=",$k" ;;
                esac
            done
            for k in $kinds; do
                [[ $each, == *,$k,* ]] || left+=" $k"
            done
            for s in $sets; do
                local free=1
                for t in $typing; do
                    [[ $s == combo ]] && k=$t || k=${s%+combo}+$t
                    [[ $each, == *,$k,* ]] && free=0
                done
                ((free)) && left+=" $s"
            done
            COMPREPLY=($(compgen -P "$given," -W "$left" -- "${cur##*,}"))
        else
            COMPREPLY=($(compgen -W "$kinds $sets all dedupe" -- "$cur"))
        fi
        return
    fi

    _filedir
} &&
    complete -F _typogen typogen

# ex: filetype=sh
