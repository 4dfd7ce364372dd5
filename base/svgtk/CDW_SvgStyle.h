// The style attribute of a path: which parts are written is chosen by the flag bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/svgtk/CDW_SvgObj.h"

namespace svgtk {

class CDW_SvgGradient;

enum : int {
  kSvgStyleFill = 1,
  kSvgStyleStroke = 2,
  kSvgStyleStrokeWidth = 4,
  kSvgStyleFontFamily = 8,
  kSvgStyleFontSize = 16,
  kSvgStyleDashArray = 32,
  kSvgStyleGradient = 64,
};

class CDW_SvgStyle : public CDW_SvgObj {
 public:
  // Colours are 0x00BBGGRR (red in the low byte).
  void SetStroke(std::uint32_t colour) {  // stroke only: flags become kSvgStyleStroke
    strokeColor = colour;
    flags = kSvgStyleStroke;
  }
  void SetFillColor(std::uint32_t colour) { fillColor = colour; }
  void SetStrokeColor(std::uint32_t colour) { strokeColor = colour; }
  void SetGradient(CDW_SvgGradient* newGradient) { gradient = newGradient; }  // not owned
  void SetDashArray(const std::vector<double>& values) { dashArray = values; }
  void SetFlags(int newFlags) { flags = newFlags; }

  // Writes the style attribute followed by one space.
  void Write(CDW_SvgFile& file) override;

  int flags = 0;
  std::uint32_t fillColor = 0xFFFFFF;
  std::uint32_t strokeColor = 0;
  int strokeWidth = 1;
  CDW_SvgGradient* gradient = nullptr;
  std::string fontFamily;
  std::vector<double> dashArray;
  double dashOffset = 0;  // written with the dash array when it is not 0
  int fontSize = 24;
};

}  // namespace svgtk
