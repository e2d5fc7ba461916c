"""Where things are on the page's canvas, found from the game's own layout, not guessed.

The UI is laid out on a 1080×1920 design canvas that the game scales to fit the drawable
(CanvasScaler in Expand mode: one scale, the smaller of width/1080 and height/1920). Design
points have (0, 0) at the top left, as the run report's seats and the touch scripts use them.
"""

import pathlib
import re

DESIGN_W, DESIGN_H = 1080.0, 1920.0

LOBBY_LAYOUT = pathlib.Path(__file__).resolve().parents[2] / "game" / "content" / "lobby_layout.cpp"


def _vec2(text):
    nums = [float(n.rstrip("f")) for n in re.findall(r"-?\d+(?:\.\d+)?f?", text)]
    return (nums[0], nums[0]) if len(nums) == 1 else (nums[0], nums[1])


def button_def(name, source=LOBBY_LAYOUT):
    """The size, anchor and anchored position of the ButtonDef named `name` in a layout file."""
    text = pathlib.Path(source).read_text()
    m = re.search(r'ButtonDef\{\s*\.name\s*=\s*"' + re.escape(name) + r'"(.*?)\}\)', text, re.S)
    if not m:
        raise ValueError(f"{name}: no ButtonDef with this name in {source}")
    fields = {}
    for key in ("size", "anchor", "pos"):
        f = re.search(r"\." + key + r"\s*=\s*Vec2\(([^)]*)\)", m.group(1))
        if f:
            fields[key] = _vec2(f.group(1))
    # The ButtonDef defaults (game/content/ui_widgets.h) for what the definition leaves out.
    return fields.get("size", (360.0, 140.0)), fields.get("anchor", (0.5, 0.5)), fields.get("pos", (0.0, 0.0))


def canvas_design_size(css_w, css_h):
    """The canvas in design units: 1080 wide or 1920 tall, the other side as the aspect gives."""
    s = min(css_w / DESIGN_W, css_h / DESIGN_H)
    return css_w / s, css_h / s


def anchored_centre(size, anchor, pos, design_w=DESIGN_W, design_h=DESIGN_H):
    """The centre, in top-left design points, of an element placed on the whole canvas with
    both anchors and its pivot at `anchor` (y up, as the UI lays out) at offset `pos`."""
    cx = anchor[0] * design_w + pos[0] + (0.5 - anchor[0]) * size[0]
    cy_up = anchor[1] * design_h + pos[1] + (0.5 - anchor[1]) * size[1]
    return cx, design_h - cy_up


def design_to_css(point, rect):
    """A top-left design point → CSS pixels of the page, for a canvas at `rect` (the
    getBoundingClientRect() dict: left, top, width, height)."""
    s = min(rect["width"] / DESIGN_W, rect["height"] / DESIGN_H)
    return rect["left"] + point[0] * s, rect["top"] + point[1] * s


def start_button_css(rect):
    """Where the lobby's start button is on the page, for a canvas at `rect`."""
    size, anchor, pos = button_def("Button_StartPlay")
    w, h = canvas_design_size(rect["width"], rect["height"])
    return design_to_css(anchored_centre(size, anchor, pos, w, h), rect)
