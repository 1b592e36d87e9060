# Bash completion of kestravo-cli: the commands, the options, then files for INPUT and OUTPUT.

_kestravo_cli() {
    local cur prev words cword
    _init_completion || return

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
        elif [[ $word == --encode || $word == --decode || ($word != --* && $word == -*[de]*) ]]; then
            command=option
        fi
    done

    if [[ -z $options_ended && $cur == -* && $cur != - ]]; then
        COMPREPLY=($(compgen -W '-e --encode -d --decode -i --ignore-garbage -q --quiet --strict
            -h --help -V --version --' -- "$cur"))
        return
    fi
    if ((files < 2)); then
        _filedir
        if [[ -z $command && -z $options_ended ]] && ((operands == 0)); then
            COMPREPLY+=($(compgen -W 'encode decode' -- "$cur"))
        fi
    fi
} &&
    complete -F _kestravo_cli kestravo-cli
