#!/usr/bin/python3
"""Tests of the service simulator, run against a real simulator process on free ports."""

import ftplib
import hashlib
import http.client
import io
import json
import os
import struct
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from form import encode_value  # noqa: E402
from queries import PAPER_SIZE_KEY  # noqa: E402
from sim_client import ServiceSim  # noqa: E402

FTP_USER, FTP_PASSWORD = "svdot", "Qk472&!38Mb"
SMS_SERIAL, SMS_PASSWORD = "QMV-PTN-926-41859", "61b4M-x8"
WIDE_RANGE = "start=2000-01-01 00:00:00&end=2099-12-31 23:59:59"

SIM = None
TEMP = None


def setUpModule():
    global SIM, TEMP
    TEMP = tempfile.TemporaryDirectory(prefix="service-sim-test-")
    SIM = ServiceSim(os.path.join(TEMP.name, "state"))


def tearDownModule():
    SIM.stop()
    TEMP.cleanup()


def digest(password):
    return hashlib.md5(password.encode("gbk")).hexdigest().upper()


def register(password="pw1", sim=None):
    fields = [("pass", digest(password)), ("name", "test"), ("agent", "11111111111"), ("province", "浙江省"),
              ("city", "杭州市"), ("district", "西湖区"), ("address", "龙井路 1 号"), ("user", "1234"),
              ("tel", "13800000000"), ("email", "a@b.c"), ("qq", "10001"), ("wx", "wx1"), ("desc", "测试专用")]
    reply = (sim or SIM).post_json("/jd/register.php", "&".join("%s=%s" % (n, encode_value(v)) for n, v in fields))
    assert reply["code"] == 0, reply
    return reply["mid"]


def login(mid, password="pw1", sim=None):
    """-> (reply, the Set-Cookie name=value entries in order)."""
    status, headers, body = (sim or SIM).post("/jd/login.php", "mid=%s&pass=%s" % (mid, digest(password)))
    assert status == 200
    cookies = [v.split(";")[0] for k, v in headers if k.lower() == "set-cookie"]
    return json.loads(body), cookies


def logged_in_account():
    mid = register()
    reply, cookies = login(mid)
    assert reply["code"] == 0
    return mid, cookies[0]


def query_code(cookie):
    return SIM.post_json("/jd/print_query.php", WIDE_RANGE, cookie)["code"]


def last_request(endpoint):
    return [r for r in SIM.state()["requests"] if r["endpoint"] == endpoint][-1]


class SimTestCase(unittest.TestCase):
    def setUp(self):
        SIM.control({"action": "clear_faults"}, {"action": "login_cookies", "count": 1},
                    {"action": "session_ttl", "ms": 0})


class AccountTest(SimTestCase):
    def test_register_login_query_expiry_logout(self):
        mid = register("s3cret")
        stored = [r for r in SIM.state()["registrations"] if r["account"] == mid][0]
        self.assertEqual(("浙江省", "龙井路 1 号", digest("s3cret")),
                         (stored["fields"]["province"], stored["fields"]["address"], stored["fields"]["pass"]))
        self.assertIn("province=%E6%B5%99", stored["raw"])

        self.assertEqual(-4, login(mid, "wrong")[0]["code"])
        self.assertNotIn(login("no-such-mid", "s3cret")[0]["code"], (0, -4))

        reply, cookies = login(mid, "s3cret")
        self.assertEqual(0, reply["code"])
        self.assertEqual({"mid": mid, "pass": digest("s3cret"), "maxindex": 0, "lastdir": 0}, reply["data"])
        self.assertEqual(1, len(cookies))
        self.assertEqual(0, query_code(cookies[0]))
        self.assertEqual(-1, query_code(None), "a query without the cookie")

        SIM.control({"action": "expire_sessions"})
        self.assertEqual(-1, query_code(cookies[0]))

        _reply, cookies = login(mid, "s3cret")
        status, _h, body = SIM.post("/jd/logout.php", b"", cookies[0])
        self.assertEqual((200, b'{"code":0,"result":"ok!"}'), (status, body))
        self.assertEqual(-1, query_code(cookies[0]), "the session ends with the logout")

    def test_session_lifetime_is_checked_at_each_request(self):
        _mid, cookie = logged_in_account()
        SIM.control({"action": "session_ttl", "ms": 1})
        self.assertEqual(-1, query_code(cookie))
        SIM.control({"action": "session_ttl", "ms": 0})
        self.assertEqual(0, query_code(cookie))

    def test_two_login_cookies_are_set_and_the_sent_one_is_logged(self):
        mid = register()
        SIM.control({"action": "login_cookies", "count": 2})
        _reply, cookies = login(mid)
        self.assertEqual(["PHPSESSID", "SERVERID"], [c.split("=")[0] for c in cookies])
        self.assertEqual(cookies, last_request("login")["set_cookies"])
        for cookie in cookies:
            self.assertEqual(0, query_code(cookie))
            logged = last_request("print_query")
            self.assertEqual((cookie, mid), (logged["cookie"], logged["session_mid"]))
        query_code(None)
        self.assertIsNone(last_request("print_query")["cookie"])
        self.assertNotIn("Cookie", last_request("print_query")["headers"])


