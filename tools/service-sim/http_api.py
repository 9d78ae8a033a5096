"""The maker's HTTP API (form posts to /jd/*.php, JSON replies), the QR pictures it hands
out, and the control endpoints (/_control, /_state) on the same port.

Every API request is logged with its headers and raw body before anything else happens,
so a test can see what the station sent even when a fault switch dropped the request.
"""

import json
import os
import re
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import faults as fault_switches
import form
import queries
import qr_image

# Reply texts of the service; the logout text is compared byte for byte by the station.
LOGOUT_OK = '{"code":0,"result":"ok!"}'
SESSION_COOKIE_NAMES = ("PHPSESSID", "SERVERID")

_API_PATH = re.compile(r"^/jd/([a-z_]+)\.php$")
_QR_PATH = re.compile(r"^/qr/(.+)\.jpg$")


def json_text(value):
    # ASCII only (\u escapes): the station reads replies as ANSI text, and compact, because
    # the logout reply is compared as a whole text.
    return json.dumps(value, ensure_ascii=True, separators=(",", ":"))


class Simulator:
    """What the request handlers share; settings here change over the control endpoint."""

    def __init__(self, store, faults, sms_serial, sms_password, ftp_root, session_ttl_ms=0):
        self.store = store
        self.faults = faults
        self.sms_serial = sms_serial
        self.sms_password = sms_password
        self.ftp_root = ftp_root
        self.lock = threading.Lock()
        self.login_cookie_count = 1
        self.session_ttl_ms = session_ttl_ms
        self.http_base = ""  # "http://127.0.0.1:<port>", known once the API server is bound

    def settings(self):
        with self.lock:
            return {"login_cookies": self.login_cookie_count, "session_ttl_ms": self.session_ttl_ms}


class Reply:
    def __init__(self, body, status=200, content_type="application/json; charset=utf-8", cookies=(),
                 session_mid=None):
        self.body = body.encode("utf-8") if isinstance(body, str) else body
        self.status = status
        self.content_type = content_type
        self.cookies = list(cookies)
        self.session_mid = session_mid


