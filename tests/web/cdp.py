"""A small DevTools-protocol client for the browser tests and the web benchmark.

Python's standard library only. It starts Debian's chromium headless with the protocol on a
pipe (--remote-debugging-pipe: the browser reads commands on its fd 3 and writes replies and
events on its fd 4, one JSON message per NUL-terminated chunk), attaches to the page in flat
session mode, and gives the few calls the tests need: navigate, evaluate, console lines, touch
input, a phone viewport and screenshots. A static file server bound to 127.0.0.1 serves the
web build. Every wait has a deadline, and the browser's whole process group is killed on exit.
"""

import base64
import functools
import http.server
import json
import os
import shutil
import signal
import subprocess
import threading
import time


class CdpError(RuntimeError):
    """A protocol error reply, a wait that ran out, or a browser that went away."""


def find_chromium():
    for name in (os.environ.get("SK_CHROMIUM", ""), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class StaticServer:
    """Serves `root` on 127.0.0.1 (port 0: an ephemeral one) from a thread, quietly."""

    def __init__(self, root, port=0, host="127.0.0.1"):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {
                **http.server.SimpleHTTPRequestHandler.extensions_map,
                ".wasm": "application/wasm",
                ".js": "text/javascript",
                ".data": "application/octet-stream",
            }

            def log_message(self, *args):
                pass

            def end_headers(self):
                # The tests measure loads from the network, never from the HTTP cache.
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

        handler = functools.partial(Handler, directory=str(root))
        self.httpd = http.server.ThreadingHTTPServer((host, port), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.url = f"http://{host}:{self.port}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, name="static-server", daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """One headless chromium with the protocol on a pipe. Use as a context manager."""

    def __init__(self, user_data_dir, chromium=None, extra_args=(), log_path=None):
        self.chromium = chromium or find_chromium()
        if not self.chromium:
            raise CdpError("no chromium found (scripts/setup installs Debian's chromium)")
        self.user_data_dir = str(user_data_dir)
        self.extra_args = list(extra_args)
        self.log_path = log_path
        self.proc = None
        self._next_id = 0
        self._lock = threading.Lock()
        self._cond = threading.Condition(self._lock)
        self._replies = {}
        self._events = []         # every event received, in order: (method, params, sessionId)
        self._listeners = []      # callables(method, params, session) run on the reader thread
        self._closed = False
        self._reader = None

    # -- process -------------------------------------------------------------------------

    def __enter__(self):
        self.launch()
        return self

    def __exit__(self, *exc):
        self.kill()

    def launch(self):
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        args = [
            self.chromium,
            "--headless=new",
            "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader",
            "--remote-debugging-pipe",
            f"--user-data-dir={self.user_data_dir}",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            "--disable-component-update",
            "--disable-sync",
            "--mute-audio",
            "--autoplay-policy=no-user-gesture-required",
        ]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args += self.extra_args
        args.append("about:blank")

        def child_fds():
            # The browser's protocol ends: fd 3 reads our commands, fd 4 writes to us.
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        log = open(self.log_path, "ab") if self.log_path else subprocess.DEVNULL
        try:
            self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                         preexec_fn=child_fds, close_fds=False, start_new_session=True)
        finally:
            if log is not subprocess.DEVNULL:
                log.close()
            os.close(to_browser_r)
            os.close(from_browser_w)
        self._out = to_browser_w
        self._in = from_browser_r
        self._reader = threading.Thread(target=self._read_loop, name="cdp-reader", daemon=True)
        self._reader.start()

    def close(self, timeout=10):
        """Asks the browser to shut down cleanly (profiles and storage flushed), then kills
        whatever is left."""
        if self.proc and self.proc.poll() is None:
            try:
                self.send("Browser.close", timeout=timeout)
            except CdpError:
                pass
            try:
                self.proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                pass
        self.kill()

    def kill(self):
        if self.proc:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        for fd in ("_out", "_in"):
            f = getattr(self, fd, None)
            if f is not None:
                try:
                    os.close(f)
                except OSError:
                    pass
                setattr(self, fd, None)
        if self._reader:
            self._reader.join(timeout=5)

    # -- protocol ------------------------------------------------------------------------

    def _read_loop(self):
        buf = b""
        while True:
            try:
                chunk = os.read(self._in, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buf += chunk
            while True:
                end = buf.find(b"\0")
                if end < 0:
                    break
                raw, buf = buf[:end], buf[end + 1:]
                try:
                    msg = json.loads(raw)
                except ValueError:
                    continue
                self._dispatch(msg)
        with self._cond:
            self._closed = True
            self._cond.notify_all()

    def _dispatch(self, msg):
        if "id" in msg:
            with self._cond:
                self._replies[msg["id"]] = msg
                self._cond.notify_all()
            return
        method, params, session = msg.get("method"), msg.get("params", {}), msg.get("sessionId")
        for fn in list(self._listeners):
            fn(method, params, session)
        with self._cond:
            self._events.append((method, params, session))
            self._cond.notify_all()

    def add_listener(self, fn):
        self._listeners.append(fn)

    def send(self, method, params=None, session=None, timeout=30):
        with self._cond:
            if self._closed:
                raise CdpError(f"{method}: the browser has gone")
            self._next_id += 1
            mid = self._next_id
        msg = {"id": mid, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        data = json.dumps(msg).encode() + b"\0"
        try:
            while data:
                n = os.write(self._out, data)
                data = data[n:]
        except (OSError, TypeError) as e:
            raise CdpError(f"{method}: cannot write to the browser ({e})")
        deadline = time.monotonic() + timeout
        with self._cond:
            while mid not in self._replies:
                left = deadline - time.monotonic()
                if self._closed:
                    raise CdpError(f"{method}: the browser went away before answering")
                if left <= 0:
                    raise CdpError(f"{method}: no answer in {timeout} s")
                self._cond.wait(left)
            reply = self._replies.pop(mid)
        if "error" in reply:
            raise CdpError(f"{method}: {reply['error'].get('message')} ({reply['error'].get('data', '')})")
        return reply.get("result", {})

    def wait_event(self, pred, timeout, what="an event"):
        """The first event (method, params, session) received so far or within `timeout`
        seconds for which pred(...) is true."""
        deadline = time.monotonic() + timeout
        seen = 0
        with self._cond:
            while True:
                while seen < len(self._events):
                    ev = self._events[seen]
                    seen += 1
                    if pred(*ev):
                        return ev
                left = deadline - time.monotonic()
                if left <= 0:
                    raise CdpError(f"waited {timeout} s for {what}")
                if self._closed:
                    raise CdpError(f"the browser went away while waiting for {what}")
                self._cond.wait(left)

    def page(self):
        """Attaches to the browser's first page and returns it."""
        deadline = time.monotonic() + 30
        while True:
            targets = self.send("Target.getTargets")["targetInfos"]
            pages = [t for t in targets if t["type"] == "page"]
            if pages:
                break
            if time.monotonic() > deadline:
                raise CdpError("the browser opened no page")
            time.sleep(0.1)
        session = self.send("Target.attachToTarget", {"targetId": pages[0]["targetId"], "flatten": True})["sessionId"]
        return Page(self, session)


class Page:
    """One attached page: console lines are collected from the moment of attaching."""

    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        self.console = []        # (type, text) of every console call, in order
        self.exceptions = []     # texts of uncaught exceptions
        self._cond = threading.Condition()
        browser.add_listener(self._on_event)
        self.send("Runtime.enable")
        self.send("Page.enable")

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, session=self.session, timeout=timeout)

    def _on_event(self, method, params, session):
        if session != self.session:
            return
        if method == "Runtime.consoleAPICalled":
            parts = []
            for a in params.get("args", []):
                if "value" in a:
                    parts.append(a["value"] if isinstance(a["value"], str) else json.dumps(a["value"]))
                else:
                    parts.append(a.get("description", a.get("type", "")))
            with self._cond:
                self.console.append((params.get("type", "log"), " ".join(parts)))
                self._cond.notify_all()
        elif method == "Runtime.exceptionThrown":
            d = params.get("exceptionDetails", {})
            text = d.get("exception", {}).get("description") or d.get("text", "")
            with self._cond:
                self.exceptions.append(text)
                self._cond.notify_all()

    # -- viewport and navigation ---------------------------------------------------------

    def phone(self, width=405, height=720, scale=2.0):
        """A portrait phone: CSS size width×height, `scale` device pixels per CSS pixel, touch."""
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True,
                   "screenOrientation": {"type": "portraitPrimary", "angle": 0}})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def add_script_on_load(self, source):
        """Runs `source` in every new document of this page before its own scripts."""
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def navigate(self, url, timeout=30):
        """Opens `url` and waits for its load event."""
        with self.browser._cond:
            mark = len(self.browser._events)
        r = self.send("Page.navigate", {"url": url}, timeout=timeout)
        if r.get("errorText"):
            raise CdpError(f"navigate {url}: {r['errorText']}")
        deadline = time.monotonic() + timeout
        with self.browser._cond:
            while True:
                if any(m == "Page.loadEventFired" and s == self.session
                       for m, _, s in self.browser._events[mark:]):
                    return
                left = deadline - time.monotonic()
                if left <= 0:
                    raise CdpError(f"navigate {url}: no load event in {timeout} s")
                self.browser._cond.wait(left)

    # -- script --------------------------------------------------------------------------

    def evaluate(self, expression, timeout=30, await_promise=False):
        """The value of a JavaScript expression (by value); raises on a thrown exception."""
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": await_promise}, timeout=timeout)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            raise CdpError(f"evaluate {expression[:80]!r}: "
                           f"{d.get('exception', {}).get('description') or d.get('text')}")
        return r.get("result", {}).get("value")

    def wait_for(self, expression, timeout, what=None, interval=0.05):
        """Polls a JavaScript expression until it is truthy; returns its value. An expression
        that throws counts as false until the deadline (the page may not be up yet)."""
        deadline = time.monotonic() + timeout
        last_error = None
        while True:
            try:
                v = self.evaluate(expression, timeout=max(1, deadline - time.monotonic()))
                if v:
                    return v
                last_error = None
            except CdpError as e:
                last_error = e
            if time.monotonic() > deadline:
                msg = f"waited {timeout} s for {what or expression}"
                if last_error:
                    msg += f" (last error: {last_error})"
                raise CdpError(msg)
            time.sleep(interval)

    def wait_console(self, pred, timeout, what="a console line", start=0):
        """The first console text from index `start` on for which pred(text) is true."""
        deadline = time.monotonic() + timeout
        i = start
        with self._cond:
            while True:
                while i < len(self.console):
                    if pred(self.console[i][1]):
                        return self.console[i][1]
                    i += 1
                left = deadline - time.monotonic()
                if left <= 0:
                    raise CdpError(f"waited {timeout} s for {what}")
                self._cond.wait(min(left, 0.5))

    def console_text(self):
        with self._cond:
            return [t for _, t in self.console]

    # -- input and output ----------------------------------------------------------------

    def touch(self, kind, points=()):
        """One touch event: kind is touchStart, touchMove, touchEnd or touchCancel; points are
        (x, y) in CSS pixels, finger ids by position in the list."""
        tps = [{"x": float(x), "y": float(y), "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
               for i, (x, y) in enumerate(points)]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": tps})

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"}, timeout=60)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path
