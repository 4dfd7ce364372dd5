#!/usr/bin/env python3
"""Draws the layers list's row icons (folders, groups, text, disclosure triangles) into resources/
as icon files holding one 32 x 32 PNG ('ic11'), with the drawing helpers of make-tool-icons.py.

  scripts/make-layer-icons.py [RESOURCES_DIR]"""
import importlib.util
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "tool_icons", os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-tool-icons.py"))
tool = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(tool)

FOLDER = (222, 178, 74)
FOLDER_DARK = (170, 128, 40)
GROUP = (110, 150, 210)
GROUP_DARK = (60, 95, 160)


def folder_back(c, colour, dark):
    c.add(tool.polygon([(3, 8), (12, 8), (15, 11), (29, 11), (29, 27), (3, 27)]), dark)


def closed(c, colour, dark):
    folder_back(c, colour, dark)
    c.add(tool.rect(4, 13, 28, 26), colour)


def opened(c, colour, dark):
    folder_back(c, colour, dark)
    c.add(tool.polygon([(7, 15), (31, 15), (27, 26), (3, 26)]), colour)


def draw_folder(c):
    closed(c, FOLDER, FOLDER_DARK)


def draw_folder_open(c):
    opened(c, FOLDER, FOLDER_DARK)


def draw_group(c):
    closed(c, GROUP, GROUP_DARK)
    c.add(tool.rect(9, 17, 15, 23), tool.PAPER)
    c.add(tool.rect(17, 17, 23, 23), tool.PAPER)


def draw_group_open(c):
    opened(c, GROUP, GROUP_DARK)
    c.add(tool.rect(10, 18, 15, 23), tool.PAPER)
    c.add(tool.rect(17, 18, 22, 23), tool.PAPER)


def draw_text(c):
    tool.letter_t(c, 8, 7, 1.2)


def draw_textpath(c):
    tool.letter_t(c, 10, 3, 0.9)
    c.add(tool.stroke(tool.curve(lambda t: (t, 27 - 6 * (1 - ((t - 16) / 13) ** 2)), 3, 29), 2), tool.ACCENT)


def draw_arrow(c):
    c.add(tool.polygon([(11, 7), (23, 16), (11, 25)]))


def draw_arrow2(c):
    c.add(tool.polygon([(7, 11), (25, 11), (16, 23)]))


ICONS = {
    "layer_folder.icns": draw_folder, "layer_folder_open.icns": draw_folder_open,
    "layer_folderG.icns": draw_group, "layer_folderG_open.icns": draw_group_open,
    "layer_text.icns": draw_text, "layer_textpath.icns": draw_textpath,
    "layer_arrow.icns": draw_arrow, "layer_arrow2.icns": draw_arrow2,
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for name, draw in ICONS.items():
        canvas = tool.Canvas()
        draw(canvas)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(tool.icns(canvas.png()))


if __name__ == "__main__":
    main()
