#!/usr/bin/env bash
# vestino-cli's bash completion, run through bash's completion interface the
# way readline calls it: the file is sourced, COMP_WORDS, COMP_CWORD,
# COMP_LINE and COMP_POINT are set for a command line, the function that
# "complete -p vestino-cli" names is called, and COMPREPLY is compared.
#
#   completion_test.sh plain COMPLETION_FILE            bash alone
#   completion_test.sh bash-completion COMPLETION_FILE  with the bash-completion
#                                                       package loaded first (exit 77
#                                                       when it is not installed)
set -euo pipefail
mode=$1
file=$(realpath "$2")
framework=/usr/share/bash-completion/bash_completion
if [ "$mode" = bash-completion ] && [ ! -r "$framework" ]; then
  echo "bash-completion is not installed ($framework): skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A device folder: the cable under each of its names, and a port that is not it.
mkdir -p "$work/dev/serial/by-id"
touch "$work/dev/ttyUSB0" "$work/dev/ttyUSB1" "$work/dev/ttyS0" "$work/dev/vestino-cable" \
  "$work/dev/serial/by-id/usb-FTDI_VEZORO_A1B2C3-if00-port0"
# A working folder: settings files, a folder of them, and a file that is none.
mkdir -p "$work/files/backups"
touch "$work/files/station-17.txt" "$work/files/Station-18.TXT" "$work/files/notes.pdf"

# Prints the completions for the words given (the last is the word under the
# cursor, at the end of the line), one a line, sorted.
complete_words() {
  (
    cd "$work/files"
    VESTINO_CLI_DEVICE_DIR="$work/dev" bash --norc --noprofile -c '
      mode=$1 framework=$2 file=$3
      shift 3
      if [ "$mode" = bash-completion ]; then
        . "$framework"
        declare -F _init_completion >/dev/null || { echo "no _init_completion" >&2; exit 1; }
      fi
      . "$file"
      registered=$(complete -p vestino-cli) || exit 1
      fn=$(sed -nE "s/.* -F ([^ ]+) .*/\1/p" <<<"$registered")
      [ -n "$fn" ] || { echo "no completion function in: $registered" >&2; exit 1; }
      COMP_WORDS=("$@")
      COMP_CWORD=$(($# - 1))
      COMP_LINE="$*"
      COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      "$fn" vestino-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sed "/^\$/d" | LC_ALL=C sort
    ' _ "$mode" "$framework" "$file" "$@"
  )
}

failures=0
# Each row: what the cursor's word completes to (sorted, blank-separated; DEV
# stands for the device folder) | the command line as words, the last one
# under the cursor ('' an empty word). "--port=" reaches the function as the
# words "--port" "=" since "=" breaks words.
while IFS='|' read -r expected line; do
  [ -n "$line" ] || continue
  eval "words=(${line//DEV/$work/dev})"
  got=$(complete_words "${words[@]}" | tr '\n' ' ' | sed 's/ $//') || {
    echo "FAIL [$line]: the completion failed"
    failures=$((failures + 1))
    continue
  }
  want=${expected//DEV/$work/dev}
  if [ "$got" = "$want" ]; then
    echo "ok   [$line] -> $expected"
  else
    echo "FAIL [$line]: expected \"$want\", got \"$got\""
    failures=$((failures + 1))
  fi
done <<'CASES'
cards compare|vestino-cli c
backups cards compare dump password read status write|vestino-cli ''
password|vestino-cli pa
cards compare|vestino-cli --password 1234 c
cards compare|vestino-cli --port = /dev/ttyUSB0 c
cards compare|vestino-cli --port=/dev/ttyUSB0 c
--password-file --port|vestino-cli --p
--debug --demo --help --no-backup --password-file --port --show-password --show-secrets --version -h|vestino-cli -
--debug --no-backup --password-file --show-password --show-secrets|vestino-cli --demo --
--debug --no-backup --password-file --show-password --show-secrets|vestino-cli --port /dev/ttyUSB0 --
--debug --demo --no-backup --password-file --port --show-password --show-secrets|vestino-cli status --
--debug --demo --new-password-file --no-backup --password-file --port --show-password --show-secrets|vestino-cli password --
--debug --demo --no-backup --port --show-password --show-secrets|vestino-cli --password 1234 --
cards compare|vestino-cli --password-file pin c
station-17.txt|vestino-cli --password-file st
station-17.txt|vestino-cli password --new-password-file st
DEV/serial/by-id/usb-FTDI_VEZORO_A1B2C3-if00-port0 DEV/ttyUSB0 DEV/ttyUSB1 DEV/vestino-cable|vestino-cli --port ''
DEV/ttyUSB0 DEV/ttyUSB1|vestino-cli --port DEV/ttyU
DEV/serial/by-id/usb-FTDI_VEZORO_A1B2C3-if00-port0 DEV/ttyUSB0 DEV/ttyUSB1 DEV/vestino-cable|vestino-cli --port =
DEV/ttyUSB1|vestino-cli status --port = DEV/ttyUSB1
station-17.txt|vestino-cli --port station
Station-18.TXT backups station-17.txt|vestino-cli read ''
station-17.txt|vestino-cli write st
Station-18.TXT|vestino-cli compare S
backups|vestino-cli cards b
station-17.txt|vestino-cli --port /dev/ttyUSB0 read st
station-17.txt|vestino-cli --port = /dev/ttyUSB0 --debug compare st
|vestino-cli --password ''
|vestino-cli password ''
|vestino-cli dump ''
|vestino-cli status ''
|vestino-cli read station-17.txt ''
CASES

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
