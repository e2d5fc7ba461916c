#!/usr/bin/env python3
"""Writes the stage files of assets/stages/ from a few layout rules per act.

Run it again after changing the rules; the output is deterministic. Level designers may also
edit the JSON files by hand afterwards (then stop regenerating those files).
"""
import csv
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "stages")

ACTS = [
    ("Green Meadow", "grass", ["ogre", "troll"]),
    ("Stone Pass", "stone", ["golem", "ogre", "troll"]),
    ("Desert Keep", "sand", ["golem", "ogre", "troll"]),
]


def grid(ranges):
    """Sections of a castle: columns across the lane by rows along it, as square as allowed."""
    rows = 1
    r = 1
    while r * r <= ranges:
        if ranges % r == 0:
            rows = r
        r += 1
    return ranges // rows, rows


def range_distance(size, ranges):
    """The claim radius of a castle's ranges: each takes the block stack of its own section and
    stops short of the next one (the castle builder stacks blocks to keep that possible)."""
    cols, rows = grid(ranges)
    spacing = min(size[0] / cols, size[2] / rows)
    layers = max(1, round(size[1] / 0.85))
    while layers > 1 and (size[1] - size[1] / layers) * 0.5 >= spacing * 0.9:
        layers -= 1
    own = (size[1] - size[1] / layers) * 0.5
    return round((own + spacing) * 0.5 + 0.01, 3)


def collectibles():
    """(act, position in act) -> item number, from the collection table: each act's collection
    hides one item in each stage the table names, so the collection can be completed in play."""
    path = os.path.join(HERE, "..", "assets", "Table", "Table_StageStuffInvenList.csv")
    where = {}
    with open(path, encoding="utf-8-sig") as f:
        for row in csv.DictReader(f):
            act = int(row["ActNo"])
            k = 1
            while "Item%02d" % k in row:
                item, at = row["Item%02d" % k], row["StageNo%02d" % k]
                if item and at:
                    where[(act, int(at))] = int(item)
                k += 1
    return where


STUFF = collectibles()


# What each stage of an act brings first; later stages of the act keep it.
#  1 one giant on an open lane          6 the lane narrows to a bridge over the water
#  2 a spawner behind the giants        7 an icy lane: the giants start frozen, and more come
#  3 an archer pad on the first tower   8 two spawners behind, one on each side
#  4 a fire pad, a second gate value    9 three giants on the bridge lane
#  5 two gates                         10 the act's boss with an escort
IDEAS = {1: "one giant", 2: "spawner behind", 3: "archer pad", 4: "fire pad", 5: "two gates",
         6: "bridge", 7: "frozen lane", 8: "spawners behind", 9: "three giants", 10: "boss"}

# The act's boss and how hard each act hits: hit points of the giants grow through an act and
# from act to act (the kinds' own hp is the middle of act 2).
BOSS = ["golem", "giant", "giant"]
ACT_HP = [0.6, 0.72, 0.8]
KIND_HP = {"goblin": 60, "troll": 220, "ogre": 300, "golem": 420, "giant": 900}


