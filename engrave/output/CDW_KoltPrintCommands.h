// The engrave command list of one design object: its closed or its open contours as move, line
// and curve commands in device units, with the object's fill colour. It takes the emit calls of the
// device-neutral command builder interface, so anything that emits a job can fill one.
//
// Points are whole device units: a coordinate outside the 32-bit range is held at the limit, one
// that is not a number becomes 0. Used on one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_Point.h"
#include "devices/drivers/CDW_KoltCommandBuilderBase.h"

class CDW_KoltPrintCommands : public CDW_KoltCommandBuilderBase {
 public:
  enum PointKind : std::uint8_t { kMove = 1, kLine = 2, kCurve = 4 };

  std::int32_t currentX = 0;  // end point of the last command
  std::int32_t currentY = 0;
  std::vector<std::uint8_t> kinds;  // one per stored point
  std::vector<CDW_PointD> points;   // device units, integral values
  std::int32_t commandCount = 0;    // one per move, line or curve
  std::int32_t color = 0;           // the owner's fill colour, 0x00BBGGRR
  bool closed = true;               // closed contours (true) or open ones

  CDW_KoltPrintCommands() = default;

  void Clear() override;
  bool Reset() override;
  virtual bool IsReady() const { return true; }
  void SetColor(std::int32_t colour) override { color = colour; }
  // Stores (x, y) as a move.
  void MoveTo(double x, double y) override;
  // Stores (x1, y1) as a line; the start point is passed along and not stored.
  void LineTo(double x0, double y0, double x1, double y1) override;
  // Stores both handles and the end point as curve points; the start point is not stored.
  void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
               double y3) override;
  int GetCommandCount() const override { return commandCount; }

  // Room for nodeCount + 20 points, and the colour.
  void Reserve(std::int32_t nodeCount, std::int32_t colour);
  void SetClosed(bool isClosed) { closed = isClosed; }

 private:
  void Store(double x, double y, std::uint8_t kind);
};
