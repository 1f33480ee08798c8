#!/usr/bin/env bash
# Installs every Debian package Zevra needs to build, test and benchmark.
# Idempotent: asks apt only for what is missing, and refreshes the package lists
# only when something is.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools libqt6help6
  qt6-l10n-tools qt6-translations-l10n libgl-dev
  libsodium-dev mdbtools-dev libglib2.0-dev libsqlite3-dev libxlsxwriter-dev libminizip-dev
  libbenchmark-dev libharfbuzz-dev libdeflate-dev libfontconfig-dev icc-profiles-free qpdf
  sqlite3 postgresql-15 postgresql-client-15
  clang-14 libclang-rt-14-dev
  fonts-liberation2 fonts-urw-base35 fonts-dejavu-core fontconfig
  poppler-utils locales python3-openpyxl
  xvfb xauth
  dpkg-dev desktop-file-utils appstream groff-base lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Ukrainian and English locales, for the date and month-name tests.
if command -v locale >/dev/null && ! locale -a 2>/dev/null | grep -qi '^uk_UA\.utf-\?8$'; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  if [ -f /etc/locale.gen ]; then
    $sudo sed -i -e 's/^# *\(uk_UA.UTF-8\)/\1/' -e 's/^# *\(en_US.UTF-8\)/\1/' /etc/locale.gen
    $sudo locale-gen >/dev/null
  fi
fi
