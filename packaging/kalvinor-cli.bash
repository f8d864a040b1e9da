# bash completion for kalvinor-cli: its commands, each command's options, the scope words of
# html and report, and file names where a file is wanted. The commands and options are read from
# the program's own help, so new commands complete without a change here.

_kalvinor_cli_commands()
{
    "$1" --help 2>/dev/null | sed -n '/^Команды:/,/^$/s/^  \([a-z][a-z-]*\).*/\1/p'
}

_kalvinor_cli_options()
{
    "$1" help "$2" 2>/dev/null |
        sed -n 's/^  \(-[-a-z]*\)\(, \(--[-a-z]*\)\)\{0,1\}.*/\1 \3/p'
}

_kalvinor_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local program=${COMP_WORDS[0]} command="" i arguments=0 ended=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        local word=${COMP_WORDS[i]}
        if [[ -z $ended ]]; then
            case $word in
                --) ended=1; continue ;;
                --program-dir | -o | --output | --pdf) ((i++)); continue ;;
                -*) continue ;;
            esac
        fi
        if [[ -z $command ]]; then command=$word; else ((arguments++)); fi
    done
    COMPREPLY=()
    case $prev in
        --program-dir)
            COMPREPLY=($(compgen -d -- "$cur")); return ;;
        -o | --output | --pdf)
            COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    if [[ -z $ended && $cur == -* ]]; then
        if [[ -z $command ]]; then
            COMPREPLY=($(compgen -W '--help --version --program-dir' -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$(_kalvinor_cli_options "$program" "$command")" -- "$cur"))
        fi
        return
    fi
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$(_kalvinor_cli_commands "$program")" -- "$cur"))
        return
    fi
    case $command in
        help)
            ((arguments == 0)) && COMPREPLY=($(compgen -W "$(_kalvinor_cli_commands "$program")" -- "$cur")) ;;
        html | report | export)
            ((arguments == 0)) && COMPREPLY=($(compgen -W 'all group subgroup' -- "$cur")) ;;
        import)
            ((arguments == 1)) && COMPREPLY=($(compgen -f -- "$cur")) ;;
        init | pack) ;;
        *)
            COMPREPLY=($(compgen -f -- "$cur")) ;;
    esac
}

complete -o filenames -F _kalvinor_cli kalvinor-cli
