#!/usr/bin/env bash
# Checks by hand what the suite cannot without LibreOffice: the demo's year
# timesheet and totals workbooks, converted to PDF by LibreOffice headless,
# print on about as many pages as the reports' own PDFs (within two), and
# every page carries the heading row and the employee's name columns.
#
#   scripts/workbook-pages.sh [--build-dir DIR] [--keep]
#
# Needs libreoffice (libreoffice-calc-nogui), sqlite3 and pdfinfo, pdftotext (poppler-utils).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
keep=0
while (($#)); do
  case "$1" in
    --build-dir) build=${2:?--build-dir needs a folder}; shift ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "workbook-pages.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
for tool in libreoffice sqlite3 pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || { echo "workbook-pages.sh: $tool is not installed" >&2; exit 1; }
done
zevra="$build/zevra"
[ -x "$zevra" ] || { echo "workbook-pages.sh: build $zevra first" >&2; exit 1; }

work=$(mktemp -d /tmp/zevra-workbook-pages.XXXXXX)
if ((keep)); then echo "The files stay in $work" >&2; else trap 'rm -rf "$work"' EXIT; fi
export QT_QPA_PLATFORM=offscreen
export HOME="$work" # LibreOffice's profile, apart from the user's
"$zevra" init --demo --database "$work/demo.db" >/dev/null
# The demo's year: the one of the most absences (the demo ends today, which may be early in a year).
year=$(sqlite3 "$work/demo.db" "SELECT substr(tabel_data, 1, 4) FROM tabel GROUP BY 1 ORDER BY count(*) DESC LIMIT 1")

pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
failed=0
for kind in timesheet totals; do
  for format in pdf xlsx; do
    "$zevra" report "$kind" --from "$year-01-01" --to "$year-12-31" --database "$work/demo.db" --output "$work/$kind.$format" >/dev/null
  done
  libreoffice --headless --convert-to pdf --outdir "$work/calc" "$work/$kind.xlsx" >/dev/null 2>&1
  report=$(pages "$work/$kind.pdf")
  printed=$(pages "$work/calc/$kind.pdf")
  verdict=ok
  if ((printed > report + 2 || printed < report - 2)); then verdict="MORE THAN TWO PAGES APART"; failed=1; fi
  echo "$kind: the report's PDF $report pages, the workbook through LibreOffice $printed: $verdict"
  for ((page = 1; page <= printed; page++)); do
    text=$(pdftotext -f "$page" -l "$page" -layout "$work/calc/$kind.pdf" -)
    for heading in "Таб №" "Прізвище" "Ім'я" "По батькові"; do
      if ! grep -qF -- "$heading" <<<"$text"; then
        echo "  page $page has no «$heading»"
        failed=1
      fi
    done
  done
done
exit $failed
