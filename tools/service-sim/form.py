"""Parameter strings as the station sends them: "name=value&name=value".

The station does not use standard URL encoding. It writes the UTF-8 bytes of a value, keeps
every byte up to 0x7E as it is (so '&', '=', '%', '+' and spaces pass unchanged) and writes
every other byte as '%' with two upper-case hex digits. A '+' therefore stays a '+', and a
'%' followed by two hex digits is the only escape there is.
"""

import re

_ESCAPE = re.compile(rb"%([0-9A-Fa-f]{2})")


def decode_value(raw):
    """Raw value (bytes or str) -> text. Undecodable bytes become U+FFFD, never an error."""
    if isinstance(raw, str):
        raw = raw.encode("utf-8", "surrogateescape")
    data = _ESCAPE.sub(lambda m: bytes([int(m.group(1), 16)]), raw)
    return data.decode("utf-8", "replace")


def encode_value(text):
    """The station's own encoding, for tests and for building requests by hand."""
    out = []
    for byte in text.encode("utf-8"):
        out.append(chr(byte) if byte <= 0x7E else "%%%02X" % byte)
    return "".join(out)


def parse_fields(body):
    """Body or query (bytes or str) -> list of (name, raw value, decoded value), in order.

    Blanks around the whole text are dropped (the station trims its bodies); empty pieces
    between two '&' are skipped; a piece without '=' is a name with an empty value.
    """
    if isinstance(body, bytes):
        body = body.decode("utf-8", "surrogateescape")
    fields = []
    for piece in body.strip().split("&"):
        if not piece:
            continue
        name, _, raw = piece.partition("=")
        fields.append((decode_value(name), _printable(raw), decode_value(raw)))
    return fields


def first_values(fields):
    """The decoded value of each name's first occurrence (later duplicates are ignored)."""
    values = {}
    for name, _raw, decoded in fields:
        values.setdefault(name, decoded)
    return values


def first_raw_values(fields):
    values = {}
    for name, raw, _decoded in fields:
        values.setdefault(name, raw)
    return values


def _printable(text):
    # Raw values are kept as received; bytes that are not UTF-8 show as U+FFFD.
    return text.encode("utf-8", "surrogateescape").decode("utf-8", "replace")
