"""Starting, steering and stopping the simulator from Python (tests, scripts).

    with ServiceSim(state_dir) as sim:
        sim.control({"action": "fault", "endpoint": "login", "kind": "http_error"})
        status, headers, body = sim.post("/jd/login.php", "mid=demo&pass=...")
        sim.state()["requests"][-1]["cookie"]

Other languages follow the same protocol: start service_sim.py, read the first stdout line
as JSON, POST /_control and GET /_state on its "control" port, end it with SIGTERM.
"""

import http.client
import json
import os
import selectors
import signal
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "service_sim.py")
PYTHON = "/usr/bin/python3"  # Debian's interpreter: it sees python3-pyftpdlib


class ServiceSim:
    def __init__(self, state_dir, *extra_args, start_timeout=30.0):
        os.makedirs(state_dir, exist_ok=True)
        self.state_dir = state_dir
        self._log = open(os.path.join(state_dir, "service-sim.log"), "ab")
        self.process = subprocess.Popen([PYTHON, SCRIPT, "--state", state_dir, *extra_args],
                                        stdout=subprocess.PIPE, stderr=self._log)
        try:
            self.info = json.loads(self._first_line(start_timeout))
        except Exception:
            self.stop()
            raise
        self.http, self.ftp, self.sms = self.info["http"], self.info["ftp"], self.info["sms"]
        self.control_port = self.info["control"]

    def _first_line(self, timeout):
        deadline = time.monotonic() + timeout
        line = b""
        with selectors.DefaultSelector() as selector:
            selector.register(self.process.stdout, selectors.EVENT_READ)
            while not line.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not selector.select(remaining):
                    raise TimeoutError("service simulator printed no ports within %.0f s" % timeout)
                chunk = os.read(self.process.stdout.fileno(), 4096)
                if not chunk:
                    raise RuntimeError("service simulator ended at start; see %s/service-sim.log" % self.state_dir)
                line += chunk
        return line.decode("utf-8")

    # --- HTTP

    def request(self, method, path, body=b"", headers=None, port=None, timeout=30):
        """One request on a fresh connection -> (status, headers as a list of pairs, body bytes)."""
        if isinstance(body, str):
            body = body.encode("utf-8")
        connection = http.client.HTTPConnection("127.0.0.1", port or self.http, timeout=timeout)
        try:
            all_headers = {"Content-Type": "application/x-www-form-urlencoded;charset=utf-8"}
            all_headers.update(headers or {})
            connection.request(method, path, body=body, headers=all_headers)
            response = connection.getresponse()
            return response.status, response.getheaders(), response.read()
        finally:
            connection.close()

    def post(self, path, body=b"", cookie=None, port=None):
        return self.request("POST", path, body, {"Cookie": cookie} if cookie else None, port)

    def post_json(self, path, body=b"", cookie=None):
        status, _headers, reply = self.post(path, body, cookie)
        if status != 200:
            raise AssertionError("%s answered HTTP %d" % (path, status))
        return json.loads(reply)

    def control(self, *actions):
        status, _h, body = self.request("POST", "/_control", json.dumps(list(actions)),
                                        {"Content-Type": "application/json"}, self.control_port)
        reply = json.loads(body)
        if status != 200:
            raise ValueError(reply.get("error", body))
        return reply["results"]

    def state(self):
        return json.loads(self.request("GET", "/_state", port=self.control_port)[2])

    # --- end

    def stop(self, timeout=10):
        """SIGTERM, then SIGKILL if it does not end in time; returns the exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self._log.close()
        return self.process.returncode

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
