#!/usr/bin/env python3
"""Makes Quorvane's click sounds and pictures: python3 resources/make_resources.py

Everything is drawn or synthesised here, from nothing but this script; the output
files are committed beside it so the build does not need Python. Running the script
again gives the same bytes.
"""

import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- sounds

RATE = 22050
CHANNELS = 2
BITS = 16


def wave_file(frames, total_size, comment):
    """A RIFF WAVE (PCM, 22050 Hz, 16-bit, stereo) of exactly total_size bytes.

    The audio is the frames given; a LIST/INFO chunk after the audio carries our
    name and fills the file to its size.
    """
    data = b"".join(struct.pack("<hh", left, right) for left, right in frames)
    fmt = struct.pack("<HHIIHH", 1, CHANNELS, RATE, RATE * CHANNELS * BITS // 8,
                      CHANNELS * BITS // 8, BITS)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    info_size = total_size - 8 - len(body) - 8  # RIFF header, LIST header
    software = b"ISFT" + struct.pack("<I", 24) + b"Quorvane resource script".ljust(24, b"\0")
    text = comment.encode("ascii")
    padding = info_size - 4 - len(software) - 8
    assert padding >= len(text) + 1 and padding % 2 == 0, padding
    remark = b"ICMT" + struct.pack("<I", padding) + text.ljust(padding, b"\0")
    info = b"INFO" + software + remark
    assert len(info) == info_size
    body += b"LIST" + struct.pack("<I", len(info)) + info
    out = b"RIFF" + struct.pack("<I", len(body)) + body
    assert len(out) == total_size, (len(out), total_size)
    return out


def clip(value):
    return max(-32767, min(32767, int(round(value))))


def tab_click(seconds):
    """A short wooden knock: a falling tone over a burst of noise."""
    rng = random.Random(1)
    count = int(math.ceil(seconds * RATE))
    frames = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        pitch = 1400.0 * math.exp(-t * 9.0) + 500.0
        phase += 2 * math.pi * pitch / RATE
        envelope = math.exp(-t * 38.0) * min(1.0, i / 40.0)
        noise = (rng.random() * 2 - 1) * math.exp(-t * 90.0)
        value = 12000 * envelope * math.sin(phase) + 5000 * noise
        # A touch of width: the right channel lags by a few samples.
        frames.append(value)
    lag = 6
    return [(clip(frames[i]), clip(frames[i - lag] if i >= lag else 0)) for i in range(count)]


def option_blip(seconds):
    """Two rising notes, the second a fifth above the first."""
    count = int(math.ceil(seconds * RATE))
    frames = []
    for i in range(count):
        t = i / RATE
        note = 880.0 if t < seconds * 0.45 else 1320.0
        start = 0.0 if t < seconds * 0.45 else seconds * 0.45
        local = t - start
        envelope = math.exp(-local * 22.0) * min(1.0, (i if start == 0 else 60) / 60.0)
        tone = math.sin(2 * math.pi * note * t) + 0.25 * math.sin(4 * math.pi * note * t)
        value = 9000 * envelope * tone
        frames.append((clip(value * 0.9), clip(value)))
    return frames


# ---------------------------------------------------------------- pictures

# A fixed 256-colour palette: the 16 classic colours, a 6x6x6 cube, then greys.
CLASSIC = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
PALETTE = list(CLASSIC)
for r in range(6):
    for g in range(6):
        for b in range(6):
            PALETTE.append((r * 51, g * 51, b * 51))
while len(PALETTE) < 256:
    level = (len(PALETTE) - 232) * 10 + 8
    PALETTE.append((level, level, level))
assert len(PALETTE) == 256

INK = {
    ".": 7,   # menu grey, the background the program keys out
    "K": 0,   # black
    "W": 15,  # white
    "G": 8,   # dark grey
    "L": 188,  # light grey inside a picture, apart from the background grey
    "Y": 11,  # yellow
    "D": 3,   # dark yellow
    "N": 4,   # navy
    "B": 12,  # blue
    "R": 9,   # red
    "M": 1,   # maroon
    "C": 14,  # cyan
    "E": 2,   # green
}


def bmp_file(rows, palette=PALETTE):
    """An uncompressed 8-bit (256-colour) Windows bitmap, rows given top first."""
    height = len(rows)
    width = len(rows[0])
    assert all(len(row) == width for row in rows), rows
    stride = (width + 3) & ~3
    pixels = b""
    for row in reversed(rows):  # bottom-up
        pixels += bytes(row) + b"\0" * (stride - width)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835,
                       256, 0)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return header + info + colours + pixels