class RecordsAndQueriesTest(SimTestCase):
    def print_record(self, cookie, fileno, day, picmaker="张三", operator="李四", paper="4 x 6", count=1, fee=10,
                     type_=0, extitem=""):
        values = [("mid", "m"), ("count", count), ("paperleft", 300), (PAPER_SIZE_KEY, paper), ("fee", fee),
                  ("pmodal", "CP-D70 打印机"), ("fileno", fileno), ("printtime", day + " 10:00:00"),
                  ("picmaker", picmaker), ("operator", operator), ("extfee", 5 if extitem else 0),
                  ("extitem", extitem), ("type", type_)]
        body = "&".join("%s=%s" % (n, encode_value(str(v))) for n, v in values)
        self.assertEqual(0, SIM.post_json("/jd/print_record.php", body, cookie)["code"])
        return body

    def test_print_record_is_stored_as_received_with_decoded_fields(self):
        _mid, cookie = logged_in_account()
        body = self.print_record(cookie, "A0001", "2024-05-01", extitem="相框:5") + "&note=1+1 100%&x=a&b"
        SIM.post_json("/jd/print_record.php", body, cookie)
        stored = SIM.state()["print_records"][-1]
        self.assertEqual(body, stored["raw"])
        self.assertEqual({"pmodal": "CP-D70 打印机", "extitem": "相框:5", "note": "1+1 100%", "x": "a", "b": ""},
                         {k: stored["fields"][k] for k in ("pmodal", "extitem", "note", "x", "b")})
        self.assertEqual("CP-D70 %E6%89%93%E5%8D%B0%E6%9C%BA", stored["raw_fields"]["pmodal"])

    def test_records_need_a_live_session(self):
        for kind in ("print", "upload", "scrap"):
            with self.subTest(kind=kind):
                before = len(SIM.state()[kind + "_records"])
                reply = SIM.post_json("/jd/%s_record.php" % kind, "mid=x&fileno=B1", "PHPSESSID=stale")
                self.assertEqual(-1, reply["code"])
                self.assertEqual(before, len(SIM.state()[kind + "_records"]))

    def test_queries_answer_from_the_accounts_records(self):
        _mid, cookie = logged_in_account()
        _other, other_cookie = logged_in_account()
        self.print_record(other_cookie, "Z9", "2024-05-01")  # another account's record is never seen
        self.print_record(cookie, "A1", "2024-05-01", count=2, fee=20, extitem="相框:5")
        self.print_record(cookie, "A2", "2024-05-01", paper="5 x 7", picmaker="王五", fee=15)
        self.print_record(cookie, "R1", "2024-05-01", type_=1, fee=1)
        self.print_record(cookie, "A3", "2024-05-03")
        upload = "fileurl=uploads/1/%s.jpg&fileno=%s&pflag=0&maxindex=3&lastdir=1&mid=m&LocalPath=/p/"
        for fileno in ("A1", "U2"):
            SIM.post_json("/jd/upload_record.php", upload % (fileno, fileno), cookie)
        scrap = PAPER_SIZE_KEY + "=6 x 8&count=2&desc=%s&operator=%s&time=2024-05-02 09:00:00&mid=m"
        SIM.post_json("/jd/scrap_record.php", scrap % (encode_value("卡纸"), encode_value("李四")), cookie)

        def ask(endpoint, query):
            reply = SIM.post_json("/jd/%s.php" % endpoint, query, cookie)
            self.assertEqual(0, reply["code"], reply)
            return reply["info" if endpoint == "print_query" else "data"]

        day1 = "start=2024-05-01 00:00:00&end=2024-05-01 23:59:59"
        self.assertEqual(["A1", "A2", "R1"], [r["fileno"] for r in ask("print_query", day1)])
        picked = ask("print_query", day1 + "&picmaker=" + encode_value("王五"))
        self.assertEqual([("A2", "5 x 7", "15")], [(r["fileno"], r[PAPER_SIZE_KEY], r["fee"]) for r in picked])
        first = ask("print_query", day1)[0]
        self.assertEqual(("%E7%9B%B8%E6%A1%86:5", "CP-D70 %E6%89%93%E5%8D%B0%E6%9C%BA"),
                         (first["extitem"], first["printer"]), "free text goes back as it was sent")

        days = ask("print_dairy_query", WIDE_RANGE + "&type=0")
        self.assertEqual(["2024-05-01", "2024-05-03"], [d["date"] for d in days])
        self.assertEqual(("35.00", "5.00", "3", "2", "1", "0"),
                         tuple(days[0][k] for k in ("fee", "extfee", "count", "4 x 6", "5 x 7", "A4")))

        uploads = {r["fileno"]: r["pflag"] for r in ask("upload_query", WIDE_RANGE)}
        self.assertEqual({"A1": "1", "U2": "0"}, uploads, "a printed photo shows as printed")

        scraps = ask("scrap_query", WIDE_RANGE + "&operator=" + encode_value("李四"))
        self.assertEqual([("2024-05-02 09:00:00", "2", "0", "%E5%8D%A1%E7%BA%B8")],
                         [(s["optime"], s["6 x 8"], s["4 x 6"], s["desc"]) for s in scraps])
        self.assertEqual([], ask("scrap_query", WIDE_RANGE + "&operator=nobody"))

    def test_upload_record_gives_a_qr_picture_and_raises_the_counters(self):
        mid, cookie = logged_in_account()
        reply = SIM.post_json("/jd/upload_record.php",
                              "fileurl=uploads/7/Q 1.jpg&fileno=Q 1&pflag=0&maxindex=42&lastdir=7&mid=m", cookie)
        self.assertEqual(0, reply["code"])
        url = reply["data"]["bcurl"]
        self.assertTrue(url.startswith("http://127.0.0.1:%d/" % SIM.http), url)
        status, headers, image = SIM.request("GET", url.split(str(SIM.http), 1)[1])
        self.assertEqual((200, "image/jpeg"), (status, dict(headers)["Content-Type"]))
        self.assertEqual((528, 528), jpeg_size(image))
        self.assertEqual(404, SIM.request("GET", "/qr/never-uploaded.jpg")[0])
        self.assertEqual((42, 7), (login(mid)[0]["data"]["maxindex"], login(mid)[0]["data"]["lastdir"]))


