/*
 * Turns a list of commands into an SVG path element: the path writes the tag, id, style and d
 * attribute, and each command adds its letter and numbers through its virtual Write.
 */
#include "base/svgtk/CDW_SvgPath.h"

#include "base/svgtk/CDW_SvgFile.h"

namespace svgtk {

void CDW_SvgPathCommandMoveTo::Write(CDW_SvgFile& file) {
  file.WriteText(absolute ? "M " : "m ").WriteDouble(x).WriteText(" ").WriteDouble(y).WriteText(" ");
}

void CDW_SvgPathCommandLineTo::Write(CDW_SvgFile& file) {
  file.WriteText(absolute ? "L " : "l ").WriteDouble(x).WriteText(" ").WriteDouble(y).WriteText(" ");
}

void CDW_SvgPathCommandCubicCurve::Write(CDW_SvgFile& file) {
  file.WriteText(absolute ? "C " : "c ");
  for (double value : {x1, y1, x2, y2, x, y}) file.WriteDouble(value).WriteText(" ");
}

void CDW_SvgPathCommandClosePath::Write(CDW_SvgFile& file) { file.WriteText("z"); }

void CDW_SvgPath::Write(CDW_SvgFile& file) {
  file.WriteText("<path ");
  if (!id.empty()) {
    file.WriteText("id=\"");
    file.WriteEscaped(id);
    file.WriteText("\" ");
  }
  if (style != nullptr) style->Write(file);
  file.WriteText("d=\"");
  // Commands bring their own trailing spaces: a move to 1,2, a line to 3,4 and a close give "M 1 2
  // L 3 4 z".
  for (CDW_SvgPathCommand* command : commands)
    if (command != nullptr) command->Write(file);
  file.WriteText("\"/>\n");
}

}  // namespace svgtk
