#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the package that make deb built as a user would
# (apt-get install ./parrotly_VERSION_ARCH.deb), runs what it installed, then
# purges it and checks that nothing of it is left. Needs root; CI runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd -P)"
version="$(sed -n 's/^project(parrotly VERSION \([^ ]*\).*/\1/p' "$root/CMakeLists.txt")"
deb="$(ls "$root"/build/deb/parrotly_"$version"_*.deb)"
[ "$(id -u)" -eq 0 ] || { echo "deb-check: installing the package needs root" >&2; exit 1; }
if dpkg-query -W -f='${db:Status-Status}' parrotly 2>/dev/null | grep -qv not-installed; then
  echo "deb-check: a parrotly package is installed already; apt-get purge parrotly first" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
work=""
fail() {
  echo "deb-check: $*" >&2
  apt-get purge -y -qq parrotly >/dev/null 2>&1 || true
  [ -z "$work" ] || rm -rf "$work"
  exit 1
}

apt-get install -y -qq --no-install-recommends "$deb" >/dev/null || fail "apt-get install $deb failed"
mapfile -t files < <(dpkg-query -L parrotly)

said="$(parrotly --version)"
[ "$said" = "parrotly $version" ] || fail "parrotly --version says \"$said\""
for page in parrotly parrotly-mm parrotly-mail parrotly-where parrotly-edit; do
  man -w "$page" >/dev/null || fail "man -w $page finds no manual page"
done

# The installed examples, copied where Parrotly can run (a folder with a DOS
# name), with the key of the Simple style from a pipe.
work="$(mktemp -d /tmp/pdeb.XXX)"
cp -R /usr/share/doc/parrotly/examples/. "$work/"
(cd "$work" && printf 1 | parrotly Config.Olx >/dev/null 2>&1) || fail "the run failed"
reply="$(cd "$work" && parrotly-where reply Config.Olx)" || fail "parrotly-where reply failed"
[ -f "$reply" ] || fail "no reply was written to $reply"
first="$(head -n 1 "$reply" | tr -d '\r')"
want="Quoting Joe Ramirez in a message to Marta Lindqvist, re: Feeding wild parrots in winter"
[ "$first" = "$want" ] || fail "the reply begins \"$first\""
# The editor command: the program with the keys from a pipe, then the
# "editor" on the reply it found.
rm -f "$reply"
shown="$(cd / && printf 1 | VISUAL=cat parrotly-edit "$work/Config.Olx" 2>/dev/null | head -n 1 | tr -d '\r')" ||
  fail "parrotly-edit failed"
[ "$shown" = "$want" ] || fail "parrotly-edit opened a reply that begins \"$shown\""
rm -rf "$work"
work=""

apt-get purge -y -qq parrotly >/dev/null || fail "apt-get purge parrotly failed"
if dpkg-query -W -f='${db:Status-Status}' parrotly 2>/dev/null | grep -qv not-installed; then
  fail "parrotly is still known to dpkg after the purge"
fi
for f in "${files[@]}"; do
  [ -d "$f" ] && continue
  [ -e "$f" ] && fail "$f is left after the purge"
done
[ ! -e /usr/share/doc/parrotly ] || fail "/usr/share/doc/parrotly is left after the purge"
echo "deb-check: $(basename "$deb") installed, ran (--version, man -w, a reply from the examples, parrotly-edit) and was purged without a trace"
