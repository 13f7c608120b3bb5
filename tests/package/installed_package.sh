#!/usr/bin/env bash
# Makes the Debian package from a configured build, unpacks it into a scratch root and uses
# the programs from there, as they run on a machine that installed the package.
# Arguments: the build folder, the folder of the golden netlists.
set -euo pipefail
build=$1
golden=$2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tw-package-$$-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/tracewright_*_"$(dpkg --print-architecture)".deb)
root=$scratch/root
dpkg-deb -x "$deb" "$root"

# Dependencies: computed from the linked libraries, plus what is loaded by name.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6widgets6 libqt6dbus6 libstdc++6 qt6-qpa-plugins dbus-session-bus; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# The installed programs and examples only; the golden files say what the examples give.
export LC_ALL=C SOURCE_DATE_EPOCH=1710407100
cli=$root/usr/bin/tracewright-cli
version=$(dpkg-deb -f "$deb" Version)
[[ $("$cli" --version) == "tracewright-cli $version" ]] || fail "tracewright-cli --version: $("$cli" --version)"
for program in drafton tracewright; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version) ||
    fail "$program --version failed"
  [[ $out == "$program $version" ]] || fail "$program --version: $out"
done

examples=$root/usr/share/tracewright/examples
for example in divider junctions; do
  (cd "$scratch" && "$cli" "$examples/$example.drafton.json") || fail "converting $example"
  cmp -s "$scratch/$example.net" "$golden/$example.net" || fail "$example.net differs from its golden file"
done

# The installed command line finds the installed ngspice worker, in libexec/tracewright.
out=$(cd "$scratch" && "$cli" --simulate op "$examples/divider.drafton.json") || fail "simulating divider"
grep -q '^OUT 3.333 V$' <<<"$out" || fail "simulated divider: $out"

# The draw.io divider converts too, and the draw.io how-to is installed with its links.
(cd "$scratch" && "$cli" "$examples/divider.drawio" -o drawio.net) || fail "converting divider.drawio"
grep -q "^R_R1 *IN OUT 1k" "$scratch/drawio.net" || fail "divider.drawio: $(cat "$scratch/drawio.net")"
docs=$root/usr/share/doc/tracewright
for doc in drawio.md models.md images/drawio-viewer.png; do
  [[ -f "$docs/$doc" ]] || fail "$doc is not installed in $docs"
done

# Every relative link of the installed examples page reaches an installed file.
links=$(grep -o '](\.[^)]*)' "$examples/README.md" | sed 's/^](//; s/)$//')
[[ -n $links ]] || fail "the examples page has no links to check"
for link in $links; do
  [[ -f "$examples/$link" ]] || fail "the examples page links to $link, which is not installed"
done

# The service file starts the installed viewer.
grep -qx "Exec=/usr/bin/drafton" "$root/usr/share/dbus-1/services/drafton.application.service" ||
  fail "service file: $(cat "$root/usr/share/dbus-1/services/drafton.application.service")"

recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q "bash-completion" <<<"$recommends" || fail "Recommends lacks bash-completion: $recommends"

# The installed completion, found by bash-completion's own loader as on a machine with the
# package (its data folder in XDG_DATA_DIRS), completes an option.
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  completed=$(env -i HOME="$scratch" XDG_DATA_DIRS="$root/usr/share" PATH="$root/usr/bin:/usr/bin:/bin" \
    bash --norc --noprofile -c '
      source /usr/share/bash-completion/bash_completion
      _completion_loader tracewright-cli
      handler=$(complete -p tracewright-cli) || exit 1
      function=${handler#*-F }; function=${function%% *}
      COMP_WORDS=(tracewright-cli --out); COMP_CWORD=1
      COMP_LINE="tracewright-cli --out"; COMP_POINT=${#COMP_LINE}
      "$function" tracewright-cli --out tracewright-cli
      printf "%s\n" "${COMPREPLY[@]}"' 2>&1)
  [[ $completed == "--output" ]] || fail "completing tracewright-cli --out gave: $completed"
else
  fail "bash-completion is not installed, so the installed completion cannot be tried"
fi

desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$root"/usr/share/metainfo/*.metainfo.xml >"$scratch/as.log" ||
  { cat "$scratch/as.log"; fail "appstreamcli validate"; }
for page in "$root"/usr/share/man/man1/*.1.gz; do
  problems=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $problems ]] || fail "$(basename "$page"): $problems"
done

if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log"; fail "lintian reports errors"; }
fi

exit $((failures > 0))
