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
#             script asks parrotly-where, which finds the reply file with
#             Parrotly's own code.
#
# Parrotly runs in CONFIG's directory, so a relative WORK line means "beside
# the configuration". The editor is $VISUAL, else $EDITOR, else vi; $PARROTLY
# names the program when it is not on the PATH, and parrotly-where is looked
# for beside it. (Of the environment Parrotly itself reads only TERM and the
# locale.)
#
# Exit status: the editor's; 2 for a usage error; 1 when the reply file
# cannot be found because the configuration cannot be read.
set -eu

die() {
  echo "edit.sh: $1" >&2
  exit "${2:-1}"
}

[ "$#" -ge 1 ] && [ "$#" -le 2 ] || die "usage: edit.sh CONFIG [REPLY-FILE]" 2
config=$1
parrotly=${PARROTLY:-parrotly}
case $parrotly in
  /*) ;;
  */*) parrotly=$(pwd -P)/$parrotly ;;  # Parrotly runs in another folder
esac
case $parrotly in
  */*) where=$(dirname -- "$parrotly")/parrotly-where ;;
  *) where=parrotly-where ;;
esac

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
  reply=$(cd -- "$rundir" && "$where" reply "$dosname") || exit 1
fi

# $VISUAL and $EDITOR may carry options, so they are split on blanks.
# shellcheck disable=SC2086
exec ${VISUAL:-${EDITOR:-vi}} "$reply"
