#!/usr/bin/python3
"""Writes the data files of a demo program folder: settings, the demo user store, the
catalogues, colour schemes, frames, the default QR picture, region lists and a README.

Usage: demo_home.py HOME   (HOME must exist; make-demo-home creates it)

A file that already exists is left as it is, so whatever an operator changed during a
demo survives the next start. Text goes out in the encodings the station reads: INI files
in GBK with CRLF lines, the catalogue XML files GBK under a gb2312 declaration, JSON as
pure ASCII."""

import json
import os
import sys
from xml.sax.saxutils import quoteattr

import pictures

# The paper sizes in binding order, each bound to the virtual printer make-demo-home lists.
PAPERS = ("4 x 6", "5 x 7", "6 x 8", "6 x 9", "4 x 8", "A6", "A5", "A4")
RECEIPT_PRINTER = "Virtual Receipt"
FRAME_FOLDER = "frames"
WATCHED_FOLDER = "watched"

PHOTOGRAPHER = "李摄影"
OPERATOR = "王操作"


def binding_printer(paper):
    return "Virtual " + paper


def write_new(path, data):
    """Writes data to path unless path exists; a reader never sees half a file."""
    if os.path.lexists(path):
        return False
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(data)
        out.flush()
        os.fsync(out.fileno())
    os.replace(temporary, path)
    return True


