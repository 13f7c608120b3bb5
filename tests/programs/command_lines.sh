#!/usr/bin/env bash
# The desktop programs answer --help, --version and bad usage without a display, and
# without starting their windows; started without a display, they say why they cannot run. Arguments: the drafton and tracewright executables.
set -uo pipefail
drafton=$1
tracewright=$2
failures=0
errfile=$(mktemp)

# program, arguments, expected status, text expected on stdout (or stderr for status 2)
cases=(
  "$drafton|--help|0|Usage: drafton \[options\] \[FILE\.\.\.\]"
  "$drafton|-h|0|Drawings to open"
  "$drafton|--version|0|drafton [0-9]+\.[0-9]+\.[0-9]+$"
  "$drafton|--frobnicate|2|drafton: Unknown option 'frobnicate'"
  "$drafton|-x a.drafton.json|2|Usage: drafton"
  "$tracewright|--help|0|Usage: tracewright \[options\]$"
  "$tracewright|--version|0|tracewright [0-9]+\.[0-9]+\.[0-9]+$"
  "$tracewright|-v|0|tracewright [0-9]"
  "$tracewright|--frobnicate|2|tracewright: Unknown option 'frobnicate'"
  "$tracewright|stray.json|2|tracewright: unexpected argument 'stray.json'"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r program args want pattern <<<"$entry"
  # No display of any kind, and a platform that would fail: a window would abort the run.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$program" $args 2>"$errfile")
  status=$?
  err=$(cat "$errfile")
  text=$out
  [[ $want == 2 ]] && text=$err
  if [[ $status != "$want" ]] || ! grep -Eq -- "$pattern" <<<"$text"; then
    echo "FAIL: $(basename "$program") $args: status $status (want $want)"
    echo "  stdout: $out"
    echo "  stderr: $err"
    failures=$((failures + 1))
  fi
  if [[ $want == 2 && -n $out ]]; then
    echo "FAIL: $(basename "$program") $args: a usage error printed on standard output: $out"
    failures=$((failures + 1))
  fi
done
# Started without a display, or with one that cannot be reached, each program says so and
# names the program that needs none, with status 2 instead of Qt's abort.
for program in "$drafton" "$tracewright"; do
  for display in "" ":9737"; do
    if [[ -z $display ]]; then
      env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" >/dev/null 2>"$errfile"
    else
      env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb timeout 20 "$program" >/dev/null 2>"$errfile"
    fi
    status=$?
    err=$(cat "$errfile")
    name=$(basename "$program")
    if [[ $status != 2 ]] || ! grep -q "^$name: cannot open a window: .*tracewright-cli" <<<"$err" ||
      grep -q "Reinstalling" <<<"$err"; then
      echo "FAIL: $name with DISPLAY='$display': status $status (want 2)"
      echo "  stderr: $err"
      failures=$((failures + 1))
    fi
  done
done

rm -f "$errfile"
exit $((failures > 0))
