#!/usr/bin/python3
"""Stroke-like centre lines of the glyphs of a CJK font, as character templates.

Each glyph is rendered, thinned to a one-pixel skeleton (Zhang-Suen), and the
skeleton traced into polylines: pieces between junctions, joined again through
a junction where two pieces run on in nearly the same direction (a stroke
crossing another), short spurs dropped, each line written from its left or top
end, the lines ordered as a writer sweeping through the character would take them. The result gives the
recogniser shapes that the hanzi-writer-data templates (one Kai font) lack.

Output: one JSON object per line, {"c": "字", "medians": [[[x, y], ...], ...]},
in the hanzi-writer-data frame (a 1024-unit box, y upwards, baseline at 900),
so the same loader reads both.

    font_skeletons.py --font FILE[:INDEX]|'GLOB' --chars FILE --out FILE [--size 72]

--chars is a UTF-8 text file, "gb2312" for the 6763 GB2312 hanzi or "level1"
for the 3755 of level 1, in code order; every character that the font has is written (in that order);
characters the font lacks, or whose glyph is blank, are skipped.
"""
import argparse
import glob
import json
import math
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont
from fontTools.ttLib import TTCollection, TTFont


def zhang_suen(img):
    """Thins a boolean image to a one-pixel skeleton (8-connected)."""
    img = np.pad(img.astype(np.uint8), 1)
    changed = True
    while changed:
        changed = False
        for step in (0, 1):
            p = img
            n = [np.roll(np.roll(p, dy, 0), dx, 1) for dy, dx in
                 ((1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1), (0, 1), (1, 1))]
            # n[0]=P2 (north) ... clockwise, rolled so that n[k][y, x] = p[y - dy, x - dx]
            p2, p3, p4, p5, p6, p7, p8, p9 = n
            b = p2 + p3 + p4 + p5 + p6 + p7 + p8 + p9
            seq = [p2, p3, p4, p5, p6, p7, p8, p9, p2]
            a = sum(((seq[i] == 0) & (seq[i + 1] == 1)).astype(np.uint8) for i in range(8))
            if step == 0:
                c1 = p2 * p4 * p6
                c2 = p4 * p6 * p8
            else:
                c1 = p2 * p4 * p8
                c2 = p2 * p6 * p8
            remove = (p == 1) & (b >= 2) & (b <= 6) & (a == 1) & (c1 == 0) & (c2 == 0)
            if remove.any():
                img = img.copy()
                img[remove] = 0
                changed = True
    return img[1:-1, 1:-1].astype(bool)


NEIGHBOURS = [(-1, -1), (-1, 0), (-1, 1), (0, -1), (0, 1), (1, -1), (1, 0), (1, 1)]


def skeleton_graph(sk):
    """Adjacency of skeleton pixels; a diagonal link is dropped where the two
    pixels already meet through a common 4-neighbour (staircases stay chains)."""
    pixels = set(zip(*np.nonzero(sk)))
    adj = {p: set() for p in pixels}
    for (y, x) in pixels:
        for dy, dx in NEIGHBOURS:
            q = (y + dy, x + dx)
            if q not in pixels:
                continue
            if dy != 0 and dx != 0 and ((y + dy, x) in pixels or (y, x + dx) in pixels):
                continue
            adj[(y, x)].add(q)
    return adj


def trace(adj):
    """Pieces of the skeleton between nodes (pixels with other than 2 links)."""
    nodes = {p for p, n in adj.items() if len(n) != 2}
    used = set()
    pieces = []

    def walk(start, nxt):
        line = [start, nxt]
        used.add(frozenset((start, nxt)))
        prev, cur = start, nxt
        while cur not in nodes:
            step = [q for q in adj[cur] if q != prev and frozenset((cur, q)) not in used]
            if not step:
                break
            prev, cur = cur, step[0]
            used.add(frozenset((prev, cur)))
            line.append(cur)
            if cur == start:
                break
        return line

    for n in sorted(nodes):
        for q in sorted(adj[n]):
            if frozenset((n, q)) not in used:
                pieces.append(walk(n, q))
    # Closed loops without any node.
    for p in sorted(adj):
        for q in sorted(adj[p]):
            if frozenset((p, q)) not in used:
                pieces.append(walk(p, q))
    return pieces


