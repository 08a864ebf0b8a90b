#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the real MultiMail (mm) in this terminal on the sample packet, with
# Parrotly as its editor: a private $MMAIL in build/demo-mm/ holding the
# shipped .mmailrc lines (examples/mmailrc, its editor line naming the
# parrotly-mm just built), and examples/PERCH.QWK in its down folder. Your
# own ~/.mmailrc and mail are not touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd -P)"
program="$root/build/parrotly-mm"
[ -x "$program" ] || { echo "demo-mm: $program is not built; run 'make demo-mm'" >&2; exit 1; }
command -v mm >/dev/null || { echo "demo-mm: MultiMail (mm) is not installed: apt-get install multimail" >&2; exit 1; }
[ -t 0 ] && [ -t 1 ] || { echo "demo-mm: MultiMail needs a terminal" >&2; exit 1; }

home="$root/build/demo-mm"
rm -rf "$home"
mkdir -p "$home/down"
cp "$root/examples/PERCH.QWK" "$home/down/"
{
  # The version line keeps mm from asking to edit a new .mmailrc; no
  # taglines, so the reply goes straight back.
  echo "Version: 0.52"
  echo "UseTaglines: No"
  sed "s|^editor: parrotly-mm$|editor: $program|" "$root/examples/mmailrc"
} >"$home/.mmailrc"

cat <<TEXT
demo-mm: MultiMail on the sample packet, with MMAIL=$home.
  Open the packet with Enter, then the area "Main Board" with Enter, then the
  letter with Enter; press R to reply and Enter through MultiMail's questions.
  Parrotly's menu comes up: 1 to 4 pick a style, 5 shows examples first.
  Then your editor (\$VISUAL, else \$EDITOR, else vi) opens the reply: save and
  quit. Q leaves each MultiMail screen; Q and Enter leave mm.
Press Enter to start.
TEXT
read -r _
MMAIL="$home" mm "$home/down/PERCH.QWK"