def jpeg_size(data):
    """Walks the JPEG's segments up to the scan; -> (width, height) of its baseline frame."""
    assert data[:2] == b"\xFF\xD8" and data[-2:] == b"\xFF\xD9", "SOI/EOI markers"
    pos, size = 2, None
    while True:
        marker, length = data[pos + 1], struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker == 0xC0:
            height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
            size = (width, height)
        if marker == 0xDA:
            return size
        pos += 2 + length


class SmsTest(SimTestCase):
    def send(self, pwd):
        content = encode_value("Ortivo景点打印软件注册验证码：123456") + "[" + encode_value("Brenhal") + "]"
        path = "/mdgxsend.ashx?sn=%s&pwd=%s&mobile=13800000001&content=%s&ext=&stime=&rrid=&msgfmt=" % (
            SMS_SERIAL, pwd, content)
        status, _h, body = SIM.post(path, b"", port=SIM.sms)
        self.assertEqual(200, status)
        return body, SIM.state()["sms"][-1]

    def test_messages_are_recorded_with_the_account_check(self):
        good = hashlib.md5((SMS_SERIAL + SMS_PASSWORD).encode()).hexdigest().upper()
        body, message = self.send(good)
        self.assertGreater(int(body), 0)
        self.assertEqual((True, "13800000001", "Ortivo景点打印软件注册验证码：123456[Brenhal]", "123456", ""),
                         (message["accepted"], message["params"]["mobile"], message["params"]["content"],
                          message["code"], message["params"]["msgfmt"]))
        body, message = self.send("0" * 32)
        self.assertLess(int(body), 0)
        self.assertFalse(message["accepted"])


