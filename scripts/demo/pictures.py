"""Pictures for a demo program folder, made with the standard library only: frame PNGs
with a transparent centre and the default QR picture as a 24-bit BMP."""

import struct
import zlib

# ---------------------------------------------------------------- canvas and files


class Canvas:
    """RGBA rows as bytearrays; shapes are filled span by span so a 1800 x 1200 frame
    takes well under a second in plain Python."""

    def __init__(self, width, height, rgba=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.rows = [bytearray(bytes(rgba) * width) for _ in range(height)]

    def span(self, y, x0, x1, rgba):
        x0, x1 = max(0, x0), min(self.width, x1)
        if 0 <= y < self.height and x0 < x1:
            self.rows[y][x0 * 4:x1 * 4] = bytes(rgba) * (x1 - x0)

    def rect(self, x0, y0, x1, y1, rgba):
        for y in range(max(0, y0), min(self.height, y1)):
            self.span(y, x0, x1, rgba)

    def band(self, inset, thickness, rgba):
        """A rectangular ring `thickness` wide, `inset` pixels in from the edges."""
        w, h = self.width, self.height
        self.rect(inset, inset, w - inset, inset + thickness, rgba)
        self.rect(inset, h - inset - thickness, w - inset, h - inset, rgba)
        self.rect(inset, inset, inset + thickness, h - inset, rgba)
        self.rect(w - inset - thickness, inset, w - inset, h - inset, rgba)

    def disc(self, cx, cy, radius, rgba):
        for dy in range(-radius, radius + 1):
            half = int((radius * radius - dy * dy) ** 0.5)
            self.span(cy + dy, cx - half, cx + half + 1, rgba)

    def diamond(self, cx, cy, radius, rgba):
        for dy in range(-radius, radius + 1):
            half = radius - abs(dy)
            self.span(cy + dy, cx - half, cx + half + 1, rgba)

    def png(self):
        raw = b"".join(b"\x00" + bytes(row) for row in self.rows)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
                + chunk(b"IEND", b""))


def bmp24(width, height, pixel):
    """A bottom-up 24-bit BMP; pixel(x, y) gives (r, g, b) with y counted from the top."""
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        body += row + b"\x00" * (stride - len(row))
    offset = 14 + 40
    file_header = b"BM" + struct.pack("<IHHI", offset + len(body), 0, 0, offset)
    # 2835 pixels per metre is 72 dpi.
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return file_header + info + bytes(body)


# ---------------------------------------------------------------- frames

OPAQUE = 255
# Frames are drawn at the 3:2 shape of a 4 x 6 print at 300 dpi; the station turns and
# scales a frame to each photo, so one landscape and one portrait shape cover every paper.
LANDSCAPE = (1800, 1200)
PORTRAIT = (1200, 1800)


def gold_frame():
    c = Canvas(*LANDSCAPE)
    c.band(0, 70, (150, 110, 30, OPAQUE))
    c.band(70, 10, (235, 200, 110, OPAQUE))
    c.band(80, 16, (150, 110, 30, OPAQUE))
    # A soft inner edge: the photo shows through it half-way.
    c.band(96, 8, (150, 110, 30, 128))
    for cx, cy in ((35, 35), (c.width - 36, 35), (35, c.height - 36), (c.width - 36, c.height - 36)):
        c.diamond(cx, cy, 30, (250, 225, 150, OPAQUE))
    return c


def flower_frame():
    c = Canvas(*PORTRAIT)
    c.band(0, 90, (235, 150, 175, OPAQUE))
    c.band(90, 8, (255, 255, 255, OPAQUE))
    step = 60
    for x in range(45, c.width - 30, step):
        for y in (45, c.height - 46):
            c.disc(x, y, 18, (255, 245, 250, OPAQUE))
            c.disc(x, y, 7, (250, 200, 60, OPAQUE))
    for y in range(45 + step, c.height - 46, step):
        for x in (45, c.width - 46):
            c.disc(x, y, 18, (255, 245, 250, OPAQUE))
            c.disc(x, y, 7, (250, 200, 60, OPAQUE))
    return c


def film_frame():
    c = Canvas(*LANDSCAPE)
    black = (20, 20, 20, OPAQUE)
    c.rect(0, 0, c.width, 140, black)
    c.rect(0, c.height - 140, c.width, c.height, black)
    c.rect(0, 0, 50, c.height, black)
    c.rect(c.width - 50, 0, c.width, c.height, black)
    for x in range(40, c.width - 60, 110):
        for y in (40, c.height - 100):
            c.rect(x, y, x + 60, y + 60, (245, 245, 235, OPAQUE))
    return c


