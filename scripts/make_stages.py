#!/usr/bin/env python3
"""Writes the stage files of assets/stages/ from a few layout rules per act.

Run it again after changing the rules; the output is deterministic. Level designers may also
edit the JSON files by hand afterwards (then stop regenerating those files).
"""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "stages")

ACTS = [
    ("Green Meadow", "grass", ["ogre", "troll"]),
    ("Stone Pass", "stone", ["golem", "ogre", "troll"]),
    ("Desert Keep", "sand", ["giant", "golem", "troll"]),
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


def stage(act_index, n, theme, kinds, rnd, second=False):
    """One stage: n counts 1.. within its act; difficulty grows with n and the act."""
    level = act_index * 10 + n
    width = 8.0 - 0.05 * level + rnd.choice([0, 0.5, -0.5])
    far = 30 + min(level, 20) * 0.4
    segments = [{"z0": -8, "z1": round(far, 2), "width": round(width, 2)}]
    # From the second half of each act the lane narrows to a bridge over the water.
    if n >= 6:
        at = round(9 + rnd.random() * 4, 2)
        bridge = round(rnd.uniform(2.6, 3.4), 2)
        segments = [
            {"z0": -8, "z1": at, "width": round(width, 2)},
            {"z0": at, "z1": round(at + 3, 2), "width": bridge, "x": round(rnd.uniform(-0.8, 0.8), 2)},
            {"z0": round(at + 3, 2), "z1": round(far, 2), "width": round(width - 0.5, 2)},
        ]
    # Every enemy attack breaks ranges / hp sections (halves to even): the base takes one
    # section per blow, so it stands three to four blows; towers stand two.
    base_ranges = 3 + (level > 15)
    base_size = [4.2, 2.6, 3.2]
    castles = [{"name": "Base", "base": True, "position": [0, 0, -4], "size": base_size,
                "ranges": base_ranges, "hp": base_ranges,
                "rangeDistance": range_distance(base_size, base_ranges)}]
    side = 1 + (n >= 4) + (act_index >= 1 and n >= 8)
    for i in range(side):
        x = (-1 if i % 2 == 0 else 1) * (width / 2 - 1.1)
        size = [1.8, 2.0 + 0.3 * i, 1.8]
        ranges = 2 + (i > 0)
        tower = {"name": "Tower %d" % (i + 1), "position": [round(x, 2), 0, round(-1.5 + i * 0.6, 2)],
                 "size": size, "ranges": ranges, "hp": 2, "rangeDistance": range_distance(size, ranges)}
        # From the third stage of an act the towers carry landing pads in front of them, on the
        # lane: the first tower's makes archers, the second's fire fighters.
        if n >= 3 and i < 2:
            tower["pads"] = [{"offset": [round(-x * 0.35, 2), 0, 6.5], "change": "arrow" if i == 0 else "fire"}]
        castles.append(tower)
    count = 1 + (n >= 3) + (n >= 7) + (act_index >= 2)
    enemies = []
    for i in range(count):
        x = (i - (count - 1) / 2) * 2.2 + rnd.uniform(-0.3, 0.3)
        z = far - 4 - (i % 2) * 2.5
        enemies.append({"kind": kinds[(i + n) % len(kinds)], "position": [round(x, 2), 0, round(z, 2)]})
    spawners = []
    if n >= 2:
        spawners.append({"enemy": "goblin", "position": [round(rnd.uniform(-2, 2), 2), 0, round(far - 1, 2)],
                         "count": 2 + level // 6, "term": round(max(2.0, 5.0 - level * 0.1), 2)})
    gates = []
    gcount = 1 + (n >= 5)
    for i in range(gcount):
        x = 0 if gcount == 1 else (-1.6 if i == 0 else 1.6)
        amounts = [2] if level < 4 else ([2, 3] if level < 18 else [2, 3, 5])
        gates.append({"position": [x, 2.2, round(10 + i * 3 + rnd.uniform(-1, 1), 2)],
                      "size": [2.6 if gcount == 1 else 2.2, 2.4], "amounts": amounts})
    name = ("Bonus %d" % n) if second else ("%s %d" % (ACTS[act_index][0], n))
    return {
        "name": name,
        "theme": theme,
        "floor": {"segments": segments, "water": True, "edges": True},
        "castles": castles,
        "enemies": enemies,
        "spawners": spawners,
        "gates": gates,
        "launcher": {"pivot": [0, 2.9 + (level > 15) * 0.6, -4], "throwPos": [0, 0, 15]},
        "camera": {"position": [0, 12.5, -16.5], "rotation": [31, 0, 0], "fov": 60},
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
            json.dump(stage(a, n + 4, ACTS[a][1], ACTS[a][2], rnd, second=True), f, indent=1)
            f.write("\n")
        catalogue["second"].append(rel)
    with open(os.path.join(OUT, "catalogue.json"), "w") as f:
        json.dump(catalogue, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
