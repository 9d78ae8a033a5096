"""The QR pictures that upload records point at: a QR-like black and white pattern, as a JPEG.

It is not a readable QR code; the station only downloads, stores and prints the picture.
Every module covers whole 8x8 blocks of one colour, so each block's cosine transform is its
DC term alone and a baseline JPEG needs no transform code: one grey component, the usual
DC Huffman table and an AC table that holds just the end-of-block code.
"""

import hashlib
import struct

GRID = 25          # modules per side, the size of a version-2 QR code
QUIET = 4          # white modules around it
BLOCKS_PER_MODULE = 2  # 16 pixels per module

# The usual luminance DC table: code lengths 1..16, then the categories in code order.
_DC_BITS = (0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0)
_DC_VALUES = tuple(range(12))
_AC_BITS = (1,) + (0,) * 15
_AC_VALUES = (0x00,)  # end of block
_QUANT = 8


def modules(seed):
    """GRID x GRID booleans (True = black): three finder squares, timing lines, and cells
    taken from a hash of `seed`, so each photo gets its own picture."""
    stream = b""
    counter = 0
    while len(stream) * 8 < GRID * GRID:
        stream += hashlib.sha256(("%s/%d" % (seed, counter)).encode("utf-8")).digest()
        counter += 1
    bits = [(stream[i // 8] >> (i % 8)) & 1 == 1 for i in range(GRID * GRID)]
    grid = [[bits[y * GRID + x] for x in range(GRID)] for y in range(GRID)]
    for ox, oy in ((0, 0), (GRID - 7, 0), (0, GRID - 7)):
        for y in range(-1, 8):
            for x in range(-1, 8):
                gx, gy = ox + x, oy + y
                if 0 <= gx < GRID and 0 <= gy < GRID:
                    ring = max(abs(x - 3), abs(y - 3))
                    grid[gy][gx] = ring in (0, 1, 3)
    for i in range(8, GRID - 8):
        grid[6][i] = grid[i][6] = i % 2 == 0
    return grid


def qr_jpeg(seed):
    grid = modules(seed)
    side = GRID + 2 * QUIET
    blocks = side * BLOCKS_PER_MODULE
    black = [[False] * blocks for _ in range(blocks)]
    for y in range(GRID):
        for x in range(GRID):
            if grid[y][x]:
                for by in range(BLOCKS_PER_MODULE):
                    for bx in range(BLOCKS_PER_MODULE):
                        black[(y + QUIET) * BLOCKS_PER_MODULE + by][(x + QUIET) * BLOCKS_PER_MODULE + bx] = True
    return encode_blocks(black)


def encode_blocks(black):
    """Rows of 8x8 blocks, True = black, False = white -> baseline greyscale JPEG bytes."""
    rows, cols = len(black), len(black[0])
    height, width = rows * 8, cols * 8
    dc_codes = _codes(_DC_BITS, _DC_VALUES)
    eob_code = _codes(_AC_BITS, _AC_VALUES)[0x00]
    out = _BitWriter()
    previous = 0
    for row in black:
        for is_black in row:
            # Level-shifted flat block of value v: DC coefficient 8 * (v - 128), quantised.
            dc = 8 * ((0 if is_black else 255) - 128) // _QUANT
            diff, previous = dc - previous, dc
            size = abs(diff).bit_length()
            out.write(*dc_codes[size])
            if size:
                out.write(diff if diff > 0 else diff + (1 << size) - 1, size)
            out.write(*eob_code)
    scan = out.finish()

    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    def huffman(table_class_id, bits, values):
        return segment(0xC4, bytes([table_class_id]) + bytes(bits) + bytes(values))

    return b"".join((
        b"\xFF\xD8",
        segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"),
        segment(0xDB, b"\x00" + bytes([_QUANT] * 64)),
        segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00"),
        huffman(0x00, _DC_BITS, _DC_VALUES),
        huffman(0x10, _AC_BITS, _AC_VALUES),
        segment(0xDA, b"\x01\x01\x00\x00\x3F\x00"),
        scan,
        b"\xFF\xD9",
    ))


def _codes(bits, values):
    """Canonical Huffman codes: symbol -> (code, length)."""
    codes = {}
    code = 0
    index = 0
    for length, count in enumerate(bits, start=1):
        for _ in range(count):
            codes[values[index]] = (code, length)
            index += 1
            code += 1
        code <<= 1
    return codes


class _BitWriter:
    def __init__(self):
        self._bytes = bytearray()
        self._acc = 0
        self._n = 0

    def write(self, value, length):
        self._acc = (self._acc << length) | (value & ((1 << length) - 1))
        self._n += length
        while self._n >= 8:
            self._n -= 8
            byte = (self._acc >> self._n) & 0xFF
            self._bytes.append(byte)
            if byte == 0xFF:
                self._bytes.append(0x00)  # stuffing: 0xFF in entropy data is followed by 0
        self._acc &= (1 << self._n) - 1

    def finish(self):
        if self._n:
            self.write((1 << (8 - self._n)) - 1, 8 - self._n)  # pad with one-bits
        return bytes(self._bytes)
