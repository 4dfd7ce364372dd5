#!/usr/bin/env python3
"""Draws the fill-pattern chooser's button image into resources/ with the drawing helpers and the
icon format of make-tool-icons.py (one 32 x 32 PNG, 'ic11').

  scripts/make-pattern-icons.py [RESOURCES_DIR]"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("make_tool_icons", os.path.join(HERE, "make-tool-icons.py"))
tools = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(tools)


def draw_addfavorite(c):
    # A star with a plus at its lower right.
    c.add(tools.polygon(tools.regular(14, 15, 12, 5, inner=5)), tools.ACCENT)
    c.add(tools.ellipse(24, 24, 7, 7), tools.PAPER)
    c.add(tools.rect(20, 23, 28, 25))
    c.add(tools.rect(23, 20, 25, 28))


ICONS = {"addfavorite.icns": draw_addfavorite}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "resources")
    for name, draw in ICONS.items():
        canvas = tools.Canvas()
        draw(canvas)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(tools.icns(canvas.png()))


if __name__ == "__main__":
    main()