def from_art(art):
    return [[INK[ch] for ch in line] for line in art]


OPEN = [  # 14 x 14: an open folder
    "..............",
    "..............",
    "..KKKK........",
    ".KYYYYK.......",
    "KYYYYYYKKKKKK.",
    "KYYYYYYYYYYYK.",
    "KYYKKKKKKKKKKK",
    "KYKDDDDDDDDDDK",
    "KYKDDDDDDDDDK.",
    "KKDDDDDDDDDDK.",
    "KKDDDDDDDDDK..",
    "KDDDDDDDDDDK..",
    "KKKKKKKKKKK...",
    "..............",
]

SAVE = [  # 14 x 14: a floppy disk
    "KKKKKKKKKKKKKK",
    "KNWWWWWWWWWWNK",
    "KNWGGGGGGGGWNK",
    "KNWWWWWWWWWWNK",
    "KNWGGGGGGGGWNK",
    "KNWWWWWWWWWWNK",
    "KNNNNNNNNNNNNK",
    "KNNLLLLLLLNNNK",
    "KNNLKKLLLLNNNK",
    "KNNLKKLLLLNNNK",
    "KNNLKKLLLLNNNK",
    "KNNLLLLLLLNNNK",
    ".KNLLLLLLLNNNK",
    "..KKKKKKKKKKKK",
]

PRINT = [  # 16 x 14: a printer
    "................",
    "....KKKKKKKK....",
    "....KWWWWWWK....",
    "....KWKKKKWK....",
    "....KWWWWWWK....",
    "..KKKKKKKKKKKK..",
    ".KLLLLLLLLLLLLK.",
    ".KLLLLLLLLLEELK.",
    ".KGGGGGGGGGGGGK.",
    ".KLLLLLLLLLLLLK.",
    ".KKKWWWWWWWWKKK.",
    "...KWKKKKKKWK...",
    "...KWWWWWWWWK...",
    "...KKKKKKKKKK...",
]

PRINT_SETUP = [  # 15 x 13: a printer with a red setting dial
    "...............",
    "...KKKKKKK.....",
    "...KWWWWWK.....",
    "...KWKKKWK.....",
    ".KKKKKKKKKKK...",
    "KLLLLLLLLLLLK..",
    "KLLLLLLLLKKKKK.",
    "KGGGGGGGKRRRRRK",
    "KLLLLLLLKRRWRRK",
    "KKKWWWWWKRWWWRK",
    "..KWKKKKKRRWRRK",
    "..KWWWWWKRRRRRK",
    "..KKKKKKKKKKKKK",
]

# 5 x 7 capitals and small letters for the picture buttons' words.
GLYPHS = {
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "t": ["..#..", "..#..", "#####", "..#..", "..#..", "..#.#", "...#."],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "p": [".....", ".....", "####.", "#...#", "####.", "#....", "#...."],
}


def word_button(word, width=40, height=25):
    """A raised grey button with the word in dark blue, centred."""
    rows = [[7] * width for _ in range(height)]
    for x in range(width):
        rows[0][x] = 15
        rows[height - 1][x] = 0
        rows[height - 2][x] = 8
    for y in range(height):
        rows[y][0] = 15
        rows[y][width - 1] = 0
        rows[y][width - 2] = 8 if 0 < y < height - 1 else rows[y][width - 2]
    text_width = len(word) * 6 - 1
    left = (width - text_width) // 2
    top = (height - 7) // 2
    for n, ch in enumerate(word):
        for y, line in enumerate(GLYPHS[ch]):
            for x, cell in enumerate(line):
                if cell == "#":
                    rows[top + y][left + n * 6 + x] = 4
    return rows


