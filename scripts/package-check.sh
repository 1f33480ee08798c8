#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12, made here from Debian's own
# packages (mmdebstrap, variant apt), with `apt-get install ./zevra_*.deb`, and
# uses it there as a clerk would: zevra --version, zevra init --demo, a chart and
# a workbook in an empty folder, a backup, the import through the reader; the help file and
# Qt's Ukrainian texts where the program looks for them; then removes it.
# Needs root (a chroot) and a Debian mirror (ZEVRA_DEBIAN_MIRROR, default
# deb.debian.org). Usage: scripts/package-check.sh [zevra_VERSION_amd64.deb]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-}
if [ -z "$deb" ]; then
  deb=$(ls "$root"/build-package/zevra_*_amd64.deb 2>/dev/null | tail -1 || true)
fi
[ -f "$deb" ] || { echo "No package to check: run scripts/package.sh first." >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "The check makes a chroot: run it as root (sudo)." >&2; exit 1; }
mirror=${ZEVRA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
sample="$root/../shared/samples/access/legacy-base.mdb"

if ! command -v mmdebstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
fi

work=$(mktemp -d /tmp/zevra-package-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
cp "$deb" "$work/in/"
[ -f "$sample" ] && cp "$sample" "$work/in/legacy-base.mdb"
name=$(basename "$deb")

# What runs inside the new system, as a clerk in an empty folder.
cat >"$work/in/use.sh" <<'EOF'
#!/bin/sh
set -eu
cd /tmp/in
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "./$1"
mkdir /tmp/clerk
cd /tmp/clerk
zevra --version
zevra init --demo | grep -v '^Пароль'
zevra report chart --from 2026-01-01 --to 2026-12-31 --output x.pdf
head -c 5 x.pdf | grep -q '%PDF-'
zevra report totals --from 2026-01-01 --to 2026-12-31 --output x.xlsx
head -c 2 x.xlsx | grep -q PK
zevra backup copy.db
zevra restore copy.db
test -f base.db.before-restore
if [ -f /tmp/in/legacy-base.mdb ]; then
  zevra import /tmp/in/legacy-base.mdb --database imported.db
fi
test -f /usr/share/zevra/zevra.qch
test -f /usr/share/qt6/translations/qtbase_uk.qm
man -w zevra >/dev/null 2>&1 || test -f /usr/share/man/man1/zevra.1.gz
apt-get remove -y -q zevra
test ! -e /usr/bin/zevra
echo "zevra: installed, used and removed on a fresh Debian 12"
EOF
chmod +x "$work/in/use.sh"

mmdebstrap --variant=apt --quiet \
  --customize-hook="copy-in $work/in /tmp" \
  --customize-hook="chroot \"\$1\" /tmp/in/use.sh $name" \
  bookworm "$work/system" "$mirror"
