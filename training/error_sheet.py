#!/usr/bin/python3
"""Draws misread inks (ours_benchmark --errors FILE) as a sheet of pictures:
each ink in its pen-downs' colours, the start of each pen-down marked, with the
right character and the engine's first answers printed under it.

    error_sheet.py ERRORS.jsonl OUT.png [--set NAME] [--count 60] [--font FILE]
"""
import argparse
import json

from PIL import Image, ImageDraw, ImageFont

COLOURS = [(200, 0, 0), (0, 120, 0), (0, 0, 200), (150, 0, 150), (0, 140, 140), (160, 100, 0)]


def parse_ink(text):
    strokes, current = [], []
    numbers = text.split("a")[1:]
    # "a" x "a" y per sample, an empty field where a pen-down ends.
    i = 0
    while i < len(numbers):
        if numbers[i] == "":
            if current:
                strokes.append(current)
            current = []
            i += 1
            continue
        current.append((int(numbers[i]), int(numbers[i + 1])))
        i += 2
    if current:
        strokes.append(current)
    return strokes


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("errors")
    ap.add_argument("out")
    ap.add_argument("--set", default="")
    ap.add_argument("--count", type=int, default=60)
    ap.add_argument("--font", default="/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
    args = ap.parse_args()
    rows = [json.loads(line) for line in open(args.errors, encoding="utf-8")]
    rows = [r for r in rows if not args.set or r["set"] == args.set][: args.count]
    cell, columns = 130, 10
    lines = (len(rows) + columns - 1) // columns
    sheet = Image.new("RGB", (cell * columns, (cell + 24) * max(lines, 1)), "white")
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(args.font, 16)
    for n, row in enumerate(rows):
        ox, oy = (n % columns) * cell, (n // columns) * (cell + 24)
        strokes = parse_ink(row["ink"])
        xs = [p[0] for s in strokes for p in s] or [0]
        ys = [p[1] for s in strokes for p in s] or [0]
        scale = (cell - 10) / max(max(xs) - min(xs), max(ys) - min(ys), 1)
        for k, stroke in enumerate(strokes):
            pts = [(ox + 5 + (x - min(xs)) * scale, oy + 5 + (y - min(ys)) * scale) for x, y in stroke]
            colour = COLOURS[k % len(COLOURS)]
            if len(pts) > 1:
                draw.line(pts, fill=colour, width=2)
            x, y = pts[0]
            draw.ellipse([x - 3, y - 3, x + 3, y + 3], fill=colour)
        draw.text((ox + 5, oy + cell), f"{row['truth']} → {row['got']}", fill="black", font=font)
    sheet.save(args.out)


if __name__ == "__main__":
    main()
