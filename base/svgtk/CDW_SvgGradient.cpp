/*
 * Writes a gradient as one element: a start tag with user-space coordinates, the stops in the
 * order they were added, then the matching end tag. Write only reads what AddStop and the setters
 * stored, so a gradient must be complete before it is handed to the file.
 */
#include "base/svgtk/CDW_SvgGradient.h"

#include <cstdio>

#include "base/svgtk/CDW_SvgFile.h"

namespace svgtk {

namespace {

void WriteAttribute(CDW_SvgFile& file, const char* name, double value) {
  file.WriteText(" ").WriteText(name).WriteText("=\"").WriteDouble(value).WriteText("\"");
}

void WriteStop(CDW_SvgFile& file, const TDW_SvgGradientStop& stop) {
  char colour[32];
  // Red sits in the low byte: 0x00336699 gives "rgb(153,102,51)".
  std::snprintf(colour, sizeof colour, "rgb(%u,%u,%u)", stop.colour & 0xFF,
                (stop.colour >> 8) & 0xFF, (stop.colour >> 16) & 0xFF);
  file.WriteText("<stop offset=\"").WriteDouble(stop.offset).WriteText("\" style=\"stop-color:");
  file.WriteText(colour).WriteText(";stop-opacity:").WriteDouble(stop.opacity).WriteText("\" />");
}

}  // namespace

void CDW_SvgGradient::AddStop(double offset, std::uint32_t colour, double opacity) {
  auto stop = std::make_unique<TDW_SvgGradientStop>();
  stop->offset = offset;
  stop->colour = colour;
  stop->opacity = opacity;
  stops.push_back(std::move(stop));
}

void CDW_SvgGradient::Write(CDW_SvgFile& file) {
  // An unknown type leaves before any output, so no half-open tag reaches the file; past this
  // line, whatever is not linear is radial.
  if (type != kSvgGradientLinear && type != kSvgGradientRadial) return;
  const bool linear = type == kSvgGradientLinear;
  file.WriteText(linear ? "<linearGradient id=\"grad" : "<radialGradient id=\"grad");
  file.WriteInt(number).WriteText("\" gradientUnits=\"userSpaceOnUse\"");
  if (linear) {
    WriteAttribute(file, "x1", x1);
    WriteAttribute(file, "y1", y1);
    WriteAttribute(file, "x2", x2);
    WriteAttribute(file, "y2", y2);
  } else {
    WriteAttribute(file, "cx", cx);
    WriteAttribute(file, "cy", cy);
    WriteAttribute(file, "r", r);
  }
  file.WriteText(">");
  for (const auto& stop : stops) WriteStop(file, *stop);
  file.WriteText(linear ? "</linearGradient>" : "</radialGradient>");
}

}  // namespace svgtk
