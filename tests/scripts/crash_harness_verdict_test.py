#!/usr/bin/python3
"""The crash harness's judgement and its reading of the journal: a fault it misses would let a
lost or twice-printed photo pass, a false alarm would fail a sound station."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from crash_harness import inventory, verdict  # noqa: E402

T0 = time.mktime(time.strptime("2026-01-02 10:00:00", "%Y-%m-%d %H:%M:%S"))


def at(seconds):
    return time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(T0 + seconds))


class ResentAfterKill(unittest.TestCase):
    def test_only_a_kill_just_after_the_stored_copy_explains_a_resend(self):
        cases = [
            # (stored copies at seconds, kills at seconds, explained resends)
            ([0], [0.5], 0),
            ([0, 5], [0.5], 1),
            ([0, 5], [], 0),
            ([0, 5], [-3], 0),         # the kill came before the first copy
            ([0, 40], [30], 0),        # long after: the station had time to note it sent
            ([0, 5, 9], [0.2, 5.5], 2),
            ([0, 0], [0.9], 1),        # resent within the same second
        ]
        for stored, kills, expected in cases:
            with self.subTest(stored=stored, kills=kills):
                self.assertEqual(verdict.resent_after_kill([at(s) for s in stored], [T0 + k for k in kills], 2.0),
                                 expected)


class Judge(unittest.TestCase):
    def judge(self, **changes):
        fed = [("crash-00001.jpg", "sha1", T0), ("crash-00002.jpg", "sha2", T0 + 1)]
        inputs = dict(
            fed=fed,
            stored={"dabcd00000001": "sha1", "dabcd00000002": "sha2"},
            pages=[("4x6", "dabcd00000001"), ("4x6", "dabcd00000002 #2")],
            damaged_lines=0,
            rows=["dabcd00000001", "dabcd00000002"],
            listed={"dabcd00000001", "dabcd00000002"},
            records={"print": [("dabcd00000001", at(2)), ("dabcd00000002", at(3))],
                     "upload": [("dabcd00000001", at(2)), ("dabcd00000002", at(3))]},
            uploaded={"dabcd00000001", "dabcd00000002"},
            kills=[],
            window=2.0,
        )
        inputs.update(changes)
        _, counts = verdict.judge(**inputs)
        return {label: entry[0] for label, entry in counts.items() if isinstance(entry, tuple) and entry[0]}, counts

    def test_a_complete_round_has_no_fault(self):
        found, counts = self.judge()
        self.assertEqual(found, {})
        self.assertEqual(verdict.faults(counts), 0)

    def test_each_loss_and_double_is_a_fault(self):
        cases = [
            (dict(stored={"dabcd00000001": "sha1"}), {"lost: not in the photo store": 1, "printed pages nobody fed": 1,
                                                     "printed never": 1, "service print records missing": 1,
                                                     "service upload records missing": 1}),
            (dict(stored={"dabcd00000001": "sha1", "dabcd00000002": "sha2", "dabcd00000003": "sha2"}),
             {"imported more than once": 1}),
            (dict(stored={"dabcd00000001": "sha1", "dabcd00000002": "sha2", "dabcd00000009": "half"}),
             {"photo-store files fed by nobody (damaged copies)": 1}),
            (dict(listed={"dabcd00000001"}), {"missing from the journal's photo list": 1}),
            (dict(pages=[("4x6", "dabcd00000001"), ("4x6", "dabcd00000001"), ("4x6", "dabcd00000002")]),
             {"printed twice or more": 1}),
            (dict(pages=[("4x6", "dabcd00000001")]), {"printed never": 1}),
            (dict(rows=["dabcd00000001"]), {"local print rows missing": 1}),
            (dict(rows=["dabcd00000001", "dabcd00000001", "dabcd00000002"]), {"local print rows duplicated": 1}),
            (dict(uploaded={"dabcd00000001"}), {"photos neither on the FTP host nor in the offline store": 1}),
            (dict(records={"print": [("dabcd00000001", at(2)), ("dabcd00000002", at(3))],
                           "upload": [("dabcd00000001", at(2)), ("dabcd00000002", at(3))]},
                  offline={"print": ["dabcd00000001"], "upload": [], "transfer": set()}),
             {"service print records kept in the offline store": 1, "service print records duplicated otherwise": 1}),
            (dict(damaged_lines=1), {"damaged lines in jobs.jsonl": 1}),
        ]
        for changes, expected in cases:
            with self.subTest(changes=list(changes)):
                found, counts = self.judge(**changes)
                self.assertEqual(found, expected)
                self.assertGreater(verdict.faults(counts), 0)

    def test_work_kept_in_the_offline_store_counts_as_handed_over(self):
        found, counts = self.judge(
            records={"print": [("dabcd00000001", at(2))], "upload": [("dabcd00000002", at(3))]},
            uploaded={"dabcd00000002"},
            offline={"print": ["dabcd00000002"], "upload": ["dabcd00000001"], "transfer": {"dabcd00000001"}})
        self.assertEqual(found, {"service print records kept in the offline store": 1,
                                 "service upload records kept in the offline store": 1})
        self.assertEqual(verdict.faults(counts), 0)

    def test_a_record_resent_after_a_kill_is_reported_but_forgiven(self):
        records = {"print": [("dabcd00000001", at(2)), ("dabcd00000001", at(9)), ("dabcd00000002", at(3))],
                   "upload": [("dabcd00000001", at(2)), ("dabcd00000002", at(3)), ("dabcd00000002", at(4))]}
        found, counts = self.judge(records=records, kills=[T0 + 2.5])
        self.assertEqual(found, {"service print records resent after a kill (reply lost)": 1,
                                 "service upload records duplicated otherwise": 1})
        self.assertEqual(verdict.faults(counts), 1)


class JournalReading(unittest.TestCase):
    def test_a_gb2312_journal_is_read_and_a_damaged_one_is_none(self):
        journal = ('<?xml version="1.0" encoding="gb2312"?>\r\n<RealTimeData><RealRecover NeedRecover="1" Login="1"/>'
                   '<FileList><Item FileName="/p/Photo/\u6f14\u793a/dDEMO00000001.jpg"/></FileList><FileTransInfo/>'
                   '<FilePrintRecord><Item Filename="a"/></FilePrintRecord><UploadPrintRecord><Item mid="x"/>'
                   '</UploadPrintRecord><UploadFileRecord/></RealTimeData>')
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "RealTime.xml")
            with open(path, "wb") as f:
                f.write(journal.encode("gb2312"))
            self.assertEqual(inventory.journal_photos(path), {"ddemo00000001"})
            self.assertEqual(inventory.journal_pending(path), 2)
            with open(path, "wb") as f:
                f.write(journal.encode("gb2312")[:90])
            self.assertIsNone(inventory.journal_photos(path))
            self.assertIsNone(inventory.journal_pending(os.path.join(folder, "missing.xml")))


if __name__ == "__main__":
    unittest.main()
