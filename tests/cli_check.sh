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
check "a headless run says once that it is silent" "[ \$(grep -c 'Audio: headless run' '$work/a.out') -eq 1 ]"
check "a headless run has no audio warning or error" "! grep -iE '^\\[[WE]\\].*audio|ALSA lib' '$work/a.out'"

# A window (offscreen, no display needed) through SDL's disk audio driver: the music reaches
# the device as float samples, audible and well below full scale.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
  "$bin" --seconds 3 --window 270x480 --data-dir "$work/s" >"$work/s.out" 2>&1
if grep -q 'running headless' "$work/s.out"; then
  echo "skip: no offscreen window here, so no audio device check"
else
  check "a window run plays through the audio device" "grep -q 'Audio: playing through disk' '$work/s.out'"
  check "the device gets the music, soft" "python3 -c '
import struct, sys
d = open(sys.argv[1], \"rb\").read()
a = struct.unpack(\"%df\" % (len(d) // 4), d[: len(d) // 4 * 4])
p = max(map(abs, a)) if a else 0
sys.exit(0 if 0.02 < p < 0.5 else 1)' '$work/audio.raw'"
fi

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
check "StartLoad logged once" "[ \$(grep -c ' \[I\] StartLoad$' '$d/slingkeep.log') -eq 1 ]"
check "log lines carry the local time to the millisecond" "! grep -qvE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} \[[IWE]\] ' '$d/slingkeep.log'"
check "the run opens with version, pid and arguments" "head -1 '$d/slingkeep.log' | grep -qE '\[I\] slingkeep [0-9.]+ started: pid [0-9]+, arguments: --headless --seconds 6 --start --data-dir $d --seed 1$'"
check "progression Start of level 1" "grep -q '\"type\":\"progression\",\"status\":\"Start\",\"levels\":\[\"1\"\]' '$d/analytics.jsonl'"
keys=$(python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(' '.join(k for (k,) in c.execute('select key from prefs')))" "$d/prefs.sqlite3")
check "prefs hold GameData" "echo '$keys' | grep -qw GameData"
check "first run leaves no EtcUserInfo" "! echo '$keys' | grep -qw EtcUserInfo"

"$bin" --headless --seconds 1 --stage 12 --start --data-dir "$work/e" >"$work/e.out" 2>&1
check "stage pick runs" "[ $? -eq 0 ]"

"$bin" --headless --stage 31 --data-dir "$work/f" >"$work/f.out" 2>&1
rc=$?
check "--stage beyond the catalogue exits 2" "[ $rc -eq 2 ]"
check "--stage refusal names the range" "grep -q -- '--stage needs a stage number from 1 to 30, not \"31\"' '$work/f.out'"
check "--stage refusal leaves no save" "[ ! -e '$work/f/prefs.sqlite3' ]"

"$bin" --headless --frames 1 --lang Klingon >"$work/g.out" 2>&1
rc=$?
check "unknown --lang exits 2" "[ $rc -eq 2 ]"
check "unknown --lang names the flag and the known languages" "grep -q -- '--lang needs .*not \"Klingon\" (known: .*Korean' '$work/g.out'"

"$bin" --headless --seconds 2 --ads off --data-dir "$work/h" >"$work/h.out" 2>&1
check "--ads off is info, not a warning" "grep -q '\[I\] TolvaneApplovinMax: ads are off for this run' '$work/h/slingkeep.log' && ! grep -q 'ad SDK failed' '$work/h/slingkeep.log'"

# A store that is not a database: kept aside, replaced, and the next run saves into the new one.
j="$work/j"
mkdir -p "$j"
head -c 8192 /dev/urandom > "$j/prefs.sqlite3"
cp "$j/prefs.sqlite3" "$work/j.bad"
"$bin" --headless --seconds 2 --data-dir "$j" >"$work/j.out" 2>&1
check "a broken store is kept aside" "ls '$j' | grep -qE '^prefs\.sqlite3\.corrupt\.[0-9]+$' && cmp -s '$work/j.bad' '$j'/prefs.sqlite3.corrupt.*"
check "a broken store is said once" "[ \$(grep -c 'could not be used' '$j/slingkeep.log') -eq 1 ]"
check "the fresh store holds the progress" "python3 -c \"import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); sys.exit(0 if c.execute(\\\"select 1 from prefs where key='GameData'\\\").fetchone() else 1)\" '$j/prefs.sqlite3'"

# Two copies on one data folder: the second says so, runs without saving and leaves the first
# one's store alone.
i="$work/i"
"$bin" --headless --frames 1000000000 --data-dir "$i" >"$work/i1.out" 2>&1 &
first=$!
for _ in $(seq 100); do
  [ -f "$i/prefs.sqlite3" ] && python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); sys.exit(0 if c.execute(\"select 1 from prefs where key='GameData'\").fetchone() else 1)" "$i/prefs.sqlite3" 2>/dev/null && break
  sleep 0.1
done
dump() { python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(sorted(c.execute('select key, value from prefs').fetchall()))" "$i/prefs.sqlite3"; }
before=$(dump)
"$bin" --headless --seconds 4 --start --data-dir "$i" >"$work/i2.out" 2>&1
rc=$?
after=$(dump)
kill -TERM $first; wait $first
check "the second copy runs" "[ $rc -eq 0 ]"
check "the second copy says the data folder is in use" "grep -q 'the data folder $i is in use by another running copy of the game; this run does not save' '$work/i2.out'"
check "the first copy's store is untouched" "[ \"\$before\" = \"\$after\" ] && [ -n \"\$before\" ]"
check "nothing is moved aside" "! ls '$i' | grep -q corrupt"
check "each run opens its own run line" "[ \$(grep -c 'started: pid' '$i/slingkeep.log') -eq 2 ]"

# Touch scripts, recordings and the report.
printf '{"touches": [{"t": 0.5, "phase": "down", "x": 288, "y": 1101}, {"t": 0.6, "phase": "sideways", "x": 1, "y": 1}]}' >"$work/bad.json"
"$bin" --headless --frames 10 --data-dir "$work/s" --script "$work/bad.json" >"$work/s.out" 2>&1
rc=$?
check "malformed script exits 2" "[ $rc -eq 2 ]"
check "malformed script names the entry" "grep -q 'touches\[1\].phase' '$work/s.out'"
"$bin" --headless --frames 10 --data-dir "$work/s" --script "$work/missing.json" >"$work/s2.out" 2>&1
check "missing script exits 2" "[ $? -eq 2 ]"

# A drag from seat 1 (its centre at play start is in the report) and a release.
cat >"$work/drag.json" <<'JSON'
{"touches": [
 {"t": 0.5, "phase": "down", "x": 288, "y": 1101},
 {"t": 0.55, "phase": "move", "x": 320, "y": 1060},
 {"t": 0.6, "phase": "move", "x": 372, "y": 973},
 {"t": 0.7, "phase": "up", "x": 372, "y": 973}]}
JSON
"$bin" --headless --seconds 6 --start --seed 7 --data-dir "$work/p" --script "$work/drag.json" \
    --record "$work/rec.json" --report "$work/rep1.json" >"$work/p.out" 2>&1
check "scripted run exits 0" "[ $? -eq 0 ]"
check "report has every field" "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); k={'seed','frames','fps','seats','throws','copies','landings','deaths','characters_max','stages'}; sys.exit(0 if k <= set(d) and d['seed']==7 and d['frames']==360 and len(d['seats'])>=1 and d['seats'][0]['no']==1 else 1)\" '$work/rep1.json'"
check "the drag threw one character that landed" "python3 -c \"import json,sys; t=json.load(open(sys.argv[1]))['throws']; sys.exit(0 if len(t)==1 and t[0]['seat']==1 and t[0]['landed'] is not None else 1)\" '$work/rep1.json'"
"$bin" --headless --seconds 6 --start --seed 7 --data-dir "$work/q" --script "$work/rec.json" \
    --report "$work/rep2.json" >"$work/q.out" 2>&1
check "the report's profile has every stage of the frame, mean and max" "python3 -c \"import json,sys; p=json.load(open(sys.argv[1]))['profile']; st=p['stages']; k={'input','update','fixed_steps','routines','animation','ui','render','render_gather','render_sort','render_submit','frame'}; sys.exit(0 if p['frames']==360 and k <= set(st) and all(0 <= v['mean_ms'] <= v['max_ms'] for v in st.values()) and st['frame']['mean_ms'] > 0 else 1)\" '$work/rep1.json'"
# Field for field, but for the resident memory of each stage and the frame profile
# (measurements of the process, not something the game did).
check "the recording replays to the same report" "python3 -c \"import json,sys; r=[json.load(open(f)) for f in sys.argv[1:]]; [s.pop('rss_kb') for d in r for s in d['stages']]; [d.pop('profile') for d in r]; sys.exit(0 if r[0]==r[1] and r[0]['stages'] else 1)\" '$work/rep1.json' '$work/rep2.json'"
# One stage file outside the catalogue, checked like a catalogue stage.
stages="$(dirname "$bin")/assets/stages"
"$bin" --headless --seconds 2 --data-dir "$work/sf" --stage-file "$stages/act1/stage05.json" >"$work/sf.out" 2>&1
check "a stage file plays" "[ $? -eq 0 ] && grep -q 'Auto start' '$work/sf/slingkeep.log'"
sed 's/"troll"/"dragon"/' "$stages/act1/stage01.json" >"$work/dragon.json"
"$bin" --headless --seconds 2 --data-dir "$work/g" --stage-file "$work/dragon.json" >"$work/g.out" 2>&1
rc=$?
check "a bad stage file exits 1" "[ $rc -eq 1 ]"
check "a bad stage file names the field" "grep -q 'dragon.json: enemies\[0\].kind \"dragon\" is no enemy kind' '$work/g.out'"
"$bin" --headless --seconds 1 --data-dir "$work/g" --stage-file "$work/none.json" >"$work/g2.out" 2>&1
check "a missing stage file exits 1" "[ $? -eq 1 ] && grep -q 'none.json: cannot be read' '$work/g2.out'"
"$bin" --stage-file >"$work/g3.out" 2>&1
check "--stage-file without a file exits 2" "[ $? -eq 2 ]"

# Without --start the game waits in the lobby; --end-stage ends play through the HUD's debug
# panel, and the report lists the screens shown and the gold at exit.
"$bin" --headless --seconds 3 --data-dir "$work/l" --report "$work/rep3.json" >"$work/l.out" 2>&1
check "the game waits in the lobby" "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if d['screens']==['lobby'] and d['stages']==[] and d['gold']==0 else 1)\" '$work/rep3.json'"
"$bin" --headless --seconds 8 --end-stage fail --data-dir "$work/f4" --report "$work/rep4.json" >"$work/f.out" 2>&1
check "a failed stage shows its result" "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if d['screens']==['lobby','play','result_fail'] and d['stages'][0]['result']=='fail' else 1)\" '$work/rep4.json'"
"$bin" --headless --frames 5 --end-stage win --data-dir "$work/f4" >"$work/f2.out" 2>&1
check "a bad --end-stage exits 2" "[ $? -eq 2 ]"

# A script counting from the run's start taps the lobby's gear; --popup opens a popup through
# its manager entry; a popup name it does not know is refused.
cat >"$work/pop.json" <<'JSON'
{"from": "start", "touches": [
 {"t": 2.5, "phase": "down", "x": 100, "y": 100}, {"t": 2.55, "phase": "up", "x": 100, "y": 100}]}
JSON
"$bin" --headless --seconds 3.5 --script "$work/pop.json" --data-dir "$work/pp" --report "$work/rep5.json" >"$work/pp.out" 2>&1
check "a lobby touch from the run's start opens the settings" "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if d['screens']==['lobby','UIPopup_Setting'] else 1)\" '$work/rep5.json'"
"$bin" --headless --seconds 3 --popup UIPopup_Rate --data-dir "$work/pr" --report "$work/rep6.json" >"$work/pr.out" 2>&1
check "--popup opens the rating popup" "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if d['screens']==['lobby','UIPopup_Rate'] else 1)\" '$work/rep6.json'"
"$bin" --headless --frames 5 --popup UIPopup_Nope >"$work/pn.out" 2>&1
check "an unknown --popup exits 2 and names the flag" "[ $? -eq 2 ] && grep -q -- '--popup needs' '$work/pn.out'"

# The autoplay bot: one line per stage played, the counters in the report, and a recording of
# its touches that replays to the same report.
"$bin" --headless --bot --stages 1 --seed 3 --data-dir "$work/bot" --report "$work/bot.json" \
    --record "$work/bot_rec.json" >"$work/bot.out" 2>&1
check "a bot run exits 0" "[ $? -eq 0 ]"
check "the bot logs its stage" "grep -Eq 'Bot: stage 1 (clear|fail), [0-9.]+ s, [0-9]+ throws' '$work/bot.out'"
check "the bot's report counts throws and stages" "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); s=d['stages'][0]; sys.exit(0 if len(d['stages'])==1 and d['throws_total']==len(d['throws'])>0 and s['throws']==d['throws_total'] and all(k in s for k in ('enemies_killed','castles_lost','gold')) else 1)\" '$work/bot.json'"
"$bin" --headless --start --seed 3 --data-dir "$work/bot2" --script "$work/bot_rec.json" --report "$work/bot2.json" \
    --seconds "$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['frames']/60.0)" "$work/bot.json")" >"$work/bot2.out" 2>&1
check "the bot's recording replays its throws" "python3 -c \"import json,sys; a=json.load(open(sys.argv[1])); b=json.load(open(sys.argv[2])); sys.exit(0 if a['throws']==b['throws'] else 1)\" '$work/bot.json' '$work/bot2.json'"
"$bin" --headless --stages 2 >"$work/bot3.out" 2>&1
check "--stages without --bot exits 2" "[ $? -eq 2 ]"
"$bin" --headless --bot --script "$work/bot_rec.json" >"$work/bot4.out" 2>&1
check "--bot with --script exits 2" "[ $? -eq 2 ] && grep -q -- '--script' '$work/bot4.out'"
exit $fail
