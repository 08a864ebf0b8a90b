#!/bin/sh
# edit.sh: set your mail reader's editor to this script. Parrotly starts the
# reply, then your own editor opens it.
#
#   edit.sh CONFIG [REPLY-FILE]
#
# CONFIG      the reader's configuration file (Config.Olx, or a custom file
#             with WORK, QUOTEDFILE and REPLYFILE lines), or the directory
#             that holds Config.Olx.
# REPLY-FILE  the file the editor is to open. Readers that add the file to
#             edit to the editor's command line pass it here. Without it the
#             script finds the reply file the way Parrotly does: from the last
#             WORK and REPLYFILE lines of CONFIG, each part of the name looked
#             up without regard to case, relative names below CONFIG's
#             directory, C:\ being /.
#
# Parrotly runs in CONFIG's directory, so a relative WORK line means "beside
# the configuration". The editor is $VISUAL, else $EDITOR, else vi; $PARROTLY
# names the program when it is not on the PATH. (Parrotly itself reads no
# environment variables.)
#
# Exit status: the editor's; 2 for a usage error; 1 when the reply file
# cannot be found because the configuration cannot be read.
set -eu

die() {
  echo "edit.sh: $1" >&2
  exit "${2:-1}"
}

# The form Parrotly compares name parts in: capitals, 8.3, blanks at the end
# of the name and of the extension dropped, no more than three characters of
# extension, a dot before the 9th character of a longer part without one.
# A part no DOS name can spell gives an empty line.
PART_FORM='
function part_form(s,    dot, base, ext) {
  s = toupper(s)
  if (s == "" || substr(s, 1, 1) == "." || s ~ /[\001-\037"+,:;<=>|*?\\\/]/ || index(s, "[") || index(s, "]"))
    return ""
  dot = index(s, ".")
  if (dot == 0) {
    base = s
    sub(/ +$/, "", base)
    ext = substr(base, 9)
    base = substr(base, 1, 8)
  } else {
    if (index(substr(s, dot + 1), ".") || dot > 9) return ""
    base = substr(s, 1, dot - 1)
    ext = substr(s, dot + 1)
  }
  ext = substr(ext, 1, 3)
  sub(/ +$/, "", base)
  sub(/ +$/, "", ext)
  if (base == "") return ""
  return ext == "" ? base : base "." ext
}'

# The scan Parrotly makes of the configuration: a line ends at CR (and one LF
# right after it), byte 26 ends the file; each line is upper-cased, a key may
# stand anywhere in it, the value follows the first "=" and the spaces after
# it, and the last matching line wins. Prints WorkDir and ReplyFile joined.
SCAN='
BEGIN { RS = "\r" }
{
  if (NR > 1 && substr($0, 1, 1) == "\n") $0 = substr($0, 2)
  cut = index($0, "\032")
  if (cut) $0 = substr($0, 1, cut - 1)
  line = toupper($0)
  p = index(line, "=")
  while (substr(line, p + 1, 1) == " ") p++
  value = substr(line, p + 1)
  if (index(line, "WORK")) work = value "\\"
  if (index(line, "REPLYFILE")) replyfile = value
  if (cut) exit
}
END { if (replyfile != "") print work replyfile }'

# The entry of directory $1 that DOS name part $2 opens: the one with exactly
# those bytes, else the first match in byte order; nothing when none matches.
find_entry() {
  ls -A -- "$1" 2>/dev/null | LC_ALL=C sort | LC_ALL=C awk -v part="$2" "$PART_FORM"'
    BEGIN { want = part_form(part) }
    want != "" && part_form($0) == want {
      if ($0 == want) { exact = $0 }
      else if (first == "") { first = $0 }
    }
    END { print (exact != "" ? exact : first) }'
}

# The host path of DOS name $1 as Parrotly run in directory $2 would open it
# for output; a file that is not there yet gets its name in lower case.
host_path() {
  name=$1
  dir=$2
  case $name in
    [Cc]:*) name=${name#??} ;;
    ?:*) return 1 ;;  # the host is drive C: alone
  esac
  case $name in
    [\\/]*) dir=/ ;;
  esac
  rest=$(printf '%s' "$name" | tr '\\' '/')
  while [ -n "$rest" ]; do
    part=${rest%%/*}
    if [ "$part" = "$rest" ]; then rest=; else rest=${rest#*/}; fi
    case $part in
      '' | .) continue ;;
      ..) dir=$(dirname -- "$dir"); continue ;;
    esac
    found=$(find_entry "$dir" "$part")
    if [ -z "$found" ]; then
      [ -z "$rest" ] || return 1  # directories are never created
      found=$(printf '%s\n' "$part" | LC_ALL=C awk "$PART_FORM"'{ print tolower(part_form($0)) }')
      [ -n "$found" ] || return 1
    fi
    dir=${dir%/}/$found
  done
  printf '%s\n' "$dir"
}

[ "$#" -ge 1 ] && [ "$#" -le 2 ] || die "usage: edit.sh CONFIG [REPLY-FILE]" 2
config=$1
parrotly=${PARROTLY:-parrotly}

if [ -d "$config" ]; then
  rundir=$config
  dosname='.\'  # ends in a backslash: Parrotly appends Config.Olx
else
  rundir=$(dirname -- "$config")
  dosname=$(basename -- "$config")
fi

if [ -d "$rundir" ]; then
  rundir=$(cd -- "$rundir" && pwd -P)
  (cd -- "$rundir" && "$parrotly" "$dosname")
else
  # Nowhere to run from: Parrotly shows its configuration help page.
  "$parrotly" "$config"
fi

if [ "$#" -eq 2 ]; then
  reply=$2
else
  [ -d "$rundir" ] || die "no such directory: $rundir"
  if [ -d "$config" ]; then
    file=$(find_entry "$rundir" Config.Olx)
  else
    file=$(find_entry "$rundir" "$dosname")
  fi
  [ -n "$file" ] && [ -r "$rundir/$file" ] || die "cannot read the configuration $config"
  dosreply=$(tr -d '\000' <"$rundir/$file" | LC_ALL=C awk "$SCAN")
  [ -n "$dosreply" ] || die "no REPLYFILE line in $config"
  reply=$(host_path "$dosreply" "$rundir") || die "the reply file $dosreply has no place on this host"
fi

# $VISUAL and $EDITOR may carry options, so they are split on blanks.
# shellcheck disable=SC2086
exec ${VISUAL:-${EDITOR:-vi}} "$reply"
