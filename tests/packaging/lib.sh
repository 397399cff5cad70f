# Shared helpers of the install and package tests. Source it with the build
# folder as $1; it sets BUILD, SOURCE and a temporary folder T removed at exit.
set -euo pipefail

SKIP=77
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
T=$(mktemp -d "${TMPDIR:-/tmp}/lanscout-pkg.XXXXXX")
trap 'rm -rf "$T"' EXIT

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}
need() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (scripts/setup installs it)"; exit $SKIP; }
  done
}

APP_ID=io.github.lanscout.Lanscout
ICON_SIZES=(16 24 32 48 64 128 256)
VERSION=$("$BUILD/lanscout-scan" --version | awk '{ print $2 }')

# The long options a tool's --help lists: its lines that begin with blanks and
# a dash, the first word of each.
help_options() {
  "$@" --help | grep -E '^ +-' | grep -oE -- '--[a-z][a-z-]*' | sort -u
}
# The long options a manual page lists in its OPTIONS section: the tags, which
# start at the section's first indent.
page_options() {
  zcat -f "$1" | groff -man -Tutf8 -P-cbou 2>/dev/null |
    awk '/^OPTIONS/ { on = 1; next } /^[A-Z]/ { on = 0 } on && /^       -/' |
    grep -oE -- '--[a-z][a-z-]*' | sort -u
}

# Every manual page renders without a warning, and lists exactly the long
# options its tool's --help lists: check_pages MANDIR BINDIR
check_pages() {
  local mandir=$1 bindir=$2 tool page out
  for tool in lanscout lanscout-scan lanscout-layout; do
    page="$mandir/$tool.1.gz"
    [[ -f "$page" ]] || fail "no manual page $page"
    out=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed on $page: $out"
    [[ -z "$out" ]] || fail "groff warns on $page: $out"
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "man -l failed on $page: $out"
    [[ -z "$out" ]] || fail "man -l warns on $page: $out"
    page_options "$page" >"$T/page.options"
    [[ -s "$T/page.options" ]] || fail "$tool: no options found in its page"
    diff <(help_options "$bindir/$tool") "$T/page.options" >"$T/options.diff" ||
      fail "$tool: --help (<) and its manual page (>) list different options: $(cat "$T/options.diff")"
  done
}

# The installed programs run from the tree: check_programs BINDIR DATADIR
check_programs() {
  local bin=$1 data=$2 out
  out=$("$bin/lanscout-scan" --help) || fail "lanscout-scan --help failed"
  [[ "$out" == "Usage: lanscout-scan"* ]] || fail "lanscout-scan --help printed: $out"
  [[ $("$bin/lanscout" --version) == "lanscout $VERSION" ]] || fail "lanscout --version is not $VERSION"
  [[ $("$bin/lanscout-layout" --version) == "lanscout-layout $VERSION" ]] || fail "lanscout-layout --version"
  [[ $("$bin/lanscout" --help) == "Usage: lanscout "* ]] || fail "lanscout --help"
  # Anything else is refused before the program starts; in an empty network
  # namespace all the same, in case it did start.
  if unshare -n true 2>/dev/null; then
    local args status
    for args in "--bogus" "-x" "--help --version" "--version extra"; do
      status=0
      unshare -n "$bin/lanscout" $args >"$T/bad.out" 2>"$T/bad.err" || status=$?
      [[ $status -eq 2 && ! -s "$T/bad.out" && $(wc -l <"$T/bad.err") -eq 1 ]] &&
        grep -q '^lanscout: .*(try --help)$' "$T/bad.err" ||
        fail "lanscout $args: status $status, stdout '$(cat "$T/bad.out")', stderr '$(cat "$T/bad.err")'"
    done
  fi
  # The shipped English layout loads cleanly against the shipped images.
  "$bin/lanscout-layout" --root "$data/lanscout" "$data/lanscout/layouts/150-en.xml" >"$T/layout.json" 2>"$T/layout.err" ||
    fail "lanscout-layout on the shipped English layout: status $?, $(cat "$T/layout.err")"
  [[ ! -s "$T/layout.err" ]] || fail "lanscout-layout warned: $(cat "$T/layout.err")"
  grep -q '"DialogID": 201' "$T/layout.json" || fail "lanscout-layout printed no dialog 201"
  # Nothing they need is left in the build tree.
  out=$(readelf -d "$bin/lanscout" "$bin/lanscout-scan" "$bin/lanscout-layout" | grep -E 'RPATH|RUNPATH' || true)
  [[ -z "$out" ]] || fail "an installed program has a library path: $out"
}
