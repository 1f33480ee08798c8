#!/usr/bin/env bash
# The README's two commands as a new user meets them: a minimal Debian 12
# (mmdebstrap --variant=minbase: nothing but the essential packages and apt),
# a clone of this checkout in it, scripts/test.sh there, then scripts/run.sh's
# set-up (install, build, a demo base.db in an empty folder, its password
# printed) without starting the window. A machine that has only what our
# scripts install shows a step they miss (a font, a tool) that a developer's
# fuller machine hides.
# Needs root (a chroot) and a Debian mirror (ZEVRA_DEBIAN_MIRROR, default
# deb.debian.org). Prints the test summary; exits non-zero on any failure.
# ZEVRA_FRESH_KEEP=DIR keeps the system there to look into afterwards.
# Usage: sudo scripts/fresh-check.sh [ctest arguments, e.g. -R tst_export]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "The check makes a chroot: run it as root (sudo)." >&2; exit 1; }
mirror=${ZEVRA_DEBIAN_MIRROR:-http://deb.debian.org/debian}

if ! command -v mmdebstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
fi

work=$(mktemp -d /tmp/zevra-fresh-check.XXXXXX)
keep=${ZEVRA_FRESH_KEEP:-}
cleanup() {
  if [ -n "$keep" ]; then
    rm -rf "$keep" && mv "$work/system" "$keep" && echo "The system is kept in $keep" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/in"
# What is committed, as a clean clone has it: uncommitted changes are not checked.
git -C "$root" rev-parse HEAD >/dev/null
printf '%q ' "$@" >"$work/in/ctest-args"

cat >"$work/in/check.sh" <<'EOF'
#!/bin/bash
set -euo pipefail
export LANG=C.UTF-8
cd /root/zevra
echo "== scripts/test.sh on a minimal Debian 12"
eval "args=($(cat /tmp/in/ctest-args))"
scripts/test.sh "${args[@]}"
echo "== scripts/run.sh's set-up in an empty folder, without the window"
mkdir /tmp/clerk
cd /tmp/clerk
scripts=/root/zevra/scripts
"$scripts/run.sh" --setup-only >out.txt
cat out.txt
grep -q '^Пароль' out.txt
test -f base.db
echo "zevra: the README's commands pass on a minimal Debian 12"
EOF
chmod +x "$work/in/check.sh"

mmdebstrap --variant=minbase --quiet \
  --customize-hook="copy-in $work/in /tmp" \
  --customize-hook="git clone --quiet \"$root\" \"\$1/root/zevra\"" \
  --customize-hook="chroot \"\$1\" /tmp/in/check.sh" \
  bookworm "$work/system" "$mirror"
