#!/usr/bin/env bash
# Runs the built game from the command line and checks what a user or CI would see:
# exit codes, flag errors, and what a headless play leaves in its data folder.
set -u
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

"$bin" --headless --frames 120 --data-dir "$work/a" >"$work/a.out" 2>&1
check "headless 120 frames exits 0" "[ $? -eq 0 ]"

"$bin" --bogus >"$work/b.out" 2>&1
rc=$?
check "unknown flag exits 2" "[ $rc -eq 2 ]"
check "unknown flag is named" "grep -q -- '--bogus' '$work/b.out'"

"$bin" --frames nope >"$work/c.out" 2>&1
rc=$?
check "bad value exits 2" "[ $rc -eq 2 ]"
check "bad value is named" "grep -q -- '--frames' '$work/c.out'"

"$bin" --help >"$work/h.out" 2>&1
check "--help lists the flags" "grep -q -- '--data-dir' '$work/h.out'"

d="$work/d"
"$bin" --headless --seconds 6 --start --data-dir "$d" --seed 1 >"$work/d.out" 2>&1
rc=$?
check "headless start run exits 0" "[ $rc -eq 0 ]"
check "StartLoad logged once" "[ \$(grep -c '^\[I\] StartLoad$' '$d/slingkeep.log') -eq 1 ]"
check "progression Start of level 1" "grep -q '\"type\":\"progression\",\"status\":\"Start\",\"levels\":\[\"1\"\]' '$d/analytics.jsonl'"
keys=$(python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(' '.join(k for (k,) in c.execute('select key from prefs')))" "$d/prefs.sqlite3")
check "prefs hold GameData" "echo '$keys' | grep -qw GameData"
check "first run leaves no EtcUserInfo" "! echo '$keys' | grep -qw EtcUserInfo"

"$bin" --headless --seconds 1 --stage 12 --start --data-dir "$work/e" >"$work/e.out" 2>&1
check "stage pick runs" "[ $? -eq 0 ]"
exit $fail
