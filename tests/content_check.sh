#!/usr/bin/env bash
# Content the game cannot play is refused at start with the file and the field named: stage
# files off their floor or beyond the caps, a missing or broken characters file, JSON that is
# not JSON. And the messages of a few bad flag values, and a signal that ends a run promptly.
set -u
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
assets="$(dirname "$bin")/assets"
stage="$assets/stages/act1/stage01.json"

# A stage file changed by one Python expression on its JSON `j`; written raw when $3 is given.
variant() {
  python3 - "$stage" "$work/$1.json" "$2" <<'PY'
import json, sys
j = json.load(open(sys.argv[1]))
exec(sys.argv[3])
open(sys.argv[2], "w").write(json.dumps(j) if not isinstance(j, str) else j)
PY
}
# name | change | the field the refusal names
cases=(
  "enemy_far|j['enemies'][0]['position'][2] = 5000|enemies\[0\]\.position \[[^]]*, 5000\] lies off the floor"
  "enemy_huge|j = json.dumps(j).replace(str(j['enemies'][0]['position'][2]) + ']', '1e39]', 1)|enemies\[0\]\.position needs a finite number"
  "camera_far|j['camera']['position'][2] = -1e308|camera\.position needs a finite number"
  "camera_off|j['camera']['position'][1] = 500|camera\.position \[.*\] lies off the floor"
  "castle_off|j['castles'][0]['position'][0] = 60|castles\[0\]\.position \[60, .*\] lies off the floor"
  "gate_off|j.setdefault('gates', []).append({'position': [0, 1, 400], 'amounts': [2]})|gates\[[0-9]+\]\.position \[0, 1, 400\] lies off the floor"
  "gate_million|j.setdefault('gates', []).append({'position': [0, 1, 10], 'amounts': [1000000]})|gates\[[0-9]+\]\.amounts\[0\] needs a whole number from 1 to 10"
  "spawn_flood|j['spawners'] = [{'enemy': j['enemies'][0]['kind'], 'position': [0, 0, 20], 'count': 500, 'term': 1} for _ in range(3)]|spawners\[2\]\.count brings the stage's spawners above 1000 enemies"
  "nan|j = json.dumps(j).replace(str(j['enemies'][0]['position'][2]) + ']', 'NaN]', 1)|\(file\): is not valid JSON \(line 1, column [0-9]+"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name change expected <<<"$c"
  variant "$name" "$change"
  "$bin" --headless --frames 5 --data-dir "$work/d-$name" --stage-file "$work/$name.json" >"$work/$name.out" 2>&1
  rc=$?
  check "$name: --stage-file exits 2" "[ $rc -eq 2 ]"
  check "$name: the refusal names the field" "grep -Eq \"$name.json: $expected\" '$work/$name.out'"
done
variant same "pass"
"$bin" --headless --frames 5 --data-dir "$work/d-same" --stage-file "$work/same.json" >"$work/same.out" 2>&1
check "the shipped stage, written back, still plays" "[ $? -eq 0 ]"

# Every file the game cannot be played without: missing or broken, the run exits 1 naming it.
mkassets() {
  rm -rf "$work/assets" && mkdir -p "$work/assets"
  for e in "$assets"/*; do ln -s "$e" "$work/assets/$(basename "$e")"; done
  rm "$work/assets/characters" && mkdir "$work/assets/characters"
}
for c in "missing|" "broken|{\"characters\": [" "empty|{\"characters\": [], \"change\": []}"; do
  IFS='|' read -r name body <<<"$c"
  mkassets
  [ "$name" = missing ] || printf '%s' "$body" >"$work/assets/characters/characters.json"
  "$bin" --headless --frames 5 --assets "$work/assets" --data-dir "$work/c-$name" >"$work/c-$name.out" 2>&1
  rc=$?
  check "characters.json $name: exits 1" "[ $rc -eq 1 ]"
  check "characters.json $name: names the file" "grep -q 'characters/characters.json' '$work/c-$name.out' && grep -q 'slingkeep: the character file' '$work/c-$name.out'"
done
mkassets
printf '{"characters": [NaN]}' >"$work/assets/characters/characters.json"
"$bin" --headless --frames 5 --assets "$work/assets" --data-dir "$work/c-nan" >"$work/c-nan.out" 2>&1
check "NaN in characters.json is invalid JSON at its line" "grep -q 'characters.json: is not valid JSON (line 1, column 1[0-9]' '$work/c-nan.out'"

# Flag values said as they are.
"$bin" --headless --frames 3 --lang Arabic --data-dir "$work/ar" >"$work/ar.out" 2>&1
check "--lang Arabic runs" "[ $? -eq 0 ]"
check "--lang Arabic: no typo blamed on a language the game knows" "! grep -q 'typo' '$work/ar.out' && grep -q 'has no Arabic column' '$work/ar.out'"
touch "$work/afile"
"$bin" --headless --frames 3 --data-dir "$work/afile" >"$work/afile.out" 2>&1
check "a --data-dir that is a file exits 2 and is called a file" "[ $? -eq 2 ] && grep -q -- '--data-dir .*afile is a file, not a folder' '$work/afile.out'"

# A signal ends a run within a second whatever it is doing: here it is stuck writing its report
# into a pipe that nobody reads.
mkfifo "$work/report.pipe"
"$bin" --headless --frames 30 --data-dir "$work/sig" --report "$work/report.pipe" >"$work/sig.out" 2>&1 &
pid=$!
for _ in $(seq 1 100); do grep -q 'StartLoad' "$work/sig/slingkeep.log" 2>/dev/null && break; sleep 0.05; done
sleep 0.5  # the 30 frames are done: the run waits on the pipe
start=$(date +%s.%N)
kill -TERM $pid
for _ in $(seq 1 60); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
gone=$(kill -0 $pid 2>/dev/null && echo no || echo yes)
took=$(python3 -c "import sys; print(round($(date +%s.%N) - $start, 2))")
check "SIGTERM ends a stuck run within 1.5 s (took $took s)" "[ $gone = yes ]"
kill -9 $pid 2>/dev/null
wait $pid 2>/dev/null
check "... and says why" "grep -q 'still busy 1 s after the signal' '$work/sig.out'"
exit $fail