def length(line):
    return sum(math.hypot(a[0] - b[0], a[1] - b[1]) for a, b in zip(line, line[1:]))


def end_direction(line, at_start, reach=6):
    """Unit vector pointing out of the line at one end."""
    pts = line if at_start else line[::-1]
    far = pts[min(reach, len(pts) - 1)]
    dy, dx = pts[0][0] - far[0], pts[0][1] - far[1]
    n = math.hypot(dx, dy) or 1.0
    return dy / n, dx / n


def merge_through_junctions(pieces, spur):
    """Drops short spurs at free ends, then joins pairs of pieces that meet at a
    junction and run on straight (within 35 degrees)."""
    ends = {}
    for i, line in enumerate(pieces):
        ends.setdefault(line[0], []).append(i)
        ends.setdefault(line[-1], []).append(i)
    keep = []
    for i, line in enumerate(pieces):
        free = len(ends[line[0]]) == 1 or len(ends[line[-1]]) == 1
        joined = len(ends[line[0]]) > 1 or len(ends[line[-1]]) > 1
        if free and joined and length(line) < spur:
            continue
        keep.append(line)
    pieces = keep
    merged = True
    while merged:
        merged = False
        ends = {}
        for i, line in enumerate(pieces):
            ends.setdefault(line[0], []).append((i, True))
            ends.setdefault(line[-1], []).append((i, False))
        best = None
        for point, members in ends.items():
            if len(members) < 2:
                continue
            for a in range(len(members)):
                for b in range(a + 1, len(members)):
                    (i, si), (j, sj) = members[a], members[b]
                    if i == j:
                        continue
                    da = end_direction(pieces[i], si)
                    db = end_direction(pieces[j], sj)
                    cos = -(da[0] * db[0] + da[1] * db[1])  # opposite out-directions: straight on
                    if cos > math.cos(math.radians(35)) and (best is None or cos > best[0]):
                        best = (cos, i, si, j, sj)
        if best:
            _, i, si, j, sj = best
            a = pieces[i] if not si else pieces[i][::-1]  # a ends at the junction
            b = pieces[j] if sj else pieces[j][::-1]      # b starts there
            pieces = [p for k, p in enumerate(pieces) if k not in (i, j)] + [a + b[1:]]
            merged = True
    return pieces


def simplify(line, tol):
    """Douglas-Peucker on (y, x) points."""
    if len(line) <= 2:
        return line
    (ay, ax), (by, bx) = line[0], line[-1]
    n = math.hypot(bx - ax, by - ay)
    worst, at = -1.0, 0
    for k in range(1, len(line) - 1):
        py, px = line[k]
        d = abs((bx - ax) * (ay - py) - (ax - px) * (by - ay)) / n if n else math.hypot(px - ax, py - ay)
        if d > worst:
            worst, at = d, k
    if worst <= tol:
        return [line[0], line[-1]]
    return simplify(line[:at + 1], tol)[:-1] + simplify(line[at:], tol)


def writing_order(lines):
    """From the line starting nearest the top left, each time the line that
    starts nearest to where the last one ended: the short pen-up paths of a
    writer going through the character in one sweep."""
    rest = sorted(lines, key=lambda p: p[0][0] + 0.5 * p[0][1])
    order = [rest.pop(0)]
    while rest:
        ey, ex = order[-1][-1]
        k = min(range(len(rest)), key=lambda i: math.hypot(rest[i][0][0] - ey, rest[i][0][1] - ex)
                + 0.5 * max(0, ey - rest[i][0][0]))
        order.append(rest.pop(k))
    return order


