#!/usr/bin/env python3
"""Draws the Appearance section's line cap and line join button images into resources/, in the
form of the tool icons (one 32 x 32 PNG in an icon file), with the drawing helpers of
make-tool-icons.py.

  scripts/make-stroke-icons.py [RESOURCES_DIR]

Each cap image shows a thick line ending at a thin blue mark, the line's end point; each join
image a thick corner over its thin blue centre line."""
import importlib.util
import os
import sys

_spec = importlib.util.spec_from_file_location("tool_icons", os.path.join(os.path.dirname(__file__),
                                                                          "make-tool-icons.py"))
tool_icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(tool_icons)

Canvas, ACCENT = tool_icons.Canvas, tool_icons.ACCENT
rect, ellipse, polygon, stroke = tool_icons.rect, tool_icons.ellipse, tool_icons.polygon, tool_icons.stroke

# The cap images' line and end mark; the join images' arms (8 wide, centre line at 10).
LINE_TOP, LINE_BOTTOM, LINE_END = 11, 21, 22
ARM = 4


def end_mark(c):
    c.add(stroke([(LINE_END, 5), (LINE_END, 27)], 1.2), ACCENT)


def cap_butt(c):
    c.add(rect(4, LINE_TOP, LINE_END, LINE_BOTTOM))
    end_mark(c)


def cap_round(c):
    c.add(rect(4, LINE_TOP, LINE_END, LINE_BOTTOM))
    c.add(ellipse(LINE_END, 16, 5, 5))
    end_mark(c)


def cap_square(c):
    c.add(rect(4, LINE_TOP, LINE_END + 5, LINE_BOTTOM))
    end_mark(c)


def centre_line(c):
    c.add(stroke([(10, 28), (10, 10), (28, 10)], 1.2), ACCENT)


def join_miter(c):
    c.add(polygon([(6, 28), (6, 6), (28, 6), (28, 14), (14, 14), (14, 28)]))
    centre_line(c)


def join_round(c):
    c.add(rect(10 - ARM, 10, 10 + ARM, 28))
    c.add(rect(10, 10 - ARM, 28, 10 + ARM))
    c.add(ellipse(10, 10, ARM, ARM))
    centre_line(c)


def join_bevel(c):
    c.add(polygon([(6, 28), (6, 10), (10, 6), (28, 6), (28, 14), (14, 14), (14, 28)]))
    centre_line(c)


ICONS = {"cap_butt.icns": cap_butt, "cap_round.icns": cap_round, "cap_square.icns": cap_square,
         "join_miter.icns": join_miter, "join_round.icns": join_round, "join_bevel.icns": join_bevel}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for name, draw in ICONS.items():
        canvas = Canvas()
        draw(canvas)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(tool_icons.icns(canvas.png()))


if __name__ == "__main__":
    main()
