"""The crash round: start the simulator and the station, feed photos, kill the station at
chosen moments, restart it, and at the end let it finish, stop it and judge what exists."""

import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from . import inventory, photos, verdict
from .program_folder import ROOT, ProgramFolder
from .station import Station

sys.path.insert(0, os.path.join(ROOT, "tools", "service-sim"))
from sim_client import ServiceSim  # noqa: E402

POLL = 0.02


def _source_version():
    try:
        return subprocess.run(["git", "-C", ROOT, "describe", "--always", "--dirty"], capture_output=True,
                              text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "an unknown commit"


def _count_files(folder):
    return sum(len(files) for _, _, files in os.walk(folder))


def _mtime(path):
    try:
        return os.stat(path).st_mtime_ns
    except FileNotFoundError:
        return 0


class Round:
    def __init__(self, options):
        self.options = options
        self.random = random.Random(options.seed)
        self.work = options.work_dir or tempfile.mkdtemp(prefix="crash-harness-")
        os.makedirs(self.work, exist_ok=True)
        self.kills = []  # (time, moment)
        self.crashes = []  # exit statuses of runs that ended without being killed
        self.sim = None
        self.station = None
        self.feeder = None
        # Taken now: the source may change while a long round runs.
        self.version = _source_version()

    # --- what the kill waits for: a sign that this kind of work has just started or ended

    def _probes(self):
        folder = self.station.folder
        ftp_uploads = os.path.join(self.sim.info["ftp_root"], "uploads")
        sim_db = os.path.join(self.work, "sim", "service-sim.db")
        return {
            # a new photo (or thumbnail) file: the import is under way
            "import": lambda: _count_files(folder.photo_store),
            # a page image written (the job is being printed) or a job line (the printer took it,
            # accounting follows)
            "print": lambda: (_count_files(folder.output), inventory.page_count(folder.output)),
            # a new file on the FTP host: a transfer has begun
            "upload": lambda: _count_files(ftp_uploads),
            # the service stored a record: its reply is on the way
            "record": lambda: sum(inventory.simulator_counts(sim_db)),
            # the journal or the record database was just written
            "save": lambda: (_mtime(folder.journal), _mtime(folder.database + "-wal"), _mtime(folder.database)),
        }

    def _wait_for_moment(self, moment):
        """Sleeps until the moment comes (or the longest life ends); False when the station
        ended by itself meanwhile."""
        deadline = time.monotonic() + self.options.max_alive
        if moment == "any time":
            deadline = time.monotonic() + self.random.uniform(0.2, self.options.max_alive)
            probe = None
        else:
            probe = self._probes()[moment]
            before = probe()
        while time.monotonic() < deadline:
            if not self.station.running():
                return False
            if probe is not None and probe() != before:
                # Anywhere from at once to a little later, so both sides of the step get hit.
                time.sleep(self.random.uniform(0, self.options.jitter))
                return True
            time.sleep(POLL)
        return True

    def _kill_cycle(self, number):
        moment = self.random.choice(["any time", "import", "print", "upload", "record", "save"])
        if self._wait_for_moment(moment):
            self.station.kill()
            self.kills.append((time.time(), moment))
        else:
            self.crashes.append(self.station.kill())
        if self.options.verbose:
            print("kill %d at %s (photos fed %d)" % (number, moment, len(self.feeder.fed)), flush=True)
        # Down for a moment, while the camera goes on.
        time.sleep(self.random.uniform(0, self.options.max_down))
        self.station.start()

    # --- the end: let the station finish its work

    def _progress(self):
        folder = self.station.folder
        return (_count_files(folder.photo_store), inventory.page_count(folder.output),
                inventory.simulator_counts(os.path.join(self.work, "sim", "service-sim.db")),
                _count_files(os.path.join(self.sim.info["ftp_root"], "uploads")),
                inventory.journal_pending(folder.journal))

    def _complete(self, progress):
        fed = len(self.feeder.fed)
        files, pages, (prints, uploads), ftp_files, pending = progress
        # Each photo brings a photo file and a thumbnail.
        return (files >= 2 * fed and pages >= fed and prints >= fed and uploads >= fed and ftp_files >= fed
                and not pending)

    def _drain(self):
        started = time.monotonic()
        deadline = started + self.options.drain_base + self.options.drain_per_photo * len(self.feeder.fed)
        last, steady_since = None, time.monotonic()
        while time.monotonic() < deadline and self.station.running():
            progress = self._progress()
            if progress != last:
                last, steady_since = progress, time.monotonic()
            steady = time.monotonic() - steady_since
            # Complete and quiet for a while (a late resend would still show), or stuck.
            if (self._complete(progress) and steady >= self.options.settle) or steady >= self.options.quiet:
                break
            time.sleep(0.5)
        return time.monotonic() - started

    # --- the round

    def run(self):
        options = self.options
        self.sim = ServiceSim(os.path.join(self.work, "sim"))
        folder = ProgramFolder(os.path.join(self.work, "home")).create(json.dumps(self.sim.info))
        base = photos.make_base_photo(self.work)
        self.station = Station(options.binary, folder, os.path.join(self.work, "run"), os.path.join(self.work, "logs"))
        self.feeder = photos.Feeder(folder.watched, os.path.join(self.work, "staging"), base, options.interval,
                                    options.seed)
        print("crash harness: seed %s, %d kills, work folder %s" % (options.seed, options.kills, self.work), flush=True)
        started = time.monotonic()
        self.station.start()
        self.feeder.start()
        time.sleep(options.warm_up)
        for number in range(1, options.kills + 1):
            self._kill_cycle(number)
        self.feeder.stop()
        drained = self._drain()
        listed = inventory.journal_photos(folder.journal)
        if not self.station.running():
            self.crashes.append(self.station.kill())
            ended = ("ended by itself", 0.0)
        else:
            code, seconds = self.station.terminate(options.stop_timeout)
            ended = ("exit status %s" % code if code is not None else "did not end", seconds)
        return self._report(folder, listed, drained, ended, time.monotonic() - started)

    def _report(self, folder, listed, drained, ended, elapsed):
        stored = inventory.stored_photos(folder.photo_store)
        pages, damaged = inventory.job_documents(folder.output)
        records = inventory.simulator_records(self.sim.state())
        result, counts = verdict.judge(self.feeder.fed, stored, pages, damaged, inventory.print_rows(folder.database),
                                       listed, records, inventory.uploaded_files(self.sim.info["ftp_root"]),
                                       [t for t, _ in self.kills], self.options.reply_window,
                                       inventory.offline_store(os.path.join(folder.home, "OfflineData")))
        moments = {}
        for _, moment in self.kills:
            moments[moment] = moments.get(moment, 0) + 1
        crashed = len(self.crashes)
        stop_fault = ended[0] != "exit status 0"
        lines = ["", "crash harness summary (seed %s, station from %s)" % (self.options.seed, self.version),
                 "  %-58s %8d" % ("kills", len(self.kills)),
                 "  %-58s %8s" % ("  by moment", ", ".join("%s %d" % item for item in sorted(moments.items()))),
                 "  %-58s %8d%s" % ("station ended by itself (crash)", crashed, "  <-- FAULT" if crashed else ""),
                 "  %-58s %7.0fs" % ("final drain", drained),
                 "  %-58s %8s%s" % ("SIGTERM at the end: " + ended[0], "%.1fs" % ended[1],
                                    "  <-- FAULT" if stop_fault else ""),
                 verdict.table(counts),
                 "  %-58s %7.0fs" % ("round time", elapsed)]
        problems = verdict.problem_lines(result, self.options.show)
        if problems:
            lines += ["", "photos with faults:"] + problems
        total = verdict.faults(counts) + crashed + (1 if stop_fault else 0)
        lines += ["", "PASS: nothing lost, nothing printed twice" if total == 0 else "FAIL: %d faults" % total]
        text = "\n".join(lines)
        print(text, flush=True)
        with open(os.path.join(self.work, "summary.txt"), "w", encoding="utf-8") as out:
            out.write(text + "\n")
        with open(os.path.join(self.work, "kills.txt"), "w", encoding="utf-8") as out:
            out.writelines("%s.%03d %s\n" % (time.strftime("%H:%M:%S", time.localtime(t)), int(t * 1000) % 1000, moment)
                           for t, moment in self.kills)
        return total

    def close(self, keep):
        if self.feeder is not None:
            self.feeder.stop()
        if self.station is not None and self.station.running():
            self.station.kill()
        if self.sim is not None:
            self.sim.stop()
        if keep:
            print("work folder kept: %s" % self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)
