#!/usr/bin/env bash
# Opens our CSV exports in LibreOffice Calc, as a clerk's double click would,
# and shows what its cells say where a surname or a reason was written to be a
# formula (=1+1, +2*3, -3+4, @SUM(1), =HYPERLINK(...), =cmd|...). A small demo
# database in a temporary folder gets those names; `zevra report totals` and
# `zevra report timesheet` write their CSV (`;`, UTF-8 with a byte-order mark,
# as under a Ukrainian locale); LibreOffice headless converts each to HTML with
# its CSV filter's defaults for that form (separator `;`, text in `"`, UTF-8,
# from line 1); the cells are read back. LibreOffice is not one of the
# program's dependencies and install-deps.sh does not install it: this check is
# run by hand. Exits non-zero when a cell was evaluated as a formula.
# Usage: scripts/csv-in-libreoffice.sh [--build-dir DIR] [--keep]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
keep=0
while (($#)); do
  case "$1" in
    --build-dir) build=${2:?--build-dir needs a folder}; shift ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "csv-in-libreoffice.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
zevra="$build/zevra"
[ -x "$zevra" ] || { echo "csv-in-libreoffice.sh: $zevra is missing: build first (scripts/build.sh)" >&2; exit 1; }
office=$(command -v soffice || command -v libreoffice || true)
[ -n "$office" ] || { echo "csv-in-libreoffice.sh: LibreOffice (soffice) is not installed" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "csv-in-libreoffice.sh: sqlite3 is missing" >&2; exit 1; }

work=$(mktemp -d /tmp/zevra-csv-lo.XXXXXX)
cleanup() { if ((keep)); then echo "Kept in $work" >&2; else rm -rf "$work"; fi; }
trap cleanup EXIT
cd "$work"
export LC_ALL=uk_UA.UTF-8 QT_QPA_PLATFORM=offscreen

"$zevra" init --demo --employees 6 --absences 300 --database base.db </dev/null >/dev/null
# The hostile texts, each within its column's size.
sqlite3 base.db <<'SQL'
UPDATE works SET f_rab = '=1+1' WHERE tab_N = 1;
UPDATE works SET f_rab = '+2*3' WHERE tab_N = 2;
UPDATE works SET f_rab = '-3+4' WHERE tab_N = 3;
UPDATE works SET f_rab = '@SUM(1)' WHERE tab_N = 4;
UPDATE works SET f_rab = '=HYPERLINK("h")' WHERE tab_N = 5;
UPDATE reason SET name_nevih = '=cmd|'' /C calc''!A0' WHERE id_nevih = (SELECT min(id_nevih) FROM reason);
SQL
first=$(sqlite3 base.db "SELECT substr(min(tabel_data), 1, 10) FROM tabel")
last=$(sqlite3 base.db "SELECT substr(max(tabel_data), 1, 10) FROM tabel")
"$zevra" report totals --from "$first" --to "$last" --output totals.csv --database base.db >/dev/null
"$zevra" report timesheet --from "$first" --to "$last" --output timesheet.csv --database base.db >/dev/null

office_version=$("$office" --version 2>/dev/null | head -n 1)
for csv in totals.csv timesheet.csv; do
  "$office" --headless --norestore "-env:UserInstallation=file://$work/profile" \
    --infilter="CSV:59,34,76,1" --convert-to html "$csv" >/dev/null 2>&1
  [ -f "${csv%.csv}.html" ] || { echo "csv-in-libreoffice.sh: LibreOffice did not convert $csv" >&2; exit 1; }
done

echo "$office_version, CSV filter: separator ';', text delimiter '\"', UTF-8, from line 1"
/usr/bin/python3 - <<'PY'
import csv, html, re, sys

hostile = ['=1+1', '+2*3', '-3+4', '@SUM(1)', '=HYPERLINK("h")', "=cmd|' /C calc'!A0"]
evaluated = False
for name in ['totals', 'timesheet']:
    with open(name + '.csv', encoding='utf-8-sig', newline='') as f:
        written = [cell for row in csv.reader(f, delimiter=';') for cell in row]
    page = open(name + '.html', encoding='utf-8', errors='replace').read()
    shown = [html.unescape(re.sub(r'<[^>]+>', '', cell)).strip()
             for cell in re.findall(r'<td[^>]*>(.*?)</td>', page, re.S)]
    for text in hostile:
        cells = [c for c in written if c.lstrip("'") == text]
        if not cells:
            continue
        # What Calc shows where the CSV holds that text: the text itself, or the
        # text behind the mark; anything else is a formula's result.
        seen = sorted({c for c in shown if c.lstrip("'") == text})
        verdict = 'text' if seen else 'EVALUATED'
        evaluated = evaluated or not seen
        print(f'  {name}.csv: written {cells[0]!r:24} shown {", ".join(repr(s) for s in seen) or "(not as text)"}: {verdict}')
sys.exit(1 if evaluated else 0)
PY
