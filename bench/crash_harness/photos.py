"""Photos to feed: one camera-sized JPEG made with libvips, and copies of it that differ only by
a comment segment naming them, so every fed photo has its own bytes (and its own SHA-256) and
the copy in the photo store can be traced back to it."""

import hashlib
import os
import random
import subprocess
import tempfile
import threading
import time


def make_base_photo(folder, width=1200, height=900):
    """A 1200 x 900 JPEG of a few hundred kB: soft waves with a little grain, so the upload
    takes a moment while the printed page stays cheap to write."""
    path = os.path.join(folder, "base.jpg")
    steps = os.path.join(folder, "base-steps")
    os.makedirs(steps, exist_ok=True)
    waves, levels, grain, summed, grey, rgb = (
        os.path.join(steps, name) for name in ("waves.v", "levels.v", "grain.v", "sum.v", "grey.v", "rgb.v"))
    for command in (["vips", "sines", waves, str(width), str(height), "--hfreq", "2", "--vfreq", "1"],
                    ["vips", "linear", waves, levels, "100", "128", "--uchar"],
                    ["vips", "gaussnoise", grain, str(width), str(height), "--mean", "0", "--sigma", "4"],
                    ["vips", "add", levels, grain, summed],
                    ["vips", "cast", summed, grey, "uchar"],
                    ["vips", "bandjoin", "%s %s %s" % (grey, levels, grey), rgb],
                    ["vips", "copy", rgb, path + "[Q=90]", "--interpretation", "srgb"]):
        subprocess.run(command, check=True)
    for name in os.listdir(steps):
        os.unlink(os.path.join(steps, name))
    os.rmdir(steps)
    with open(path, "rb") as f:
        return f.read()


def tagged_copy(base, tag):
    """The base JPEG with a COM segment right after SOI: a valid JPEG with its own bytes."""
    if base[:2] != b"\xff\xd8":
        raise ValueError("not a JPEG")
    text = tag.encode("ascii")
    segment = b"\xff\xfe" + (len(text) + 2).to_bytes(2, "big") + text
    return base[:2] + segment + base[2:]


def sha256(data):
    return hashlib.sha256(data).hexdigest()


class Feeder:
    """Drops photos into the watched folder at a steady pace from its own thread, whether the
    station runs or not, as a tethered camera would. Each photo is written beside the folder
    and renamed in, so the station never sees half a file."""

    def __init__(self, watched, staging, base, interval, seed):
        self.watched = watched
        self.staging = staging
        self.base = base
        self.interval = interval
        self.fed = []  # (name, sha256, time fed), in feeding order; appended by the thread only
        self._random = random.Random(seed)
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, name="feeder", daemon=True)
        os.makedirs(staging, exist_ok=True)

    def start(self):
        self._thread.start()

    def stop(self):
        self._stop.set()
        if self._thread.is_alive():
            self._thread.join()

    def _run(self):
        while not self._stop.is_set():
            self.feed_one()
            # A camera's pace is steady but not clockwork.
            self._stop.wait(self.interval * self._random.uniform(0.7, 1.3))

    def feed_one(self):
        name = "crash-%05d.jpg" % (len(self.fed) + 1)
        data = tagged_copy(self.base, "crash-harness photo " + name)
        fd, staged = tempfile.mkstemp(dir=self.staging, suffix=".part")
        with os.fdopen(fd, "wb") as out:
            out.write(data)
            out.flush()
            os.fsync(out.fileno())
        os.replace(staged, os.path.join(self.watched, name))
        self.fed.append((name, sha256(data), time.time()))
