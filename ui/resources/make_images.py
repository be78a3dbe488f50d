#!/usr/bin/env python3
"""Draws the window's images and writes them next to this script:

  start.bmp  36 x 18, 24-bit: the "Start" glyph (a green check mark with a dark blue
             shadow) enabled on the left, in greys on the right
  end.bmp    36 x 18, 24-bit: the "End" glyph (an open door with magenta and cyan
             panels under a small green lamp), enabled left, greyed right
  tavrel.png 32 x 32, 16 colours: the application icon, a corner of a strategy map
  tavrel.ico the same icon for the Windows resource MAINICON (tavrel.rc)

In the glyphs the bottom-left pixel's colour (olive, 127, 127, 0) is the background
and is drawn transparent. Only the standard library is used, so the images can be
redrawn anywhere with `python3 ui/resources/make_images.py`.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
GLYPH = 18
OLIVE = (127, 127, 0)


def blank(width, height, colour):
    return [[colour] * width for _ in range(height)]


def disc(img, cx, cy, radius, colour):
    for y in range(len(img)):
        for x in range(len(img[0])):
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                img[y][x] = colour


def stroke(img, points, radius, colour):
    """A thick polyline: discs stepped along every segment."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 4) + 1
        for i in range(steps + 1):
            t = i / steps
            disc(img, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, colour)


def inside(polygon, x, y):
    """Even-odd rule at the pixel centre."""
    px, py = x + 0.5, y + 0.5
    result = False
    n = len(polygon)
    for i in range(n):
        (x0, y0), (x1, y1) = polygon[i], polygon[(i + 1) % n]
        if (y0 > py) != (y1 > py):
            if px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
                result = not result
    return result


def fill_polygon(img, polygon, colour):
    for y in range(len(img)):
        for x in range(len(img[0])):
            if inside(polygon, x, y):
                img[y][x] = colour


def check_glyph():
    green, shadow = (0, 176, 0), (0, 0, 128)
    img = blank(GLYPH, GLYPH, OLIVE)
    mark = blank(GLYPH, GLYPH, None)
    stroke(mark, [(2.5, 9.0), (6.5, 13.0), (14.5, 3.5)], 1.3, green)
    # The shadow falls one pixel down and right of the mark.
    for y in range(GLYPH):
        for x in range(GLYPH):
            if mark[y][x] and y + 1 < GLYPH and x + 1 < GLYPH:
                img[y + 1][x + 1] = shadow
    for y in range(GLYPH):
        for x in range(GLYPH):
            if mark[y][x]:
                img[y][x] = mark[y][x]
    return img


def door_glyph():
    black, dark = (0, 0, 0), (64, 64, 64)
    magenta, cyan = (255, 0, 255), (0, 255, 255)
    lamp, lamp_rim = (0, 255, 0), (0, 128, 0)
    img = blank(GLYPH, GLYPH, OLIVE)
    # Door frame with the dark doorway behind the opened leaf.
    for y in range(5, 17):
        for x in range(7, 16):
            img[y][x] = black if x in (7, 15) or y == 5 else dark
    # The leaf swings out to the left, hinged on the frame's left post.
    leaf = [(8, 5), (8, 17), (2, 16), (2, 6)]
    fill_polygon(img, leaf, black)
    fill_polygon(img, [(7, 7), (7, 10), (3, 10), (3, 8)], magenta)
    fill_polygon(img, [(7, 12), (7, 16), (3, 15), (3, 12)], cyan)
    # The small green lamp above the door.
    disc(img, 11, 2, 1.6, lamp_rim)
    disc(img, 11, 2, 0.9, lamp)
    return img


def greyed(img):
    """The disabled glyph: every drawn pixel as a light grey by its brightness."""
    out = blank(GLYPH, GLYPH, OLIVE)
    for y in range(GLYPH):
        for x in range(GLYPH):
            r, g, b = img[y][x]
            if (r, g, b) != OLIVE:
                lum = (299 * r + 587 * g + 114 * b) // 1000
                grey = 96 + lum * 120 // 255
                out[y][x] = (grey, grey, grey)
    return out


def side_by_side(left, right):
    return [a + b for a, b in zip(left, right)]


def write_bmp(path, img):
    height, width = len(img), len(img[0])
    row_size = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(img):  # bottom-up rows
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (row_size - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


# The sixteen colours of the icon: the standard 16-colour set.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def icon():
    # Four by four agents drawn as the map draws them: 8 x 8 cells whose outer ring is
    # black, in the strategy colours blue (B), aqua (A), yellow (Y), fuchsia (F), red (R).
    colour = {"B": 12, "A": 14, "Y": 11, "F": 13, "R": 9}
    cells = ["BBAY", "BAAY", "RFYY", "RRFY"]
    img = [[0] * 32 for _ in range(32)]
    for cy, row in enumerate(cells):
        for cx, s in enumerate(row):
            for y in range(8 * cy + 1, 8 * cy + 7):
                for x in range(8 * cx + 1, 8 * cx + 7):
                    img[y][x] = colour[s]
    return img


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png_16(path, img):
    height, width = len(img), len(img[0])
    raw = bytearray()
    for row in img:
        raw.append(0)  # no filter
        for x in range(0, width, 2):
            raw.append((row[x] << 4) | row[x + 1])
    ihdr = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)  # 4 bits, palette
    plte = b"".join(bytes(c) for c in PALETTE16)
    data = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"PLTE", plte)
    data += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def write_ico_16(path, img):
    # One 32 x 32 image in 16 colours, as Windows takes it for the resource MAINICON:
    # a BITMAPINFOHEADER of twice the height (colours, then the transparency mask),
    # rows bottom up; the mask is all zero (every pixel opaque).
    height, width = len(img), len(img[0])
    colours = bytearray()
    for row in reversed(img):
        for x in range(0, width, 2):
            colours.append((row[x] << 4) | row[x + 1])
    mask = bytes(height * ((width + 31) // 32) * 4)
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE16)
    info = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 4, 0, len(colours) + len(mask), 0, 0, 16, 0)
    image = info + palette + bytes(colours) + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + image)


def main():
    check, door = check_glyph(), door_glyph()
    write_bmp(os.path.join(HERE, "start.bmp"), side_by_side(check, greyed(check)))
    write_bmp(os.path.join(HERE, "end.bmp"), side_by_side(door, greyed(door)))
    write_png_16(os.path.join(HERE, "tavrel.png"), icon())
    write_ico_16(os.path.join(HERE, "tavrel.ico"), icon())


if __name__ == "__main__":
    main()
