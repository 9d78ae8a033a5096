"""The maker's FTP host: one account whose home holds "uploads" (photos), "log" (operation
logs) and "ravara/<AgentID>" (install.xml and update archives), with fault switches for
refused commands and connections cut in the middle of a transfer.
"""

import os
import socket
import struct
import threading
from xml.sax.saxutils import quoteattr

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

FOLDERS = ("uploads", "log", "ravara")
# Commands that touch a file or folder; each one is recorded as a "command" event, in the order
# the server saw them, so tests can check what a client asked (a SIZE before a DELE, no MKD ...).
TRACED_COMMANDS = frozenset(("SIZE", "DELE", "APPE", "STOR", "MKD", "RMD", "RNFR", "RNTO"))


def prepare_root(root, agent_ids, server_version=None, update_file="", ad=""):
    for folder in FOLDERS:
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    for agent in agent_ids:
        folder = os.path.join(root, "ravara", agent)
        os.makedirs(folder, exist_ok=True)
        if server_version is not None:
            with open(os.path.join(folder, "install.xml"), "w", encoding="utf-8") as xml:
                xml.write('<?xml version="1.0" encoding="utf-8"?>\n<install>\n  <update ad=%s version="%d" '
                          'download=%s/>\n</install>\n' % (quoteattr(ad), server_version, quoteattr(update_file)))


class _CuttingDTPHandler(DTPHandler):
    """Data channel that lets its control channel cut the connection after N bytes."""

    def handle_read(self):
        super().handle_read()
        self.cmd_channel.sim_transferred(self.tot_bytes_received)

    handle_read_event = handle_read  # the base class binds the alias to its own method

    def send(self, data):
        sent = super().send(data)
        self.cmd_channel.sim_transferred(self.tot_bytes_sent)
        return sent


class SimFtpHandler(FTPHandler):
    dtp_handler = _CuttingDTPHandler
    use_sendfile = False          # sends must pass through send() to be counted
    auth_failed_timeout = 0       # a wrong password is answered at once, tests need no 3 s wait
    banner = "Ortivo service simulator FTP ready."
    sim = None                    # set on the per-server subclass

    sim_cut_after = None
    sim_command = None

    def _event(self, event, command=None, path=None, size=None):
        if path is not None:
            path = "/" + os.path.relpath(path, self.sim.ftp_root).replace(os.sep, "/")
        self.sim.store.add_ftp_event(self.username or None, event, command, path, size)

    def pre_process_command(self, line, cmd, arg):
        fault = self.sim.faults.take_ftp(cmd, arg)
        if fault and fault["kind"] == "refuse":
            self._event("refused", cmd, None)
            self.respond(fault["reply"])
            return
        if fault and fault["kind"] == "disconnect":
            self.sim_cut_after = fault["after_bytes"]
        self.sim_command = cmd
        if cmd in TRACED_COMMANDS and self.authenticated and self.fs is not None:
            self.sim.store.add_ftp_event(self.username, "command", cmd, self.fs.ftpnorm(arg or ""))
        super().pre_process_command(line, cmd, arg)

    def sim_transferred(self, count):
        if self.sim_cut_after is None or count < self.sim_cut_after:
            return
        self.sim_cut_after = None
        self._event("disconnected", self.sim_command, None, count)
        # Cut on the next loop round: a send can run inside the command's own handler, which
        # still uses the data channel after this returns.
        self.ioloop.call_later(0, self._sim_cut, _errback=self.handle_error)

    def _sim_cut(self):
        # Reset both connections: the client sees its transfer fail, not a clean end of file.
        for channel in (self.data_channel, self):
            if channel is not None and channel.socket is not None:
                try:
                    channel.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                except OSError:
                    pass
        self.close()

    def on_login(self, username):
        self._event("login")

    def on_login_failed(self, username, password):
        self.sim.store.add_ftp_event(username, "login_failed")

    def on_file_received(self, file):
        self._event("received", self.sim_command, file, os.path.getsize(file))

    def on_incomplete_file_received(self, file):
        self._event("incomplete", self.sim_command, file, os.path.getsize(file) if os.path.exists(file) else None)

    def on_file_sent(self, file):
        self._event("sent", self.sim_command, file, os.path.getsize(file))

    def on_incomplete_file_sent(self, file):
        self._event("incomplete_sent", self.sim_command, file, None)


class FtpService:
    def __init__(self, sim, host, port, user, password):
        authorizer = DummyAuthorizer()
        authorizer.add_user(user, password, sim.ftp_root, perm="elradfmwMT")
        handler = type("Handler", (SimFtpHandler,), {"authorizer": authorizer, "sim": sim})
        self._server = FTPServer((host, port), handler)
        self.port = self._server.address[1]
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, name="ftp", daemon=True)

    def start(self):
        self._thread.start()

    def _run(self):
        # One poll per round, so a stop request is seen within the timeout.
        while not self._stop.is_set():
            self._server.ioloop.loop(timeout=0.1, blocking=False)
        self._server.close_all()

    def stop(self):
        self._stop.set()
        self._thread.join(timeout=5)
