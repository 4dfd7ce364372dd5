/*
 * Builds a style attribute from the flag bits, its properties in a fixed order and each ended by a
 * semicolon. The fill rule and a fill are always written; the other properties appear only when
 * their flag is set.
 */
#include "base/svgtk/CDW_SvgStyle.h"

#include <cmath>
#include <cstdio>

#include "base/svgtk/CDW_SvgFile.h"
#include "base/svgtk/CDW_SvgGradient.h"

namespace svgtk {

namespace {

void WriteColour(CDW_SvgFile& file, const char* property, std::uint32_t colour) {
  char text[40];
  // The low byte is red and comes first: 0x00336699 as fill gives "fill:#996633;".
  std::snprintf(text, sizeof text, "%s:#%02X%02X%02X;", property, colour & 0xFF,
                (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  file.WriteText(text);
}

}  // namespace

void CDW_SvgStyle::Write(CDW_SvgFile& file) {
  file.WriteText("style=\"fill-rule:evenodd;");
  // A plain fill wins over a gradient when both flags are set. "none" must be spelled out, because
  // SVG fills a shape with black when no fill is given.
  if (flags & kSvgStyleFill)
    WriteColour(file, "fill", fillColor);
  else if ((flags & kSvgStyleGradient) && gradient != nullptr)
    file.WriteText("fill:url(#grad").WriteInt(gradient->number).WriteText(");");
  else
    file.WriteText("fill:none;");
  if (flags & kSvgStyleStroke) WriteColour(file, "stroke", strokeColor);
  if (flags & kSvgStyleStrokeWidth) file.WriteText("stroke-width:").WriteInt(strokeWidth).WriteText(";");
  if (flags & kSvgStyleFontSize) file.WriteText("font-size:").WriteInt(fontSize).WriteText(";");
  if (flags & kSvgStyleFontFamily) {
    file.WriteText("font-family:");
    file.WriteEscaped(fontFamily);  // a family name must not end the attribute
    file.WriteText(";");
  }
  if (flags & kSvgStyleDashArray) {
    file.WriteText("stroke-dasharray:");
    for (std::size_t i = 0; i < dashArray.size(); ++i) {
      if (i > 0) file.WriteText(",");
      file.WriteDouble(dashArray[i]);
    }
    file.WriteText(";");
    if (dashOffset != 0 && std::isfinite(dashOffset)) {
      file.WriteText("stroke-dashoffset:").WriteDouble(dashOffset).WriteText(";");
    }
  }
  file.WriteText("\" ");
}

}  // namespace svgtk
