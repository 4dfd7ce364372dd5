// The drawing commands of a contour as the path details list them: a move to the first anchor,
// then one line or cubic record per segment, each able to draw itself as a highlight. The records
// draw, so they live with the drawing objects rather than with the contours.
//
// Units: every point is in internal units (1/96 inch), taken from the nodes' document points.
// Ownership: records are owned by whoever holds the list (a vector of unique pointers).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CDW_DrawContext;
class CDW_KoltPath;

class CDW_KoltPathCommand {
 public:
  enum Kind : std::int32_t { kMove = 1, kLine = 2, kCubic = 3 };

  virtual ~CDW_KoltPathCommand() = default;
  virtual std::int32_t GetKind() const = 0;
  // Strokes the command with the context's current colour and width and fills square markers at
  // its ends; a marker's size follows the context's scale field so it keeps its pixel size.
  virtual void Draw(CDW_DrawContext& context) const = 0;

  // Appends the contour's commands: leading handles are skipped, nothing when no anchor remains,
  // a move at the first anchor, then one record per segment; a handle without the two nodes that
  // complete its cubic ends the list. Returns the number appended.
  static int AppendCommands(const CDW_KoltPath& contour, std::vector<std::unique_ptr<CDW_KoltPathCommand>>& list);

 protected:
  // The filled square marker at (x, y) for the context's scale.
  static void DrawMarker(CDW_DrawContext& context, double x, double y);
};

class CDW_KoltPathCommandMove : public CDW_KoltPathCommand {
 public:
  CDW_KoltPathCommandMove(double px, double py) : x(px), y(py) {}
  std::int32_t GetKind() const override { return kMove; }
  void Draw(CDW_DrawContext& context) const override;

  double x = 0, y = 0;
};

class CDW_KoltPathCommandLine : public CDW_KoltPathCommand {
 public:
  CDW_KoltPathCommandLine(double sx, double sy, double ex, double ey) : x0(sx), y0(sy), x1(ex), y1(ey) {}
  std::int32_t GetKind() const override { return kLine; }
  void Draw(CDW_DrawContext& context) const override;

  double x0 = 0, y0 = 0;  // start
  double x1 = 0, y1 = 0;  // end
};

class CDW_KoltPathCommandCubic : public CDW_KoltPathCommand {
 public:
  CDW_KoltPathCommandCubic(double sx, double sy, double h1x, double h1y, double h2x, double h2y, double ex, double ey)
      : x0(sx), y0(sy), x1(h1x), y1(h1y), x2(h2x), y2(h2y), x3(ex), y3(ey) {}
  std::int32_t GetKind() const override { return kCubic; }
  void Draw(CDW_DrawContext& context) const override;

  double x0 = 0, y0 = 0;  // start
  double x1 = 0, y1 = 0;  // first handle
  double x2 = 0, y2 = 0;  // second handle
  double x3 = 0, y3 = 0;  // end
};
