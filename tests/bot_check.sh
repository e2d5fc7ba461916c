#!/usr/bin/env bash
# The autoplay bot clears the first N stages of the shipped list, headless, from a fresh save
# with a fixed seed, playing through the real touch path.
set -u
bin="$1"
n="${2:-3}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --headless --bot --stages "$n" --seed 1 --data-dir "$work/d" --report "$work/r.json" >"$work/out" 2>&1
rc=$?
grep 'Bot:' "$work/out"
[ $rc -eq 0 ] || { echo "FAIL: the bot run exited $rc"; exit 1; }
python3 - "$work/r.json" "$n" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
n = int(sys.argv[2])
got = [(s["stage"], s["result"]) for s in d["stages"]]
want = [(k, "clear") for k in range(1, n + 1)]
if got != want:
    sys.exit("FAIL: the bot played %s, wanted %s" % (got, want))
for s in d["stages"]:
    if s["enemies_killed"] < 1 or s["throws"] < 1 or s["gold"] < 100:
        sys.exit("FAIL: stage %d: %s" % (s["stage"], s))
print("ok: the bot cleared stages 1 to %d" % n)
PY