def ini(sections):
    lines = []
    for name, values in sections:
        if lines:
            lines.append("")
        lines.append("[%s]" % name)
        lines += ["%s=%s" % item for item in values]
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def catalogue_xml(root, items):
    body = ["<%s>" % root]
    for attributes in items:
        body.append("  <Item %s/>" % " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in attributes))
    body.append("</%s>" % root)
    return ('<?xml version="1.0" encoding="gb2312"?>\r\n' + "\r\n".join(body) + "\r\n").encode("gbk")


def ascii_json(value):
    return json.dumps(value, ensure_ascii=True, separators=(",", ":")).encode("ascii")


def config_dat(home):
    return ini([
        ("sys", [
            # A demo must not register itself to start with the desktop session.
            ("AutoRun", "0"),
            # A page of nine thumbnails shows the frames, schemes and copies side by side.
            ("Layout", "9"),
            ("FramePath", os.path.join(home, FRAME_FOLDER)),
            ("MonitorPath", os.path.join(home, WATCHED_FOLDER)),
            ("MonitorFolder", "1"),
            ("MonitorMode", "0"),
            ("Photographers", PHOTOGRAPHER),
            ("DefaultPhotographer", PHOTOGRAPHER),
            ("PrinterNamer", OPERATOR),
            ("DefaultPrinterNamer", OPERATOR),
            # With both defaults set the import takes them without asking.
            ("EnablePhotoGrapher", "1"),
            ("EnableExtraCost", "1"),
            ("EnableSystemLog", "1"),
            ("HelpInfo", "演示用程序目录：以下联系方式均为虚构。"),
            ("HelpTel", "400-000-0000"),
            ("HelpQQ", "123456789"),
            ("HelpPhone", "13800000000"),
            ("HelpAddress", "演示市示例区样板路1号"),
        ]),
        ("print", [
            ("BindingPrinter", "1"),
            ("EnablePrintPackage", "1"),
            ("PrintPackageIndex", "0"),
        ]),
        # The first ID-photo template is made from these: a 25 x 35 mm photo, 5 mm margins
        # and 2 mm gaps, nine to a 4 x 6 sheet.
        ("ThumbPrintData", [
            ("ThumbSizeX", "5"),
            ("ThumbSizeY", "5"),
            ("ThumbSizeWidth", "25"),
            ("ThumbSizeHeight", "35"),
            ("HorizontalMargin", "2"),
            ("VerticalMargin", "2"),
        ]),
        ("receipt", [
            ("ReceiptPrintName", RECEIPT_PRINTER),
            ("MachineName", "演示一号机"),
            ("Tel", "400-000-0000"),
            ("Address", "演示市示例区样板路1号"),
        ]),
    ])


def user_store():
    def quoted(text):
        return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')

    values = [("BindingList%d" % n, quoted(binding_printer(paper))) for n, paper in enumerate(PAPERS)]
    # All nine prices, so no paper size prints for nothing.
    values += [
        ("Price", quoted("10,15,20,22,18,12,25,40,10")),
        ("NotPrintPrice", quoted("5,5,5,5,5,5,5,5,5")),
    ]
    return ini([("Ortivo", values)])


def color_templates():
    def item(name, levels=None, hue=0, saturat=0, bright=0, contrast=0, gamma="1"):
        levels = levels or {}
        attributes = [("name", name)]
        for prefix in ("RGB", "R", "G", "B"):
            shadow, midtones, highlight, out_shadow, out_highlight = levels.get(prefix, (0, "1", 255, 0, 255))
            attributes += [(prefix + "Shadow", shadow), (prefix + "Midtones", midtones),
                           (prefix + "Highlight", highlight), (prefix + "OutShadow", out_shadow),
                           (prefix + "OutHighlight", out_highlight)]
        attributes += [("Hue", hue), ("Saturat", saturat), ("Bright", bright), ("Contrast", contrast),
                       ("Gamma", gamma)]
        return attributes

    return [
        item("明亮清新", levels={"RGB": (8, "1.1", 245, 0, 255)}, saturat=12, gamma="1.1"),
        item("暖色怀旧", levels={"R": (0, "1", 255, 12, 255), "B": (0, "1", 255, 0, 230)}, saturat=-40),
        item("黑白经典", saturat=-255, contrast=20),
    ]


# Real administrative division codes: a city sits within its province's 10000 codes, a
# district within its city's 100.
REGIONS = (
    ("北京市", 110000, (("市辖区", 110100, (("东城区", 110101), ("西城区", 110102), ("朝阳区", 110105),
                                          ("海淀区", 110108))),)),
    ("浙江省", 330000, (("杭州市", 330100, (("上城区", 330102), ("拱墅区", 330105), ("西湖区", 330106),
                                          ("滨江区", 330108))),
                        ("宁波市", 330200, (("海曙区", 330203), ("江北区", 330205), ("北仑区", 330206))))),
    ("广东省", 440000, (("广州市", 440100, (("荔湾区", 440103), ("越秀区", 440104), ("海珠区", 440105),
                                          ("天河区", 440106))),
                        ("深圳市", 440300, (("罗湖区", 440303), ("福田区", 440304), ("南山区", 440305))))),
    ("四川省", 510000, (("成都市", 510100, (("锦江区", 510104), ("青羊区", 510105), ("金牛区", 510106),
                                          ("武侯区", 510107))),)),
)


def region_lists():
    provinces, cities, districts = [], [], []
    for province, code, province_cities in REGIONS:
        provinces.append({"name": province, "code": code})
        for city, city_code, city_districts in province_cities:
            cities.append({"name": city, "code": city_code})
            districts += [{"name": name, "code": c} for name, c in city_districts]
    return {"province.txt": provinces, "city.txt": cities, "district.txt": districts}


README = """Ortivo demo program folder
==========================

This folder is the station's program folder for a demo run (scripts/run starts the
station on it). Nothing in it is real: names, telephone numbers and addresses are
invented.

Photos in
  Drop JPEG photos (*.jpg) into
    {watched}
  The station watches that folder and imports every photo at once (settings: "监控文件夹",
  "即时导入"). Photographer {photographer} and operator {operator} are filled in for each batch.

Prints out
  Nothing goes to a real printer. Every paper size is bound to its own virtual printer
  ("Virtual 4 x 6" ... "Virtual A4", see virtual-printers.ini), and receipts go to
  "Virtual Receipt". Printed pages land as PNG files under
    {output}
  one folder per printer (4x6, 5x7, ..., A4, receipt).

What else is set up
  frames/             three frames with transparent centres (landscape and portrait)
  ColorTemplate.xml   three colour schemes
  PrintPackage.xml    two print packages
  ExtraCost.dat       two extra-cost items
  qrcode.bmp          the QR code printed on photos that have none of their own
  province.txt, city.txt, district.txt   a few real regions for the registration form
  registry.ini        the demo's user store: the printer bindings and the prices
  config.dat          the station's settings

The station changes these files as you use it; starting the demo again never
overwrites them. Delete a file (or the whole folder) to get the demo's version back.
"""


def main(home):
    home = os.path.abspath(home)
    try:
        home.encode("gbk")
    except UnicodeEncodeError:
        # config.dat names the frame and watched folders by path, and the station reads it as GBK.
        sys.exit("demo_home.py: the folder's path has characters GBK cannot hold: %s" % home)
    files = {
        "config.dat": config_dat(home),
        "registry.ini": user_store(),
        "ExtraCost.dat": ascii_json([
            {"name": "相框装裱", "price": 15, "count": 0},
            {"name": "塑封过胶", "price": 5.5, "count": 0},
        ]),
        # The station's own writer names the root of this file ThridProgram as well.
        "PrintPackage.xml": catalogue_xml("ThridProgram", [
            [("name", "家庭套餐"), ("copies", 5), ("amount", 60)],
            [("name", "情侣套餐"), ("copies", 2), ("amount", 30)],
        ]),
        "ColorTemplate.xml": catalogue_xml("ColorData", color_templates()),
        "qrcode.bmp": pictures.qr_bmp("https://example.com/ortivo-demo"),
        "README.txt": README.format(
            watched=os.path.join(home, WATCHED_FOLDER), output=os.path.join(home, "virtual-output"),
            photographer=PHOTOGRAPHER, operator=OPERATOR).encode("utf-8"),
    }
    files.update({name: ascii_json(entries) for name, entries in region_lists().items()})
    for name, data in files.items():
        write_new(os.path.join(home, name), data)

    os.makedirs(os.path.join(home, WATCHED_FOLDER), exist_ok=True)

    # The frame folder is the operator's to prune: frames are made only with the folder,
    # so one taken out stays out.
    frames = os.path.join(home, FRAME_FOLDER)
    if not os.path.lexists(frames):
        building = frames + ".tmp"
        os.makedirs(building, exist_ok=True)
        for name, draw in pictures.FRAMES:
            with open(os.path.join(building, name + ".png"), "wb") as out:
                out.write(draw().png())
        os.replace(building, frames)


if __name__ == "__main__":
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: demo_home.py HOME  (an existing folder)")
    main(sys.argv[1])
