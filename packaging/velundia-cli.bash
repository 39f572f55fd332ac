# bash completion for velundia-cli: its commands, each command's options, the values of the
# options that take a fixed set, and file names where a file is asked for.

_velundia_cli() {
    local cur prev words cword
    _init_completion || return

    local commands="info synth render print export analyse"
    local view="--size --sweep --gain --pos --brush --round --clip --no-ruler --shown --lead-gain
        --clip-width --colour --measure --grey-back --axis --overview --overview-lead --strip --twelve --cal --section-start --force"

    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --out)
            if [[ ${words[1]} == render ]]; then
                _filedir '@(png|ppm)'
            else
                _filedir dat
            fi
            return
            ;;
        --pdf)
            _filedir pdf
            return
            ;;
        --edf)
            _filedir edf
            return
            ;;
        --csv)
            _filedir csv
            return
            ;;
        --dicom | --dicom-ecg)
            _filedir dcm
            return
            ;;
        --readings)
            _filedir json
            return
            ;;
        --paper-speed)
            COMPREPLY=($(compgen -W "12.5 25 50 100 200" -- "$cur"))
            return
            ;;
        --paper-gain)
            COMPREPLY=($(compgen -W "5 10 20" -- "$cur"))
            return
            ;;
        --sweep)
            COMPREPLY=($(compgen -W "0.25 0.5 1 2 4" -- "$cur"))
            return
            ;;
        --brush)
            COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur"))
            return
            ;;
        --page)
            COMPREPLY=($(compgen -W "A4 Letter" -- "$cur"))
            return
            ;;
        --study)
            COMPREPLY=($(compgen -W "s1s2 incremental baseline" -- "$cur"))
            return
            ;;
        --rate)
            COMPREPLY=($(compgen -W "1000 2000" -- "$cur"))
            return
            ;;
        --json)
            _filedir json
            return
            ;;
        --size | --strip | --gain | --pos | --shown | --lead-gain | --clip-width | --colour | --measure | \
            --overview-lead | --cal | --section-start | --channels | --samples | --seed | --gain-text | --from | --to | \
            --his-lead | --stim-lead | --noise | --hum | --hp-erp | --missed-capture | --duration)
            return  # a value of the user's own
            ;;
    esac

    local options
    case ${words[1]} in
        info) options="--json --section-start --help" ;;
        synth) options="--out --channels --samples --seed --gain-text --study --rate --stim-lead --noise --hum --hp-erp --missed-capture --duration --force --help" ;;
        render) options="--out --filter --readings $view --help" ;;
        print) options="--pdf --no-names --header --anonymize --page --landscape --paper-speed --paper-gain --filter --readings $view --help" ;;
        export) options="--edf --csv --dicom --dicom-ecg --from --to --anonymize --keep-texts --raw --filter --readings --study-marks --force" ;;
        analyse) options="--his-lead --stim-lead --from --to --filter --readings --json --csv --pdf --force --help" ;;
        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ ${words[1]} != synth ]]; then
        _filedir '@(dat|edf|bdf|rec|dcm)'
    fi
} &&
    complete -F _velundia_cli velundia-cli
