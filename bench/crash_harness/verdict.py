"""Ground truth against what exists: one line per fed photo, the counts of the summary table,
and which of them are faults. A record the service stored twice is forgiven only when the
station was killed within a few seconds after the first copy was stored: the reply (or the
station's note that the record was sent) died with it. Anything else is a fault."""

import time
from dataclasses import dataclass, field


@dataclass
class Photo:
    name: str
    stored: list = field(default_factory=list)  # base names of its copies in the photo store
    pages: int = 0
    rows: int = 0
    print_records: list = field(default_factory=list)  # receipt times at the simulator
    upload_records: list = field(default_factory=list)
    offline_print_records: int = 0  # kept in the offline store for the offline tool
    offline_upload_records: int = 0
    uploaded: bool = False  # on the FTP host, or its transfer kept in the offline store
    listed: object = None  # None: no journal to look in


def _parse_time(text):
    return time.mktime(time.strptime(text, "%Y-%m-%d %H:%M:%S"))


def resent_after_kill(received, kills, window):
    """How many of the copies after the first are explained by a kill: one came at most `window`
    seconds after the copy before it was stored (stored times have whole seconds)."""
    times = sorted(_parse_time(t) for t in received)
    explained = 0
    for before, after in zip(times, times[1:]):
        if any(before <= k <= before + 1 + window and k <= after + 1 for k in kills):
            explained += 1
    return explained


class Matcher:
    """Finds the stored photo a document title or file number names: the whole text, or the
    longest stored base name inside it (titles may carry more than the number)."""

    def __init__(self, bases):
        self.bases = set(bases)
        self._by_length = sorted(self.bases, key=len, reverse=True)

    def __call__(self, text):
        text = text.lower()
        if text in self.bases:
            return text
        for base in self._by_length:
            if base in text:
                return base
        return None


def judge(fed, stored, pages, damaged_lines, rows, listed, records, uploaded, kills, window, offline=None):
    offline = offline or {"print": [], "upload": [], "transfer": set()}
    uploaded = set(uploaded) | set(offline["transfer"])
    by_sha = {}
    for base, sha in stored.items():
        by_sha.setdefault(sha, []).append(base)
    fed_shas = {sha for _, sha, _ in fed}
    unknown_files = sorted(base for base, sha in stored.items() if sha not in fed_shas)

    match = Matcher(stored)
    owner = {}
    result = []
    for name, sha, _ in fed:
        photo = Photo(name, sorted(by_sha.get(sha, [])))
        for base in photo.stored:
            owner[base] = photo
        photo.uploaded = any(base in uploaded for base in photo.stored)
        if listed is not None:
            photo.listed = any(base in listed for base in photo.stored)
        result.append(photo)

    strays = {"pages": 0, "rows": 0, "print": 0, "upload": 0}
    for kind in ("print", "upload"):
        for fileno in offline[kind]:
            photo = owner.get(match(fileno))
            if photo is None:
                strays[kind] += 1
            else:
                setattr(photo, "offline_%s_records" % kind, getattr(photo, "offline_%s_records" % kind) + 1)
    for _, document in pages:
        photo = owner.get(match(document))
        if photo is None:
            strays["pages"] += 1
        else:
            photo.pages += 1
    for fileno in rows:
        photo = owner.get(match(fileno))
        if photo is None:
            strays["rows"] += 1
        else:
            photo.rows += 1
    for kind, target in (("print", "print_records"), ("upload", "upload_records")):
        for fileno, received in records[kind]:
            photo = owner.get(match(fileno))
            if photo is None:
                strays[kind] += 1
            else:
                getattr(photo, target).append(received)

    counts = {"photos fed": len(fed)}

    def count(label, value, fault=True):
        counts[label] = (value, fault)

    count("lost: not in the photo store", sum(1 for p in result if not p.stored))
    count("imported more than once", sum(1 for p in result if len(p.stored) > 1))
    count("photo-store files fed by nobody (damaged copies)", len(unknown_files))
    if listed is None:
        count("missing from the journal's photo list", "no journal", fault=False)
    else:
        count("missing from the journal's photo list", sum(1 for p in result if p.stored and not p.listed))
    count("printed never", sum(1 for p in result if p.pages == 0))
    count("printed twice or more", sum(1 for p in result if p.pages > 1))
    count("printed pages nobody fed", strays["pages"])
    count("damaged lines in jobs.jsonl", damaged_lines)
    count("local print rows missing", sum(1 for p in result if p.pages and p.rows == 0))
    count("local print rows duplicated", sum(max(0, p.rows - max(1, p.pages)) for p in result))
    for kind in ("print", "upload"):
        label = kind + " records"
        copies = [(getattr(p, kind + "_records"), getattr(p, "offline_%s_records" % kind)) for p in result]
        count("service %s missing" % label, sum(1 for sent, kept in copies if not sent and not kept))
        count("service %s kept in the offline store" % label, sum(kept for _, kept in copies), fault=False)
        explained = sum(resent_after_kill(sent, kills, window) for sent, _ in copies)
        extra = sum(max(0, len(sent) + kept - 1) for sent, kept in copies)
        count("service %s resent after a kill (reply lost)" % label, explained, fault=False)
        count("service %s duplicated otherwise" % label, extra - explained)
    count("photos neither on the FTP host nor in the offline store",
          sum(1 for p in result if p.stored and not p.uploaded))
    return result, counts


def faults(counts):
    return sum(value for label, entry in counts.items() if isinstance(entry, tuple)
               for value, fault in [entry] if fault and isinstance(value, int))


def table(counts):
    lines = []
    for label, entry in counts.items():
        value = entry[0] if isinstance(entry, tuple) else entry
        marker = "  <-- FAULT" if isinstance(entry, tuple) and entry[1] and isinstance(value, int) and value else ""
        lines.append("  %-58s %8s%s" % (label, value, marker))
    return "\n".join(lines)


def problem_lines(result, limit):
    lines = []
    for p in result:
        issues = []
        if not p.stored:
            issues.append("not stored")
        if len(p.stored) > 1:
            issues.append("stored as %s" % ", ".join(p.stored))
        if p.listed is False:
            issues.append("not in the list")
        if p.pages != 1:
            issues.append("%d pages" % p.pages)
        if p.pages and p.rows != p.pages:
            issues.append("%d print rows" % p.rows)
        for kind in ("print", "upload"):
            sent, kept = len(getattr(p, kind + "_records")), getattr(p, "offline_%s_records" % kind)
            if sent + kept != 1:
                issues.append("%d %s records" % (sent, kind) + (" + %d offline" % kept if kept else ""))
        if p.stored and not p.uploaded:
            issues.append("not on the FTP host nor offline")
        if issues:
            lines.append("  %s (%s): %s" % (p.name, ", ".join(p.stored) or "-", "; ".join(issues)))
    if len(lines) > limit:
        lines = lines[:limit] + ["  ... and %d more" % (len(lines) - limit)]
    return lines
