#!/usr/bin/env bash
# The configure step accepts the shipped protection settings and rejects bad ones with a message.
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
n=0

configure() {  # configure NAME [cmake -D args...]; leaves the output in $work/NAME.log
  local name=$1; shift
  cmake -S "$src/tests/foundation/protection_probe" -B "$work/$name" -DPARLO_SOURCE="$src" "$@" >"$work/$name.log" 2>&1
}

expect_ok() {
  n=$((n + 1))
  if configure "$1" "${@:2}"; then echo "ok: $1"; else echo "FAIL: $1 was rejected"; cat "$work/$1.log"; fail=$((fail + 1)); fi
}

expect_rejected() {  # NAME MESSAGE-PATTERN args...
  n=$((n + 1))
  if configure "$1" "${@:3}"; then
    echo "FAIL: $1 was accepted"; fail=$((fail + 1))
  elif grep -q "$2" "$work/$1.log"; then
    echo "ok: $1 rejected"
  else
    echo "FAIL: $1 rejected without the message '$2'"; cat "$work/$1.log"; fail=$((fail + 1))
  fi
}

expect_ok defaults
header="$work/defaults/generated/parlo/protection_settings.h"
n=$((n + 1))
want_pass=$(sed -n 's/^set(PARLO_VALUE_PASSPHRASE "\(.*\)" CACHE.*/\1/p' "$src/cmake/Protection.cmake")
if grep -q "kValuePassphrase\[\] = \"$want_pass\"" "$header"; then echo "ok: header carries the pass phrase"
else echo "FAIL: generated header lacks the pass phrase"; fail=$((fail + 1)); fi
expect_ok other-vendor -DPARLO_VALUE_PASSPHRASE=abcdefghijklmnopq -DPARLO_TEXT_ADDEND=200
expect_rejected short-pass "exactly 17 characters" -DPARLO_VALUE_PASSPHRASE=tooshort
expect_rejected long-pass "exactly 17 characters" -DPARLO_VALUE_PASSPHRASE=abcdefghijklmnopqr
expect_rejected quote-pass "printable ASCII" '-DPARLO_VALUE_PASSPHRASE=abcdefgh"jklmnopq'
expect_rejected even-multiplier "must be odd" -DPARLO_SCRAMBLE_MULTIPLIER=0x9C
expect_rejected equal-addends "equals another addend" -DPARLO_ICON_ADDEND=0x3B
expect_rejected not-a-byte "must be a byte" -DPARLO_FILE_ADDEND=256

echo "$((n - fail)) passed, $fail failed"
[ $fail -eq 0 ]
