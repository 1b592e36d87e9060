# Bash completion of kestravo-cli: the commands, the options, then files for INPUT and OUTPUT.

_kestravo_cli() {
    local cur prev words cword split
    _init_completion -s || return

    # The number of columns of -w and --wrap.
    if [[ $prev == --wrap || ($prev != --* && $prev == -*w) ]]; then
        COMPREPLY=($(compgen -W '0 64 76' -- "$cur"))
        return
    fi
    # A media type is the user's to name.
    [[ $prev == --data-uri && $split == true ]] && return 0

    # What stands before the word being completed: the command (a first word before "--", or an
    # option that names it), the files, and whether "--" has ended the options.
    local i word command="" operands=0 files=0 options_ended=""
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if [[ -z $options_ended && $word == -- ]]; then
            options_ended=1
        elif [[ -n $options_ended || $word == - || $word != -* ]]; then
            if ((operands++ == 0)) && [[ -z $options_ended && ($word == encode || $word == decode) ]]; then
                command=$word
            else
                ((files++))
            fi
        elif [[ $word == --wrap || ($word != --* && $word == -*w) ]]; then
            ((i++)) # the columns follow
        elif [[ $word == --encode || $word == --decode || ($word != --* && $word == -*[de]*) ]]; then
            command=option
        fi
    done

    if [[ -z $options_ended && $cur == -* && $cur != - ]]; then
        COMPREPLY=($(compgen -W '-e --encode -d --decode -w --wrap= --lf --url --standard --pem=
            --data-uri --data-uri= -i --ignore-garbage -q --quiet --strict -h --help -V --version
            --' -- "$cur"))
        # An option whose argument follows its "=" takes no space after it.
        if ((${#COMPREPLY[@]} == 1)) && [[ $COMPREPLY == *= ]]; then
            compopt -o nospace
        fi
        return 0
    fi
    if ((files < 2)); then
        _filedir
        if [[ -z $command && -z $options_ended ]] && ((operands == 0)); then
            COMPREPLY+=($(compgen -W 'encode decode' -- "$cur"))
        fi
    fi
    return 0
} &&
    complete -F _kestravo_cli kestravo-cli
