# bash completion for tarvik, tarvik-replay and tarvik-convert.

_tarvik_files() {  # the files whose names end in one of the given extensions (any file without one), and folders
  local IFS=$'\n' extension
  if (($#)); then
    for extension; do
      COMPREPLY+=($(compgen -f -X "!*.$extension" -- "$cur"))
    done
    COMPREPLY+=($(compgen -d -- "$cur"))
  else
    COMPREPLY+=($(compgen -f -- "$cur"))
  fi
}

_tarvik() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  case $prev in
    --drive|--record-files) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --palette) _tarvik_files pal PAL; return ;;
    --record) _tarvik_files; return ;;
    --scale-mode) COMPREPLY=($(compgen -W "sharp pixel-perfect nearest" -- "$cur")); return ;;
    --recover|--discard) [[ $cur == [0-9]* ]] && return ;;  # the number of a kept pair
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--drive --palette --scale-mode --no-undo --recover --list --discard --record --record-files -h --help --version" -- "$cur"))
  else
    _tarvik_files tvk TVK
  fi
}

_tarvik_replay() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--console --check -h --help --version" -- "$cur"))
  else
    _tarvik_files
  fi
}

_tarvik_convert() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command=${COMP_WORDS[1]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "to-png from-png from-ico from-cur to-ico to-cur export-palette import-palette info sheet -h --help --version" -- "$cur"))
    return
  fi
  case $prev in
    --palette) _tarvik_files pal PAL gpl hex txt; return ;;
    --palette-out) _tarvik_files pal PAL; return ;;
    --out-dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W "gpl pal hex" -- "$cur")); return ;;
    --dither) COMPREPLY=($(compgen -W "none ordered diffusion" -- "$cur")); return ;;
    --order) COMPREPLY=($(compgen -W "file nearest-default" -- "$cur")); return ;;
    --scale|--size|--sizes|--transparent|--crop|--hotspot|--columns|--first) return ;;
  esac
  local options
  case $command in
    to-png) options="--palette --first --reduce --scale --size --fit --transparent --cache --out-dir --quiet" ;;
    from-png) options="--palette --first --reduce --scale --transparent --keep-indices --match-colours --exact --dither --fit --crop --palette-from-picture --free-outline --palette-out --out-dir --quiet" ;;
    from-ico|from-cur) options="--palette --first --reduce --scale --transparent --keep-indices --match-colours --exact --dither --fit --crop --palette-from-picture --free-outline --palette-out --size --out-dir --quiet" ;;
    to-ico) options="--palette --first --reduce --transparent --sizes --fit --out-dir --quiet" ;;
    to-cur) options="--palette --first --reduce --transparent --sizes --fit --hotspot --out-dir --quiet" ;;
    export-palette) options="--first --reduce --order --format --out-dir --quiet" ;;
    import-palette) options="--first --reduce --order --out-dir --quiet" ;;
    info) options="--palette --first --reduce --scale --transparent --keep-indices --match-colours --size --order" ;;
    sheet) options="--palette --first --reduce --scale --columns --labels --quiet" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    _tarvik_files
  fi
}

complete -F _tarvik -o filenames tarvik
complete -F _tarvik_replay -o filenames tarvik-replay
complete -F _tarvik_convert -o filenames tarvik-convert
