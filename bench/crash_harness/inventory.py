"""What exists after a run: the photo store, the printed pages, the local print rows, the
journal's photo list and what the service simulator received. Reads only; every reader
tolerates the half-written files a killed station may leave behind, and counts them."""

import json
import os
import sqlite3
import xml.etree.ElementTree as ElementTree

from . import photos


def stored_photos(photo_store):
    """{base name (lower case): sha256} of every photo in the store (thumbnails and QR pictures
    left out)."""
    found = {}
    for folder, _, names in os.walk(photo_store):
        for name in names:
            stem, extension = os.path.splitext(name)
            if extension.lower() != ".jpg" or stem.endswith("_t") or stem.endswith("_qrcode"):
                continue
            with open(os.path.join(folder, name), "rb") as f:
                found[stem.lower()] = photos.sha256(f.read())
    return found


def job_documents(output_folder):
    """(document names, one per printed page, in order; damaged lines) over every virtual
    printer's jobs file."""
    pages, damaged = [], 0
    if not os.path.isdir(output_folder):
        return pages, damaged
    for printer in sorted(os.listdir(output_folder)):
        path = os.path.join(output_folder, printer, "jobs.jsonl")
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            for line in f.read().splitlines():
                try:
                    pages.append((printer, str(json.loads(line)["document"])))
                except (ValueError, KeyError, TypeError):
                    damaged += 1
    return pages, damaged


def page_count(output_folder):
    """Lines in every jobs file: a cheap sign that printing moved on."""
    total = 0
    if os.path.isdir(output_folder):
        for printer in os.listdir(output_folder):
            path = os.path.join(output_folder, printer, "jobs.jsonl")
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    total += f.read().count(b"\n")
    return total


def print_rows(database):
    """FileNo of every row of the local print table (lower case); [] before the first print."""
    if not os.path.isfile(database):
        return []
    connection = sqlite3.connect("file:%s?mode=ro" % database, uri=True, timeout=10)
    try:
        return [str(row[0]).lower() for row in connection.execute("select FileNo from print")]
    except sqlite3.OperationalError:
        return []
    finally:
        connection.close()


def _journal_root(journal):
    """The journal's root element, or None when it is missing or unreadable. It is declared
    gb2312, which Python's XML parser cannot decode itself."""
    try:
        with open(journal, "rb") as f:
            text = f.read().decode("gb18030")
    except (FileNotFoundError, UnicodeDecodeError):
        return None
    if text.startswith("<?xml"):
        text = text[text.find("?>") + 2:]
    try:
        return ElementTree.fromstring(text)
    except ElementTree.ParseError:
        return None


def journal_photos(journal):
    """Lower-case base names of the photos the journal lists, or None without a readable journal."""
    root = _journal_root(journal)
    if root is None:
        return None
    names = set()
    for item in root.iterfind("FileList/Item"):
        path = item.get("FileName", "").replace("\\", "/")
        names.add(os.path.splitext(os.path.basename(path))[0].lower())
    return names


def journal_pending(journal):
    """Items waiting in the journal's four work lists, or None without a readable journal."""
    root = _journal_root(journal)
    if root is None:
        return None
    return sum(len(root.findall(name + "/Item"))
               for name in ("FileTransInfo", "FilePrintRecord", "UploadPrintRecord", "UploadFileRecord"))


def offline_store(offline_folder):
    """What the station put into its offline stores (sent later by the offline tool):
    {"print": [fileno], "upload": [fileno], "transfer": {base name}}, all lower case."""
    found = {"print": [], "upload": [], "transfer": set()}
    if not os.path.isdir(offline_folder):
        return found
    for day in sorted(os.listdir(offline_folder)):
        try:
            root = ElementTree.parse(os.path.join(offline_folder, day, "data.xml")).getroot()
        except (FileNotFoundError, NotADirectoryError, ElementTree.ParseError):
            continue
        found["print"] += [item.get("fileno", "").lower() for item in root.iterfind("FilePrintRecord/Item")]
        found["upload"] += [item.get("fileno", "").lower() for item in root.iterfind("UploadFileRecord/Item")]
        found["transfer"].update(os.path.splitext(item.get("FileName", ""))[0].lower()
                                 for item in root.iterfind("FileTransInfo/Item"))
    return found


def simulator_counts(state_db):
    """(print records, upload records) stored so far, read straight from the simulator's file."""
    if not os.path.isfile(state_db):
        return 0, 0
    connection = sqlite3.connect("file:%s?mode=ro" % state_db, uri=True, timeout=10)
    try:
        counts = dict(connection.execute("select kind, count(*) from records group by kind"))
    except sqlite3.OperationalError:
        counts = {}
    finally:
        connection.close()
    return counts.get("print", 0), counts.get("upload", 0)


def uploaded_files(ftp_root):
    """Lower-case base names of the photos under the FTP host's uploads folder."""
    names = set()
    for _, _, files in os.walk(os.path.join(ftp_root, "uploads")):
        names.update(os.path.splitext(name)[0].lower() for name in files)
    return names


def simulator_records(state):
    """{"print": [(fileno, received)], "upload": [...]} from the simulator's /_state."""
    return {
        kind: [(str(r["fields"].get("fileno", "")).lower(), r["received"]) for r in state[kind + "_records"]]
        for kind in ("print", "upload")
    }
