"""Starting, killing and stopping the real station program on the harness's program folder."""

import os
import signal
import subprocess
import time


class Station:
    def __init__(self, binary, folder, run_dir, log_dir):
        self.binary = binary
        self.folder = folder
        self.log_dir = log_dir
        self.process = None
        self.starts = 0
        os.makedirs(run_dir, mode=0o700, exist_ok=True)
        os.makedirs(log_dir, exist_ok=True)
        self.env = dict(os.environ)
        self.env.update({
            "ORTIVO_HOME": folder.home,
            "ORTIVO_USER_STORE": folder.user_store,
            "QT_QPA_PLATFORM": "offscreen",
            # Its single-instance lock lives here: a station of another test or of the
            # developer's desktop must neither block this one nor be blocked by it.
            "XDG_RUNTIME_DIR": run_dir,
            "ORTIVO_TEST_RECOVER_ANSWER": "yes",
        })

    def running(self):
        return self.process is not None and self.process.poll() is None

    def start(self):
        self.starts += 1
        log = open(os.path.join(self.log_dir, "station-%03d.log" % self.starts), "wb")
        with log:
            self.process = subprocess.Popen([self.binary], env=self.env, cwd=self.folder.home,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)

    def kill(self):
        """SIGKILL: the station gets no chance to save anything."""
        if self.process is None:
            return None
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        ended_by_itself = self.process.returncode != -signal.SIGKILL
        code = self.process.returncode
        self.process = None
        return code if ended_by_itself else None

    def terminate(self, timeout):
        """SIGTERM, the way a system shutdown ends it; returns (exit status, seconds) or
        (None, timeout) when it did not end in time (it is then killed)."""
        if self.process is None:
            return None, 0.0
        started = time.monotonic()
        self.process.send_signal(signal.SIGTERM)
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            self.process = None
            return None, timeout
        self.process = None
        return code, time.monotonic() - started
