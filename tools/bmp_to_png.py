#!/usr/bin/env python3
"""Turns a 24- or 32-bit uncompressed chart into a PNG, for looking at it.

Usage: bmp_to_png.py CHART.bmp OUT.png [X1 Y1 X2 Y2]   (optional crop, right/bottom excluded)
"""
import struct
import sys
import zlib


def read_bmp(path):
    data = open(path, "rb").read()
    header_size = struct.unpack_from("<I", data, 14)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits not in (24, 32) or compression not in (0, 3):
        sys.exit(f"{path}: only uncompressed 24- and 32-bit pictures are supported")
    offset = 14 + header_size + (12 if compression == 3 and header_size == 40 else 0)
    stride = (width * bits + 31) // 32 * 4
    step = bits // 8
    rows = []
    for y in range(abs(height)):
        stored = y if height < 0 else abs(height) - 1 - y
        row = data[offset + stored * stride: offset + stored * stride + width * step]
        rows.append(b"".join(row[i:i + 3][::-1] for i in range(0, len(row), step)))
    return width, abs(height), rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    if len(sys.argv) not in (3, 7):
        sys.exit(__doc__)
    width, height, rows = read_bmp(sys.argv[1])
    if len(sys.argv) == 7:
        x1, y1, x2, y2 = map(int, sys.argv[3:])
        rows = [row[x1 * 3:x2 * 3] for row in rows[y1:y2]]
        width, height = x2 - x1, y2 - y1
    write_png(sys.argv[2], width, height, rows)


if __name__ == "__main__":
    main()