def stage(act_index, n, theme, kinds, rnd, second=None):
    """One stage: n counts 1.. within its act; difficulty grows with n and the act."""
    level = act_index * 10 + n
    width = 8.0 - 0.03 * level + rnd.choice([0, 0.5, -0.5])
    far = 28 + min(level, 20) * 0.3
    segments = [{"z0": -8, "z1": round(far, 2), "width": round(width, 2)}]
    if n >= 6:
        at = round(9 + rnd.random() * 4, 2)
        bridge = round(rnd.uniform(2.8, 3.4), 2)
        segments = [
            {"z0": -8, "z1": at, "width": round(width, 2)},
            {"z0": at, "z1": round(at + 3, 2), "width": bridge, "x": round(rnd.uniform(-0.6, 0.6), 2)},
            {"z0": round(at + 3, 2), "z1": round(far, 2), "width": round(width - 0.5, 2)},
        ]
    # Every enemy blow breaks ranges / hp sections (halves to even): the base takes one section
    # per blow; later acts give it one range more to stand the heavier waves.
    base_ranges = 3 + (act_index >= 1) + (n == 10)
    base_size = [4.2, 2.6, 3.2]
    castles = [{"name": "Base", "base": True, "position": [0, 0, -4], "size": base_size,
                "ranges": base_ranges, "hp": base_ranges,
                "rangeDistance": range_distance(base_size, base_ranges)}]
    side = 1 + (n >= 4)
    for i in range(side):
        x = (-1 if i % 2 == 0 else 1) * (width / 2 - 1.1)
        size = [1.8, 2.0 + 0.3 * i, 1.8]
        ranges = 2 + (i > 0)
        tower = {"name": "Tower %d" % (i + 1), "position": [round(x, 2), 0, round(-1.5 + i * 0.6, 2)],
                 "size": size, "ranges": ranges, "hp": 2, "rangeDistance": range_distance(size, ranges)}
        # Pads stand on the lane in front of the towers: the first tower's makes archers (from
        # the third stage of an act), the second's fire fighters (from the fourth).
        if (i == 0 and n >= 3) or (i == 1 and n >= 4):
            tower["pads"] = [{"offset": [round(-x * 0.35, 2), 0, 4.5], "change": "arrow" if i == 0 else "fire"}]
        castles.append(tower)

    hp_scale = ACT_HP[act_index] * (0.85 + 0.03 * n)
    enemies = []
    if n == 10:
        boss = BOSS[act_index]
        enemies.append({"kind": boss, "position": [round(rnd.uniform(-0.4, 0.4), 2), 0, round(far - 3, 2)],
                        "hp": round(KIND_HP[boss] * (0.6 + 0.05 * act_index))})
        escort = kinds[act_index % len(kinds)]
        for sx in (-1, 1):
            enemies.append({"kind": escort, "position": [sx * 2.3, 0, round(far - 1, 2)],
                            "hp": round(KIND_HP[escort] * hp_scale * 0.5)})
    else:
        count = min(3, 1 + (n >= 3) + (n >= 7) + (act_index >= 2 and n >= 5))
        if n == 8:
            count = 2  # the spawners behind are the stage's weight
        if n == 9:
            count = 3
        for i in range(count):
            x = (i - (count - 1) / 2) * 2.2 + rnd.uniform(-0.3, 0.3)
            z = far - 4 - (i % 2) * 2.5
            kind = kinds[(i + n) % len(kinds)]
            # A wave of three comes a little lighter each.
            each = hp_scale * (0.8 if count >= 3 else 1.0)
            e = {"kind": kind, "position": [round(x, 2), 0, round(z, 2)], "hp": round(KIND_HP[kind] * each)}
            if n == 7:
                # The icy lane: the front line starts frozen, which buys time for the wave behind.
                e["frozen"] = round(8 + 2 * act_index, 1)
            enemies.append(e)

    spawners = []
    if n >= 2:
        places = [round(rnd.uniform(-1.5, 1.5), 2)] if n < 8 or n == 10 else [-2.2, 2.2]
        for x in places:
            spawners.append({"enemy": "goblin", "position": [x, 0, round(far - 1, 2)],
                             "count": 1 + level // (8 if len(places) == 1 else 30),
                             "term": round(max(3.0, 6.0 - level * 0.1) + 2 * (len(places) - 1), 2)})
    gates = []
    gcount = 1 + (n >= 5)
    for i in range(gcount):
        x = 0 if gcount == 1 else (-1.6 if i == 0 else 1.6)
        amounts = [2] if n < 4 else ([2, 3] if level < 18 else [2, 3, 5])
        gates.append({"position": [x, 2.2, round(10 + i * 3 + rnd.uniform(-1, 1), 2)],
                      "size": [2.6 if gcount == 1 else 2.2, 2.4], "amounts": amounts})
    name = ("Bonus %d" % second) if second else ("%s %d" % (ACTS[act_index][0], n))
    extra = {}
    item = None if second else STUFF.get((act_index + 1, n))
    if item:
        # The item floats beyond the gates at the height of a throw aimed a little past it, to
        # one side of the lane: a throw made for it, not one that happens by.
        side = -1 if item % 2 else 1
        extra["pickup"] = {"item": item, "position": [round(side * 1.3, 2), 1.7, round(far * 0.5 + 1.5, 2)]}
    return {
        "name": name,
        "theme": theme,
        "idea": IDEAS[n],
        "floor": {"segments": segments, "water": True, "edges": True},
        "castles": castles,
        "enemies": enemies,
        "spawners": spawners,
        "gates": gates,
        "launcher": {"pivot": [0, 2.9 + (level > 15) * 0.6, -4], "throwPos": [0, 0, 15]},
        "camera": {"position": [0, 12.5, -16.5], "rotation": [31, 0, 0], "fov": 60},
        **extra,
    }


def main():
    rnd = random.Random(20261223)
    catalogue = {"acts": [], "second": []}
    for a, (title, theme, kinds) in enumerate(ACTS):
        files = []
        for n in range(1, 11):
            rel = "act%d/stage%02d.json" % (a + 1, n)
            path = os.path.join(OUT, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                json.dump(stage(a, n, theme, kinds, rnd), f, indent=1)
                f.write("\n")
            files.append(rel)
        catalogue["acts"].append({"name": title, "stages": files})
    for n in range(1, 6):
        rel = "bonus/bonus%02d.json" % n
        path = os.path.join(OUT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        a = (n - 1) % 3
        with open(path, "w") as f:
            json.dump(stage(a, n + 4, ACTS[a][1], ACTS[a][2], rnd, second=n), f, indent=1)
            f.write("\n")
        catalogue["second"].append(rel)
    with open(os.path.join(OUT, "catalogue.json"), "w") as f:
        json.dump(catalogue, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
