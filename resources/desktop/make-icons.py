#!/usr/bin/env python3
"""Draws the program icon in the hicolor sizes from the splash picture: its background gradient,
the "k" of its title and its laser line. Run it after the splash changes; the PNGs are kept in the
repository so that the build needs no image tools. Standard library only."""
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SPLASH = os.path.join(HERE, "..", "splash_laser.png")
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
MASTER = 256


def read_png(path):
    """8-bit RGBA, not interlaced (the splash's format): rows of (r, g, b, a) tuples."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if (depth, colour, interlace) != (8, 6, 0):
        sys.exit(f"{path}: expected 8-bit RGBA without interlacing")
    raw, stride, previous, rows, at = zlib.decompress(idat), width * 4, bytearray(width * 4), [], 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
        previous = line
    return rows


def write_png(path, pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(round(max(0.0, min(255.0, v))) for p in row for v in p) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def smoothstep(lo, hi, v):
    t = max(0.0, min(1.0, (v - lo) / (hi - lo)))
    return t * t * (3 - 2 * t)


def bilinear(grid, x, y):
    h, w = len(grid), len(grid[0])
    x, y = max(0.0, min(w - 1.0, x)), max(0.0, min(h - 1.0, y))
    x0, y0 = int(x), int(y)
    x1, y1 = min(x0 + 1, w - 1), min(y0 + 1, h - 1)
    fx, fy = x - x0, y - y0
    top = grid[y0][x0] * (1 - fx) + grid[y0][x1] * fx
    bottom = grid[y1][x0] * (1 - fx) + grid[y1][x1] * fx
    return top * (1 - fy) + bottom * fy


def draw_master(splash):
    height = len(splash)
    gradient = [splash[y][475][:3] for y in range(height)]  # a column the title and line miss

    # The laser line's glow: the splash's colour above its background, by distance from the core.
    def lift(dy):
        return [splash[150 + dy][240][i] - gradient[150 + dy][i] for i in range(3)]
    glow = [[(a + b) / 2 for a, b in zip(lift(d), lift(-d))] for d in range(9)]
    glow_step = math.cos(math.atan(0.4))  # the splash line's slope turns rows into distances

    # The title's "k" as coverage: 0 on the background, 1 on the letter.
    # The "o" comes within a pixel of it, so the letter is the part joined to its stem.
    k_box = (40, 56, 72, 93)
    k = [[0.0] * (k_box[2] - k_box[0]) for _ in range(k_box[3] - k_box[1])]
    for y in range(k_box[1], k_box[3]):
        for x in range(k_box[0], k_box[2]):
            pixel, back = splash[y][x], gradient[y]
            k[y - k_box[1]][x - k_box[0]] = max(0.0, min(1.0, (pixel[0] - back[0]) / (240 - back[0])))
    joined, todo = set(), [(5, 20)]
    while todo:
        x, y = todo.pop()
        if (x, y) in joined or not (0 <= y < len(k) and 0 <= x < len(k[0])) or k[y][x] < 0.5:
            continue
        joined.add((x, y))
        todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    near = {(x + i, y + j) for x, y in joined for i in (-1, 0, 1) for j in (-1, 0, 1)}
    k = [[v if (x, y) in near else 0.0 for x, v in enumerate(row)] for y, row in enumerate(k)]
    k_width = max(x for x, _ in joined) + 2
    k = [row[:k_width] for row in k]
    k_scale = 3.8
    k_at = ((MASTER - k_scale * k_width) / 2, 26.0)

    margin, radius = 8.0, 40.0
    line_from, line_to, line_width = (34.0, 226.0), (222.0, 172.0), 3.2
    dx, dy = line_to[0] - line_from[0], line_to[1] - line_from[1]
    length2 = dx * dx + dy * dy

    pixels = []
    for py in range(MASTER):
        row = []
        for px in range(MASTER):
            x, y = px + 0.5, py + 0.5
            # Rounded square coverage, one pixel of edge softening.
            qx = max(abs(x - MASTER / 2) - (MASTER / 2 - margin - radius), 0.0)
            qy = max(abs(y - MASTER / 2) - (MASTER / 2 - margin - radius), 0.0)
            alpha = max(0.0, min(1.0, radius - math.hypot(qx, qy) + 0.5))
            if alpha == 0.0:
                row.append((0, 0, 0, 0))
                continue
            source_y = (y - margin) / (MASTER - 2 * margin) * (height - 1)
            base = gradient[int(max(0, min(height - 1, source_y)))]
            colour = list(base)
            t = max(0.0, min(1.0, ((x - line_from[0]) * dx + (y - line_from[1]) * dy) / length2))
            distance = math.hypot(x - line_from[0] - t * dx, y - line_from[1] - t * dy) / line_width
            d = distance / glow_step
            if d < len(glow) - 1:
                i = int(d)
                f = d - i
                for c in range(3):
                    colour[c] += glow[i][c] * (1 - f) + glow[i + 1][c] * f
            kx, ky = (x - k_at[0]) / k_scale - 0.5, (y - k_at[1]) / k_scale - 0.5
            inside = -0.5 <= kx <= len(k[0]) - 0.5 and -0.5 <= ky <= len(k) - 0.5
            cover = smoothstep(0.3, 0.7, bilinear(k, kx, ky)) if inside else 0.0
            colour = [c * (1 - cover) + 244 * cover for c in colour]
            row.append((colour[0], colour[1], colour[2], 255 * alpha))
        pixels.append(row)
    return pixels


def shrink(master, size):
    """Area average with premultiplied alpha, so that the transparent corners do not darken the edge."""
    scale = MASTER / size
    out = []
    for oy in range(size):
        row = []
        for ox in range(size):
            acc, weight = [0.0, 0.0, 0.0, 0.0], 0.0
            y0, y1, x0, x1 = oy * scale, (oy + 1) * scale, ox * scale, (ox + 1) * scale
            for sy in range(int(y0), min(MASTER, math.ceil(y1))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(MASTER, math.ceil(x1))):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    r, g, b, a = master[sy][sx]
                    acc[0] += r * a * w
                    acc[1] += g * a * w
                    acc[2] += b * a * w
                    acc[3] += a * w
                    weight += w
            a = acc[3] / weight
            row.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a) if acc[3] > 0 else (0, 0, 0, 0))
        out.append(row)
    return out


def main():
    master = draw_master(read_png(SPLASH))
    for size in SIZES:
        folder = os.path.join(HERE, "icons", "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "koltbeam.png"), master if size == MASTER else shrink(master, size))


if __name__ == "__main__":
    main()
