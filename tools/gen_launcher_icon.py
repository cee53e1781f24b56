#!/usr/bin/env python3
"""Writes the launchers' own icon: images of 48, 32 and 16 pixels square, in
that order, 32 bits a pixel (15,032 bytes of image data in all), drawn here:
a rounded square with the letters ZK."""
import struct
import sys

SIZES = (48, 32, 16)
GLYPHS = {
    'Z': ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
}


def pixels(SIZE):
    img = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            # rounded corners: leave the four corner triangles transparent
            dx = min(x, SIZE - 1 - x)
            dy = min(y, SIZE - 1 - y)
            if dx + dy < SIZE // 10:
                continue
            img[y][x] = (0x90, 0x40, 0x10, 0xff)  # BGRA: deep blue
    scale = max(1, SIZE // 16)
    left = (SIZE - 11 * scale) // 2
    top = (SIZE - 7 * scale) // 2
    for n, ch in enumerate("ZK"):
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, bit in enumerate(row):
                if bit != '1':
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        x = left + n * 6 * scale + gx * scale + sx
                        y = top + gy * scale + sy
                        img[y][x] = (0xf0, 0xf0, 0xf0, 0xff)
    return img


def icon_image(SIZE):
    img = pixels(SIZE)
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(bytes(img[SIZE - 1 - y][x]) for y in range(SIZE) for x in range(SIZE))
    mask_row = (SIZE + 31) // 32 * 4
    and_mask = bytearray()
    for y in range(SIZE):
        row = bytearray(mask_row)
        for x in range(SIZE):
            if img[SIZE - 1 - y][x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        and_mask += row
    return header + xor + bytes(and_mask)


def main():
    images = [icon_image(size) for size in SIZES]
    ico = struct.pack('<HHH', 0, 1, len(images))
    at = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        ico += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), at)
        at += len(data)
    with open(sys.argv[1], 'wb') as f:
        f.write(ico + b''.join(images))


if __name__ == '__main__':
    main()
