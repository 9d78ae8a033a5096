"""What the simulator keeps: accounts, sessions, received records, the request log, SMS
messages and FTP events, in one SQLite file in the state folder.

The HTTP servers and the FTP server run on different threads; one connection behind one
lock serialises them (the load of a test peer is tiny).
"""

import json
import os
import secrets
import sqlite3
import threading
import time

_SCHEMA = """
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS accounts (
  mid TEXT PRIMARY KEY, pass TEXT NOT NULL, maxindex INTEGER NOT NULL DEFAULT 0,
  lastdir INTEGER NOT NULL DEFAULT 0, fields TEXT NOT NULL DEFAULT '[]', created TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token TEXT PRIMARY KEY, session INTEGER NOT NULL, mid TEXT NOT NULL, created REAL NOT NULL,
  expired INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS requests (
  id INTEGER PRIMARY KEY, time TEXT NOT NULL, server TEXT NOT NULL, endpoint TEXT,
  method TEXT NOT NULL, path TEXT NOT NULL, query TEXT NOT NULL, headers TEXT NOT NULL,
  cookie TEXT, session_mid TEXT, body BLOB NOT NULL, status INTEGER, reply BLOB,
  set_cookies TEXT NOT NULL DEFAULT '[]', outcome TEXT);
CREATE TABLE IF NOT EXISTS records (
  id INTEGER PRIMARY KEY, kind TEXT NOT NULL, account TEXT, received TEXT NOT NULL,
  raw BLOB NOT NULL, fields TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sms (
  id INTEGER PRIMARY KEY, time TEXT NOT NULL, query TEXT NOT NULL, message TEXT NOT NULL,
  accepted INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS ftp_events (
  id INTEGER PRIMARY KEY, time TEXT NOT NULL, user TEXT, event TEXT NOT NULL,
  command TEXT, path TEXT, size INTEGER);
"""

FIRST_MID = 10001


def now_text():
    return time.strftime("%Y-%m-%d %H:%M:%S")


def _text(blob):
    return None if blob is None else bytes(blob).decode("utf-8", "replace")


