#!/usr/bin/env python3
"""Draws the bootstrapper's icon (a blue disc with a white tick) and writes vorentil.ico with
four images: 16x16 and 32x32, each in 256 and in 16 colours. Run it again after a change:
    python3 make_icon.py vorentil.ico
"""
import struct
import sys

VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
       (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
NAVY, BLUE, WHITE = 4, 12, 15
SHADES = 32  # the 256-colour images shade the disc with palette entries 16..47


def palette(bits):
    colours = list(VGA)
    if bits == 8:
        for i in range(SHADES):
            level = 90 + i * 165 // (SHADES - 1)
            colours.append((level // 4, level // 2, level))
        colours += [(0, 0, 0)] * (256 - len(colours))
    return colours


def pixel(size, bits, x, y):
    """Palette index of (x, y) (top-down), or None where the icon is transparent."""
    c = (size - 1) / 2.0
    dx, dy = x - c, y - c
    r2 = dx * dx + dy * dy
    radius = size / 2.0 - 0.5
    if r2 > radius * radius:
        return None
    # The tick: two strokes, down-right from the left, then up to the top right.
    u, v = x / (size - 1.0), y / (size - 1.0)
    width = 0.09 if size >= 32 else 0.12
    def near(ax, ay, bx, by):
        px, py = bx - ax, by - ay
        t = max(0.0, min(1.0, ((u - ax) * px + (v - ay) * py) / (px * px + py * py)))
        qx, qy = ax + t * px - u, ay + t * py - v
        return qx * qx + qy * qy <= width * width
    if near(0.25, 0.52, 0.43, 0.72) or near(0.43, 0.72, 0.76, 0.30):
        return WHITE
    if r2 > (radius - (2 if size >= 32 else 1)) ** 2:
        return NAVY
    if bits == 8:
        return 16 + min(SHADES - 1, int((1.0 - v) * SHADES))
    return BLUE


def image(size, bits):
    colours = palette(bits)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bits, 0, 0, 0, 0,
                         len(colours), 0)
    pal = b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in colours)
    xor_rows, and_rows = [], []
    for y in reversed(range(size)):  # bitmaps are stored bottom-up
        row = [pixel(size, bits, x, y) for x in range(size)]
        if bits == 8:
            data = bytes(0 if p is None else p for p in row)
        else:
            data = bytes(((0 if row[x] is None else row[x]) << 4) |
                         (0 if row[x + 1] is None else row[x + 1]) for x in range(0, size, 2))
        xor_rows.append(data + b'\0' * (-len(data) % 4))
        mask = 0
        for x, p in enumerate(row):
            mask = (mask << 1) | (1 if p is None else 0)
        mask_bytes = mask.to_bytes(size // 8, 'big')
        and_rows.append(mask_bytes + b'\0' * (-len(mask_bytes) % 4))
    return header + pal + b''.join(xor_rows) + b''.join(and_rows)


def main(path):
    variants = [(16, 8), (16, 4), (32, 8), (32, 4)]
    images = [image(size, bits) for size, bits in variants]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, bits), data in zip(variants, images):
        out += struct.pack('<BBBBHHII', size, size, 16 if bits == 4 else 0, 0, 1, bits,
                           len(data), offset)
        offset += len(data)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'vorentil.ico')
