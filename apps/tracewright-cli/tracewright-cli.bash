# bash completion for tracewright-cli
_tracewright_cli() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    -o | --output)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --header | --library | --results | --plot | --annotate | --junit)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --on-warning)
      mapfile -t COMPREPLY < <(compgen -W "ask continue stop" -- "$cur")
      return
      ;;
    --simulate)
      mapfile -t COMPREPLY < <(compgen -W "op ac dc tran" -- "$cur")
      return
      ;;
    --prefix | --page | --select | --probe | --max-drawing-mib | --max-header-mib | \
      --max-sim-seconds | --max-sim-mib | --max-sim-points)
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "-o --output --header --library --prefix --no-error-checking --annotate --annotate-in-place --check --junit
      --page --select --on-warning -v --verbose --simulate --results --plot --probe
      --max-drawing-mib --max-header-mib --max-sim-seconds --max-sim-mib --max-sim-points
      -h --help --version" -- "$cur")
    return
  fi
  # Drawings, and folders to find them in.
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.@(drafton.json|drawio|drawio.svg|drawio.png|xml)' -- "$cur")
}
complete -F _tracewright_cli tracewright-cli
