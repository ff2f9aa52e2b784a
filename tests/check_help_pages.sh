#!/usr/bin/env bash
# Each system's help pages speak of that system: the Linux pages name no
# Windows folder, the Windows pages no Linux folder, terminal, desktop menu or
# vantrel-sim (which the Windows download does not hold), the page's no
# folder, option, terminal or window of either, and no page keeps a marker of
# the one source. Usage: check_help_pages.sh DIR (the pages are written for
# each system into DIR/linux, DIR/windows and DIR/web).
set -euo pipefail
status=0
check() {  # DIR PAGES SAID UNSAID: how many pages, and grep -E patterns of
  # what highscores.html (and starting.html, where there is one) say, and of
  # what no page says
  local dir=$1 pages=$2 said=$3 unsaid=$4 found page
  [ "$(find "$dir" -name '*.html' | wc -l)" -eq "$pages" ] || { echo "$dir: not the $pages pages" >&2; status=1; }
  found=$(grep -EHn "$unsaid|<!--(linux|windows|web|desktop|end)-->" "$dir"/*.html || true)
  [ -z "$found" ] || { echo "$dir: words of another system:"$'\n'"$found" >&2; status=1; }
  for page in "$dir/highscores.html" "$dir/starting.html"; do
    [ -f "$page" ] || continue
    grep -Eq "$said" "$page" || { echo "$page does not say $said" >&2; status=1; }
  done
  found=$(grep -o 'href="[^"]*"' "$dir"/*.html | sed 's/.*href="//; s/"$//' | sort -u)
  for page in $found; do
    [ -f "$dir/$page" ] || { echo "$dir: a link to $page, which is not there" >&2; status=1; }
  done
}
# shellcheck disable=SC2088  # a pattern, not a path
check "$1/linux" 8 '~/\.local/share/vantrel/hiscore\.txt' 'APPDATA|Start menu|Explorer'
check "$1/windows" 8 '%APPDATA%\\Vantrel\\hiscore\.txt' '\.local|XDG|terminal|vantrel-sim|applications menu|/tmp'
check "$1/web" 7 'kept in this browser' '\.local|XDG|APPDATA|terminal|--hiscore|vantrel-sim|Start menu|Explorer|applications menu|README|window'

[ $status -eq 0 ] && echo "check_help_pages: each system's pages speak of it alone, and every link leads to a page"
exit $status
