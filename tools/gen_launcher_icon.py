#!/usr/bin/env python3
"""Writes the launchers' own icon: one 32x32 image, 32 bits a pixel, drawn
here (a rounded square with the letters ZK)."""
import struct
import sys

SIZE = 32
GLYPHS = {
    'Z': ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
}


def pixels():
    img = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            # rounded corners: leave the four corner triangles transparent
            dx = min(x, SIZE - 1 - x)
            dy = min(y, SIZE - 1 - y)
            if dx + dy < 3:
                continue
            img[y][x] = (0x90, 0x40, 0x10, 0xff)  # BGRA: deep blue
    scale = 2
    left = 5
    top = 9
    for n, ch in enumerate("ZK"):
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, bit in enumerate(row):
                if bit != '1':
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        x = left + n * 12 + gx * scale + sx
                        y = top + gy * scale + sy
                        img[y][x] = (0xf0, 0xf0, 0xf0, 0xff)
    return img


def icon_image():
    img = pixels()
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
    data = icon_image()
    ico = struct.pack('<HHH', 0, 1, 1)
    ico += struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 1, 32, len(data), 6 + 16)
    with open(sys.argv[1], 'wb') as f:
        f.write(ico + data)


if __name__ == '__main__':
    main()