class Store:
    def __init__(self, state_dir):
        os.makedirs(state_dir, exist_ok=True)
        self._lock = threading.Lock()
        self._db = sqlite3.connect(os.path.join(state_dir, "service-sim.db"), check_same_thread=False,
                                   isolation_level=None)
        self._db.row_factory = sqlite3.Row
        with self._lock:
            self._db.execute("PRAGMA journal_mode=WAL")
            # Committed rows survive the simulator being killed; only a power loss could take the
            # last ones. Syncing every row made each FTP login and command wait for the disk.
            self._db.execute("PRAGMA synchronous=NORMAL")
            self._db.executescript(_SCHEMA)

    def close(self):
        with self._lock:
            self._db.close()

    def _all(self, sql, args=()):
        with self._lock:
            return [dict(r) for r in self._db.execute(sql, args).fetchall()]

    def _one(self, sql, args=()):
        rows = self._all(sql, args)
        return rows[0] if rows else None

    def _run(self, sql, args=()):
        with self._lock:
            return self._db.execute(sql, args).lastrowid

    # --- accounts and sessions

    def ensure_account(self, mid, digest):
        self._run("INSERT OR IGNORE INTO accounts (mid, pass, created) VALUES (?, ?, ?)", (mid, digest, now_text()))

    def register(self, digest, fields):
        with self._lock:
            row = self._db.execute("SELECT value FROM meta WHERE key = 'next_mid'").fetchone()
            mid = int(row[0]) if row else FIRST_MID
            self._db.execute("INSERT OR REPLACE INTO meta VALUES ('next_mid', ?)", (str(mid + 1),))
            self._db.execute("INSERT INTO accounts (mid, pass, fields, created) VALUES (?, ?, ?, ?)",
                             (str(mid), digest, json.dumps(fields, ensure_ascii=False), now_text()))
        return str(mid)

    def account(self, mid):
        return self._one("SELECT * FROM accounts WHERE mid = ?", (mid,))

    def raise_counters(self, mid, maxindex, lastdir):
        self._run("UPDATE accounts SET maxindex = MAX(maxindex, ?), lastdir = MAX(lastdir, ?) WHERE mid = ?",
                  (maxindex, lastdir, mid))

    def new_session(self, mid, cookie_count):
        """One login: a session reachable under `cookie_count` tokens (one per cookie set)."""
        tokens = [secrets.token_hex(16) for _ in range(cookie_count)]
        with self._lock:
            number = self._db.execute("SELECT COALESCE(MAX(session), 0) + 1 FROM sessions").fetchone()[0]
            for token in tokens:
                self._db.execute("INSERT INTO sessions (token, session, mid, created) VALUES (?, ?, ?, ?)",
                                 (token, number, mid, time.time()))
        return tokens

    def session_mid(self, tokens, ttl_ms):
        """The account of the first live session among `tokens`, or None."""
        for token in tokens:
            row = self._one("SELECT * FROM sessions WHERE token = ?", (token,))
            if row is None or row["expired"]:
                continue
            if ttl_ms and (time.time() - row["created"]) * 1000 >= ttl_ms:
                continue
            return row["mid"]
        return None

    def end_sessions(self, tokens):
        for token in tokens:
            self._run("UPDATE sessions SET expired = 1 WHERE session = "
                      "(SELECT session FROM sessions WHERE token = ?)", (token,))

    def expire_sessions(self, mid=None):
        if mid is None:
            self._run("UPDATE sessions SET expired = 1")
        else:
            self._run("UPDATE sessions SET expired = 1 WHERE mid = ?", (mid,))

    # --- request log

    def add_request(self, server, endpoint, method, path, query, headers, cookie, body):
        return self._run(
            "INSERT INTO requests (time, server, endpoint, method, path, query, headers, cookie, body) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            (now_text(), server, endpoint, method, path, query, json.dumps(headers, ensure_ascii=False),
             cookie, body))

    def finish_request(self, request_id, outcome, status=None, reply=None, set_cookies=(), session_mid=None):
        self._run("UPDATE requests SET outcome = ?, status = ?, reply = ?, set_cookies = ?, session_mid = ? "
                  "WHERE id = ?", (outcome, status, reply, json.dumps(list(set_cookies)), session_mid, request_id))

    # --- records

    def add_record(self, kind, account, raw, fields):
        return self._run("INSERT INTO records (kind, account, received, raw, fields) VALUES (?, ?, ?, ?, ?)",
                         (kind, account, now_text(), raw, json.dumps(fields, ensure_ascii=False)))

    def records(self, kind, account=None):
        sql = "SELECT * FROM records WHERE kind = ?"
        args = [kind]
        if account is not None:
            sql += " AND account = ?"
            args.append(account)
        return [_record(r) for r in self._all(sql + " ORDER BY id", args)]

    # --- SMS and FTP

    def add_sms(self, query, message, accepted):
        """`message`: a JSON-able dict of what was understood; merged into the row by dump()."""
        return self._run("INSERT INTO sms (time, query, message, accepted) VALUES (?, ?, ?, ?)",
                         (now_text(), query, json.dumps(message, ensure_ascii=False), int(accepted)))

    def add_ftp_event(self, user, event, command=None, path=None, size=None):
        self._run("INSERT INTO ftp_events (time, user, event, command, path, size) VALUES (?, ?, ?, ?, ?, ?)",
                  (now_text(), user, event, command, path, size))

    # --- control

    def reset(self):
        """Forgets everything received; accounts and sessions stay."""
        with self._lock:
            for table in ("requests", "records", "sms", "ftp_events"):
                self._db.execute("DELETE FROM " + table)

    def dump(self):
        accounts = self._all("SELECT * FROM accounts ORDER BY created, mid")
        for a in accounts:
            a["fields"] = json.loads(a["fields"])
        sessions = self._all("SELECT * FROM sessions ORDER BY session, rowid")
        requests = self._all("SELECT * FROM requests ORDER BY id")
        for r in requests:
            r["headers"] = json.loads(r["headers"])
            r["set_cookies"] = json.loads(r["set_cookies"])
            r["body"] = _text(r["body"])
            r["reply"] = _text(r["reply"])
        records = [_record(r) for r in self._all("SELECT * FROM records ORDER BY id")]
        sms = self._all("SELECT * FROM sms ORDER BY id")
        for s in sms:
            s.update(json.loads(s.pop("message")))
            s["accepted"] = bool(s["accepted"])
        return {
            "accounts": accounts,
            "sessions": sessions,
            "requests": requests,
            "registrations": [r for r in records if r["kind"] == "register"],
            "print_records": [r for r in records if r["kind"] == "print"],
            "upload_records": [r for r in records if r["kind"] == "upload"],
            "scrap_records": [r for r in records if r["kind"] == "scrap"],
            "sms": sms,
            "ftp_events": self._all("SELECT * FROM ftp_events ORDER BY id"),
        }


def _record(row):
    fields = json.loads(row["fields"])
    row["raw"] = _text(row["raw"])
    row["field_list"] = fields
    row["fields"] = {}
    row["raw_fields"] = {}
    for name, raw, decoded in fields:
        row["fields"].setdefault(name, decoded)
        row["raw_fields"].setdefault(name, raw)
    return row
