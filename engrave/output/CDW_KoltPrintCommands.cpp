/*
 * Records contours as two parallel arrays, a point and its kind at the same index, which one
 * shared store step keeps equal in length for moves, lines and curves alike.
 */
#include "engrave/output/CDW_KoltPrintCommands.h"

#include "devices/drivers/PresetFiles.h"

void CDW_KoltPrintCommands::Clear() {
  kinds.clear();
  points.clear();
  commandCount = 0;
}

bool CDW_KoltPrintCommands::Reset() {
  Clear();
  return true;
}

void CDW_KoltPrintCommands::Store(double x, double y, std::uint8_t kind) {
  // Truncated before storing, so the current point equals the stored one exactly: 10.9 and -2.7
  // are kept as 10 and -2.
  currentX = kolt_presets::TruncateToInt(x);
  currentY = kolt_presets::TruncateToInt(y);
  points.emplace_back(static_cast<double>(currentX), static_cast<double>(currentY));
  kinds.push_back(kind);
}

void CDW_KoltPrintCommands::MoveTo(double x, double y) {
  Store(x, y, kMove);
  ++commandCount;
}

void CDW_KoltPrintCommands::LineTo(double /*x0*/, double /*y0*/, double x1, double y1) {
  Store(x1, y1, kLine);
  ++commandCount;
}

void CDW_KoltPrintCommands::CurveTo(double /*x0*/, double /*y0*/, double x1, double y1, double x2, double y2,
                                    double x3, double y3) {
  Store(x1, y1, kCurve);
  Store(x2, y2, kCurve);
  Store(x3, y3, kCurve);
  ++commandCount;
}

void CDW_KoltPrintCommands::Reserve(std::int32_t nodeCount, std::int32_t colour) {
  // A negative count becomes 0 before the unsigned cast, which would otherwise turn -1 into a huge
  // request.
  const std::size_t room = static_cast<std::size_t>(nodeCount < 0 ? 0 : nodeCount) + 20;
  points.reserve(room);
  kinds.reserve(room);
  color = colour;
}
