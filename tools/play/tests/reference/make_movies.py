#!/usr/bin/env python3
"""Writes the small movies that the reference comparison draws in both players: shapes and
strokes, every gradient kind and spread, bitmaps of every kind, static and edit texts, sprites,
clip-depth and script masks, buttons, colour transforms, the drawing API (with a bitmap fill) and
a loaded BitmapData.

make_movies.py OUT_DIR writes OUT_DIR/<name>.swf, one frame each, 200 x 150 pixels on white.
The JPEG, PNG, GIF and 15-bit payloads are the bitmap decoder's seed files
(engine/render/tests/bitmap_corpus). Standard library only.
"""
import os
import struct
import sys
import zlib


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        value &= (1 << count) - 1
        self.bits += [(value >> i) & 1 for i in range(count - 1, -1, -1)]

    def data(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def nbits(*values):
    return max([1] + [max(v, -v - 1).bit_length() + 1 for v in values])


def rect(x0, x1, y0, y1):
    b = Bits()
    n = nbits(x0, x1, y0, y1)
    b.put(n, 5)
    for v in (x0, x1, y0, y1):
        b.put(v, n)
    return b.data()


def matrix(a=1.0, b=0.0, c=0.0, d=1.0, tx=0, ty=0):
    """A MATRIX record; scale and skew as 16.16, translation in twips."""
    out = Bits()
    for pair, default in (((a, d), (1.0, 1.0)), ((b, c), (0.0, 0.0))):  # scale, then rotate-skew
        out.put(pair != default, 1)
        if pair != default:
            fixed = [round(v * 65536) for v in pair]
            n = nbits(*fixed)
            out.put(n, 5); out.put(fixed[0], n); out.put(fixed[1], n)
    n = nbits(tx, ty)
    out.put(n, 5); out.put(tx, n); out.put(ty, n)
    return out.data()


def cxform(mult=(256, 256, 256, 256), add=(0, 0, 0, 0)):
    """A CXFORMWITHALPHA record, multipliers in 8.8."""
    out = Bits()
    out.put(1, 1); out.put(1, 1)
    n = nbits(*mult, *add)
    out.put(n, 4)
    for v in mult + add:
        out.put(v, n)
    return out.data()


def tag(code, body=b""):
    if len(body) < 63 and code not in (20, 36):
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 63, len(body)) + body


def rgba(c):
    return bytes([(c >> 16) & 255, (c >> 8) & 255, c & 255, (c >> 24) & 255])


def solid(c):
    return b"\x00" + rgba(c)


def gradient(kind, stops, m, spread=0, interpolation=0, focal=None):
    body = bytes([kind]) + m + bytes([spread << 6 | interpolation << 4 | len(stops)])
    for ratio, c in stops:
        body += bytes([ratio]) + rgba(c)
    if focal is not None:
        body += struct.pack("<h", round(focal * 256))
    return body


def bitmap_fill(bitmap_id, m, kind=0x41):
    return bytes([kind]) + struct.pack("<H", bitmap_id) + m


class Outline:
    """Shape records: moves, straight and curved edges in twips, with style changes."""

    def __init__(self):
        self.b = Bits()
        self.x = self.y = 0

    def style(self, move=None, fill0=None, fill1=None, line=None):
        b = self.b
        b.put(0, 1)
        b.put(0, 1)  # no new styles
        b.put(line is not None, 1); b.put(fill1 is not None, 1); b.put(fill0 is not None, 1)
        b.put(move is not None, 1)
        if move is not None:
            n = nbits(*move)
            b.put(n, 5); b.put(move[0], n); b.put(move[1], n)
            self.x, self.y = move
        for v in (fill0, fill1, line):
            if v is not None:
                b.put(v, 1)  # one style in each table: one bit per index
        return self

    def line(self, x, y):
        dx, dy = x - self.x, y - self.y
        n = nbits(dx, dy)
        self.b.put(1, 1); self.b.put(1, 1); self.b.put(n - 2 if n > 2 else 0, 4)
        n = max(n, 2)
        self.b.put(1, 1); self.b.put(dx, n); self.b.put(dy, n)
        self.x, self.y = x, y
        return self

    def curve(self, cx, cy, x, y):
        v = (cx - self.x, cy - self.y, x - cx, y - cy)
        n = max(nbits(*v), 2)
        self.b.put(1, 1); self.b.put(0, 1); self.b.put(n - 2, 4)
        for d in v:
            self.b.put(d, n)
        self.x, self.y = x, y
        return self

    def polygon(self, points):
        for p in points[1:] + points[:1]:
            self.line(*p)
        return self

    def data(self):
        self.b.put(0, 6)  # end
        return self.b.data()


