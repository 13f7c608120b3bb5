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
    --header)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --on-warning)
      mapfile -t COMPREPLY < <(compgen -W "ask continue stop" -- "$cur")
      return
      ;;
    --prefix | --page | --select)
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "-o --output --header --prefix --no-error-checking
      --page --select --on-warning -v --verbose -h --help --version" -- "$cur")
    return
  fi
  # Drawings, and folders to find them in.
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.@(drafton.json|drawio)' -- "$cur")
}
complete -F _tracewright_cli tracewright-cli
