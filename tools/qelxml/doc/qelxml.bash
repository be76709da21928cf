# bash completion for qelxml: its commands, each command's options, the
# values of --format and --data, and the files each command takes by kind.
_qelxml()
{
    local cur prev words cword
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    local commands="demo dump check ids diff help"
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help -h --version -V" -- "$cur"))
        return
    fi
    local command="${COMP_WORDS[1]}"
    case "$prev" in
        --format) COMPREPLY=($(compgen -W "qelid qelkorvane" -- "$cur")); return ;;
        --data) COMPREPLY=($(compgen -W "hex" -- "$cur")); return ;;
        --max-output|--max-nodes|--max-attributes|--max-names) return ;;
    esac
    local options files
    case "$command" in
        demo) options="--sections"; files="" ;;
        dump) options="--format --data --max-output --json -q --quiet --progress --no-progress"
              files="@(qelid|qelkorvane|QELID|QELKORVANE)" ;;
        check) options="--format --json --strict -q --quiet --progress --no-progress --max-nodes --max-attributes --max-names"
               files="@(xml|qelid|qelkorvane|qelkorvaneblob|qelkorvaneblob3|XML|QELID|QELKORVANE)" ;;
        ids) options="--max-output --json -q --quiet --progress --no-progress --max-nodes --max-attributes --max-names"
             files="@(xml|XML)" ;;
        diff) options="--format --json -q --quiet --progress --no-progress --max-nodes --max-attributes --max-names"
              files="@(xml|qelid|qelkorvane|qelkorvaneblob|qelkorvaneblob3|XML|QELID|QELKORVANE)" ;;
        help) [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "demo dump check ids diff" -- "$cur")); return ;;
        *) return ;;
    esac
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help --version" -- "$cur"))
        return
    fi
    if [ "$command" = demo ]; then
        COMPREPLY=($(compgen -d -- "$cur"))
        return
    fi
    # Folders, and files of the kinds the command reads.
    local IFS=$'\n'
    COMPREPLY=($(compgen -d -- "$cur"; shopt -s extglob; compgen -f -X "!*.$files" -- "$cur"))
}
complete -o filenames -F _qelxml qelxml
