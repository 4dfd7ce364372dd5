#!/usr/bin/env python3
"""Draws the tool palette's button images and the node conversion images into resources/ as
icon files holding one 32 x 32 PNG ('ic11'), the form the other .icns files of resources/ have.

  scripts/make-tool-icons.py [RESOURCES_DIR]

Plain Python (no imaging library): shapes are filled by sampling each pixel 4 x 4 times."""
import math
import os
import struct
import sys
import zlib

SIZE = 32
SAMPLES = 4
INK = (45, 45, 48)
ACCENT = (40, 110, 200)
PAPER = (250, 250, 250)


class Canvas:
    def __init__(self):
        self.layers = []  # (coverage test, colour), painted in order

    def add(self, inside, colour=INK):
        self.layers.append((inside, colour))

    def png(self):
        rows = []
        step = 1.0 / SAMPLES
        for y in range(SIZE):
            row = bytearray([0])
            for x in range(SIZE):
                r = g = b = a = 0.0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        px, py = x + (sx + 0.5) * step, y + (sy + 0.5) * step
                        colour = None
                        for inside, c in self.layers:
                            if inside(px, py):
                                colour = c
                        if colour is not None:
                            r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
                n = SAMPLES * SAMPLES
                if a:
                    row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
                else:
                    row += bytes(4)
            rows.append(bytes(row))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
                chunk(b"IEND", b""))


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def stroke(points, width=2.0, closed=False):
    pairs = list(zip(points, points[1:])) + ([(points[-1], points[0])] if closed else [])
    half = width / 2
    return lambda x, y: any(segment_distance(x, y, a, b) <= half for a, b in pairs)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r, width=2.0):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def rect(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def frame(left, top, right, bottom, width=2.0):
    return stroke([(left, top), (right, top), (right, bottom), (left, bottom)], width, True)


def rounded_frame(left, top, right, bottom, radius, width=2.0):
    def inside(x, y):
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return abs(math.hypot(x - cx, y - cy) - radius) <= width / 2 and (
            left - 1 <= x <= right + 1 and top - 1 <= y <= bottom + 1)
    return inside


def regular(cx, cy, r, count, inner=None, turn=-math.pi / 2):
    """A regular polygon of count corners, or with inner a star of count points."""
    corners = count * 2 if inner else count
    points = []
    for i in range(corners):
        radius = inner if inner and i % 2 else r
        angle = turn + i * 2 * math.pi / corners
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def curve(f, t0, t1, steps=40):
    return [f(t0 + (t1 - t0) * i / steps) for i in range(steps + 1)]


def arrow_pointer(c, colour=INK, dx=0, dy=0):
    c.add(polygon([(9 + dx, 4 + dy), (9 + dx, 25 + dy), (14 + dx, 20 + dy), (18 + dx, 28 + dy), (21 + dx, 27 + dy),
                   (17 + dx, 19 + dy), (24 + dx, 19 + dy)]), colour)


def letter_t(c, x, y, scale=1.0, colour=INK):
    c.add(rect(x, y, x + 14 * scale, y + 3 * scale), colour)
    c.add(rect(x + 5.5 * scale, y, x + 8.5 * scale, y + 18 * scale), colour)


def draw_arrow(c):
    arrow_pointer(c)


def draw_arrownode(c):
    c.add(polygon([(9, 4), (9, 25), (14, 20), (18, 28), (21, 27), (17, 19), (24, 19)]), PAPER)
    c.add(stroke([(9, 4), (9, 25), (14, 20), (18, 28), (21, 27), (17, 19), (24, 19)], 2, True))
    c.add(rect(4, 24, 9, 29), ACCENT)


def draw_text(c):
    letter_t(c, 9, 6)


def draw_textvert(c):
    letter_t(c, 4, 6, 0.6)
    letter_t(c, 14, 16, 0.6)
    c.add(stroke([(26, 4), (26, 28)], 1.5), ACCENT)


def draw_textpath(c):
    c.add(stroke(curve(lambda t: (t, 26 - 8 * math.sin(t / 32 * math.pi)), 3, 29), 1.5), ACCENT)
    letter_t(c, 10, 4, 0.8)


def draw_textarch(c):
    c.add(stroke(curve(lambda t: (16 + 13 * math.cos(t), 28 + 13 * math.sin(t)), math.pi * 1.1, math.pi * 1.9), 1.5),
          ACCENT)
    letter_t(c, 10, 6, 0.8)


def draw_zoomin(c):
    c.add(ring(13, 13, 8, 2.5))
    c.add(stroke([(19, 19), (27, 27)], 4))
    c.add(stroke([(9, 13), (17, 13)], 2))
    c.add(stroke([(13, 9), (13, 17)], 2))


def draw_hand(c):
    for x, top in ((9, 9), (13, 5), (17, 6), (21, 9)):
        c.add(stroke([(x, top), (x, 18)], 3.2))
    c.add(stroke([(5, 15), (10, 22)], 3.2))
    c.add(polygon([(8, 16), (24, 16), (23, 25), (19, 29), (12, 29), (9, 24)]))


def draw_bezier(c):
    c.add(polygon([(16, 3), (23, 15), (19, 26), (13, 26), (9, 15)]))
    c.add(stroke([(16, 7), (16, 17)], 1.5), PAPER)
    c.add(ellipse(16, 18, 1.8, 1.8), PAPER)
    c.add(rect(12, 27, 20, 30))


def draw_knife(c):
    c.add(polygon([(4, 27), (20, 8), (25, 4), (22, 11), (8, 29)]))
    c.add(stroke([(20, 8), (23, 11)], 1.2), PAPER)


def draw_crop(c):
    c.add(stroke([(8, 3), (8, 24), (29, 24)], 3))
    c.add(stroke([(3, 8), (24, 8), (24, 29)], 3))


def draw_distort(c):
    c.add(stroke([(4, 6), (27, 9), (24, 27), (7, 24)], 1.8, True))
    for x, y in ((4, 6), (27, 9), (24, 27), (7, 24)):
        c.add(rect(x - 2.5, y - 2.5, x + 2.5, y + 2.5), ACCENT)


def draw_dropper(c):
    c.add(stroke([(6, 26), (18, 14)], 3))
    c.add(polygon([(16, 10), (22, 16), (27, 11), (21, 5)]))
    c.add(ellipse(5, 27, 2, 2), ACCENT)


def draw_gradient(c):
    for i in range(6):
        shade = 40 + i * 40
        c.add(rect(4 + i * 4, 6, 8 + i * 4, 26), (shade, shade, shade))
    c.add(frame(4, 6, 28, 26, 1.5))


def draw_freehand(c):
    c.add(stroke(curve(lambda t: (4 + t, 16 + 7 * math.sin(t / 4)), 0, 24), 2.5))


def draw_brush(c):
    c.add(stroke([(27, 4), (14, 17)], 3))
    c.add(polygon([(11, 16), (16, 21), (11, 27), (4, 28), (6, 21)]))


def draw_lasso(c):
    c.add(stroke(curve(lambda t: (16 + 11 * math.cos(t), 12 + 7 * math.sin(t)), 0, 2 * math.pi), 2))
    c.add(stroke(curve(lambda t: (9 + 3 * math.sin(t / 3), 18 + t), 0, 10), 2))


def draw_erase(c):
    c.add(polygon([(4, 20), (16, 6), (27, 15), (17, 27), (10, 27)]))
    c.add(polygon([(4, 20), (10, 14), (19, 23), (15, 27), (10, 27)]), ACCENT)


def draw_ruler(c):
    c.add(polygon([(2, 22), (22, 2), (30, 10), (10, 30)]))
    for i in range(1, 6):
        x, y = 2 + i * 3.5, 22 - i * 3.5
        c.add(stroke([(x, y), (x + (3 if i % 2 else 5), y + (3 if i % 2 else 5))], 1.2), PAPER)


def draw_stencil(c):
    c.add(ring(16, 16, 10, 5))
    c.add(rect(14, 3, 18, 29), PAPER)
    c.add(frame(14, 3, 18, 29, 1), ACCENT)


def draw_rect(c):
    c.add(frame(5, 8, 27, 24, 2.5))


def draw_roundrect(c):
    c.add(rounded_frame(5, 8, 27, 24, 5, 2.5))


def draw_circle(c):
    c.add(ring(16, 16, 11, 2.5))


def draw_triangle(c):
    c.add(stroke([(16, 5), (28, 26), (4, 26)], 2.5, True))


def draw_polygon(c):
    c.add(stroke(regular(16, 16, 12, 6), 2.5, True))


def draw_star(c):
    c.add(stroke(regular(16, 17, 13, 5, 5.5), 2.2, True))


def draw_swirl(c):
    c.add(stroke(curve(lambda t: (16 + t * 0.9 * math.cos(t), 16 + t * 0.9 * math.sin(t)), 0.5, 4.2 * math.pi, 120),
                 2.2))


def draw_extras(c):
    c.add(polygon([(29, 23), (29, 29), (23, 29)]))


def node_handles(c, left, right):
    c.add(stroke([left, (16, 16)], 1.5), ACCENT)
    c.add(stroke([(16, 16), right], 1.5), ACCENT)
    for x, y in (left, right):
        c.add(ellipse(x, y, 2.5, 2.5), ACCENT)
    c.add(rect(13, 13, 19, 19))


def draw_node_corner(c):
    c.add(stroke([(3, 28), (16, 16), (29, 28)], 2))
    node_handles(c, (8, 6), (26, 9))


def draw_node_cusp(c):
    c.add(stroke(curve(lambda t: (t, 16 + 12 * (1 - abs(t - 16) / 16) ** 2 * -1 + 12), 3, 29), 2))
    node_handles(c, (6, 8), (25, 6))


def draw_node_smooth(c):
    c.add(stroke(curve(lambda t: (t, 16 + 9 * math.sin((t - 16) / 8)), 3, 29), 2))
    node_handles(c, (8, 9), (28, 25))


def draw_node_symmetric(c):
    c.add(stroke(curve(lambda t: (t, 16 + 9 * math.sin((t - 16) / 8)), 3, 29), 2))
    node_handles(c, (6, 6), (26, 26))


def draw_close(c):
    c.add(ellipse(16, 16, 13, 13), (120, 120, 124))
    c.add(stroke([(10, 10), (22, 22)], 3.5), PAPER)
    c.add(stroke([(22, 10), (10, 22)], 3.5), PAPER)


def draw_addpage(c):
    c.add(polygon([(5, 3), (19, 3), (25, 9), (25, 29), (5, 29)]), PAPER)
    c.add(stroke([(5, 3), (19, 3), (25, 9), (25, 29), (5, 29)], 2, True))
    c.add(stroke([(19, 3), (19, 9), (25, 9)], 1.5))
    c.add(ellipse(23, 23, 8, 8), ACCENT)
    c.add(stroke([(23, 18), (23, 28)], 2.5), PAPER)
    c.add(stroke([(18, 23), (28, 23)], 2.5), PAPER)


ICONS = {
    "tool_arrow.icns": draw_arrow, "tool_arrownode.icns": draw_arrownode, "tool_text.icns": draw_text,
    "tool_textvert.icns": draw_textvert, "tool_textpath.icns": draw_textpath, "tool_textarch.icns": draw_textarch,
    "tool_zoomin3.icns": draw_zoomin, "tool_hand3.icns": draw_hand, "tool_bezier.icns": draw_bezier,
    "tool_knife.icns": draw_knife, "tool_crop.icns": draw_crop, "tool_distort.icns": draw_distort,
    "tool_dropper.icns": draw_dropper, "tool_gradient.icns": draw_gradient, "tool_freehand.icns": draw_freehand,
    "tool_brush.icns": draw_brush, "tool_lasso.icns": draw_lasso, "tool_erase.icns": draw_erase,
    "tool_ruler.icns": draw_ruler, "tool_stencil.icns": draw_stencil, "tool_rect.icns": draw_rect,
    "tool_roundrect.icns": draw_roundrect, "tool_circle.icns": draw_circle, "tool_triangle.icns": draw_triangle,
    "tool_polygon.icns": draw_polygon, "tool_star.icns": draw_star, "tool_swirl.icns": draw_swirl,
    "tool_extras.icns": draw_extras, "nodeconvert_corner.icns": draw_node_corner,
    "nodeconvert_cusp.icns": draw_node_cusp, "nodeconvert_smooth.icns": draw_node_smooth,
    "nodeconvert_symmetric.icns": draw_node_symmetric, "close.icns": draw_close, "addpage2.icns": draw_addpage,
}


def icns(png):
    element = b"ic11" + struct.pack(">I", 8 + len(png)) + png
    return b"icns" + struct.pack(">I", 8 + len(element)) + element


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for name, draw in ICONS.items():
        canvas = Canvas()
        draw(canvas)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(icns(canvas.png()))


if __name__ == "__main__":
    main()
