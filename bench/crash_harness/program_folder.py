"""A fresh program folder for the crash harness: the demo folder (virtual printers, watched
folder, catalogues) turned into an unattended station that logs in by itself, prints every
watched-folder photo once on 4 x 6 and uploads photos and records to the service simulator."""

import hashlib
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts", "demo"))
import service_section  # noqa: E402  (the demo's INI editing, reused)

DEMO_PASSWORD = "demo123"
# 4 x 6: the smallest sheet, so composing and writing a page costs least.
PAPER_INDEX = 0
PAPER_FOLDER = "4x6"


def password_digest(password):
    return hashlib.md5(password.encode("ascii")).hexdigest().upper()


def _set_keys(path, section, values):
    lines = service_section.read_lines(path)
    for key, value in values:
        lines = service_section.set_key(lines, section, key, value)
    service_section.write_lines(path, lines)


class ProgramFolder:
    def __init__(self, home):
        self.home = os.path.abspath(home)
        self.config = os.path.join(self.home, "config.dat")
        self.user_store = os.path.join(self.home, "registry.ini")
        self.watched = os.path.join(self.home, "watched")
        self.photo_store = os.path.join(self.home, "Photo")
        self.journal = os.path.join(self.home, "RealTime.xml")
        self.database = os.path.join(self.home, "data", "Data.db")
        self.output = os.path.join(self.home, "virtual-output")

    def create(self, simulator_line):
        os.makedirs(self.home, exist_ok=True)
        subprocess.run([os.path.join(ROOT, "scripts", "make-demo-home"), self.home], check=True,
                       stdout=subprocess.DEVNULL)
        service_section.write_lines(
            self.config, service_section.set_key(service_section.read_lines(self.config), "sys", "AutoRun", "0"))
        section_tool = os.path.join(ROOT, "scripts", "demo", "service_section.py")
        subprocess.run([sys.executable, section_tool, self.config, simulator_line], check=True)
        subprocess.run([sys.executable, section_tool, self.config, "--demo-account", self.user_store], check=True)
        # The automatic login posts the stored digest; the demo account leaves it to the operator.
        _set_keys(self.user_store, "Ortivo", [("Password", '"%s"' % password_digest(DEMO_PASSWORD))])
        _set_keys(self.config, "sys", [
            ("AutoLogin", "1"), ("ShowLogin", "0"), ("MonitorFolder", "1"), ("MonitorMode", "0"),
            ("MonitorPath", self.watched), ("FTPUploadMode", "0"), ("AutoDeletePhoto", "0"),
        ])
        _set_keys(self.config, "print", [
            ("AutoPrintPhoto", "1"), ("AutoPrintPaper", str(PAPER_INDEX)), ("AutoPrintCopies", "1"),
            ("AutoPrintDownloadReceipt", "0"),
        ])
        # Receipts would only add pages to tell apart from the photos.
        _set_keys(self.config, "receipt", [
            ("PrintDownloadReceipt", "0"), ("PrintShootReceipt", "0"), ("PrintAccountsReceipt", "0"),
        ])
        os.makedirs(self.watched, exist_ok=True)
        return self
