#!/usr/bin/env bash
# What the game keeps of the player's progress when a run ends badly or its store cannot be
# written: killed on the result screen, a read-only data folder, a store file it may not write,
# a full disk, a lock file it cannot open. Runs the built game; `--report` tells what the save
# holds. Cases that need root (a mount, another user) are skipped without it.
set -u
bin="$1"
work=$(mktemp -d)
chmod 755 "$work"
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
[ -n "${KEEP:-}" ] && trap - EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
field() { python3 -c "import json,sys; v=json.load(open(sys.argv[1]))[sys.argv[2]]; print(json.dumps(v))" "$1" "$2"; }
# Runs the game for 3 s (boot done, lobby up) over data folder $1, report in $2; extra args after.
boot() { local d="$1" r="$2"; shift 2; "$bin" --headless --seconds 3 --data-dir "$d" --report "$r" "$@" >"$r.out" 2>&1; }
# The store's files (the log and the analytics file may be written where the folder allows).
sum() { (cd "$1" && find . \( -name prefs.sqlite3 -o -name 'prefs.sqlite3-*' \) | sort | while read -r f; do [ -f "$f" ] && md5sum "$f" || echo "$f"; done) }
reports="$work/reports"
mkdir -p "$reports" && chmod 777 "$reports"

# 1. Killed on the result screen of a clear: the stage is passed and its gold is not lost; it is
# paid once, at the next boot.
d="$work/kill"
"$bin" --headless --start --end-stage clear --seconds 600 --data-dir "$d" >"$work/kill.out" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  grep -q '"status":"Complete"' "$d/analytics.jsonl" 2>/dev/null && break
  sleep 0.05
done
sleep 1  # the result screen comes 3 game seconds after the clear (headless time runs fast)
kill -9 $pid
wait $pid 2>/dev/null
check "the run was killed on the result screen" "[ $? -eq 137 ] && grep -q 'result_clear\|Auto end' '$d/slingkeep.log'"
boot "$d" "$work/k1.json"
check "killed on the result screen: the next boot has the stage passed" "[ \"\$(field '$work/k1.json' play_stage)\" = 2 ]"
check "... and pays the clear's 100 gold" "[ \"\$(field '$work/k1.json' gold)\" = 100 ] && [ \"\$(field '$work/k1.json' pending_gold)\" = 0 ]"
boot "$d" "$work/k2.json"
check "... once: the boot after pays nothing more" "[ \"\$(field '$work/k2.json' gold)\" = 100 ]"

# 2. The same on the last stage: the wrap to the next pass and its gold survive the kill.
d2="$work/kill-last"
"$bin" --headless --stage 30 --end-stage clear --seconds 600 --data-dir "$d2" >"$work/kill-last.out" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  grep -q '"status":"Complete"' "$d2/analytics.jsonl" 2>/dev/null && break
  sleep 0.05
done
sleep 1
kill -9 $pid
wait $pid 2>/dev/null
check "the run was killed after the last stage's clear" "[ $? -eq 137 ]"
boot "$d2" "$work/kl.json"
check "killed after the last stage's clear: the next pass is stored" "[ \"\$(field '$work/kl.json' stage_loop)\" = 1 ] && [ \"\$(field '$work/kl.json' play_stage)\" = 31 ]"
check "... with the clear's gold" "[ \"\$(field '$work/kl.json' gold)\" = 100 ]"

# A data folder holding 100 gold and stage 2, for the cases below.
seed="$d"
rm -f "$seed"/slingkeep.log "$seed"/analytics.jsonl

