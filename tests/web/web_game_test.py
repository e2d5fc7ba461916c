#!/usr/bin/env python3
"""The web build played in headless chromium on a portrait phone viewport with touch.

  web_game_test.py DIST [--shots DIR]

Serves DIST (build-web/dist) on 127.0.0.1 and checks, through the page's real input path and
its window.slingkeep.report():
  1. a fresh profile: the lobby appears; a touch on the start button starts stage 1; a drag
     from a seat throws exactly one character (screenshots of the lobby and of the drag);
  2. a second fresh profile: ?bot&stages=2&seed=1 clears stages 1 and 2 (the console's
     "Bot: stage N clear" lines);
  3. the browser closed and started again on that profile: the gold is kept, and the start
     button now starts stage 3.
Exit code 0: all passed; 1: a check failed (the reason on stderr); 77: DIST has no
index.html (CTest reports the test as skipped).
"""

import argparse
import json
import pathlib
import re
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import cdp  # noqa: E402
import layout  # noqa: E402

BOOT_TIMEOUT = 90      # page load, module and data download, first lobby frame (swiftshader)
BOT_TIMEOUT = 240      # two stages played by the bot at the browser's frame rate
BOT_LINE = re.compile(r"Bot: stage (\d+) (clear|fail)")


class Failure(Exception):
    pass


def check(cond, message):
    if not cond:
        raise Failure(message)


def report(page):
    return json.loads(page.evaluate("JSON.stringify(window.slingkeep.report())"))


def canvas_rect(page):
    r = page.evaluate("(() => { const c = document.querySelector('canvas'); if (!c) return null;"
                      " const b = c.getBoundingClientRect();"
                      " return {left: b.left, top: b.top, width: b.width, height: b.height}; })()")
    check(r and r["width"] > 0 and r["height"] > 0, f"the page has no visible canvas (rect {r})")
    return r


PAGES = []  # every page opened, for its console on a failure


def open_game(browser, url):
    page = browser.page()
    PAGES.append(page)
    page.phone()
    page.navigate(url, timeout=BOOT_TIMEOUT)
    return page


def wait_lobby(page):
    """Waits for the lobby, then for its fade-in to end (a second of frames)."""
    page.wait_for("window.slingkeep && window.slingkeep.report &&"
                  " window.slingkeep.report().screens.includes('lobby')",
                  BOOT_TIMEOUT, "the lobby (report().screens has \"lobby\")")
    f0 = report(page)["frames"]
    page.wait_for(f"window.slingkeep.report().frames >= {f0 + 60}", 30, "60 frames of the lobby")


def tap(page, x, y):
    page.touch("touchStart", [(x, y)])
    time.sleep(0.1)
    page.touch("touchEnd", [])


def start_from_lobby(page):
    """Touches the start button where the lobby layout puts it; returns the stage it started.
    The lobby shows before the game has loaded its tables and saves, under a loading cover that
    takes touches; the touch is tried again every half second until the cover is gone."""
    x, y = layout.start_button_css(canvas_rect(page))
    deadline = time.monotonic() + 20
    while True:
        tap(page, x, y)
        try:
            page.wait_for("(() => { const r = window.slingkeep.report();"
                          " return r.screens.includes('play') && r.stages.length > 0; })()",
                          0.5, "play to start")
            break
        except cdp.CdpError:
            if time.monotonic() > deadline:
                raise Failure(f"touches on the start button at CSS ({x:.0f}, {y:.0f}) for 20 s started no "
                              f"stage; screens {report(page)['screens']}")
    return report(page)["stages"][0]["stage"]


def drag_throw(page, shot_path=None):
    """Drags from seat 1 up-field with real touch events and lifts; returns the report."""
    page.wait_for("(() => { const r = window.slingkeep.report();"
                  " return r.seats.length > 0 && r.stages.length > 0 && r.stages[0].seconds > 1.0; })()",
                  20, "the stage's seats and a second of play")
    r = report(page)
    check(r["throws_total"] == 0, f"throws before any drag: {r['throws_total']}")
    seat = min(r["seats"], key=lambda s: s["no"])
    rect = canvas_rect(page)
    start = (seat["x"], seat["y"])
    end = (seat["x"] + 100, seat["y"] - 170)
    steps = 8
    page.touch("touchStart", [layout.design_to_css(start, rect)])
    for i in range(1, steps + 1):
        t = i / steps
        p = (start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)
        time.sleep(0.05)
        page.touch("touchMove", [layout.design_to_css(p, rect)])
    time.sleep(0.4)  # the aim preview settles on the last point
    if shot_path:
        page.screenshot(shot_path)
    page.touch("touchEnd", [])
    page.wait_for("window.slingkeep.report().throws_total >= 1", 10, "a throw after the drag")
    time.sleep(1.0)  # no second throw follows from the same drag
    return report(page), seat


