#!/usr/bin/python3
"""Signs update archives the way the station and Velmark verify them, and publishes a signed
update in the simulator's FTP home (ravara/<AgentID>/: the archive, "<archive>.sig" and
install.xml).

The signature is Ed25519 over the text
    "Ortivo update\\nfile: <name>\\nversion: <N>\\nsha256: <hex of the archive's SHA-256>\\n"
stored as the 64 raw signature bytes. keys/update-test.pem is a test key: its public half
(keys/update-test.pub) is what tests and the demo put in config.dat [service] UpdatePublicKey.

    sign_update.py sign --version N [--key PEM] [--name NAME] ARCHIVE
    sign_update.py publish --ftp-root DIR --version N [--agent ID] [--ad TEXT] [--key PEM] ARCHIVE
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TEST_KEY = os.path.join(HERE, "keys", "update-test.pem")
TEST_PUBLIC_KEY = os.path.join(HERE, "keys", "update-test.pub")


def signed_text(name, version, archive_bytes):
    digest = hashlib.sha256(archive_bytes).hexdigest()
    return ("Ortivo update\nfile: %s\nversion: %d\nsha256: %s\n" % (name, version, digest)).encode("utf-8")


def signature(archive_path, version, key=TEST_KEY, name=None):
    with open(archive_path, "rb") as archive:
        text = signed_text(name or os.path.basename(archive_path), version, archive.read())
    with tempfile.TemporaryDirectory() as work:
        message = os.path.join(work, "message")
        out = os.path.join(work, "sig")
        with open(message, "wb") as f:
            f.write(text)
        subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", message, "-out", out],
                       check=True)
        with open(out, "rb") as f:
            return f.read()


def sign(archive_path, version, key=TEST_KEY, name=None):
    """Writes <archive>.sig beside the archive and returns its path."""
    sig_path = archive_path + ".sig"
    with open(sig_path, "wb") as f:
        f.write(signature(archive_path, version, key, name))
    return sig_path


def publish(ftp_root, archive_path, version, agent="11111111111", ad="Ortivo demo service", key=TEST_KEY):
    from ftp_server import prepare_root
    name = os.path.basename(archive_path)
    folder = os.path.join(ftp_root, "ravara", agent)
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, name)
    shutil.copyfile(archive_path, target)
    sign(target, version, key)
    prepare_root(ftp_root, [agent], version, name, ad)
    return target


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("sign")
    s.add_argument("archive")
    s.add_argument("--version", type=int, required=True)
    s.add_argument("--key", default=TEST_KEY)
    s.add_argument("--name", help="the name the station downloads it under (default: the file's name)")
    p = sub.add_parser("publish")
    p.add_argument("archive")
    p.add_argument("--ftp-root", required=True)
    p.add_argument("--version", type=int, required=True)
    p.add_argument("--agent", default="11111111111")
    p.add_argument("--ad", default="Ortivo demo service")
    p.add_argument("--key", default=TEST_KEY)
    args = parser.parse_args(argv)
    if args.command == "sign":
        print(sign(args.archive, args.version, args.key, args.name))
    else:
        print(publish(args.ftp_root, args.archive, args.version, args.agent, args.ad, args.key))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
