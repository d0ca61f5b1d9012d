// What the tests of command lines share: programs that hand their words to a shell, written as shell scripts
// that read their words as the real programs do, and the form that a value takes where no reader is known.
#pragma once

#include <glib.h>

#include <string>
#include <string_view>

// What is left of a value whose text goes to a reader that is not known: letters, digits, bytes beyond
// ASCII, "/._+,:@" and a '-' after the first, and '_' for each other byte.
inline std::string inert(const std::string &value) {
  std::string text;
  for (char character : value) {
    bool kept = g_ascii_isalnum(character) || guchar(character) >= 128 ||
                std::string_view("/._+,:@").find(character) != std::string_view::npos ||
                (character == '-' && !text.empty());
    text += kept ? character : '_';
  }
  return text;
}

// The same where the line holds code of another language (perl, awk, python3...), whose operators those
// bytes are: only letters, digits and bytes beyond ASCII are left.
inline std::string inert_code(const std::string &value) {
  std::string text;
  for (char character : value)
    text += g_ascii_isalnum(character) || guchar(character) >= 128 ? character : '_';
  return text;
}

// Reads its options as su does, before or after the user, and runs the command with the shell given, passing
// it the words after the user; after --, those words are the shell's own, as in su -- root -c SCRIPT.
constexpr char kSuStandIn[] = R"(#!/bin/sh
shell=/bin/sh command= user= ended=
count=$#
while [ "$count" -gt 0 ]; do
  word=$1; shift; count=$((count - 1))
  if [ -n "$ended" ]; then
    if [ -z "$user" ]; then user=$word; else set -- "$@" "$word"; fi
    continue
  fi
  case $word in
    --) ended=1; continue ;;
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
if [ -n "$command" ]; then exec "$shell" -c "$command" "$@"; fi
exec "$shell" "$@"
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

// Skips its options and the host, and hands the rest, joined, to a shell as the far end does; with nothing
// more, the shell there reads its script from the standard input.
constexpr char kSshStandIn[] = R"(#!/bin/sh
while [ $# -gt 0 ]; do
  case $1 in
    -[BbcDEeFIiJLlmOopQRSWw]) shift ;;
    -*) ;;
    *) shift; break ;;
  esac
  shift
done
[ $# -gt 0 ] || exec sh
exec sh -c "$*"
)";

// Runs a program as another user, as sudo, doas and pkexec do: -u, -C, -g, -p and --user take an argument,
// and -s, -i, or no program at all, run a shell, which reads its script from the standard input. With -s
// or -i and a program, sudo backslashes every byte of the words but letters, digits, '_', '-' and '$', a
// line break too, and hands the words so joined to a shell.
constexpr char kRunAsStandIn[] = R"(#!/bin/sh
shell=
while [ $# -gt 0 ]; do
  case $1 in
    -[uCgp]|--user) shift ;;
    -s|-i|--shell|--login) shell=yes ;;
    --) shift; break ;;
    -*) ;;
    *) break ;;
  esac
  shift
done
[ $# -gt 0 ] || exec sh
[ -n "$shell" ] || exec "$@"
line=
for word; do
  escaped=$(printf '%sx' "$word" | sed 's/[^A-Za-z0-9_$-]/\\&/g; $!s/$/\\/')
  line="$line${line:+ }${escaped%x}"
done
exec sh -c "$line"
)";

// Joins its words, after its options, into a command line that a shell runs as another user, as gksu,
// kdesu and xdg-su do; -c gives the command line itself.
constexpr char kJoiningSuStandIn[] = R"(#!/bin/sh
command=
while [ $# -gt 0 ]; do
  case $1 in
    -c) command=$2; shift ;;
    -[umDpif]|--user|--message|--description|--attach) shift ;;
    --) shift; break ;;
    -*) ;;
    *) break ;;
  esac
  shift
done
[ -n "$command" ] || command=$*
exec sh -c "$command"
)";

// Reads tmux's command, its options and then a shell command: a sole word is run by a shell, several are a
// program and its arguments.
constexpr char kTmuxStandIn[] = R"(#!/bin/sh
shift
while [ $# -gt 0 ]; do
  case $1 in
    -[ceFlnt]) shift ;;
    -*) ;;
    *) break ;;
  esac
  shift
done
if [ $# -eq 1 ]; then exec sh -c "$1"; fi
exec "$@"
)";

// Skips screen's options, -S, -t and the like with their argument, also at the end of a group such as -dmS,
// and runs the program.
constexpr char kScreenStandIn[] = R"(#!/bin/sh
while [ $# -gt 0 ]; do
  case $1 in
    -*[cehpsSTt]) shift ;;
    -*) ;;
    *) break ;;
  esac
  shift
done
exec "$@"
)";

// Runs its words, joined, with a shell, once, as watch does each interval: -n and -q take an argument,
// attached or not, also at the end of a group of options.
constexpr char kWatchStandIn[] = R"(#!/bin/sh
while [ $# -gt 0 ]; do
  case $1 in
    -*[nq]) shift ;;
    -*) ;;
    *) break ;;
  esac
  shift
done
exec sh -c "$*"
)";
