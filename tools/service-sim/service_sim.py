#!/usr/bin/python3
"""Simulator of the maker's service: HTTP API, SMS gateway and FTP host in one process.

Start:  /usr/bin/python3 service_sim.py --state DIR [--ftp-root DIR] [options]
It binds 127.0.0.1 on free ports, prints one JSON line with them on stdout, and runs until
SIGTERM or SIGINT. See README.md for the control endpoint and the fault switches.
"""

import argparse
import hashlib
import json
import os
import signal
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ftp_server  # noqa: E402
import http_api  # noqa: E402
import sms  # noqa: E402
from faults import FaultSwitches  # noqa: E402
from store import Store  # noqa: E402

# The built-in account of the station's FTP settings and SMS gateway (its defaults).
DEFAULT_FTP_USER = "svdot"
DEFAULT_FTP_PASSWORD = "Qk472&!38Mb"
DEFAULT_SMS_SERIAL = "QMV-PTN-926-41859"
DEFAULT_SMS_PASSWORD = "61b4M-x8"
DEFAULT_AGENT_ID = "11111111111"

DEMO_MID = "demo"
DEMO_PASSWORD = "demo123"


def password_digest(password):
    """What the station sends and stores for a password: MD5 of its GBK bytes, upper-case hex."""
    return hashlib.md5(password.encode("gbk")).hexdigest().upper()


def parse_args(argv):
    p = argparse.ArgumentParser(description="Simulator of the maker's service (HTTP API, SMS gateway, FTP).")
    p.add_argument("--state", required=True, help="folder for the SQLite state (created if missing)")
    p.add_argument("--ftp-root", help="FTP home folder (default: STATE/ftp)")
    p.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    p.add_argument("--http-port", type=int, default=0, help="API and control port (default: a free one)")
    p.add_argument("--sms-port", type=int, default=0, help="SMS gateway port (default: a free one)")
    p.add_argument("--ftp-port", type=int, default=0, help="FTP port (default: a free one)")
    p.add_argument("--ftp-user", default=DEFAULT_FTP_USER)
    p.add_argument("--ftp-password", default=DEFAULT_FTP_PASSWORD)
    p.add_argument("--sms-serial", default=DEFAULT_SMS_SERIAL)
    p.add_argument("--sms-password", default=DEFAULT_SMS_PASSWORD)
    p.add_argument("--agent-id", action="append", help="agent folder under ravara/ (repeatable; default %s)"
                   % DEFAULT_AGENT_ID)
    p.add_argument("--server-version", type=int, help="write ravara/<agent>/install.xml with this version")
    p.add_argument("--update-file", default="", help="download attribute of the written install.xml")
    p.add_argument("--ad", default="Ortivo demo service", help="ad attribute of the written install.xml")
    p.add_argument("--session-ttl", type=float, default=0, help="seconds a login stays valid (0: until logout)")
    return p.parse_args(argv)


def main(argv=None):
    args = parse_args(argv)
    state_dir = os.path.abspath(args.state)
    ftp_root = os.path.abspath(args.ftp_root or os.path.join(state_dir, "ftp"))
    ftp_server.prepare_root(ftp_root, args.agent_id or [DEFAULT_AGENT_ID], args.server_version,
                            args.update_file, args.ad)

    store = Store(state_dir)
    store.ensure_account(DEMO_MID, password_digest(DEMO_PASSWORD))
    sim = http_api.Simulator(store, FaultSwitches(), args.sms_serial, args.sms_password, ftp_root,
                             int(args.session_ttl * 1000))

    api = http_api.SimServer((args.host, args.http_port), http_api.ApiHandler, sim)
    gateway = http_api.SimServer((args.host, args.sms_port), sms.SmsHandler, sim)
    ftp = ftp_server.FtpService(sim, args.host, args.ftp_port, args.ftp_user, args.ftp_password)
    http_port, sms_port = api.server_address[1], gateway.server_address[1]
    sim.http_base = "http://%s:%d" % (args.host, http_port)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())

    threads = [threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True)
               for s in (api, gateway)]
    for t in threads:
        t.start()
    ftp.start()

    print(json.dumps({
        "http": http_port, "ftp": ftp.port, "sms": sms_port, "control": http_port,
        "api_url": sim.http_base, "sms_url": "http://%s:%d" % (args.host, sms_port),
        "ftp_root": ftp_root, "pid": os.getpid(),
    }), flush=True)

    while not stop.wait(0.5):
        pass
    for server in (api, gateway):
        server.shutdown()
        server.server_close()
    ftp.stop()
    store.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
