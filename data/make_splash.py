#!/usr/bin/env python3
"""Draws Splash.bmp: a soft rounded panel with the name "Morvi", a tagline and a
row of word-like pills, over a faint shadow, as a 32-bit bitmap with straight
per-pixel alpha (BITMAPV5HEADER, BI_BITFIELDS, bottom-up BGRA). The program
premultiplies it when loading. Deterministic: same script, same bytes.

Usage: make_splash.py [output path]   (default: Splash.bmp beside this script)
"""
import math
import os
import struct
import sys

WIDTH, HEIGHT = 440, 240
MARGIN = 16            # room for the shadow around the panel
RADIUS = 26.0
SHADOW_BLUR = 12.0
SHADOW_OFFSET = 5.0
SHADOW_ALPHA = 0.38
TOP = (34, 58, 94)     # panel gradient, top to bottom (R, G, B)
BOTTOM = (20, 104, 112)
TITLE = (250, 248, 240)
TAGLINE = (200, 226, 226)
PILL = (255, 255, 255)

# A 5 x 7 font, just the letters drawn here.
GLYPHS = {
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "o": ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    "r": ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    "v": ["00000", "00000", "10001", "10001", "10001", "01010", "00100"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    "t": ["01000", "01000", "11100", "01000", "01000", "01001", "00110"],
    "u": ["00000", "00000", "10001", "10001", "10001", "10011", "01101"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    "s": ["00000", "00000", "01110", "10000", "01110", "00001", "11110"],
    "d": ["00001", "00001", "01101", "10011", "10001", "10011", "01101"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "w": ["00000", "00000", "10001", "10001", "10101", "10101", "01010"],
    " ": ["00000"] * 7,
}


def rounded_rect_distance(x, y, left, top, right, bottom, radius):
    """Signed distance from (x, y) to a rounded rectangle (negative inside)."""
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hx, hy = (right - left) / 2 - radius, (bottom - top) / 2 - radius
    dx, dy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(dx, 0.0), max(dy, 0.0))
    return outside + min(max(dx, dy), 0.0) - radius


def smoothstep(edge0, edge1, v):
    t = min(max((v - edge0) / (edge1 - edge0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def over(dst, colour, alpha):
    """Composites a straight-alpha colour over dst = [r, g, b, a] (straight alpha)."""
    if alpha <= 0:
        return
    out_a = alpha + dst[3] * (1 - alpha)
    for c in range(3):
        dst[c] = (colour[c] * alpha + dst[c] * dst[3] * (1 - alpha)) / out_a
    dst[3] = out_a


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else min(max(((x - ax) * dx + (y - ay) * dy) / length2, 0.0), 1.0)
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def text_coverage(text, origin_x, origin_y, scale, weight):
    """Per-pixel coverage of text drawn as round-capped strokes of width
    weight * scale joining neighbouring glyph cells (a diagonal only where no
    square corner joins the same cells), 4 x 4 supersampled."""
    segments = []
    for index, ch in enumerate(text):
        rows = GLYPHS[ch]

        def on(r, c):
            return 0 <= r < 7 and 0 <= c < 5 and rows[r][c] == "1"

        def centre(r, c):
            return (origin_x + (index * 6 + c + 0.5) * scale, origin_y + (r + 0.5) * scale)

        for r in range(7):
            for c in range(5):
                if not on(r, c):
                    continue
                segments.append(centre(r, c) + centre(r, c))
                for dr, dc in ((0, 1), (1, 0)):
                    if on(r + dr, c + dc):
                        segments.append(centre(r, c) + centre(r + dr, c + dc))
                for dc in (1, -1):
                    if on(r + 1, c + dc) and not on(r + 1, c) and not on(r, c + dc):
                        segments.append(centre(r, c) + centre(r + 1, c + dc))
    radius = weight * scale / 2
    masks = {}
    for ax, ay, bx, by in segments:
        for py in range(int(min(ay, by) - radius) - 1, int(max(ay, by) + radius) + 2):
            for px in range(int(min(ax, bx) - radius) - 1, int(max(ax, bx) + radius) + 2):
                mask = masks.get((px, py), 0)
                for sample in range(16):
                    if mask >> sample & 1:
                        continue
                    x, y = px + (sample % 4 + 0.5) / 4, py + (sample // 4 + 0.5) / 4
                    if segment_distance(x, y, ax, ay, bx, by) <= radius:
                        mask |= 1 << sample
                if mask:
                    masks[(px, py)] = mask
    return {key: bin(mask).count("1") / 16 for key, mask in masks.items()}


def text_width(text, scale):
    return (len(text) * 6 - 1) * scale


def draw():
    pixels = [[[0.0, 0.0, 0.0, 0.0] for _ in range(WIDTH)] for _ in range(HEIGHT)]
    left, top, right, bottom = MARGIN, MARGIN - 4, WIDTH - MARGIN, HEIGHT - MARGIN - 4

    for y in range(HEIGHT):
        for x in range(WIDTH):
            px, py = x + 0.5, y + 0.5
            shadow_d = rounded_rect_distance(px, py - SHADOW_OFFSET, left, top, right, bottom,
                                             RADIUS)
            over(pixels[y][x], (0, 0, 0),
                 SHADOW_ALPHA * (1 - smoothstep(-SHADOW_BLUR / 2, SHADOW_BLUR, shadow_d)))
            d = rounded_rect_distance(px, py, left, top, right, bottom, RADIUS)
            panel_alpha = min(max(0.5 - d, 0.0), 1.0)
            t = (py - top) / (bottom - top)
            colour = [TOP[c] + (BOTTOM[c] - TOP[c]) * t for c in range(3)]
            # A soft light from the upper left.
            glow = 1 - smoothstep(0, 260, math.hypot(px - left - 40, py - top - 20))
            colour = [c + (255 - c) * 0.12 * glow for c in colour]
            over(pixels[y][x], colour, panel_alpha)
            # A thin lighter rim just inside the edge.
            rim = (1 - smoothstep(0.0, 1.5, abs(d + 1.5))) * panel_alpha
            over(pixels[y][x], (255, 255, 255), 0.18 * rim)

    title, title_scale = "Morvi", 10
    tagline, tagline_scale = "turns data into words", 3
    title_x = (WIDTH - text_width(title, title_scale)) / 2
    tagline_x = (WIDTH - text_width(tagline, tagline_scale)) / 2
    for (x, y), a in text_coverage(title, title_x, 48, title_scale, 0.9).items():
        over(pixels[y][x], TITLE, a)
    for (x, y), a in text_coverage(tagline, tagline_x, 140, tagline_scale, 0.8).items():
        over(pixels[y][x], TAGLINE, a)

    # A row of pills, like words on a line.
    widths = [46, 30, 58, 38, 50]
    gap = 10
    x0 = (WIDTH - (sum(widths) + gap * (len(widths) - 1))) / 2
    for w in widths:
        for y in range(172, 188):
            for x in range(int(x0) - 1, int(x0 + w) + 2):
                d = rounded_rect_distance(x + 0.5, y + 0.5, x0, 174, x0 + w, 186, 6)
                over(pixels[y][x], PILL, 0.28 * min(max(0.5 - d, 0.0), 1.0))
        x0 += w + gap
    return pixels


def bmp_bytes(pixels):
    rows = []
    for row in reversed(pixels):  # bottom-up
        out = bytearray()
        for r, g, b, a in row:
            out += bytes((round(b), round(g), round(r), round(a * 255)))
        rows.append(bytes(out))
    image = b"".join(rows)
    v5 = struct.pack(
        "<IiiHHIIiiII4I4s36s3IIIII",
        124, WIDTH, HEIGHT, 1, 32, 3, len(image), 2835, 2835, 0, 0,
        0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000,
        b"BGRs",            # LCS_sRGB
        bytes(36), 0, 0, 0,  # endpoints, gamma
        4, 0, 0, 0)          # LCS_GM_IMAGES, no profile
    assert len(v5) == 124
    offset = 14 + len(v5)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    return header + v5 + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "Splash.bmp")
    with open(path, "wb") as f:
        f.write(bmp_bytes(draw()))


if __name__ == "__main__":
    main()
