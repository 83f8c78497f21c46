#!/usr/bin/env bash
# The program's command line: options, exit codes, one message line per refused input on
# standard error with the other files still read, re-encoding to standard output, escaped names.
#   cli_test.sh ASN1DUMP WORK_DIR
set -uo pipefail
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

printf '\x30\x03\x02\x01\x05' >good.der
printf '\x30\x80\x02\x01\x05\x00\x00' >ber.der
printf '\x30\x04\x02\x02\x00\x05' >bad.der
name=$'bad\nname.der'
cp bad.der "$name"

expect_rc() {  # expected exit code, then the arguments
  local want=$1
  shift
  "$tool" "$@" >out.txt 2>err.txt
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "exit $rc, not $want: $*"
}

expect_rc 2
expect_rc 2 --unknown good.der
expect_rc 2 --reencode --json good.der
expect_rc 0 --help
expect_rc 0 good.der
[ "$(cat out.txt)" = "    0:d=0  hl=2 l=   3 cons: SEQUENCE          
    2:d=1  hl=2 l=   1 prim: INTEGER           :05" ] || fail "listing: $(cat out.txt)"

# A refused file among good ones: one line on standard error, the others listed, exit 1.
expect_rc 1 good.der ber.der missing.der bad.der good.der
[ "$(grep -c 'INTEGER           :05' out.txt)" -eq 2 ] || fail "good files not both listed"
[ "$(wc -l <err.txt)" -eq 3 ] || fail "not one line per failure: $(cat err.txt)"
grep -q '^ber.der: byte 1: .*read with --ber' err.txt || fail "BER in DER mode: $(cat err.txt)"
grep -q '^missing.der: cannot be read' err.txt || fail "missing file: $(cat err.txt)"
grep -q '^bad.der: byte 4: ' err.txt || fail "bad INTEGER: $(cat err.txt)"
grep -q '^good.der:$' out.txt || fail "no heading with several files"

expect_rc 0 --ber ber.der
grep -q 'l=inf  cons: SEQUENCE' out.txt && grep -q 'prim: EOC' out.txt || fail "BER listing: $(cat out.txt)"
expect_rc 0 --ber --json ber.der
[ "$(head -n 1 out.txt)" = '{"offset":0,"depth":0,"header_length":2,"length":null,"class":"universal","constructed":true,"tag":16}' ] ||
  fail "JSON: $(head -n 1 out.txt)"

expect_rc 0 --reencode good.der
cmp -s out.txt good.der || fail "DER not re-encoded to itself"
expect_rc 0 --ber --reencode ber.der
cmp -s out.txt good.der || fail "BER not re-encoded to its DER"
expect_rc 1 --reencode ber.der
[ ! -s out.txt ] || fail "output for a refused input"

expect_rc 1 "$name"
[ "$(cat err.txt)" = 'bad\nname.der: byte 4: encoding not allowed by the rules in use (status -6)' ] ||
  fail "escaped name: $(cat err.txt)"

[ "$failed" -eq 0 ] && echo "command line checks passed"
exit "$failed"
