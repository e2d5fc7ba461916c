#!/usr/bin/python3
"""Cuts the game's fonts down to the characters it can show.

    font_subset.py STRINGS OUT_DIR SOURCE_DIR...

Reads the strings file (tab-separated, one column per language) and the string literals of the
C++ sources under each SOURCE_DIR (the layouts' own texts), and writes into OUT_DIR:

  DejaVuSans.ttf, DejaVuSans-Bold.ttf          printable ASCII and every character of the texts
  NotoSansCJK-<XX>-Regular.otf / -Bold.otf    for XX in JP, KR, SC, TC: the characters of that
                                              language's column and of the literals that are
                                              not ASCII, in that region's glyph forms

The system fonts come from Debian's fonts-dejavu-core and fonts-noto-cjk; the subsets keep no
hinting and no layout tables (the game's text layout reads code points, advances and outlines
only). Run by the build (target sk_fonts); the output is reproducible from the same inputs.
"""
import os
import re
import subprocess
import sys

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
NOTO = "/usr/share/fonts/opentype/noto/"
# Face numbers inside the Noto Sans CJK collections.
CJK_FACES = {"JP": 0, "KR": 1, "SC": 2, "TC": 3}
# The column of each CJK face.
CJK_COLUMNS = {"JP": "Japanese", "KR": "Korean", "SC": "ChineseSimplified", "TC": "ChineseTraditional"}

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def read_columns(path):
    """Language name -> every character of that column."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    lines = [l.lstrip("\n") for l in text.split("\r") if l.strip("\n")]
    header = lines[0].split("\t")
    columns = {name: set() for name in header if name != "id"}
    for line in lines[1:]:
        cells = line.split("\t")
        for i, name in enumerate(header):
            if name == "id" or i >= len(cells):
                continue
            columns[name].update(cells[i].replace("\\n", ""))
    return columns


def read_literals(dirs):
    chars = set()
    for d in dirs:
        for root, _, files in os.walk(d):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    for m in LITERAL.finditer(f.read()):
                        chars.update(m.group(1))
    return chars


def subset(source, out, chars, font_number=None):
    chars = sorted(c for c in chars if ord(c) >= 0x20)
    unicodes = ",".join("U+%04X" % ord(c) for c in chars)
    cmd = ["pyftsubset", source, "--output-file=" + out, "--unicodes=" + unicodes,
           "--layout-features=", "--no-hinting", "--desubroutinize", "--notdef-outline",
           "--name-IDs=0,1,2,3,4,5,6", "--drop-tables+=GSUB,GPOS,GDEF,BASE,JSTF,DSIG,VORG,vhea,vmtx"]
    if font_number is not None:
        cmd.append("--font-number=%d" % font_number)
    subprocess.run(cmd, check=True)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    strings, out_dir, source_dirs = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    columns = read_columns(strings)
    literals = read_literals(source_dirs)
    everything = set().union(*columns.values()) | literals
    latin = {chr(c) for c in range(0x20, 0x7F)} | {"\u00a0"} | everything
    subset(DEJAVU + "DejaVuSans.ttf", os.path.join(out_dir, "DejaVuSans.ttf"), latin)
    subset(DEJAVU + "DejaVuSans-Bold.ttf", os.path.join(out_dir, "DejaVuSans-Bold.ttf"), latin)
    wide = {c for c in literals if ord(c) > 0x7F}
    for region, face in CJK_FACES.items():
        chars = (columns.get(CJK_COLUMNS[region], set()) | wide | {"\u3000"}) - {chr(c) for c in range(0x80)}
        for weight in ("Regular", "Bold"):
            subset(NOTO + "NotoSansCJK-%s.ttc" % weight,
                   os.path.join(out_dir, "NotoSansCJK-%s-%s.otf" % (region, weight)), chars, face)


if __name__ == "__main__":
    main()
