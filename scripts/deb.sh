#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package with Debian's own tools and checks it:
#   build/deb/parrotly_VERSION_ARCH.deb  (and its .changes and .buildinfo)
# dpkg-buildpackage writes beside the source folder, so it runs on a copy of
# the tree in build/deb/parrotly-VERSION/, and what it makes lands in
# build/deb/. lintian then must find no error and no warning.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd -P)"
version="$(sed -n 's/^project(parrotly VERSION \([^ ]*\).*/\1/p' "$root/CMakeLists.txt")"
out="$root/build/deb"
source="$out/parrotly-$version"

rm -rf "$out"
mkdir -p "$source"
# The tree as it stands: git's files, new ones too, when it is a checkout.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$root" ls-files -z --cached --others --exclude-standard |
    (cd "$root" && xargs -0 cp --parents -P -t "$source" 2>/dev/null || true)
else
  tar -C "$root" --exclude=./build -cf - . | tar -C "$source" -xf -
fi

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=4}"
(cd "$source" && dpkg-buildpackage -b -us -uc) >"$out/build.log" 2>&1 || {
  tail -n 15 "$out/build.log" | cut -c1-300 >&2
  echo "deb: dpkg-buildpackage failed; all of it is in $out/build.log" >&2
  exit 1
}
rm -rf "$source"

changes="$(ls "$out"/parrotly_"$version"_*.changes)"
echo "deb: $(ls "$out"/parrotly_"$version"_*.deb)"
# Every tag lintian gives, with its explanation; errors and warnings fail.
lintian --info --display-info --pedantic --fail-on error,warning "$changes"
echo "deb: lintian found no error and no warning"
