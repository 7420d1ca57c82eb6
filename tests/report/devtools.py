"""A small client of Chromium's DevTools protocol, Python's standard library
only: Debian's chromium started headless with a fresh profile, one page,
commands sent and their answers awaited over the browser's websocket, and
the events that arrive kept for the test to look at (console messages,
exceptions, requests, dialogs)."""

import base64
import json
import os
import re
import select
import shutil
import socket
import struct
import subprocess
import tempfile
import time


class DevToolsError(RuntimeError):
    pass


class WebSocket:
    """The client side of RFC 6455, enough for DevTools: text frames, masked
    on the way out, fragmented or not on the way in, pings answered."""

    def __init__(self, url, timeout):
        m = re.match(r"ws://([^:/]+):(\d+)(/.*)", url)
        if not m:
            raise DevToolsError("not a websocket address: " + url)
        host, port, path = m.group(1), int(m.group(2)), m.group(3)
        self.sock = socket.create_connection((host, port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise DevToolsError("the browser closed the websocket during its handshake")
            reply += chunk
        head, self.pending = reply.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise DevToolsError("the browser refused the websocket: " + head.decode(errors="replace"))

    def _read(self, n):
        while len(self.pending) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise DevToolsError("the browser closed the websocket")
            self.pending += chunk
        data, self.pending = self.pending[:n], self.pending[n:]
        return data

    def send(self, text):
        payload = text.encode()
        head = bytes([0x81])
        n = len(payload)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 1 << 16:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def ready(self, timeout):
        if self.pending:
            return True
        return bool(select.select([self.sock], [], [], timeout)[0])

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            opcode, n = b0 & 0x0F, b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if b1 & 0x80 else None
            data = self._read(n)
            if mask:
                data = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
            if opcode == 0x9:  # ping
                self.sock.sendall(bytes([0x8A, 0x80 | len(data)]) + b"\0\0\0\0" + data)
                continue
            if opcode == 0x8:
                raise DevToolsError("the browser closed the websocket")
            message += data
            if b0 & 0x80:
                return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Browser:
    """Headless chromium with a profile of its own, removed again on close."""

    FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync"]

    def __init__(self, executable="chromium", timeout=60):
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="tras-chromium-")
        flags = list(self.FLAGS)
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # the sandbox cannot run as root (CI)
        args = [executable, *flags, "--user-data-dir=" + self.profile, "--remote-debugging-port=0", "about:blank"]
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        self.ws = WebSocket(self._browser_url(), timeout)
        self.next_id = 0
        self.events = []
        self.session = None

    def _browser_url(self):
        deadline = time.time() + self.timeout
        seen = b""
        while time.time() < deadline:
            if select.select([self.process.stderr], [], [], 1)[0]:
                line = self.process.stderr.readline()
                if not line and self.process.poll() is not None:
                    break
                seen += line
                m = re.search(rb"DevTools listening on (ws://\S+)", line)
                if m:
                    return m.group(1).decode()
        raise DevToolsError("chromium gave no DevTools address: " + seen.decode(errors="replace")[-2000:])

    def command(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        self.ws.send(json.dumps(message))
        deadline = time.time() + self.timeout
        while time.time() < deadline:
            reply = json.loads(self.ws.receive())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise DevToolsError(f"{method} failed: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)
        raise DevToolsError(method + " got no answer")

    def open_page(self):
        target = self.command("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.command("Target.attachToTarget", {"targetId": target, "flatten": True},
                                    session=False)["sessionId"]
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.command(domain + ".enable")

    def wait_for(self, method, timeout=None):
        deadline = time.time() + (timeout or self.timeout)
        for e in self.events:
            if e.get("method") == method:
                return e
        while time.time() < deadline:
            if not self.ws.ready(0.5):
                continue
            e = json.loads(self.ws.receive())
            self.events.append(e)
            if e.get("method") == method:
                return e
        raise DevToolsError("no " + method + " came")

    def drain(self, seconds):
        """Keeps the events that arrive within the next seconds."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.ws.ready(0.1):
                self.events.append(json.loads(self.ws.receive()))

    def evaluate(self, expression):
        result = self.command("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise DevToolsError("evaluating failed: " + json.dumps(result["exceptionDetails"])[:2000])
        return result["result"].get("value")

    def close(self):
        try:
            self.command("Browser.close", session=False)
        except (DevToolsError, OSError):
            pass
        self.ws.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
