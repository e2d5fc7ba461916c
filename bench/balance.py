#!/usr/bin/env python3
"""Plays every stage with the autoplay bot and writes the balance table (bench/balance.md).

    bench/balance.py [--bin build/slingkeep] [--seed 1] [--out bench/balance.md]

The main list is played in order from a fresh save, as a player would play it: one bot run,
headless, with a fixed seed; a failed stage is played again (the bot gives up on a stage after
three fails in a row). The five stages of the second list are played one by one from their
files (--stage-file). Every row comes from the run's --report; nothing is typed in by hand.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def run(binary, seed, data, report, extra):
    cmd = [binary, "--headless", "--bot", "--seed", str(seed), "--data-dir", data, "--report", report] + extra
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        sys.exit("%s exited %d:\n%s" % (" ".join(cmd), done.returncode, done.stdout[-2000:]))
    with open(report) as f:
        return json.load(f)


def rows_of(report, label=None):
    for s in report["stages"]:
        yield {
            "stage": label or str(s["stage"]),
            "result": s["result"],
            "seconds": s["seconds"],
            "throws": s["throws"],
            "kills": s["enemies_killed"],
            "castles_lost": s["castles_lost"],
            "gold": s["gold"],
        }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "slingkeep"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=os.path.join(HERE, "balance.md"))
    args = ap.parse_args()

    with open(os.path.join(ROOT, "assets", "stages", "catalogue.json")) as f:
        catalogue = json.load(f)
    acts = [a["name"] for a in catalogue["acts"]]
    files = [f for a in catalogue["acts"] for f in a["stages"]]

    def idea(rel):
        with open(os.path.join(ROOT, "assets", "stages", rel)) as f:
            d = json.load(f)
        return d.get("idea", ""), d.get("name", rel)
    per_act = [len(a["stages"]) for a in catalogue["acts"]]

    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        main_report = run(args.bin, args.seed, os.path.join(tmp, "main"), os.path.join(tmp, "main.json"), [])
        for row in rows_of(main_report):
            what, name = idea(files[int(row["stage"]) - 1])
            rows.append(dict(row, idea=what, name=name))
        for i, rel in enumerate(catalogue["second"], 1):
            path = os.path.join(ROOT, "assets", "stages", rel)
            r = run(args.bin, args.seed, os.path.join(tmp, "b%d" % i), os.path.join(tmp, "b%d.json" % i),
                    ["--stage-file", path, "--stages", "1"])
            what, name = idea(rel)
            rows += [dict(row, idea=what, name=name) for row in rows_of(r, "second %d" % i)]

    cleared = {r["stage"] for r in rows if r["result"] == "clear"}
    main_count = sum(per_act)
    lines = [
        "# Balance: the autoplay bot on every stage",
        "",
        "Written by `bench/balance.py` (seed %d, headless, 60 fps) from the bot's own run reports;" % args.seed,
        "regenerate it after changing stages, enemies or fighters. The main list is one run in order",
        "from a fresh save (a failed stage is played again, so it shows one row per play); the second",
        "list is played from its files.",
        "",
        "Main list cleared: %d of %d; second list cleared: %d of %d." % (
            sum(1 for k in range(1, main_count + 1) if str(k) in cleared), main_count,
            sum(1 for k in range(1, len(catalogue["second"]) + 1) if "second %d" % k in cleared),
            len(catalogue["second"])),
        "",
        "| stage | name | new idea | result | seconds | throws | kills | castles lost | gold |",
        "|---|---|---|---|---:|---:|---:|---:|---:|",
    ]
    for r in rows:
        name = r["name"]
        lines.append("| %s | %s | %s | %s | %.1f | %d | %d | %d | %d |" % (
            r["stage"], name, r["idea"], r["result"], r["seconds"], r["throws"], r["kills"], r["castles_lost"], r["gold"]))
    with open(args.out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
