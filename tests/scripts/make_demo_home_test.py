#!/usr/bin/python3
"""scripts/make-demo-home builds a demo program folder the station can read as it is, and a
second run leaves every file an operator changed alone.

The files are read the way the station reads them: INI and catalogue XML as GBK, the user
store's strings in double quotes, frames and the QR picture decoded from their bytes."""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "make-demo-home")

PAPERS = ("4 x 6", "5 x 7", "6 x 8", "6 x 9", "4 x 8", "A6", "A5", "A4")
LEVEL_FIELDS = ("Shadow", "Midtones", "Highlight", "OutShadow", "OutHighlight")
FLOAT_ATTRIBUTES = {p + "Midtones" for p in ("RGB", "R", "G", "B")} | {"Gamma"}
TEMPLATE_ATTRIBUTES = (["name"] + [p + f for p in ("RGB", "R", "G", "B") for f in LEVEL_FIELDS]
                       + ["Hue", "Saturat", "Bright", "Contrast", "Gamma"])


def make_demo_home(home, cwd=None):
    subprocess.run([SCRIPT, home], cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def read_ini(path):
    """Sections of a GBK INI file as {section: {key: value}}; as in the station, the first
    section of a name counts and names compare without regard to case."""
    with open(path, "rb") as f:
        text = f.read().decode("gbk")
    sections = {}
    current = None
    for line in text.replace("\r\n", "\n").split("\n"):
        line = line.strip()
        if line.startswith("[") and "]" in line:
            name = line[1:line.index("]")].strip().lower()
            current = sections.setdefault(name, {}) if name not in sections else None
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current.setdefault(key.strip().lower(), value.strip())
    return sections


def read_gb2312_xml(path):
    with open(path, "rb") as f:
        data = f.read()
    declaration, _, body = data.partition(b"?>")
    assert b'encoding="gb2312"' in declaration, declaration
    return ET.fromstring(body.decode("gbk"))


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) == crc, (path, kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert (depth, colour, interlace) == (8, 6, 0), header
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if kind else 0):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, rows


class MakeDemoHomeTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="demo-home-test-")
        self.addCleanup(shutil.rmtree, self.tmp)
        # A space and Chinese in the path: the settings must carry it whole, in GBK.
        self.home = os.path.join(self.tmp, "演示 home")

    def test_demo_home_holds_what_the_demo_shows(self):
        # Given relative, as scripts/run users may; the settings must still hold absolute paths.
        make_demo_home(os.path.basename(self.home), cwd=self.tmp)
        home = self.home
        config = read_ini(os.path.join(home, "config.dat"))
        sys_, print_, receipt = config["sys"], config["print"], config["receipt"]

        printers = {}
        for section, values in read_ini(os.path.join(home, "virtual-printers.ini")).items():
            if section.startswith("printer"):
                printers[values["name"]] = values

        with self.subTest("switches and people"):
            expected = {("sys", "monitorfolder"): "1", ("sys", "monitormode"): "0",
                        ("sys", "enablephotographer"): "1", ("sys", "enableextracost"): "1",
                        ("sys", "autorun"): "0", ("sys", "layout"): "9", ("print", "bindingprinter"): "1",
                        ("print", "enableprintpackage"): "1"}
            for (section, key), value in expected.items():
                self.assertEqual(config[section].get(key), value, key)
            self.assertEqual(sys_["photographers"].split(","), [sys_["defaultphotographer"]])
            self.assertEqual(sys_["printernamer"].split(","), [sys_["defaultprinternamer"]])
            self.assertNotEqual(sys_["photographers"], sys_["printernamer"])
            for key in ("helpinfo", "helptel", "helpqq", "helpphone", "helpaddress"):
                self.assertTrue(sys_.get(key), key)
            for key in ("machinename", "tel", "address"):
                self.assertTrue(receipt.get(key), key)

        with self.subTest("folders inside the home"):
            self.assertEqual(sys_["framepath"], os.path.join(home, "frames"))
            self.assertEqual(sys_["monitorpath"], os.path.join(home, "watched"))
            self.assertTrue(os.path.isdir(sys_["monitorpath"]))
            with open(os.path.join(home, "README.txt"), encoding="utf-8") as f:
                readme = f.read()
            self.assertIn(sys_["monitorpath"], readme)
            self.assertIn(os.path.join(home, "virtual-output"), readme)

        with self.subTest("receipt printer and bindings"):
            self.assertIn("Receipt", printers[receipt["receiptprintname"]]["driver"])
            store = read_ini(os.path.join(home, "registry.ini"))["ortivo"]
            for n, paper in enumerate(PAPERS):
                stored = store["bindinglist%d" % n]
                self.assertTrue(stored.startswith('"') and stored.endswith('"'), stored)
                printer = stored[1:-1]
                self.assertIn(printer, list(printers), paper)
                self.assertEqual(printers[printer]["papernames"], paper)
            self.assertEqual(len(store["price"].strip('"').split(",")), 9)
            self.assertNotIn("password", store)  # the station's default digest stays in force

        with self.subTest("frames"):
            frames = sorted(os.listdir(sys_["framepath"]))
            self.assertGreaterEqual(len(frames), 2)
            shapes = set()
            for name in frames:
                self.assertTrue(name.endswith(".png"), name)
                width, height, rows = read_png(os.path.join(sys_["framepath"], name))
                shapes.add(width > height)
                alpha = lambda x, y: rows[y][x * 4 + 3]
                self.assertEqual(alpha(width // 2, height // 2), 0, name)
                self.assertEqual(alpha(width // 4, height // 3), 0, name)
                self.assertEqual(alpha(2, 2), 255, name)
                self.assertEqual(alpha(width - 3, height // 2), 255, name)
            self.assertEqual(shapes, {True, False}, "landscape and portrait frames")

        with self.subTest("colour templates"):
            root = read_gb2312_xml(os.path.join(home, "ColorTemplate.xml"))
            self.assertEqual(root.tag, "ColorData")
            self.assertIn(len(root), (2, 3))
            for item in root:
                self.assertEqual(item.tag, "Item")
                self.assertEqual(list(item.attrib), TEMPLATE_ATTRIBUTES)
                for key, value in item.attrib.items():
                    if key in FLOAT_ATTRIBUTES:
                        self.assertGreater(float(value), 0, key)
                    elif key != "name":
                        int(value)
            self.assertEqual(len({item.get("name") for item in root}), len(root))

        with self.subTest("print packages"):
            root = read_gb2312_xml(os.path.join(home, "PrintPackage.xml"))
            self.assertEqual(len(root), 2)
            for item in root:
                self.assertEqual(item.tag, "Item")
                self.assertTrue(item.get("name"))
                self.assertGreater(int(item.get("copies")), 0)
                self.assertGreater(int(item.get("amount")), 0)

        with self.subTest("extra costs"):
            with open(os.path.join(home, "ExtraCost.dat"), "rb") as f:
                data = f.read()
            costs = json.loads(data.decode("ascii"))
            self.assertEqual(len(costs), 2)
            for item in costs:
                self.assertTrue(item["name"])
                self.assertGreater(item["price"], 0)
                self.assertEqual(item["count"], 0)

        with self.subTest("qrcode.bmp"):
            path = os.path.join(home, "qrcode.bmp")
            with open(path, "rb") as f:
                data = f.read()
            magic, size, _, _, offset = struct.unpack("<2sIHHI", data[:14])
            header, width, height, planes, bits, compression = struct.unpack("<IiiHHI", data[14:34])
            self.assertEqual((magic, size, header, planes, bits, compression), (b"BM", len(data), 40, 1, 24, 0))
            self.assertEqual(offset + ((width * 3 + 3) & ~3) * abs(height), len(data))
            self.assertEqual(width, height)
            if shutil.which("zbarimg"):
                decoded = subprocess.run(["zbarimg", "--raw", "-q", path], capture_output=True, text=True)
                self.assertEqual(decoded.stdout.strip(), "https://example.com/ortivo-demo")

        with self.subTest("regions cascade"):
            lists = {}
            for name in ("province", "city", "district"):
                with open(os.path.join(home, name + ".txt"), "rb") as f:
                    lists[name] = json.loads(f.read().decode("gbk"))
                for entry in lists[name]:
                    self.assertTrue(entry["name"])
                    self.assertTrue(100000 <= entry["code"] <= 999999, entry)
            # A province's cities lie in (p, p + 9999], a city's districts in (c, c + 99].
            for upper, lower, span in (("province", "city", 9999), ("city", "district", 99)):
                for parent in lists[upper]:
                    children = [e for e in lists[lower] if parent["code"] < e["code"] <= parent["code"] + span]
                    self.assertTrue(children, parent)
                for child in lists[lower]:
                    self.assertTrue(any(p["code"] < child["code"] <= p["code"] + span for p in lists[upper]), child)

    def test_second_run_keeps_what_the_operator_changed(self):
        make_demo_home(self.home)
        home = self.home

        def edit(name, old, new):
            path = os.path.join(home, name)
            with open(path, "rb") as f:
                data = f.read()
            self.assertIn(old.encode("gbk"), data)
            with open(path, "wb") as f:
                f.write(data.replace(old.encode("gbk"), new.encode("gbk")))

        edit("config.dat", "BindingPrinter=1", "BindingPrinter=0")
        edit("registry.ini", '"Virtual A4"', '"柜台打印机"')
        edit("ColorTemplate.xml", 'Saturat="-255"', 'Saturat="-128"')
        os.remove(os.path.join(home, "frames", sorted(os.listdir(os.path.join(home, "frames")))[0]))
        with open(os.path.join(home, "virtual-printers.ini"), "ab") as f:
            f.write(b"; kept\r\n")

        def snapshot():
            files = {}
            for folder, _, names in os.walk(home):
                for name in names:
                    path = os.path.join(folder, name)
                    with open(path, "rb") as f:
                        files[os.path.relpath(path, home)] = f.read()
            return files

        before = snapshot()
        make_demo_home(home)
        after = snapshot()
        self.assertEqual(sorted(after), sorted(before))
        for name in before:
            self.assertEqual(after[name], before[name], name)
        self.assertFalse([n for n in after if n.endswith(".tmp")])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", default=SCRIPT)
    options, rest = parser.parse_known_args()
    SCRIPT = os.path.abspath(options.script)
    unittest.main(argv=[sys.argv[0]] + rest)