def decoration(size=48):
    """A blue-to-violet disc with a white note: the player tab's emblem."""
    rows = []
    centre = (size - 1) / 2
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - centre, y - centre) / centre
            if d > 1.0:
                row.append(0)  # black: the tab's lists stand on black
            else:
                shade = int(5 - 4 * d)
                row.append(16 + 36 * min(5, 1 + (y * 3) // size) + 0 * 6 + shade)
        rows.append(row)
    # The note: a head, a stem and a flag.
    for y in range(size):
        for x in range(size):
            hx, hy = x - size * 0.42, y - size * 0.66
            if (hx * hx) / 36 + (hy * hy) / 20 <= 1.0:
                rows[y][x] = 15
    stem = int(size * 0.42 + 5)
    for y in range(int(size * 0.22), int(size * 0.66)):
        rows[y][stem] = 15
        rows[y][stem + 1] = 15
    for i in range(8):
        y = int(size * 0.22) + i
        for x in range(stem + 2, stem + 2 + max(1, 8 - i)):
            rows[y][x] = 15
    return rows


# ---------------------------------------------------------------- desktop icon

APP_ID = "io.github.quorvane.Quorvane"
ICON_SIZES = (48, 128, 256)


def png_file(pixels):
    """A truecolour-with-alpha PNG; pixels are rows of (r, g, b, a), top first."""
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def rounded_box(x, y, cx, cy, half_w, half_h, radius):
    """Signed distance from a point to a rounded rectangle (negative inside)."""
    qx = abs(x - cx) - half_w + radius
    qy = abs(y - cy) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def desktop_icon_colour(u, v):
    """The colour at a point of the unit square: a joypad on a blue tile, or None."""
    # The tile: rounded, blue, lighter at the top.
    if rounded_box(u, v, 0.5, 0.5, 0.46, 0.46, 0.12) > 0:
        return None
    colour = (40 + int(50 * (1 - v)), 80 + int(60 * (1 - v)), 200 + int(40 * (1 - v)), 255)
    # The pad: a grey body with two grips.
    body = rounded_box(u, v, 0.5, 0.5, 0.36, 0.15, 0.14)
    grips = min(math.hypot(u - 0.26, v - 0.62) - 0.14, math.hypot(u - 0.74, v - 0.62) - 0.14)
    if min(body, grips) <= 0:
        colour = (214, 214, 222, 255)
        # The cross on the left.
        if (abs(u - 0.29) < 0.035 and abs(v - 0.52) < 0.11) or \
           (abs(u - 0.29) < 0.11 and abs(v - 0.52) < 0.035):
            colour = (40, 40, 48, 255)
        # Four buttons on the right, in the colours of the old pads.
        for bx, by, button in ((0.71, 0.43, (200, 40, 60)), (0.79, 0.52, (250, 200, 40)),
                               (0.71, 0.61, (40, 160, 80)), (0.63, 0.52, (60, 90, 220))):
            if math.hypot(u - bx, v - by) < 0.045:
                colour = button + (255,)
        # Select and start.
        for sx in (0.45, 0.55):
            if rounded_box(u, v, sx, 0.58, 0.03, 0.012, 0.012) <= 0:
                colour = (90, 90, 100, 255)
    return colour


def desktop_icon(size):
    """The desktop entry's icon, drawn at the size with 4 x 4 samples a pixel."""
    samples = 4
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = desktop_icon_colour((x + (sx + 0.5) / samples) / size,
                                            (y + (sy + 0.5) / samples) / size)
                    if c is not None:
                        for i in range(3):
                            total[i] += c[i] * c[3]
                        total[3] += c[3]
            alpha = total[3] / (samples * samples)
            if total[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(total[i] / total[3])) for i in range(3)) +
                           (int(round(alpha)),))
        rows.append(row)
    return rows


def write(name, data):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def main():
    write("sounds/wave1.wav",
          wave_file(tab_click(0.15), 14976, "Tab change click for the Quorvane front-end."))
    write("sounds/wave2.wav",
          wave_file(option_blip(0.20), 19576, "Option change blip for the Quorvane front-end."))
    write("pictures/imOpen.bmp", bmp_file(from_art(OPEN)))
    write("pictures/imSave.bmp", bmp_file(from_art(SAVE)))
    write("pictures/imPrint.bmp", bmp_file(from_art(PRINT)))
    write("pictures/imprintsetup.bmp", bmp_file(from_art(PRINT_SETUP)))
    write("pictures/clear.bmp", bmp_file(word_button("Clear")))
    write("pictures/timer.bmp", bmp_file(word_button("Timer")))
    write("pictures/stop.bmp", bmp_file(word_button("Stop")))
    write("pictures/emblem.bmp", bmp_file(decoration()))
    for size in ICON_SIZES:
        write("icons/%d/%s.png" % (size, APP_ID), png_file(desktop_icon(size)))


if __name__ == "__main__":
    main()
