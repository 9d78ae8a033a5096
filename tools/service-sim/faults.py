"""Fault switches: broken behaviour that tests turn on per endpoint over the control endpoint.

A switch affects the next `count` requests of its endpoint (-1: until cleared) and is used
up request by request. Switches live in memory only: a restarted simulator behaves well.
"""

import threading

# Endpoint names: the API's script names without ".php", "qr" for the QR pictures, "sms"
# for the gateway, "*" for every HTTP endpoint, "ftp" for the FTP server.
API_ENDPOINTS = (
    "register", "login", "logout", "print_query", "print_dairy_query", "upload_query",
    "scrap_record", "scrap_query", "print_record", "upload_record",
)
HTTP_ENDPOINTS = API_ENDPOINTS + ("qr", "sms")
ENDPOINTS = HTTP_ENDPOINTS + ("*", "ftp")

HTTP_KINDS = ("http_error", "delay", "drop_before", "drop_after", "malformed_json", "code")
FTP_KINDS = ("refuse", "disconnect")

_DEFAULTS = {
    "http_error": {"status": 500},
    "delay": {"ms": 1000},
    "drop_before": {},
    "drop_after": {},
    "malformed_json": {},
    "code": {"code": -1},
    "refuse": {"commands": ["STOR", "APPE"], "reply": "550 Refused by fault switch."},
    "disconnect": {"commands": ["STOR", "APPE"], "after_bytes": 0},
}


class FaultError(ValueError):
    pass


class FaultSwitches:
    def __init__(self):
        self._lock = threading.Lock()
        self._faults = []  # dicts, in the order they were set

    def add(self, request):
        fault = _validated(request)
        with self._lock:
            self._faults.append(fault)
        return dict(fault)

    def clear(self, endpoint=None):
        with self._lock:
            self._faults = [f for f in self._faults if endpoint is not None and f["endpoint"] != endpoint]

    def snapshot(self):
        with self._lock:
            return [dict(f) for f in self._faults]

    def take_http(self, endpoint):
        """Uses up the switches that apply to one request of `endpoint`.

        Returns (delay in ms, the one other fault or None): every delay switch applies and
        adds up; of the others only the earliest set applies, so stacked switches act on
        consecutive requests.
        """
        delay_ms = 0
        chosen = None
        with self._lock:
            for fault in list(self._faults):
                if fault["endpoint"] not in (endpoint, "*") or fault["kind"] not in HTTP_KINDS:
                    continue
                if fault["kind"] == "delay":
                    delay_ms += fault["ms"]
                elif chosen is None:
                    chosen = dict(fault)
                else:
                    continue
                self._use(fault)
        return delay_ms, chosen

    def take_ftp(self, command, arg=""):
        name = (arg or "").rstrip("/").rsplit("/", 1)[-1]
        with self._lock:
            for fault in self._faults:
                if fault["endpoint"] == "ftp" and command in fault["commands"] and \
                        fault.get("name") in (None, name):
                    self._use(fault)
                    return dict(fault)
        return None

    def _use(self, fault):
        if fault["count"] > 0:
            fault["count"] -= 1
            if fault["count"] == 0:
                self._faults.remove(fault)


def _validated(request):
    endpoint = request.get("endpoint")
    kind = request.get("kind")
    if endpoint not in ENDPOINTS:
        raise FaultError("unknown endpoint %r; one of %s" % (endpoint, ", ".join(ENDPOINTS)))
    allowed = FTP_KINDS if endpoint == "ftp" else HTTP_KINDS
    if kind not in allowed:
        raise FaultError("kind %r does not apply to %s; one of %s" % (kind, endpoint, ", ".join(allowed)))
    fault = {"endpoint": endpoint, "kind": kind, "count": request.get("count", 1)}
    for key, default in _DEFAULTS[kind].items():
        fault[key] = request.get(key, default)
    if not isinstance(fault["count"], int) or fault["count"] == 0 or fault["count"] < -1:
        raise FaultError("count must be a positive integer, or -1 for until cleared")
    if "commands" in fault:
        fault["commands"] = [str(c).upper() for c in fault["commands"]]
    if endpoint == "ftp" and request.get("name") is not None:
        fault["name"] = str(request["name"])
    for key in ("status", "ms", "code", "after_bytes"):
        if key in fault and not isinstance(fault[key], int):
            raise FaultError("%s must be an integer" % key)
    if kind == "refuse" and isinstance(fault["reply"], int):
        fault["reply"] = "%d Refused by fault switch." % fault["reply"]
    return fault