class SimHandler(BaseHTTPRequestHandler):
    """Logging, fault switches and reply writing shared by the API and the SMS gateway."""

    protocol_version = "HTTP/1.1"
    server_name_tag = "api"

    def do_GET(self):
        self._serve("GET")

    def do_POST(self):
        self._serve("POST")

    @property
    def sim(self):
        return self.server.sim

    def log_message(self, fmt, *args):
        # The request line can carry the SMS account digest: log the path without its query.
        text = re.sub(r"\?\S*", "", fmt % args)
        sys.stderr.write("service-sim %s: %s\n" % (self.server_name_tag, text))

    def log_request(self, code="-", size="-"):
        self.log_message("%s %s -> %s", self.command, self.path.split("?")[0], code)

    def _read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _serve(self, method):
        body = self._read_body()
        path, _, query = self.path.partition("?")
        if self.control(method, path, query, body):
            return
        endpoint = self.endpoint_of(path)
        if endpoint is None:
            self._write(Reply("not found\n", 404, "text/plain; charset=utf-8"))
            return
        cookie = self.headers.get("Cookie")
        request_id = self.sim.store.add_request(self.server_name_tag, endpoint, method, path, query,
                                                dict(self.headers.items()), cookie, body)
        delay_ms, fault = self.sim.faults.take_http(endpoint)
        if delay_ms:
            time.sleep(delay_ms / 1000.0)
        kind = fault["kind"] if fault else None
        if kind == "drop_before":
            self._drop(request_id, "dropped before handling")
            return
        if kind == "http_error":
            reply = Reply("fault switch: HTTP %d\n" % fault["status"], fault["status"], "text/plain; charset=utf-8")
        elif kind == "code":
            reply = Reply(json_text({"code": fault["code"], "result": "fault switch"}))
        else:
            reply = self.handle_endpoint(endpoint, method, path, query, body)
        if kind == "drop_after":
            self._drop(request_id, "dropped after handling", reply)
            return
        if kind == "malformed_json":
            reply.body = reply.body[: max(1, len(reply.body) // 2)] + b"<br />\n<b>Warning</b>"
        self.sim.store.finish_request(request_id, kind or "answered", reply.status, reply.body, reply.cookies,
                                      reply.session_mid)
        self._write(reply)

    def _drop(self, request_id, outcome, reply=None):
        self.sim.store.finish_request(request_id, outcome, None, None, reply.cookies if reply else (),
                                      reply.session_mid if reply else None)
        self.log_message("%s %s -> %s", self.command, self.path.split("?")[0], outcome)
        # Nothing written: the client sees the connection close with no reply at all.
        self.close_connection = True

    def _write(self, reply):
        self.send_response(reply.status)
        self.send_header("Content-Type", reply.content_type)
        self.send_header("Content-Length", str(len(reply.body)))
        for cookie in reply.cookies:
            self.send_header("Set-Cookie", cookie + "; path=/")
        self.end_headers()
        self.wfile.write(reply.body)

    # --- overridden per server

    def control(self, method, path, query, body):
        return False

    def endpoint_of(self, path):
        return None

    def handle_endpoint(self, endpoint, method, path, query, body):
        raise NotImplementedError


class ApiHandler(SimHandler):
    server_name_tag = "api"

    def endpoint_of(self, path):
        match = _API_PATH.match(path)
        if match and match.group(1) in fault_switches.API_ENDPOINTS:
            return match.group(1)
        if _QR_PATH.match(path):
            return "qr"
        return None

    def _session_tokens(self):
        tokens = []
        for part in (self.headers.get("Cookie") or "").split(";"):
            name, _, value = part.strip().partition("=")
            if value:
                tokens.append(value)
        return tokens

    def handle_endpoint(self, endpoint, method, path, query, body):
        if endpoint == "qr":
            return self._qr(urllib.parse.unquote(_QR_PATH.match(path).group(1)))
        fields = form.parse_fields(body if method == "POST" else query)
        values = form.first_values(fields)
        if endpoint == "register":
            return self._register(body, fields, values)
        if endpoint == "login":
            return self._login(values)
        tokens = self._session_tokens()
        if endpoint == "logout":
            self.sim.store.end_sessions(tokens)
            return Reply(LOGOUT_OK)
        account = self.sim.store.session_mid(tokens, self.sim.settings()["session_ttl_ms"])
        if account is None:
            return Reply(json_text({"code": -1, "result": "登录超时，请重新登录"}))
        if endpoint in queries.QUERIES:
            return Reply(json_text(queries.QUERIES[endpoint](self.sim.store, account, values)), session_mid=account)
        kind = endpoint.split("_")[0]  # print, upload, scrap
        self.sim.store.add_record(kind, account, body, fields)
        reply = {"code": 0, "result": "上传报废数据成功" if kind == "scrap" else "ok"}
        if kind == "upload":
            self.sim.store.raise_counters(account, _integer(values.get("maxindex")), _integer(values.get("lastdir")))
            name = urllib.parse.quote(values.get("fileno", ""), safe="")
            reply["data"] = {"bcurl": "%s/qr/%s.jpg" % (self.sim.http_base, name)}
        return Reply(json_text(reply), session_mid=account)

    def _register(self, body, fields, values):
        digest = values.get("pass", "").strip().upper()
        if not digest:
            return Reply(json_text({"code": 1, "result": "注册失败：密码不能为空"}))
        mid = self.sim.store.register(digest, fields)
        self.sim.store.add_record("register", mid, body, fields)
        return Reply(json_text({"code": 0, "result": "注册成功", "mid": mid}))

    def _login(self, values):
        mid = values.get("mid", "")
        account = self.sim.store.account(mid)
        if account is None:
            return Reply(json_text({"code": -2, "result": "机器编号不存在"}))
        if values.get("pass", "").upper() != account["pass"].upper():
            return Reply(json_text({"code": -4, "result": "密码错误"}))
        count = self.sim.settings()["login_cookies"]
        tokens = self.sim.store.new_session(mid, count)
        names = [SESSION_COOKIE_NAMES[i] if i < len(SESSION_COOKIE_NAMES) else "SIM%d" % i for i in range(count)]
        data = {"mid": mid, "pass": account["pass"], "maxindex": account["maxindex"], "lastdir": account["lastdir"]}
        return Reply(json_text({"code": 0, "result": "登录成功", "data": data}),
                     cookies=["%s=%s" % (n, t) for n, t in zip(names, tokens)], session_mid=mid)

    def _qr(self, fileno):
        if not any(r["fields"].get("fileno") == fileno for r in self.sim.store.records("upload")):
            return Reply("no such photo\n", 404, "text/plain; charset=utf-8")
        return Reply(qr_image.qr_jpeg(fileno), content_type="image/jpeg")

    # --- control endpoint

    def control(self, method, path, query, body):
        if path == "/_state" and method == "GET":
            state = self.sim.store.dump()
            state["faults"] = self.sim.faults.snapshot()
            state["settings"] = self.sim.settings()
            state["ftp_files"] = _ftp_files(self.sim.ftp_root)
            self._write(Reply(json.dumps(state, ensure_ascii=False)))
            return True
        if path != "/_control":
            return False
        if method != "POST":
            self._write(Reply(json_text({"ok": False, "error": "POST a JSON object or list"}), 405))
            return True
        try:
            actions = json.loads(body.decode("utf-8") or "null")
            if isinstance(actions, dict):
                actions = [actions]
            if not isinstance(actions, list) or not all(isinstance(a, dict) for a in actions):
                raise ValueError("POST a JSON object or a list of objects")
            results = [self._control_action(a) for a in actions]
        except (ValueError, KeyError, TypeError) as error:
            self._write(Reply(json.dumps({"ok": False, "error": str(error)}, ensure_ascii=False), 400))
            return True
        self._write(Reply(json.dumps({"ok": True, "results": results}, ensure_ascii=False)))
        return True

    def _control_action(self, action):
        name = action.get("action")
        sim = self.sim
        if name == "fault":
            return sim.faults.add({k: v for k, v in action.items() if k != "action"})
        if name == "clear_faults":
            sim.faults.clear(action.get("endpoint"))
            return {}
        if name == "expire_sessions":
            sim.store.expire_sessions(action.get("mid"))
            return {}
        if name == "login_cookies":
            count = action["count"]
            if not isinstance(count, int) or count < 1:
                raise ValueError("login_cookies: count must be 1 or more")
            with sim.lock:
                sim.login_cookie_count = count
            return sim.settings()
        if name == "session_ttl":
            ms = action["ms"]
            if not isinstance(ms, int) or ms < 0:
                raise ValueError("session_ttl: ms must be 0 (never) or more")
            with sim.lock:
                sim.session_ttl_ms = ms
            return sim.settings()
        if name == "reset":
            sim.store.reset()
            sim.faults.clear()
            return {}
        raise ValueError("unknown action %r" % name)


def _integer(text):
    try:
        return int(str(text).strip())
    except ValueError:
        return 0


def _ftp_files(root):
    files = []
    for folder, _dirs, names in os.walk(root):
        for name in names:
            full = os.path.join(folder, name)
            files.append({"path": "/" + os.path.relpath(full, root).replace(os.sep, "/"),
                          "size": os.path.getsize(full)})
    return sorted(files, key=lambda f: f["path"])


class SimServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, handler, sim):
        self.sim = sim
        super().__init__(address, handler)