class HttpFaultTest(SimTestCase):
    def outcome(self, endpoint="print_query", cookie=None):
        """-> ("status", code) | ("body", text) | ("dropped", None) for one request."""
        try:
            status, _h, body = SIM.post("/jd/%s.php" % endpoint, WIDE_RANGE, cookie)
        except (http.client.RemoteDisconnected, ConnectionError):
            return ("dropped", None)
        if status != 200:
            return ("status", status)
        try:
            return ("code", json.loads(body)["code"])
        except ValueError:
            return ("malformed", None)

    def test_each_switch_breaks_the_next_request_then_wears_off(self):
        _mid, cookie = logged_in_account()
        cases = [
            ({"kind": "http_error"}, [("status", 500)]),
            ({"kind": "http_error", "status": 503, "count": 2}, [("status", 503), ("status", 503)]),
            ({"kind": "code", "count": 3}, [("code", -1)] * 3),
            ({"kind": "code", "code": 7}, [("code", 7)]),
            ({"kind": "malformed_json"}, [("malformed", None)]),
            ({"kind": "drop_before"}, [("dropped", None)]),
            ({"kind": "drop_after"}, [("dropped", None)]),
        ]
        for endpoint in ("print_query", "*"):
            for fault, expected in cases:
                with self.subTest(endpoint=endpoint, fault=fault):
                    SIM.control(dict(fault, action="fault", endpoint=endpoint))
                    self.assertEqual(expected, [self.outcome(cookie=cookie) for _ in expected])
                    self.assertEqual(("code", 0), self.outcome(cookie=cookie))

    def test_switches_stay_on_their_endpoint(self):
        _mid, cookie = logged_in_account()
        SIM.control({"action": "fault", "endpoint": "upload_query", "kind": "http_error", "count": -1})
        for _ in range(2):
            self.assertEqual(("code", 0), self.outcome("print_query", cookie))
            self.assertEqual(("status", 500), self.outcome("upload_query", cookie))
        SIM.control({"action": "clear_faults", "endpoint": "upload_query"})
        self.assertEqual(("code", 0), self.outcome("upload_query", cookie))

    def test_drop_before_loses_the_record_drop_after_keeps_it(self):
        _mid, cookie = logged_in_account()
        for kind, fileno, kept in (("drop_before", "D1", False), ("drop_after", "D2", True)):
            with self.subTest(kind=kind):
                SIM.control({"action": "fault", "endpoint": "print_record", "kind": kind})
                with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
                    SIM.post("/jd/print_record.php", "mid=m&fileno=" + fileno, cookie)
                stored = [r["fields"]["fileno"] for r in SIM.state()["print_records"]]
                self.assertEqual(kept, fileno in stored)
                self.assertEqual("dropped %s handling" % kind.split("_")[1], last_request("print_record")["outcome"])

    def test_delay_holds_the_reply(self):
        _mid, cookie = logged_in_account()
        SIM.control({"action": "fault", "endpoint": "print_query", "kind": "delay", "ms": 800},
                    {"action": "fault", "endpoint": "print_query", "kind": "http_error"})
        started = time.monotonic()
        self.assertEqual(("status", 500), self.outcome(cookie=cookie), "a delay combines with another switch")
        self.assertGreaterEqual(time.monotonic() - started, 0.8)

    def test_bad_control_requests_are_refused(self):
        for action in ({"action": "fault", "endpoint": "nowhere", "kind": "http_error"},
                       {"action": "fault", "endpoint": "login", "kind": "refuse"},
                       {"action": "fault", "endpoint": "login", "kind": "delay", "count": 0},
                       {"action": "dance"}):
            with self.subTest(action=action):
                with self.assertRaises(ValueError):
                    SIM.control(action)
        self.assertEqual([], SIM.state()["faults"])


