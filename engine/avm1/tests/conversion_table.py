"""Reads the conversion table (conversions.txt) and writes the movies that check it in the reference
player: one movie per SWF version, each row pushing its inputs, applying its conversion through
the actions of that version and tracing the result, so trace line N is row N's answer.

Row syntax (one row a line; "#" starts a comment line):
    OP VERSIONS INPUT[, INPUT] => EXPECTED
VERSIONS is "5", "5-6" or "7-10"; inputs are literals: a string in double quotes with JSON
escapes, a number (also NaN, Infinity, -Infinity, -0), undefined, null, true, false; EXPECTED is
the traced text as a JSON string.
"""
import json
import re
import struct
import zlib

OPS = ("to_number", "to_string", "to_boolean", "number_text", "to_int32", "to_uint32", "parse_int",
       "parse_float", "is_nan", "is_finite", "escape", "unescape")
VERSIONS = range(4, 11)
_UNDEFINED, _NULL = object(), object()
_WORDS = {"undefined": _UNDEFINED, "null": _NULL, "true": True, "false": False,
          "NaN": float("nan"), "Infinity": float("inf"), "-Infinity": float("-inf")}
_NUMBER = re.compile(r"-?\d+\.?\d*([eE][-+]?\d+)?")


class Row:
    def __init__(self, line_number, op, low, high, inputs, expected):
        self.line_number, self.op, self.low, self.high = line_number, op, low, high
        self.inputs, self.expected = inputs, expected


def _literal(text, at):
    while at < len(text) and text[at] == " ":
        at += 1
    if text.startswith('"', at):
        value, end = json.JSONDecoder().raw_decode(text, at)
        return value, end
    for word, value in _WORDS.items():
        if text.startswith(word, at) and not text[at + len(word):at + len(word) + 1].isalnum():
            return value, at + len(word)
    match = _NUMBER.match(text, at)
    if not match:
        raise ValueError("no literal at column %d" % (at + 1))
    return float(match.group(0)), match.end()


def read(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            try:
                op, versions, rest = line.split(None, 2)
                if op not in OPS:
                    raise ValueError("unknown operation " + op)
                low, _, high = versions.partition("-")
                inputs, at = [], 0
                head, arrow, tail = rest.rpartition("=>")
                if not arrow:
                    raise ValueError("no =>")
                while True:
                    value, at = _literal(head, at)
                    inputs.append(value)
                    rest_of = head[at:].strip()
                    if not rest_of:
                        break
                    if not rest_of.startswith(","):
                        raise ValueError("expected , between inputs")
                    at = head.index(",", at) + 1
                expected = json.loads(tail.strip())
                rows.append(Row(number, op, int(low), int(high or low), inputs, expected))
            except ValueError as e:
                raise ValueError("%s:%d: %s" % (path, number, e))
    return rows


# --- movie writing ---------------------------------------------------------------------------

def _record(code, payload=b""):
    return bytes([code]) + (struct.pack("<H", len(payload)) + payload if code >= 0x80 else b"")


def _push(values):
    out = b""
    for v in values:
        if v is _UNDEFINED:
            out += b"\x03"
        elif v is _NULL:
            out += b"\x02"
        elif isinstance(v, bool):
            out += b"\x05" + bytes([v])
        elif isinstance(v, float):
            raw = struct.pack("<d", v)
            out += b"\x06" + raw[4:] + raw[:4]
        else:
            out += b"\x00" + v.encode("utf-8") + b"\x00"
    return _record(0x96, out)


def _call(name, args):
    return b"".join(_push([a]) for a in reversed(args)) + _push([float(len(args)), name]) + _record(0x3D)


def _row_actions(row, version):
    x = row.inputs
    if row.op in ("to_number", "number_text"):
        if version == 4:  # no ToNumber action yet: subtracting zero converts
            return _push([x[0], 0.0]) + _record(0x0B)
        return _push([x[0]]) + _record(0x4A)
    if row.op == "to_string":
        return _push([x[0]]) + _record(0x4B)
    if row.op == "to_boolean":  # If converts its condition
        yes = _push(["true"])
        no = _push(["false"]) + _record(0x99, struct.pack("<h", len(yes)))
        return _push([x[0]]) + _record(0x9D, struct.pack("<h", len(no))) + no + yes
    if row.op == "to_int32":
        return _push([x[0], 0.0]) + _record(0x61)
    if row.op == "to_uint32":
        return _push([x[0], 0.0]) + _record(0x65)
    names = {"parse_int": "parseInt", "parse_float": "parseFloat", "is_nan": "isNaN", "is_finite": "isFinite",
             "escape": "escape", "unescape": "unescape"}
    return _call(names[row.op], x)


def movie(rows, version):
    """The SWF bytes of the movie that traces every row valid for `version`, in order."""
    code = b""
    for row in rows:
        if row.low <= version <= row.high:
            code += _row_actions(row, version) + _record(0x26)
    body = code + b"\x00"
    # RECT of 10-bit fields: 0, 400, 0, 400 twips (a 20 by 20 pixel stage).
    bits = "01010" + "".join(format(v, "010b") for v in (0, 400, 0, 400))
    bits += "0" * (-len(bits) % 8)
    rect = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))

    def tag(kind, data):
        if len(data) < 0x3F:
            return struct.pack("<H", kind << 6 | len(data)) + data
        return struct.pack("<HI", kind << 6 | 0x3F, len(data)) + data

    tags = b""
    if version >= 8:
        tags += tag(69, b"\x00\x00\x00\x00")
    tags += tag(9, b"\xff\xff\xff") + tag(12, body) + tag(1, b"") + tag(0, b"")
    rest = rect + struct.pack("<HH", 12 << 8, 1) + tags
    return b"FWS" + bytes([version]) + struct.pack("<I", 8 + len(rest)) + rest
