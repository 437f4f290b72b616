# bash completion for typogen: kinds (and comma lists of them), options, formats, folders, files.
# Installed as share/bash-completion/completions/typogen, where bash-completion finds it on
# first use of the command.

_typogen()
{
    local cur prev words cword split
    _init_completion -s || return

    local kinds="missing swapped wrong-key doubled extra-key"
    case $prev in
        -f | --format)
            COMPREPLY=($(compgen -W "lines csv csv-excel jsonl synonyms" -- "$cur"))
            return
            ;;
        -T | --temporary-directory)
            _filedir -d
            return
            ;;
        -h | --help | --version | -S | --buffer-size)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-u --remove-duplicates -f --format= -S --buffer-size= -T
            --temporary-directory= -h --help --version" -- "$cur"))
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
                -f | --format | -S | --buffer-size | -T | --temporary-directory) ((i++)); continue ;;
                -*) continue ;;
            esac
        fi
        kind=${words[i]}
        break
    done

    if [[ -z $kind ]]; then
        if [[ $cur == *,* ]]; then
            # Each further kind of a list, once: combo and dedupe stand alone.
            local given=${cur%,*} k left=""
            for k in $kinds; do
                [[ ,$given, == *,$k,* ]] || left+=" $k"
            done
            COMPREPLY=($(compgen -P "$given," -W "$left" -- "${cur##*,}"))
        else
            COMPREPLY=($(compgen -W "$kinds combo dedupe" -- "$cur"))
        fi
        return
    fi

    _filedir
} &&
    complete -F _typogen typogen

# ex: filetype=sh