class FtpTest(SimTestCase):
    def connect(self, password=FTP_PASSWORD):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", SIM.ftp, timeout=30)
        try:
            ftp.login(FTP_USER, password)
        except ftplib.all_errors:
            ftp.close()
            raise
        ftp.set_pasv(True)
        return ftp

    def root(self, *parts):
        return os.path.join(SIM.info["ftp_root"], *parts)

    def test_upload_append_and_folders(self):
        ftp = self.connect()
        self.assertTrue({"uploads", "log", "ravara"} <= set(ftp.nlst()))
        self.assertEqual(["11111111111"], ftp.nlst("ravara"))
        ftp.mkd("/uploads/20240501")
        ftp.cwd("/uploads/20240501")
        data = os.urandom(150000)
        ftp.storbinary("STOR A0001.jpg", io.BytesIO(data))
        ftp.mkd("/log/2024-05-01")
        for part in (b"day log 1\n", b"day log 2\n"):
            ftp.storbinary("APPE /log/2024-05-01/demo.xml", io.BytesIO(part))
        ftp.quit()
        with open(self.root("uploads", "20240501", "A0001.jpg"), "rb") as f:
            self.assertEqual(data, f.read())
        with open(self.root("log", "2024-05-01", "demo.xml"), "rb") as f:
            self.assertEqual(b"day log 1\nday log 2\n", f.read())
        received = [(e["command"], e["path"]) for e in SIM.state()["ftp_events"] if e["event"] == "received"]
        self.assertIn(("STOR", "/uploads/20240501/A0001.jpg"), received)
        commands = [(e["command"], e["path"]) for e in SIM.state()["ftp_events"] if e["event"] == "command"]
        self.assertEqual([("MKD", "/uploads/20240501"), ("STOR", "/uploads/20240501/A0001.jpg"),
                          ("MKD", "/log/2024-05-01"), ("APPE", "/log/2024-05-01/demo.xml"),
                          ("APPE", "/log/2024-05-01/demo.xml")], commands[-5:])
        with self.assertRaises(ftplib.error_perm):
            self.connect("wrong password")

    def test_refusal_applies_to_the_next_n_commands(self):
        SIM.control({"action": "fault", "endpoint": "ftp", "kind": "refuse", "count": 2})
        ftp = self.connect()
        for _ in range(2):
            with self.assertRaisesRegex(ftplib.error_perm, "^550"):
                ftp.storbinary("STOR /uploads/refused.jpg", io.BytesIO(b"x"))
        ftp.storbinary("APPE /uploads/refused.jpg", io.BytesIO(b"x"))
        ftp.quit()
        self.assertEqual(1, os.path.getsize(self.root("uploads", "refused.jpg")))

    def test_transfer_is_cut_midway_then_works_again(self):
        data = os.urandom(400000)
        with open(self.root("uploads", "big.bin"), "wb") as f:
            f.write(data)
        cases = (("STOR", lambda ftp: ftp.storbinary("STOR /uploads/cut.bin", io.BytesIO(data))),
                 ("RETR", lambda ftp: ftp.retrbinary("RETR /uploads/big.bin", io.BytesIO().write)))
        for command, transfer in cases:
            with self.subTest(command=command):
                SIM.control({"action": "fault", "endpoint": "ftp", "kind": "disconnect", "commands": [command],
                             "after_bytes": 1000})
                ftp = self.connect()
                with self.assertRaises(ftplib.all_errors):
                    transfer(ftp)
                    ftp.voidcmd("NOOP")
                ftp.close()
                cut = [e for e in SIM.state()["ftp_events"] if e["event"] == "disconnected"][-1]
                self.assertEqual(command, cut["command"])
                ftp = self.connect()
                transfer(ftp)
                ftp.quit()
        with open(self.root("uploads", "cut.bin"), "rb") as f:
            self.assertEqual(data, f.read())


class ProcessTest(unittest.TestCase):
    def test_state_survives_a_restart_and_sigterm_ends_cleanly(self):
        with tempfile.TemporaryDirectory(prefix="service-sim-restart-") as folder:
            state = os.path.join(folder, "state")
            first = ServiceSim(state, "--server-version", "3", "--update-file", "u3.rar", "--agent-id", "42")
            try:
                mid = register("keep", first)
                self.assertEqual(0, login("demo", "demo123", first)[0]["code"], "the demo account")
            finally:
                self.assertEqual(0, first.stop())
            second = ServiceSim(state)
            try:
                self.assertEqual(0, login(mid, "keep", second)[0]["code"])
            finally:
                self.assertEqual(0, second.stop())
            with open(os.path.join(state, "ftp", "ravara", "42", "install.xml"), encoding="utf-8") as f:
                xml = f.read()
            self.assertIn('version="3"', xml)
            self.assertIn('download="u3.rar"', xml)


if __name__ == "__main__":
    unittest.main(verbosity=2)
