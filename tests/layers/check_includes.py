#!/usr/bin/env python3
"""Reads every #include "..." under engine/, game/ and app/ of a source tree and fails on one that
goes against the layering of game/layers.txt. Usage: check_includes.py [ROOT]"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(path):
    below, order, allowed = {}, [], set()
    with open(path) as f:
        for n, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].split()
            if not line:
                continue
            if line[0] == 'allow':
                if len(line) != 3:
                    sys.exit(f'{path}:{n}: "allow FILE HEADER" expected')
                allowed.add((line[1], line[2]))
                continue
            if len(line) > 2:
                sys.exit(f'{path}:{n}: a folder and the one below it expected')
            folder = line[0]
            if line[1:] and line[1] not in below:
                sys.exit(f'{path}:{n}: "{line[1]}" is not listed above "{folder}"')
            below[folder] = line[1] if line[1:] else None
            order.append(folder)
    visible = {}
    for folder in order:
        seen, d = {folder}, below[folder]
        while d:
            seen.add(d)
            d = below[d]
        visible[folder] = seen
    return visible, allowed


def area(path):
    """'engine', 'app', 'game/<folder>' or None for a path relative to the root."""
    parts = path.split('/')
    if parts[0] in ('engine', 'app'):
        return parts[0]
    if parts[0] == 'game' and len(parts) > 2:
        return 'game/' + parts[1]
    return None


def check(root):
    visible, allowed = read_layers(os.path.join(root, 'game', 'layers.txt'))
    errors, used = [], set()
    for top in ('engine', 'game', 'app'):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(('.h', '.hpp', '.cpp', '.cc', '.inl')):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, '/')
                src = area(rel)
                if src and src.startswith('game/') and src[5:] not in visible:
                    errors.append(f'{rel}: folder game/{src[5:]} is not in game/layers.txt')
                    continue
                with open(full, errors='replace') as f:
                    for n, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        header = m.group(1)
                        if '/' not in header:  # beside the file
                            header = os.path.dirname(rel) + '/' + header
                        dst = area(header)
                        if not dst or dst == src or src == 'app':
                            continue
                        bad = None
                        if src == 'engine' and dst != 'engine':
                            bad = f'the engine may not include {dst}/'
                        elif src.startswith('game/') and dst == 'app':
                            bad = 'the game may not include app/'
                        elif src.startswith('game/') and dst.startswith('game/'):
                            a, b = src[5:], dst[5:]
                            if b not in visible:
                                bad = f'game/{b} is not in game/layers.txt'
                            elif b not in visible[a]:
                                bad = f'game/{a} -> game/{b} goes up the layers'
                        if bad and (rel, header) in allowed:
                            used.add((rel, header))
                            continue
                        if bad:
                            errors.append(f'{rel}:{n}: #include "{m.group(1)}": {bad}')
    for rel, header in sorted(allowed - used):
        errors.append(f'game/layers.txt: "allow {rel} {header}" matches no include against the layers; remove it')
    return errors


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
    errors = check(os.path.abspath(root))
    for e in errors:
        print(e)
    if errors:
        print(f'{len(errors)} include(s) against the layering')
        return 1
    print('includes follow the layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
