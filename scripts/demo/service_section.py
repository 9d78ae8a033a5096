#!/usr/bin/python3
"""Points the [service] section of a program folder's config.dat at a running service simulator,
or removes the section again (--clear) so the station falls back to its built-in endpoints.

    service_section.py CONFIG_DAT '{"api_url": ..., "sms_url": ..., "ftp": PORT}'
    service_section.py CONFIG_DAT --clear
    service_section.py CONFIG_DAT --demo-account USER_STORE

--demo-account gives a station without an account the simulator's demo account: mid "demo" in
the user store and Registered=1 in [sys], so the operator can log in with its password at once.
A station that has an account keeps it.

config.dat is GBK text with CRLF lines; every other section is kept as it is. The file is
replaced atomically (written beside it, flushed, renamed).
"""

import json
import os
import sys
import tempfile


def without_service_section(lines):
    kept, skipping = [], False
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            skipping = stripped[1:-1].strip().lower() == "service"
        if not skipping:
            kept.append(line)
    while kept and not kept[-1].strip():
        kept.pop()
    return kept


def read_lines(path):
    try:
        with open(path, encoding="gbk", newline="") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def write_lines(path, lines):
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".%s." % os.path.basename(path))
    with os.fdopen(fd, "w", encoding="gbk", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
        f.flush()
        os.fsync(f.fileno())
    os.replace(temporary, path)


def set_key(lines, section, key, value):
    """Sets the first `key` of `section` (names case-insensitive), adding what is missing."""
    current = None
    for i, line in enumerate(lines):
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            if current == section.lower():
                lines.insert(i, "%s=%s" % (key, value))
                return lines
            current = stripped[1:-1].strip().lower()
        elif current == section.lower() and stripped.split("=", 1)[0].strip().lower() == key.lower():
            lines[i] = "%s=%s" % (key, value)
            return lines
    if current != section.lower():
        lines += ["[%s]" % section]
    return lines + ["%s=%s" % (key, value)]


def demo_account(config_path, store_path):
    store = read_lines(store_path)
    if any(line.split("=", 1)[0].strip().lower() == "mid" for line in store):
        return
    write_lines(store_path, set_key(store, "Ortivo", "mid", '"demo"'))
    write_lines(config_path, set_key(read_lines(config_path), "sys", "Registered", "1"))


def test_update_key():
    key = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "service-sim", "keys",
                       "update-test.pub")
    with open(key) as f:
        return f.read().strip()


def main(argv):
    if len(argv) == 4 and argv[2] == "--demo-account":
        demo_account(argv[1], argv[3])
        return
    if len(argv) != 3:
        sys.exit(__doc__)
    path, arg = argv[1], argv[2]
    lines = without_service_section(read_lines(path))
    if arg != "--clear":
        ports = json.loads(arg)
        lines += ["", "[service]",
                  "ApiBaseUrl=" + ports["api_url"],
                  "SmsGatewayUrl=" + ports["sms_url"],
                  "FtpHost=127.0.0.1",
                  "FtpPort=%d" % ports["ftp"],
                  # Updates the simulator publishes are signed with its test key.
                  "UpdatePublicKey=" + test_update_key()]
    write_lines(path, lines)


if __name__ == "__main__":
    main(sys.argv)
