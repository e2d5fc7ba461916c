#!/usr/bin/env python3
"""Writes assets/Enemies/enemy_kinds.json: every enemy kind the stages name, with its numbers,
its skeleton and look, its body-part colliders (damageX per part; eyes are the weak spots),
its anchors, its eye variants and its animator states and flags.

Models are authored 4 units tall and scaled to `height`; positions are in those model units,
relative to the bone they hang on. Run again after changing the rules; the output is
deterministic. Designers may also edit the JSON by hand afterwards.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "Enemies", "enemy_kinds.json")

STATES = ["Appear", "Idle", "Walk", "Attack", "Attacked", "Damage", "Shake", "Die", "Win"]
FLAGS = ["Walk", "Attack", "Damage", "Shake", "Die"]


def r(v):
    return [round(x, 3) for x in v]


def humanoid(girth=1.0, head=1.0, arm=1.0, leg=1.0, hunch=0.0):
    """Bones and body meshes of a chunky biped 4 units tall (before the kind's scale)."""
    hip_y = 1.3 * leg
    bones = {
        "Hips": {"parent": "", "position": r([0, hip_y, 0])},
        "Spine": {"parent": "Hips", "position": [0, 0.1, 0]},
        "Head": {"parent": "Spine", "position": r([0, 2.15 - 0.3 * hunch, 0.05 + 0.35 * hunch])},
        "ArmL": {"parent": "Spine", "position": r([-1.05 * girth, 1.55 - 0.2 * hunch, 0.1])},
        "ArmR": {"parent": "Spine", "position": r([1.05 * girth, 1.55 - 0.2 * hunch, 0.1])},
        "LegL": {"parent": "Hips", "position": r([-0.5 * girth, 0, 0])},
        "LegR": {"parent": "Hips", "position": r([0.5 * girth, 0, 0])},
    }
    meshes = [
        {"bone": "Spine", "shape": "capsule", "position": [0, 0.95, 0], "size": r([1.9 * girth, 2.7, 1.7 * girth]),
         "color": "body"},
        {"bone": "Spine", "shape": "sphere", "position": r([0, 0.75, 0.45 * girth]),
         "size": r([1.35 * girth, 1.5, 0.85 * girth]), "color": "belly"},
        {"bone": "Head", "shape": "sphere", "position": [0, 0, 0], "size": r([1.7 * head] * 3), "color": "body"},
    ]
    for side, bone in ((-1, "ArmL"), (1, "ArmR")):
        meshes.append({"bone": bone, "shape": "capsule", "position": r([0.1 * side, -0.75 * arm, 0]),
                       "size": r([0.62, 1.75 * arm, 0.62]), "rotation": [0, 0, side * 12], "color": "body"})
        meshes.append({"bone": bone, "shape": "sphere", "position": r([0.18 * side, -1.6 * arm, 0.05]),
                       "size": [0.62, 0.62, 0.62], "color": "body"})
    for bone in ("LegL", "LegR"):
        meshes.append({"bone": bone, "shape": "capsule", "position": r([0, -0.6 * leg, 0]),
                       "size": r([0.72, 1.45 * leg, 0.72]), "color": "body"})
        meshes.append({"bone": bone, "shape": "box", "position": r([0, -1.22 * leg, 0.18]),
                       "size": [0.7, 0.3, 0.95], "color": "accent"})
    parts = [
        {"name": "Body", "bone": "Spine", "shape": "capsule", "center": [0, 0.95, 0],
         "size": r([1.9 * girth, 2.7, 1.9 * girth]), "damageX": 1, "cling": True},
        {"name": "Head", "bone": "Head", "shape": "sphere", "center": [0, 0, 0], "size": r([1.7 * head] * 3),
         "damageX": 1, "cling": True},
        {"name": "ArmL", "bone": "ArmL", "shape": "capsule", "center": r([0, -0.8 * arm, 0]),
         "size": r([0.7, 1.9 * arm, 0.7]), "damageX": 0.8, "cling": True},
        {"name": "ArmR", "bone": "ArmR", "shape": "capsule", "center": r([0, -0.8 * arm, 0]),
         "size": r([0.7, 1.9 * arm, 0.7]), "damageX": 0.8, "cling": True},
        {"name": "LegL", "bone": "LegL", "shape": "capsule", "center": r([0, -0.6 * leg, 0]),
         "size": r([0.8, 1.5 * leg, 0.8]), "damageX": 0.7, "cling": True},
        {"name": "LegR", "bone": "LegR", "shape": "capsule", "center": r([0, -0.6 * leg, 0]),
         "size": r([0.8, 1.5 * leg, 0.8]), "damageX": 0.7, "cling": True},
    ]
    head_y = hip_y + 0.1 + bones["Head"]["position"][1]
    anchors = {
        "head": r([0, head_y, bones["Head"]["position"][2]]),
        "uiPos": r([0, head_y + 0.85 * head + 0.8, 0]),
        "lFoot": r([-0.5 * girth, 0, 0.35]),
        "rFoot": r([0.5 * girth, 0, 0.35]),
    }
    return bones, meshes, parts, anchors


def eyes_round(head, damage, iris="#1d1d2b"):
    return {"name": "Round", "count": 2, "size": round(0.5 * head, 3), "spacing": round(0.38 * head, 3),
            "position": r([0, 0.15 * head, 0.66 * head]), "iris": iris, "damageX": damage}


def eyes_big(head, damage, iris="#1d1d2b"):
    return {"name": "Big", "count": 2, "size": round(0.62 * head, 3), "spacing": round(0.4 * head, 3),
            "position": r([0, 0.12 * head, 0.62 * head]), "iris": iris, "damageX": damage}


def eyes_cyclops(head, damage, iris="#c0392b"):
    return {"name": "Cyclops", "count": 1, "size": round(0.85 * head, 3), "spacing": 0,
            "position": r([0, 0.18 * head, 0.6 * head]), "iris": iris, "damageX": damage}


def kind(name, height, hp, speed, reach, attack_len, attack_hit, walk, shake, ui, colors, build, eyes,
         extras, hit_prob=50, slow=0.3):
    bones, meshes, parts, anchors = humanoid(**build)
    meshes += extras
    return name, {
        "height": height,
        "hp": hp,
        "moveSpeed": speed,
        "slowRatio": slow,
        "animationSpeed": 1.0,
        "attackDistance": reach,
        "timing": {"appear": 1.2, "walkCycle": walk, "attack": attack_len, "attackHit": attack_hit,
                   "shake": 1.4, "damage": 0.6, "attacked": 0.5, "die": 1.4},
        "cameraShake": shake,
        "uiScale": r([ui, ui, 1]),
        "hitPlayProb": hit_prob,
        "colors": colors,
        "bones": bones,
        "meshes": meshes,
        "parts": parts,
        "anchors": anchors,
        "eyes": eyes,
        "animator": {"states": STATES, "flags": FLAGS},
    }


def main():
    kinds = dict([
        # A small quick raider: weak, fast, short reach, light steps.
        kind("goblin", 2.7, 60, 1.7, 2.2, 1.0, 0.45, 0.55, False, 0.7,
             {"body": "#7bbf4a", "belly": "#b9dd8c", "accent": "#6b4a2b"},
             {"girth": 0.85, "head": 1.15, "arm": 1.1, "leg": 0.9},
             [eyes_big(1.15, 3.0, "#2b1d0e"), eyes_round(1.15, 3.0, "#8e1b1b")],
             [{"bone": "Head", "shape": "cone", "position": [-0.95, 0.2, 0], "size": [0.45, 0.9, 0.3],
               "rotation": [0, 0, 70], "color": "body"},
              {"bone": "Head", "shape": "cone", "position": [0.95, 0.2, 0], "size": [0.45, 0.9, 0.3],
               "rotation": [0, 0, -70], "color": "body"},
              {"bone": "Head", "shape": "sphere", "position": [0, -0.25, 0.9], "size": [0.35, 0.3, 0.35],
               "color": "belly"}], hit_prob=70),
        # A hunched swamp brute with tusks.
        kind("troll", 3.6, 220, 0.8, 3.0, 1.8, 1.0, 0.9, True, 1.0,
             {"body": "#5f9e8f", "belly": "#9fcfbf", "accent": "#4a3a2a", "tusk": "#f3e9d2"},
             {"girth": 1.1, "head": 0.95, "arm": 1.25, "leg": 0.9, "hunch": 0.6},
             [eyes_round(0.95, 2.5, "#1d1d2b"), eyes_big(0.95, 2.5, "#c06a00")],
             [{"bone": "Head", "shape": "cone", "position": [-0.3, -0.45, 0.65], "size": [0.18, 0.45, 0.18],
               "rotation": [0, 0, 0], "color": "tusk"},
              {"bone": "Head", "shape": "cone", "position": [0.3, -0.45, 0.65], "size": [0.18, 0.45, 0.18],
               "rotation": [0, 0, 0], "color": "tusk"}]),
        # The classic horned brute with a club.
        kind("ogre", 4.0, 300, 0.7, 3.2, 2.0, 1.1, 1.0, True, 1.1,
             {"body": "#9c6bc9", "belly": "#c9a6e6", "accent": "#5b3a1e", "horn": "#f3e9d2", "club": "#8a5a2b"},
             {"girth": 1.0, "head": 1.0, "arm": 1.0, "leg": 1.0},
             [eyes_round(1.0, 2.5), eyes_cyclops(1.0, 3.0, "#1d1d2b")],
             [{"bone": "Head", "shape": "cone", "position": [-0.5, 0.75, 0], "size": [0.3, 0.7, 0.3],
               "rotation": [0, 0, 20], "color": "horn"},
              {"bone": "Head", "shape": "cone", "position": [0.5, 0.75, 0], "size": [0.3, 0.7, 0.3],
               "rotation": [0, 0, -20], "color": "horn"},
              {"bone": "ArmR", "shape": "cylinder", "position": [0.2, -1.9, 0.5], "size": [0.5, 1.8, 0.5],
               "rotation": [70, 0, 0], "color": "club"}]),
        # A slow stone brute: hard body, one glowing eye that hurts to hit.
        kind("golem", 4.2, 420, 0.55, 3.4, 2.2, 1.2, 1.1, True, 1.2,
             {"body": "#8d8f99", "belly": "#b7b9c2", "accent": "#5e606b", "rock": "#6d6f79"},
             {"girth": 1.2, "head": 0.85, "arm": 1.15, "leg": 0.95},
             [eyes_cyclops(0.85, 3.0, "#2ad4ff"), eyes_round(0.85, 2.5, "#2ad4ff")],
             [{"bone": "ArmL", "shape": "box", "position": [-0.2, 0.1, 0], "size": [0.9, 0.7, 0.9],
               "rotation": [0, 20, 10], "color": "rock"},
              {"bone": "ArmR", "shape": "box", "position": [0.2, 0.1, 0], "size": [0.9, 0.7, 0.9],
               "rotation": [0, -20, -10], "color": "rock"}], hit_prob=30),
        # The boss: a towering crowned giant whose steps shake the ground.
        kind("giant", 5.5, 900, 0.45, 4.2, 2.6, 1.4, 1.3, True, 1.5,
             {"body": "#d08b55", "belly": "#eebf92", "accent": "#6b3e1f", "crown": "#f5c518", "beard": "#7a4a2a"},
             {"girth": 1.15, "head": 1.05, "arm": 1.1, "leg": 1.05},
             [eyes_big(1.05, 2.5, "#1d1d2b"), eyes_round(1.05, 2.5, "#3b5ba5")],
             [{"bone": "Head", "shape": "cylinder", "position": [0, 0.85, 0], "size": [0.95, 0.45, 0.95],
               "color": "crown"},
              {"bone": "Head", "shape": "sphere", "position": [0, -0.6, 0.45], "size": [1.1, 0.8, 0.7],
               "color": "beard"}], hit_prob=40),
    ])
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        json.dump({"kinds": kinds}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