def part_touch(browser, base, shots):
    page = open_game(browser, base + "index.html")
    wait_lobby(page)
    page.screenshot(shots / "lobby.png")
    stage = start_from_lobby(page)
    check(stage == 1, f"the start button on a fresh profile started stage {stage}, not 1")
    r, seat = drag_throw(page, shots / "stage.png")
    check(r["throws_total"] == 1, f"one drag threw {r['throws_total']} characters")
    check(len(r["throws"]) == 1 and r["throws"][0]["seat"] == seat["no"],
          f"the throw is not from seat {seat['no']}: {r['throws']}")
    check(not page.exceptions, f"uncaught page exceptions: {page.exceptions}")
    print(f"touch: lobby, start → stage 1, one throw from seat {seat['no']}")


def part_bot(browser, base):
    page = open_game(browser, base + "index.html?bot&stages=2&seed=1")
    def second_stage_or_done(t):
        m = BOT_LINE.search(t)
        return "Bot: done" in t or (m and m.group(1) != "1")
    page.wait_console(second_stage_or_done, BOT_TIMEOUT, "the bot to play two stages")
    lines = [t for t in page.console_text() if BOT_LINE.search(t)]
    results = [BOT_LINE.search(t).groups() for t in lines]
    check(results[:2] == [("1", "clear"), ("2", "clear")], f"the bot's stages: {lines}")
    # The run ends after the bot's last line (its report stays readable); the page writes the
    # saves to IndexedDB then. Give that write a moment before the browser closes.
    page.wait_for("window.slingkeep.ended !== null", 30, "the bot's run to end")
    r = report(page)
    check(r.get("gold", 0) > 0, f"two cleared stages paid no gold: report gold {r.get('gold')}, "
                                f"stages {[(s['stage'], s['gold']) for s in r['stages']]}")
    time.sleep(2.0)
    print(f"bot: {'; '.join(lines)}; gold {r['gold']} at the end of the run")
    return r["gold"]


def part_reload(browser, base, gold):
    page = open_game(browser, base + "index.html")
    wait_lobby(page)
    stage = start_from_lobby(page)  # the saves are loaded once the start button answers
    r = report(page)
    check(r.get("gold") == gold, f"gold after the reload is {r.get('gold')}, was {gold}")
    check(stage == 3, f"after two cleared stages and a reload the start button started stage {stage}, not 3")
    print(f"reload: gold {gold} kept, the start button starts stage 3")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dist")
    ap.add_argument("--shots", default="web-shots", help="folder for lobby.png and stage.png")
    ap.add_argument("--keep", help="keep the profiles and the browser logs in this folder")
    a = ap.parse_args()

    dist = pathlib.Path(a.dist)
    if not (dist / "index.html").is_file():
        print(f"SKIP: {dist}/index.html is absent; `make web` builds the web target")
        return 77
    if not cdp.find_chromium():
        print("FAIL: no chromium; scripts/setup installs Debian's chromium", file=sys.stderr)
        return 1
    shots = pathlib.Path(a.shots)
    shots.mkdir(parents=True, exist_ok=True)

    work = pathlib.Path(a.keep) if a.keep else pathlib.Path(tempfile.mkdtemp(prefix="sk-web-"))
    work.mkdir(parents=True, exist_ok=True)
    failed = []

    def run(part, profile, fn, *args):
        """One part in its own browser; a failure is told and the next part still runs."""
        try:
            with cdp.Browser(work / profile, log_path=work / f"chromium-{part}.log") as b:
                value = fn(b, *args)
                b.close()
                return value
        except (Failure, cdp.CdpError) as e:
            failed.append(part)
            print(f"FAIL ({part}): {e}", file=sys.stderr)
            if PAGES:
                print("the page's last console lines:", file=sys.stderr)
                for t in PAGES[-1].console_text()[-30:]:
                    print(f"  {t}", file=sys.stderr)
                for t in PAGES[-1].exceptions:
                    print(f"uncaught in the page: {t}", file=sys.stderr)
            return None

    try:
        with cdp.StaticServer(dist) as server:
            run("touch", "profile-touch", part_touch, server.url, shots)
            PAGES.clear()
            gold = run("bot", "profile-bot", part_bot, server.url)
            PAGES.clear()
            if gold is not None:
                run("reload", "profile-bot", part_reload, server.url, gold)
    finally:
        if not a.keep:
            import shutil
            shutil.rmtree(work, ignore_errors=True)
    if failed:
        print(f"failed: {', '.join(failed)}" + (f" (browser logs in {work})" if a.keep else
                                                 " (--keep DIR keeps the browser logs)"), file=sys.stderr)
        return 1
    print(f"screenshots: {shots / 'lobby.png'}, {shots / 'stage.png'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