# File name (shown under the frame in the station) and picture.
FRAMES = (
    ("金色边框-横", gold_frame),
    ("花边相框-竖", flower_frame),
    ("胶片边框-横", film_frame),
)

# ---------------------------------------------------------------- QR code

# Byte mode, error correction level L, versions 1 to 5: each has a single block.
_L_CODEWORDS = {1: (19, 7), 2: (34, 10), 3: (55, 15), 4: (80, 20), 5: (108, 26)}


def _gf_multiply(x, y):
    z = 0
    for i in reversed(range(8)):
        z = (z << 1) ^ ((z >> 7) * 0x11D)
        z ^= ((y >> i) & 1) * x
    return z


def _reed_solomon(data, degree):
    divisor = [0] * (degree - 1) + [1]
    root = 1
    for _ in range(degree):
        for j in range(degree):
            divisor[j] = _gf_multiply(divisor[j], root)
            if j + 1 < degree:
                divisor[j] ^= divisor[j + 1]
        root = _gf_multiply(root, 0x02)
    result = [0] * degree
    for b in data:
        factor = b ^ result.pop(0)
        result.append(0)
        for i, coefficient in enumerate(divisor):
            result[i] ^= _gf_multiply(coefficient, factor)
    return result


def qr_modules(text):
    """The module matrix (rows of booleans, True = dark) of `text` as a QR code."""
    payload = text.encode("utf-8")
    version = next((v for v, (data, _) in _L_CODEWORDS.items() if len(payload) + 2 <= data), None)
    if version is None:
        raise ValueError("text too long for the demo QR code")
    data_count, ec_count = _L_CODEWORDS[version]

    bits = [0, 1, 0, 0] + [(len(payload) >> i) & 1 for i in reversed(range(8))]
    for byte in payload:
        bits += [(byte >> i) & 1 for i in reversed(range(8))]
    bits += [0] * min(4, data_count * 8 - len(bits))
    bits += [0] * (-len(bits) % 8)
    codewords = [int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)]
    pad = 0xEC
    while len(codewords) < data_count:
        codewords.append(pad)
        pad ^= 0xEC ^ 0x11
    codewords += _reed_solomon(codewords, ec_count)

    size = 17 + 4 * version
    dark = [[False] * size for _ in range(size)]
    fixed = [[False] * size for _ in range(size)]

    def put(x, y, value):
        dark[y][x] = bool(value)
        fixed[y][x] = True

    for i in range(size):
        put(6, i, i % 2 == 0)
        put(i, 6, i % 2 == 0)
    for fx, fy in ((3, 3), (size - 4, 3), (3, size - 4)):
        for dy in range(-4, 5):
            for dx in range(-4, 5):
                x, y = fx + dx, fy + dy
                if 0 <= x < size and 0 <= y < size:
                    ring = max(abs(dx), abs(dy))
                    put(x, y, ring not in (2, 4))
    if version > 1:
        a = size - 7
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                put(a + dx, a + dy, max(abs(dx), abs(dy)) != 1)

    # Format bits: level L (01) with mask 0, BCH-protected and XOR-masked.
    form = 1 << 3
    rem = form
    for _ in range(10):
        rem = (rem << 1) ^ ((rem >> 9) * 0x537)
    form_bits = ((form << 10) | rem) ^ 0x5412

    def bit(i):
        return (form_bits >> i) & 1

    for i in range(6):
        put(8, i, bit(i))
    put(8, 7, bit(6))
    put(8, 8, bit(7))
    put(7, 8, bit(8))
    for i in range(9, 15):
        put(14 - i, 8, bit(i))
    for i in range(8):
        put(size - 1 - i, 8, bit(i))
    for i in range(8, 15):
        put(8, size - 15 + i, bit(i))
    put(8, size - 8, True)

    index = 0
    total = len(codewords) * 8
    right = size - 1
    while right >= 1:
        if right == 6:
            right = 5
        upward = ((right + 1) & 2) == 0
        for vert in range(size):
            y = size - 1 - vert if upward else vert
            for j in range(2):
                x = right - j
                if fixed[y][x]:
                    continue
                if index < total:
                    dark[y][x] = bool((codewords[index >> 3] >> (7 - (index & 7))) & 1)
                    index += 1
                if (x + y) % 2 == 0:  # mask 0
                    dark[y][x] = not dark[y][x]
        right -= 2
    return dark


def qr_bmp(text, scale=8, quiet=4):
    modules = qr_modules(text)
    side = (len(modules) + 2 * quiet) * scale

    def pixel(x, y):
        mx, my = x // scale - quiet, y // scale - quiet
        on = 0 <= mx < len(modules) and 0 <= my < len(modules) and modules[my][mx]
        return (0, 0, 0) if on else (255, 255, 255)

    return bmp24(side, side, pixel)