def shape(sid, bounds, fills, lines, outline, code=32):
    """DefineShape3 (RGBA colours); fills are FILLSTYLE bodies, lines (width, colour)."""
    body = struct.pack("<H", sid) + rect(*bounds)
    if code == 83:
        body += rect(*bounds) + b"\x00"
    body += bytes([len(fills)]) + b"".join(fills)
    body += bytes([len(lines)])
    for width, c in lines:
        body += struct.pack("<H", width) + (b"\x00\x00" if code == 83 else b"") + rgba(c)
    body += bytes([1 << 4 | 1]) + outline.data()  # one bit for each style index
    return tag(code, body)


def box(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def filled(sid, fill, points, line=None, code=32):
    o = Outline().style(move=points[0], fill1=1, line=1 if line else None).polygon(points)
    b = [min(p[0] for p in points) - 200, max(p[0] for p in points) + 200,
         min(p[1] for p in points) - 200, max(p[1] for p in points) + 200]
    return shape(sid, b, [fill], [line] if line else [], o, code)


def place(depth, cid=None, m=None, cx=None, clip=None, name=None, move=False):
    flags = (move and 1) | (cid is not None and 2) | (m is not None and 4) | (cx is not None and 8) | \
            (name is not None and 32) | (clip is not None and 64)
    body = bytes([flags]) + struct.pack("<H", depth)
    if cid is not None:
        body += struct.pack("<H", cid)
    if m is not None:
        body += m
    if cx is not None:
        body += cx
    if name is not None:
        body += name.encode() + b"\x00"
    if clip is not None:
        body += struct.pack("<H", clip)
    return tag(26, body)


def movie(tags, version=8):
    body = rect(0, 4000, 0, 3000) + struct.pack("<HH", 24 << 8, 1)
    body += tag(69, struct.pack("<I", 0)) + tag(9, b"\xff\xff\xff") + b"".join(tags) + tag(1) + tag(0)
    return b"FWS" + bytes([version]) + struct.pack("<I", 8 + len(body)) + body


def lossless2(bid, width, height, pixel):
    """DefineBitsLossless2: premultiplied ARGB rows from pixel(x, y) -> (a, r, g, b)."""
    raw = bytearray()
    for y in range(height):
        for x in range(width):
            a, r, g, b = pixel(x, y)
            raw += bytes([a, r * a // 255, g * a // 255, b * a // 255])
    return tag(36, struct.pack("<HBHH", bid, 5, width, height) + zlib.compress(bytes(raw)))


def lossless1(bid, width, height, palette, index):
    """DefineBitsLossless with a palette (format 3), rows padded to four bytes."""
    raw = b"".join(bytes([(c >> 16) & 255, (c >> 8) & 255, c & 255]) for c in palette)
    stride = (width + 3) // 4 * 4
    for y in range(height):
        raw += bytes(index(x, y) for x in range(width)) + b"\x00" * (stride - width)
    return tag(20, struct.pack("<HBHHB", bid, 3, width, height, len(palette) - 1) + zlib.compress(raw))


SEEDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../engine/render/tests/bitmap_corpus")


def seeded_bitmap(bid, seed):
    """A bitmap tag around a seed file's payload (its first byte names the tag; DefineBits seeds
    then give the length of a JPEGTables part, empty in the seeds used here)."""
    with open(os.path.join(SEEDS, seed), "rb") as f:
        data = f.read()
    code = {0: 6, 1: 21, 2: 35, 4: 20}[data[0]]
    body = data[3:] if data[0] == 0 else data[1:]
    return tag(code, struct.pack("<H", bid) + body)


def bitmap_size(seed):
    """Width and height of a seed's picture, read from the decoder's view: JPEG SOF, PNG IHDR,
    GIF screen, lossless header."""
    with open(os.path.join(SEEDS, seed), "rb") as f:
        data = f.read()
    if data[0] == 4:
        return struct.unpack("<HH", data[2:6])
    at = data.find(b"\x89PNG")
    if at >= 0:
        return struct.unpack(">II", data[at + 16:at + 24])
    at = data.find(b"GIF8")
    if at >= 0:
        return struct.unpack("<HH", data[at + 6:at + 10])
    for marker in (b"\xff\xc0", b"\xff\xc2"):
        at = data.find(marker)
        if at >= 0:
            h, w = struct.unpack(">HH", data[at + 5:at + 9])
            return w, h
    raise ValueError("no size in " + seed)


def font(fid, name, glyphs, codes):
    """DefineFont2 with glyph outlines in a 1024 em square, ascent 800, descent 224."""
    shapes = []
    for g in glyphs:
        o = Outline().style(move=g[0], fill1=1).polygon(g)
        shapes.append(b"\x10" + o.data())  # one fill bit, no line bits
    offsets, at = [], 4 * len(shapes) + 4
    for s in shapes:
        offsets.append(at)
        at += len(s)
    flags = 0x80 | 0x08 | 0x04  # layout, wide offsets, wide codes
    body = struct.pack("<HBB", fid, flags, 0) + bytes([len(name)]) + name.encode()
    body += struct.pack("<H", len(shapes)) + b"".join(struct.pack("<I", o) for o in offsets)
    body += struct.pack("<I", at) + b"".join(shapes) + b"".join(struct.pack("<H", c) for c in codes)
    body += struct.pack("<hhh", 800, 224, 0) + b"".join(struct.pack("<h", 1100) for _ in glyphs)
    body += b"".join(rect(0, 1024, -800, 224) for _ in glyphs) + struct.pack("<H", 0)
    return tag(48, body)


SQUARE_GLYPH = box(100, -700, 900, 0)
TRIANGLE_GLYPH = [(100, 0), (500, -750), (900, 0)]


def static_text(tid, fid, glyph_indices, height, color):
    body = struct.pack("<H", tid) + rect(0, 4000, 0, 1000) + matrix(tx=200, ty=800) + bytes([8, 12])
    body += bytes([0x8D]) + struct.pack("<H", fid) + rgba(color) + struct.pack("<h", 0)
    body += struct.pack("<H", height)
    body += bytes([len(glyph_indices)])
    b = Bits()
    for g in glyph_indices:
        b.put(g, 8); b.put(height * 1100 // 1024, 12)
    body += b.data() + b"\x00"
    return tag(33, body)


def edit_text(tid, fid, text, height, color):
    body = struct.pack("<H", tid) + rect(0, 3600, 0, 1000)
    body += struct.pack("<BB", 0x80 | 0x08 | 0x04 | 0x01, 0x01)  # text, read-only, colour, font; outlines
    body += struct.pack("<HH", fid, height) + rgba(color) + b"\x00"  # no variable name
    body += text.encode() + b"\x00"
    return tag(37, body)


def actions(*calls):
    """DoAction: each call (target, method, args) as push args, count, target, method, CallMethod."""
    out = b""
    for target, method, args in calls:
        push = b""
        for a in reversed(args):
            push += b"\x07" + struct.pack("<i", a)
        push += b"\x07" + struct.pack("<i", len(args)) + b"\x00" + target.encode() + b"\x00"
        out += b"\x96" + struct.pack("<H", len(push)) + push + b"\x1c"  # GetVariable target
        out += b"\x96" + struct.pack("<H", len(method) + 2) + b"\x00" + method.encode() + b"\x00"
        out += b"\x52\x17"  # CallMethod, Pop
    return tag(12, out + b"\x00")


def asm(*ops):
    """DoAction from a few operations: ("s", text) and ("i", number) push; the names of
    GetVariable, GetMember, CallMethod and Pop do those."""
    codes = {"getvar": b"\x1c", "getmember": b"\x4e", "callmethod": b"\x52", "pop": b"\x17"}
    out = b""
    for op in ops:
        if isinstance(op, tuple):
            kind, value = op
            item = b"\x00" + value.encode() + b"\x00" if kind == "s" else b"\x07" + struct.pack("<i", value)
            out += b"\x96" + struct.pack("<H", len(item)) + item
        else:
            out += codes[op]
    return tag(12, out + b"\x00")


def exports(*pairs):
    return tag(56, struct.pack("<H", len(pairs)) + b"".join(struct.pack("<H", i) + n.encode() + b"\x00"
                                                          for i, n in pairs))


def movies():
    m = {}
    twip = 20
    m["shapes_strokes"] = movie([
        filled(1, solid(0xFF3366CC), box(400, 400, 1800, 1600), (80, 0xFF000000)),
        shape(2, [1800, 3800, 300, 2800], [solid(0xFFEE8800)], [(160, 0xFF226600)],
              Outline().style(move=(2000, 2600), fill1=1, line=1).curve(2800, 200, 3600, 2600).line(2000, 2600)),
        filled(3, solid(0x8000AA00), [(600, 2800), (1400, 1200), (2200, 2800)]),
        place(1, 1), place(2, 2), place(3, 3)])
    square = box(300, 300, 3700, 2700)
    stops = [(0, 0xFFFF0000), (128, 0xFF00FF00), (255, 0xFF0000FF)]
    gm = matrix(a=0.1, d=0.1, tx=2000, ty=1500)
    m["gradient_linear"] = movie([filled(1, gradient(0x10, stops, gm), square), place(1, 1)])
    m["gradient_radial"] = movie([filled(1, gradient(0x12, stops, gm), square), place(1, 1)])
    m["gradient_focal"] = movie([filled(1, gradient(0x13, stops, gm, focal=0.6), square, code=83), place(1, 1)])
    small = matrix(a=0.04, d=0.04, tx=2000, ty=1500)
    m["gradient_reflect"] = movie([filled(1, gradient(0x10, stops, small, spread=1), square, code=83), place(1, 1)])
    m["gradient_repeat"] = movie([filled(1, gradient(0x12, stops, small, spread=2), square, code=83), place(1, 1)])
    m["gradient_linear_rgb"] = movie([filled(1, gradient(0x10, stops, gm, interpolation=1), square, code=83),
                                      place(1, 1)])
    checker = lambda x, y: (255, 200, 40, 40) if (x // 4 + y // 4) % 2 else (128, 20, 20, 220)
    m["bitmap_lossless2"] = movie([
        lossless2(1, 32, 24, checker),
        filled(2, bitmap_fill(1, matrix(a=20 * 3, d=20 * 3, tx=400, ty=400)), box(400, 400, 400 + 96 * twip, 400 + 72 * twip)),
        place(1, 2)])
    m["bitmap_lossless1_repeat"] = movie([
        lossless1(1, 8, 8, [0xFFFFFF, 0x0044AA, 0xDD2200], lambda x, y: (x + y) % 3),
        filled(2, bitmap_fill(1, matrix(a=20 * 4, d=20 * 4), kind=0x42), square),
        place(1, 2)])
    for seed, kind in (("jpeg2", 0x41), ("jpeg2_png", 0x43), ("jpeg2_gif", 0x43), ("jpeg3_alpha", 0x41),
                       ("bits_erroneous_header", 0x41), ("lossless_15bit", 0x43)):
        w, h = bitmap_size(seed)
        scale = min(3200 // w, 2400 // h)
        m["bitmap_" + seed] = movie([
            seeded_bitmap(1, seed),
            filled(2, bitmap_fill(1, matrix(a=scale, d=scale, tx=400, ty=300), kind=kind),
                   box(400, 300, 400 + w * scale, 300 + h * scale)),
            place(1, 2)])
    glyph_font = font(1, "Boxes", [SQUARE_GLYPH, TRIANGLE_GLYPH], [ord("A"), ord("B")])
    m["static_text"] = movie([glyph_font, static_text(2, 1, [0, 1, 0, 1], 600, 0xFF993300), place(1, 2)])
    m["edit_text"] = movie([glyph_font, edit_text(2, 1, "ABBA", 600, 0xFF000000),
                            place(1, 2, m=matrix(tx=200, ty=600))])
    sprite_body = struct.pack("<HH", 2, 1) + place(1, 1, m=matrix(tx=200, ty=200)) + tag(1) + tag(0)
    m["sprite_colour_transform"] = movie([
        filled(1, solid(0xFF4080C0), box(0, 0, 1400, 1000)),
        tag(39, sprite_body),
        place(1, 2),
        place(2, 2, m=matrix(a=1.2, d=1.2, tx=1800, ty=1000), cx=cxform((128, 256, 64, 192), (100, 0, 50, 0)))])
    m["mask_clip_depth"] = movie([
        filled(1, solid(0xFF000000), [(2000, 200), (3800, 1500), (2000, 2800), (200, 1500)]),
        filled(2, solid(0xFFFF8800), box(0, 0, 4000, 1500)),
        filled(3, solid(0xFF0088FF), box(0, 1500, 4000, 3000)),
        filled(4, solid(0xFF00AA00), box(1200, 1200, 2800, 1800)),
        place(1, 1, clip=3), place(2, 2), place(3, 3), place(4, 4)])
    button_body = struct.pack("<HBH", 2, 0, 0) + bytes([0x0F]) + struct.pack("<HH", 1, 1) + matrix(tx=1000, ty=800) + \
        cxform() + b"\x00"
    m["button_up_state"] = movie([
        filled(1, solid(0xFFCC2288), box(0, 0, 2000, 1200), (60, 0xFF000000)),
        tag(34, button_body), place(1, 2)])
    m["drawing_api"] = movie([actions(
        ("_root", "lineStyle", [6, 0x003366, 100]),
        ("_root", "beginFill", [0xFFCC00, 100]),
        ("_root", "moveTo", [30, 30]),
        ("_root", "lineTo", [170, 40]),
        ("_root", "lineTo", [120, 130]),
        ("_root", "lineTo", [30, 30]),
        ("_root", "endFill", []),
        ("_root", "lineStyle", [2, 0xCC0000, 100]),
        ("_root", "moveTo", [10, 140]),
        ("_root", "lineTo", [190, 100]))])
    # _root.attachBitmap(flash.display.BitmapData.loadBitmap("pic"), 1), then the clip moved.
    m["bitmap_data_load_attach"] = movie([
        lossless2(1, 32, 24, checker), exports((1, "pic")),
        asm(("i", 1), ("s", "pic"), ("i", 1), ("s", "flash"), "getvar", ("s", "display"), "getmember",
            ("s", "BitmapData"), "getmember", ("s", "loadBitmap"), "callmethod",
            ("i", 2), ("s", "_root"), "getvar", ("s", "attachBitmap"), "callmethod", "pop"),
        ])
    # _root.beginBitmapFill(flash.display.BitmapData.loadBitmap("pic")), repeating, then a box.
    m["drawing_bitmap_fill"] = movie([
        lossless2(1, 32, 24, checker), exports((1, "pic")),
        asm(("s", "pic"), ("i", 1), ("s", "flash"), "getvar", ("s", "display"), "getmember",
            ("s", "BitmapData"), "getmember", ("s", "loadBitmap"), "callmethod",
            ("i", 1), ("s", "_root"), "getvar", ("s", "beginBitmapFill"), "callmethod", "pop"),
        actions(("_root", "moveTo", [20, 20]), ("_root", "lineTo", [180, 30]), ("_root", "lineTo", [150, 130]),
                ("_root", "lineTo", [20, 120]), ("_root", "endFill", []))])
    # content.setMask(shape): the diamond shows the stripes only where it covers them.
    stripes = Outline().style(move=(0, 0), fill1=1).polygon(box(0, 0, 4000, 1000)).style(move=(0, 2000), fill1=1) \
        .polygon(box(0, 2000, 4000, 3000))
    m["set_mask"] = movie([
        shape(1, [0, 4000, 0, 3000], [solid(0xFF2266EE)], [], stripes),
        filled(2, solid(0xFF000000), [(2000, 200), (3800, 1500), (2000, 2800), (200, 1500)]),
        tag(39, struct.pack("<HH", 3, 1) + place(1, 1) + tag(1) + tag(0)),
        tag(39, struct.pack("<HH", 4, 1) + place(1, 2) + tag(1) + tag(0)),
        place(1, 3, name="content"), place(2, 4, name="shape"),
        asm(("s", "shape"), "getvar", ("i", 1), ("s", "content"), "getvar", ("s", "setMask"), "callmethod", "pop")])
    return m


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(sys.argv) == 2 else 2
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, data in movies().items():
        with open(os.path.join(sys.argv[1], name + ".swf"), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