# The store cannot be written: the stored record is what the run plays from, the player is
# told once that progress will not be saved, and the folder is left as it was.
unwritable() {
  local name="$1" dir="$2"
  before=$(sum "$dir")
  "${runner[@]}" "$bin" --headless --seconds 4 --start --end-stage clear --data-dir "$dir" --report "$reports/$name.json" \
    >"$reports/$name.out" 2>&1
  check "$name: the run exits 0" "[ $? -eq 0 ]"
  check "$name: the stored gold is shown" "[ \"\$(field '$reports/$name.json' gold)\" = 100 ]"
  check "$name: the stored stage is played" "python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1]))[\"stages\"][0][\"stage\"] != 2)' '$reports/$name.json'"
  check "$name: one notice that progress will not be saved" "[ \"\$(field '$reports/$name.json' notices)\" = '[\"NotifyNotSaving\"]' ]"
  check "$name: the log says why" "grep -q 'progress will not be saved this run' '$reports/$name.out'"
  check "$name: the folder is untouched" "[ \"\$(sum '$dir')\" = \"$before\" ]"
}

if [ "$(id -u)" -eq 0 ] && mkdir -p "$work/mnt-ro" && mount -t tmpfs -o size=4m tmpfs "$work/mnt-ro" 2>/dev/null; then
  mounts+=("$work/mnt-ro")
  cp -a "$seed" "$work/mnt-ro/data"
  mount -o remount,ro "$work/mnt-ro"
  runner=()
  unwritable "read-only folder" "$work/mnt-ro/data"

  # A disk already full at start.
  mkdir -p "$work/mnt-full"
  mount -t tmpfs -o size=1m tmpfs "$work/mnt-full" && mounts+=("$work/mnt-full")
  cp -a "$seed" "$work/mnt-full/data"
  dd if=/dev/zero of="$work/mnt-full/filler" bs=4k 2>/dev/null
  unwritable "full disk" "$work/mnt-full/data"
elif [ "$(id -u)" -ne 0 ]; then
  # Without root a folder without write permission stands in for a read-only file system.
  cp -a "$seed" "$work/ro-folder" && chmod 555 "$work/ro-folder"
  runner=()
  unwritable "read-only folder" "$work/ro-folder"
  chmod 755 "$work/ro-folder"
  echo "skip: the full disk case needs root to mount a small file system"
else
  echo "skip: root that may not mount: no read-only folder or full disk to try (root writes anywhere else)"
fi

# A store file this user may not write, in a folder it may write.
cp -a "$seed" "$work/ro-file"
if [ "$(id -u)" -eq 0 ] && ! command -v setpriv >/dev/null; then
  echo "skip: root without setpriv cannot try a file it may not write"
  runner=(skip)
elif [ "$(id -u)" -eq 0 ] && ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$bin"; then
  # A checkout under a private folder (mktemp -d) is closed to other users.
  echo "skip: nobody cannot reach the binary here, so a file it may not write cannot be tried"
  runner=(skip)
elif [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$work/ro-file" && chown root "$work/ro-file/prefs.sqlite3" && chmod 644 "$work/ro-file/prefs.sqlite3"
  runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod 444 "$work/ro-file/prefs.sqlite3"
  runner=()
fi
rm -f "$work/ro-file/prefs.sqlite3.lock"
[ "${runner[0]:-}" = skip ] || unwritable "unwritable store file" "$work/ro-file"

# 4. A lock file that cannot be opened (a folder in its place): no lock, so no saving.
cp -a "$seed" "$work/lock"
rm -f "$work/lock/prefs.sqlite3.lock" && mkdir "$work/lock/prefs.sqlite3.lock"
runner=()
unwritable "unopenable lock file" "$work/lock"
check "unopenable lock file: the log names it" "grep -q 'its lock file .*prefs.sqlite3.lock cannot be opened' '$reports/unopenable lock file.out'"

# 11. A run that ends before loading has: the report says what the save holds and that the
# loading screen is what shows.
"$bin" --headless --frames 5 --data-dir "$seed" --report "$work/early.json" >"$work/early.out" 2>&1
check "an early report shows the saved gold" "[ \"\$(field '$work/early.json' gold)\" = 100 ]"
check "an early report shows the loading screen" "[ \"\$(field '$work/early.json' screens)\" = '[\"loading\"]' ]"

exit $fail
