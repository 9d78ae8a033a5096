#!/usr/bin/python3
"""Loopback FTP server for tests: ftpserver.py ROOT USER PASSWORD.

Binds 127.0.0.1 on a free port, prints "PORT <n>" once it listens, and serves ROOT to
USER with full rights until it is killed. Start it with Debian's /usr/bin/python3, which
sees the python3-pyftpdlib package.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    if len(sys.argv) != 4:
        sys.stderr.write("usage: ftpserver.py ROOT USER PASSWORD\n")
        return 2
    root, user, password = sys.argv[1:4]
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    # A wrong password is answered at once, so tests of it do not wait 3 s.
    Handler.auth_failed_timeout = 0

    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
