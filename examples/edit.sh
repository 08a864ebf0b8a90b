#!/bin/sh
# Point your mail reader's editor setting at this script. It lets Parrotly
# start the reply, then opens the reply in your own editor.
#
#   edit.sh [REPLY-FILE]
#
# PARROTLY_CONFIG names the reader's configuration file (default below).
# REPLY-FILE, when the reader passes it, is what the editor opens; without it
# the script opens the reply file that the configuration names.
set -eu

config="${PARROTLY_CONFIG:-$HOME/olx/Config.Olx}"
if [ ! -f "$config" ]; then
  echo "edit.sh: configuration file not found: $config" >&2
  exit 1
fi

# Parrotly reads DOS-style names; running it beside the configuration keeps
# the name short and relative, whatever the host path looks like.
cd "$(dirname "$config")"
parrotly "$(basename "$config")"

if [ "$#" -gt 0 ]; then
  reply="$1"
else
  # The last REPLYFILE line of the configuration, as Parrotly reads it.
  reply=$(tr -d '\r' < "$config" | grep -i 'REPLYFILE' | tail -n 1 | sed 's/^[^=]*= *//')
  work=$(tr -d '\r' < "$config" | grep -i 'WORK' | grep -vi 'QUOTEDFILE\|REPLYFILE' | tail -n 1 | sed 's/^[^=]*= *//')
  [ -n "$work" ] && reply="$work/$reply"
  reply=$(printf '%s' "$reply" | tr '\\' '/' | tr 'A-Z' 'a-z')
fi
exec ${VISUAL:-${EDITOR:-vi}} "$reply"
