// A linear or radial gradient definition with id "grad<number>", referred to by styles with the
// gradient flag. The creator chooses a number unique within the document.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/svgtk/CDW_SvgObj.h"

namespace svgtk {

enum : int { kSvgGradientLinear = 0, kSvgGradientRadial = 1 };

struct TDW_SvgGradientStop {
  double offset = 0;
  std::uint32_t colour = 0;  // 0x00BBGGRR
  double opacity = 1;
};

class CDW_SvgGradient : public CDW_SvgObj {
 public:
  explicit CDW_SvgGradient(int gradientType) : type(gradientType) {}

  void AddStop(double offset, std::uint32_t colour, double opacity);
  void SetStart(double x, double y) { x1 = x, y1 = y; }
  void SetEnd(double x, double y) { x2 = x, y2 = y; }
  void SetCenter(double x, double y) { cx = x, cy = y; }
  void SetRadius(double radius) { r = radius; }
  void SetFocus(double x, double y) { fx = x, fy = y; }  // kept, not written

  // One line, no line feed; nothing for a type other than linear or radial.
  void Write(CDW_SvgFile& file) override;

  int type;
  int number = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<std::unique_ptr<TDW_SvgGradientStop>> stops;  // in the order added
  double cx = 0, cy = 0, r = 0;
  double fx = 0, fy = 0;
};

}  // namespace svgtk
