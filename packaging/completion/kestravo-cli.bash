# Bash completion of kestravo-cli: the commands, the options, then files for INPUT and OUTPUT.

_kestravo_cli() {
    local cur prev words cword
    _init_completion || return

    # What stands before the word being completed: the command, the files, and whether "--" has
    # ended the options.
    local i command="" files=0 options_ended=""
    for ((i = 1; i < cword; i++)); do
        if [[ -z $options_ended && ${words[i]} == -- ]]; then
            options_ended=1
        elif [[ -n $options_ended || ${words[i]} == - || ${words[i]} != -* ]]; then
            if [[ -z $command ]]; then
                command=${words[i]}
            else
                ((files++))
            fi
        fi
    done

    if [[ -z $options_ended && $cur == -* && $cur != - ]]; then
        COMPREPLY=($(compgen -W '-h --help -V --version -q --quiet --strict --' -- "$cur"))
        return
    fi
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'encode decode' -- "$cur"))
    elif ((files < 2)); then
        _filedir
    fi
} &&
    complete -F _kestravo_cli kestravo-cli
