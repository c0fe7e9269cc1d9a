#!/usr/bin/env bash
# Checks a manual page against its program.
#
#   man_page_check.sh help PROGRAM PAGE
#       The page names exactly what "PROGRAM --help" names: every option line
#       of the help (as "--port DEVICE", "-h, --help") is an item of the page's
#       OPTIONS, and every item there is an option line of the help; the same
#       for the commands under "Commands:" and the page's COMMANDS; the exit
#       codes after "Exit codes:" are the items of EXIT STATUS; and the
#       options of the help's usage line are those of the page's SYNOPSIS.
#   man_page_check.sh render PAGE
#       groff (and man, where installed) format the page without a warning.
#
# Exits 0 when the page passes, 1 with the differences on stderr when not.
set -euo pipefail

fail() {
  echo "man_page_check: $*" >&2
  exit 1
}

# The page as plain text, each item tag of a tagged paragraph (.TP) on a line
# of its own after the mark "@@TAG@@", so a tag is told from the text after it.
render_tags() {
  awk '
    tag { print; print ".br"; tag = 0; next }
    /^\.TP([ \t]|$)/ { print ".PP"; print "\\&@@TAG@@"; tag = 1; next }
    { print }
  ' "$1" | groff -man -Tascii -P-c -P-b -P-o -P-u -rLL=250n 2>/dev/null
}

# The tags of section $2 of the rendered page $1, one a line, blanks squeezed.
section_tags() {
  awk -v want="$2" '
    /^[A-Z][A-Z ]*[A-Z]$/ { section = $0; next }
    section == want && /^ *@@TAG@@ / {
      sub(/^ *@@TAG@@ +/, ""); gsub(/ +/, " "); sub(/ $/, ""); print
    }
  ' <<<"$1"
}

# The option tokens ("--port", "-h") of a text, one a line.
option_tokens() {
  grep -oE '(^|[][ ,|(])--?[A-Za-z][A-Za-z-]*' | sed -E 's/^[][ ,|(]//' | sort -u
}

# Compares two lists (one item a line) of what $3 names; reports both ways.
same_items() {
  local what=$1 from_help=$2 from_page=$3 missing extra
  missing=$(comm -23 <(sort -u <<<"$from_help" | sed '/^$/d') <(sort -u <<<"$from_page" | sed '/^$/d'))
  extra=$(comm -13 <(sort -u <<<"$from_help" | sed '/^$/d') <(sort -u <<<"$from_page" | sed '/^$/d'))
  if [ -n "$missing" ]; then
    echo "man_page_check: $what named by --help but not in the page:" >&2
    sed 's/^/  /' <<<"$missing" >&2
    status=1
  fi
  if [ -n "$extra" ]; then
    echo "man_page_check: $what in the page but not named by --help:" >&2
    sed 's/^/  /' <<<"$extra" >&2
    status=1
  fi
}

check_help() {
  local program=$1 page=$2 help rendered
  help=$("$program" --help) || fail "$program --help failed"
  [ -n "$help" ] || fail "$program --help printed nothing"
  rendered=$(render_tags "$page") || fail "groff cannot format $page"
  grep -q '^OPTIONS$' <<<"$rendered" || fail "$page has no OPTIONS section"
  grep -q '^SYNOPSIS$' <<<"$rendered" || fail "$page has no SYNOPSIS section"

  # Option lines: indented, starting with "-"; the item is the options and
  # their upper-case arguments ("--port DEVICE", "-h, --help").
  local help_options help_commands help_codes
  help_options=$(grep -oE '^ +-[-A-Za-z]+( [A-Z]+)?(, -[-A-Za-z]+( [A-Z]+)?)*' <<<"$help" |
    sed -E 's/^ +//')
  [ -n "$help_options" ] || fail "$program --help names no option"
  # Command lines: two blanks, a lower-case word and its argument ("read FILE",
  # "cards [FILE]"), in the paragraph after "Commands:".
  help_commands=$(awk '/^Commands:/ { on = 1; next } /^$/ { on = 0 } on' <<<"$help" |
    grep -oE '^  [a-z]+( \[?[A-Z]+\]?)?' | sed -E 's/^ +//' || true)
  # Exit codes: the numbers of the paragraph after "Exit codes:".
  help_codes=$(awk '/^Exit codes:/ { on = 1 } /^$/ { on = 0 } on' <<<"$help" | tr '\n' ' ' |
    grep -oE '(: |, )[0-9]+ ' | grep -oE '[0-9]+' || true)

  status=0
  same_items "options" "$help_options" "$(section_tags "$rendered" OPTIONS)"
  if [ -n "$help_commands" ] || grep -q '^COMMANDS$' <<<"$rendered"; then
    same_items "commands" "$help_commands" "$(section_tags "$rendered" COMMANDS)"
  fi
  if [ -n "$help_codes" ]; then
    same_items "exit codes" "$help_codes" "$(section_tags "$rendered" 'EXIT STATUS')"
  fi
  grep -q '^EXIT STATUS$' <<<"$rendered" || {
    echo "man_page_check: $page has no EXIT STATUS section" >&2
    status=1
  }

  # The usage line's options and the synopsis's.
  local usage synopsis
  usage=$(grep -m1 '^Usage:' <<<"$help" | option_tokens)
  synopsis=$(awk '/^SYNOPSIS$/ { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$rendered" | option_tokens)
  same_items "synopsis options" "$(option_tokens <<<"$help_options")" "$synopsis"
  if [ -n "$(comm -23 <(echo "$usage") <(echo "$synopsis"))" ]; then
    echo "man_page_check: options of the usage line missing in SYNOPSIS:" >&2
    comm -23 <(echo "$usage") <(echo "$synopsis") | sed 's/^/  /' >&2
    status=1
  fi
  return $status
}

check_render() {
  local page=$1 out
  out=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$page" 2>&1) || fail "groff failed on $page: $out"
  [ -z "$out" ] || fail "groff warns about $page:"$'\n'"$out"
  if command -v man >/dev/null 2>&1; then
    # What lintian runs on a packaged page.
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
      fail "man failed on $page: $out"
    [ -z "$out" ] || fail "man warns about $page:"$'\n'"$out"
  fi
  return 0
}

case ${1:-} in
  help)
    [ $# -eq 3 ] || fail "usage: $0 help PROGRAM PAGE"
    check_help "$2" "$3"
    ;;
  render)
    [ $# -eq 2 ] || fail "usage: $0 render PAGE"
    check_render "$2"
    ;;
  *) fail "usage: $0 help PROGRAM PAGE | render PAGE" ;;
esac
