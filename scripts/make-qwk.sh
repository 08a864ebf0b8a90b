#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes a QWK packet of one message, as a BBS of the Parrot's Perch
# (board PERCH) would send it to an offline reader such as MultiMail:
#
#   make-qwk.sh [PACKET]         the sample packet, from the sample work
#                                directory (examples/work: Header.Dat, OLD.MSG),
#                                to PACKET or examples/PERCH.QWK
#   make-qwk.sh PACKET MESSAGE FROM TO SUBJECT
#                                PACKET from the text file MESSAGE (code page
#                                437, CR LF or LF line ends)
#
# The same input gives the same bytes (fixed dates, no zip extras), so the
# shipped packet can be made again and checked. Needs zip.
set -euo pipefail
export LC_ALL=C TZ=UTC  # lengths in bytes; the zip's times in one zone
root="$(cd "$(dirname "$0")/.." && pwd -P)"

if [ $# -le 1 ]; then
  header="$root/examples/work/Header.Dat"
  # Header.Dat: line 2 the addressee, line 3 the author, line 4 the subject.
  field() { sed -n "${1}p" "$header" | tr -d '\r'; }
  set -- "${1:-$root/examples/PERCH.QWK}" "$root/examples/work/OLD.MSG" "$(field 3)" "$(field 2)" \
    "$(field 4)"
fi
[ $# -eq 5 ] || {
  echo "usage: $0 [PACKET [MESSAGE FROM TO SUBJECT]]" >&2
  exit 2
}
packet="$1" message="$2" from="$3" to="$4" subject="$5"
command -v zip >/dev/null || {
  echo "make-qwk: zip is needed (Debian's zip)" >&2
  exit 1
}

# A QWK header holds 25 characters of the subject; a longer one goes whole
# into a QWKE "Subject:" line at the top of the text, which readers of QWKE
# packets (marked by a TOREADER.EXT) show in its place.
kludge=""
if [ ${#subject} -gt 25 ]; then
  kludge="Subject: $subject"$'\xe3'
fi
upper() { printf '%s' "$1" | tr '[:lower:]' '[:upper:]'; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# CONTROL.DAT: the board, its one conference, and the user it is for.
{
  printf '%s\r\n' "The Parrot's Perch BBS" "Lyon" "555-014-2790" "Sysop" "00000,PERCH" \
    "12-20-2026,10:00:00" "$(upper "$to")" "" "0" "1" "0" "0" "Main Board" "" "" ""
} >"$work/CONTROL.DAT"

# MESSAGES.DAT: a first block of 128 bytes, then the message's header block
# and its text in blocks of 128, each line ended by byte 0xE3, the last
# block padded with spaces.
text="$kludge"
while IFS= read -r line || [ -n "$line" ]; do
  text+="${line%$'\r'}"$'\xe3'
done <"$message"
padded=$(((${#text} + 127) / 128 * 128))
blocks=$((1 + padded / 128))
{
  printf '%-128s' "Produced by Parrotly's make-qwk.sh"
  printf ' %-7s%s%s%-25.25s%-25.25s%-25.25s%-12s%-8s%-6s' 1 12-20-26 10:00 \
    "$(upper "$to")" "$(upper "$from")" "$subject" "" 0 "$blocks"
  printf '\341\000\000\001\000 '  # active, conference 0, logical number 1
  printf '%s' "$text"
  printf "%$((padded - ${#text}))s" ""
} >"$work/MESSAGES.DAT"

files=(CONTROL.DAT MESSAGES.DAT)
if [ -n "$kludge" ]; then
  : >"$work/TOREADER.EXT"
  files+=(TOREADER.EXT)
fi
(cd "$work" && touch -d '2026-12-20 10:00:00' "${files[@]}")
rm -f "$packet"
packet="$(cd "$(dirname "$packet")" && pwd -P)/$(basename "$packet")"
(cd "$work" && zip -X -jq "$packet" "${files[@]}")
