// Programs that hand their words to a shell, written as shell scripts that read their words as the real
// programs do, for tests that run command lines through real shells.
#pragma once

// Reads its options as su does, before or after the user, and runs the command with the shell given, passing
// it the words after the user.
constexpr char kSuStandIn[] = R"(#!/bin/sh
shell=/bin/sh command= user=
count=$#
while [ "$count" -gt 0 ]; do
  word=$1; shift; count=$((count - 1))
  case $word in
    -c|--command|--session-command|-s|--shell|-g|--group|-G|--supp-group|-w|--whitelist-environment)
      [ "$count" -gt 0 ] || { echo "su: $word needs an argument" >&2; exit 2; }
      argument=$1; shift; count=$((count - 1)) ;;
    --command=*|--session-command=*|--shell=*|--group=*|--supp-group=*|--whitelist-environment=*)
      argument=${word#*=}; word=${word%%=*} ;;
    -[csgGw]?*)
      argument=${word#-?}; word=${word%"$argument"} ;;
    -|-l|--login|-m|-p|--preserve-environment|-f|--fast|-P|--pty)
      continue ;;
    -*)
      echo "su: unknown option $word" >&2; exit 2 ;;
    *)
      if [ -z "$user" ]; then user=$word; else set -- "$@" "$word"; fi
      continue ;;
  esac
  case $word in
    -c|--command|--session-command) command=$argument ;;
    -s|--shell) shell=$argument ;;
  esac
done
[ -n "$command" ] || { echo "su: no command" >&2; exit 2; }
exec "$shell" -c "$command" "$@"
)";

// Runs what follows -e: one word is exec'd, and handed to a shell when that fails; several are a program and
// its arguments. --command= is read as a command line.
constexpr char kTerminalStandIn[] = R"(#!/bin/sh
while [ $# -gt 0 ]; do
  case $1 in
    -e) shift; break ;;
    --command=*) eval "${1#*=}"; exit ;;
  esac
  shift
done
if [ $# -gt 1 ]; then exec "$@"; fi
case $1 in
  */*) [ -f "$1" ] && [ -x "$1" ] && exec "$1" ;;
  *) IFS=:
     for folder in $PATH; do [ -f "$folder/$1" ] && [ -x "$folder/$1" ] && exec "$folder/$1"; done
     unset IFS ;;
esac
exec sh -c "$1"
)";
