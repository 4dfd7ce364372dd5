// CDW_KoltObjectWeedBox: the working object of the weeding dialog. It holds a rectangle around a
// design (the weed box) and the straight lines the user places across it, works out where each
// line is cut by the design's closed outlines, and turns box and lines into one plain shape.
// The box itself never reaches a document or a file; only the shape BuildWeedShape makes does.
//
// Units: the box edges and the lines' positions are inches; cut points, the box outline and the
// built shape are document units (96 per inch), y down.
// Ownership: the box owns its lines; the design objects (SetObjects) are the caller's and must
// outlive the box or the next SetObjects. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "document/CDW_KoltObject.h"

class CDW_DrawContext;
class CDW_KoltObjectShape;

// One line across the weed box.
struct TDW_WeedLine {
  // Line kinds (low byte of flags).
  static constexpr std::int32_t kNormal = 0;  // from the box edges to the design and between objects
  static constexpr std::int32_t kInvert = 1;  // inside the shapes only
  static constexpr std::int32_t kShort = 2;   // only the piece that holds the click
  static constexpr std::int32_t kDetail = 3;  // outside the shapes and through their holes
  static constexpr std::int32_t kHorizontal = 0x1000;
  static constexpr std::int32_t kVertical = 0x2000;

  double x = 0;  // inches: a vertical line's position, else the x of its click
  double y = 0;  // inches: a horizontal line's position, else the y of its click
  std::int32_t flags = 0;
  // Sorted positions along the line (document units); pairs (0, 1), (2, 3)... are the segments,
  // an odd last point is ignored.
  std::vector<double> cutPoints;

  std::int32_t Kind() const { return flags & 0xFF; }
  bool IsHorizontal() const { return (flags & kHorizontal) != 0; }
};

class CDW_KoltObjectWeedBox : public CDW_KoltObject {
 public:
  // What the result shape and the box look like.
  static constexpr std::uint32_t kShapeStrokeColor = 0xFF888888u;
  static constexpr std::uint32_t kLineColor = 0xFF0000FFu;  // red, red in the low byte
  // A click within this many document units of a line picks it.
  static constexpr double kLineHitUnits = 3.0;

  CDW_KoltObjectWeedBox();
  ~CDW_KoltObjectWeedBox() override;

  // Remembers the objects and makes the box their bounds grown by the margins (inches). False,
  // with nothing else changed, when the objects have no bounds (none given or an empty list).
  bool SetObjects(const std::vector<CDW_KoltObject*>* objects, double marginX, double marginY);
  // The box from the objects' current bounds and the new margins; every line's cut points again
  // (lines keep their positions). False without objects or bounds.
  bool SetMargin(double marginX, double marginY);
  // A line at y (horizontal) or x (vertical) of the given kind, clicked at (x, y) inches. False,
  // and no line, when the position lies outside the box.
  bool AddHorizontalLine(double x, double y, std::int32_t kind);
  bool AddVerticalLine(double x, double y, std::int32_t kind);
  // The first horizontal line within kLineHitUnits of y, else the first such vertical line of x,
  // else null (inches).
  TDW_WeedLine* FindLineAt(double x, double y) const;
  // Removes and frees the line (nothing when it is not one of this box's).
  void RemoveLine(TDW_WeedLine* line);
  void RemoveAllLines();

  // A new plain shape named like the box: the box rectangle when draw-box is on, then each
  // vertical and then each horizontal line's segments as open two-node contours; no fill, grey
  // stroke. Null when it would hold no contour. Owned by the caller.
  CDW_KoltObjectShape* BuildWeedShape() const;

  // The box outline in the outline colour, then the lines' segments in red (document units under
  // the context's current transform).
  void DrawOutline(CDW_DrawContext& context, std::uint32_t flags, std::uint32_t colour1, std::uint32_t colour2);

  void GetBox(double& left, double& top, double& right, double& bottom) const;
  const std::vector<TDW_WeedLine*>& GetHorizontalLines() const { return horizontal_; }
  const std::vector<TDW_WeedLine*>& GetVerticalLines() const { return vertical_; }
  const std::vector<CDW_KoltObject*>* GetObjects() const { return objects_; }
  bool GetDrawBox() const { return drawBox_; }
  void SetDrawBox(bool draw) { drawBox_ = draw; }

 private:
  bool AddLine(double x, double y, std::int32_t kind, bool horizontal);
  void RebuildOutline();
  void ComputeCutPoints(TDW_WeedLine& line) const;
  void CollectCrossings(const CDW_KoltObject& object, const TDW_WeedLine& line, std::vector<double>& out) const;

  double left_ = 0;
  double top_ = 0;
  double right_ = 0;
  double bottom_ = 0;
  std::vector<TDW_WeedLine*> vertical_;
  std::vector<TDW_WeedLine*> horizontal_;
  const std::vector<CDW_KoltObject*>* objects_ = nullptr;
  bool drawBox_ = true;
};