def glyph_lines(font, ch, size):
    canvas = size * 2
    img = Image.new("L", (canvas, canvas), 0)
    draw = ImageDraw.Draw(img)
    draw.text((size // 2, size // 2), ch, font=font, fill=255)
    a = np.asarray(img) > 127
    if not a.any():
        return None
    ys, xs = np.nonzero(a)
    a = a[ys.min():ys.max() + 1, xs.min():xs.max() + 1]
    sk = zhang_suen(np.pad(a, 2))
    pieces = trace(skeleton_graph(sk))
    pieces = merge_through_junctions(pieces, spur=max(3.0, size / 20))
    pieces = [p for p in pieces if len(p) >= 2 and (length(p) >= size / 30 or len(pieces) == 1)]
    if not pieces:
        return None
    h, w = sk.shape
    lines = []
    for p in pieces:
        p = simplify(p, 0.7)
        # Written from the left end if it lies nearer horizontal, else from the top.
        (y0, x0), (y1, x1) = p[0], p[-1]
        if abs(x1 - x0) > abs(y1 - y0):
            if x1 < x0:
                p = p[::-1]
        elif y1 < y0:
            p = p[::-1]
        lines.append(p)
    lines = writing_order(lines)
    # Into the template frame: the longer side spans 824 units, centred in 1024.
    scale = 824.0 / max(h, w)
    ox = 512 - scale * w / 2
    oy = 512 - scale * h / 2
    out = []
    for p in lines:
        out.append([[round(ox + scale * x, 1), round(900 - (oy + scale * y), 1)] for y, x in p])
    return out


def font_for_characters(spec, size):
    """A function from a character to the PIL font that draws it, or None.

    spec is FILE, FILE:INDEX for a collection, or a glob pattern of files
    (web fonts come split by Unicode ranges into many small files): each
    character is drawn from the first file, in name order, that maps it.
    """
    if any(c in spec for c in "*?["):
        files = sorted(glob.glob(spec, recursive=True))
        if not files:
            sys.exit(f"no font file matches {spec}")
        owner = {}
        for path in files:
            for code in TTFont(path, lazy=True).getBestCmap():
                owner.setdefault(code, path)
        fonts = {}

        def from_files(ch):
            path = owner.get(ord(ch))
            if path is None:
                return None
            if path not in fonts:
                fonts[path] = ImageFont.truetype(path, size)
            return fonts[path]

        return from_files
    path, _, index = spec.partition(":")
    index = int(index or 0)
    tt = TTCollection(path).fonts[index] if path.endswith(".ttc") else TTFont(path, lazy=True)
    cmap = tt.getBestCmap()
    font = ImageFont.truetype(path, size, index=index)
    return lambda ch: font if ord(ch) in cmap else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--font", required=True,
                    help="FILE, FILE:INDEX for a collection, or a quoted glob of split web-font files")
    ap.add_argument("--chars", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--size", type=int, default=72)
    args = ap.parse_args()
    glyph_font = font_for_characters(args.font, args.size)
    if args.chars in ("gb2312", "level1"):
        last_row = 87 if args.chars == "gb2312" else 55
        chars = [bytes([0xA0 + row, 0xA0 + cell]).decode("gb2312")
                 for row in range(16, last_row + 1) for cell in range(1, 95)
                 if not (row == 55 and cell > 89)]
    else:
        with open(args.chars, encoding="utf-8") as f:
            chars = [c for c in f.read() if not c.isspace()]
    written = 0
    with open(args.out, "w", encoding="utf-8") as out:
        for ch in chars:
            font = glyph_font(ch)
            if font is None:
                continue
            lines = glyph_lines(font, ch, args.size)
            if lines:
                out.write(json.dumps({"c": ch, "medians": lines}, ensure_ascii=False,
                                     separators=(",", ":")) + "\n")
                written += 1
    print(f"{args.out}: {written} of {len(chars)} characters", file=sys.stderr)


if __name__ == "__main__":
    main()
