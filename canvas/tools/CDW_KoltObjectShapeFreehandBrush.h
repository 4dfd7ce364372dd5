// The brush and eraser strokes: a row of tip stamps (a circle or a square of the tip's size) laid
// along the pointer's path at short, regular distances. The canvas shows the stamps as they come;
// at release they are painted into an 8-bit coverage mask, one pixel per internal unit, and the
// registered tracer turns the mask into the stroke's outline.
//
// Units: AddPoint and SetTip take inches; stamps, bounds and the tip contour are internal units
// (1/96 inch). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/tools/CDW_KoltToolUI_Stroke.h"

class CDW_DrawContext;
class CDW_KoltPath;

// Traces a coverage mask (one byte a pixel, rows rowBytes apart, zero pixels are background) into
// one shape in pixel coordinates, y downwards; null when nothing was traced. The caller owns it.
using TDW_StampTracer = CDW_KoltObjectShape* (*)(const std::uint8_t* pixels, int width, int height,
                                                 int rowBytes);
// The bitmap tracer lives above the canvas; the program registers it at start-up. Without one a
// stroke of more than one stamp gives no shape.
void SetStampTracer(TDW_StampTracer tracer);
TDW_StampTracer GetStampTracer();

// left, top, right, bottom in internal units; one tip size wide and high.
struct TDW_BrushStamp {
  double left = 0, top = 0, right = 0, bottom = 0;
};

class CDW_KoltObjectShapeFreehandBrush : public CDW_KoltObjectShapeFreehand {
 public:
  static constexpr std::int32_t kTipCircle = 0;
  static constexpr std::int32_t kTipSquare = 1;
  static constexpr std::int32_t kTipUnset = 2;
  // Tip sizes are held to this range (inches): a smaller tip paints nothing a cutter could follow,
  // a larger one would need a mask no machine holds.
  static constexpr double kMinTipInches = 1.0 / 96.0;
  static constexpr double kMaxTipInches = 24.0;
  // Points further than this from the mat's origin (inches) are dropped: stamping towards them
  // would make millions of stamps.
  static constexpr double kMaxCoordinateInches = 1000.0;
  // The largest mask traced (pixels); a larger stroke gives no shape.
  static constexpr std::int64_t kMaxMaskPixels = std::int64_t{1} << 27;

  CDW_KoltObjectShapeFreehandBrush();
  ~CDW_KoltObjectShapeFreehandBrush() override;

  // shape 0 circle, 1 square (anything else is a circle); size in inches, clamped to the range
  // above. A size that is not a number is refused (false, tip unchanged).
  bool SetTip(std::int32_t shape, double size);
  // Stamps the tip from the last point to (x, y) inches and appends the point. Points that are not
  // finite or lie beyond kMaxCoordinateInches are ignored.
  void AddPoint(double x, double y);
  // Adds the new stamps' figures to the layer's path (in the layer's current transform) and fills
  // them with the current colour; they then count as drawn.
  virtual void DrawNewStamps(CDW_DrawContext& layer);
  // None without a drawn stamp; one stamp: the tip contour at the stamp; more: TraceStamps.
  CDW_KoltObjectShape* BuildShape() const override;
  // The drawn stamps painted into a mask and traced; null when the tracer gives nothing, none is
  // registered or the mask would be too large.
  CDW_KoltObjectShape* TraceStamps() const;

  std::int32_t GetTipShape() const { return tipShape_; }
  double GetTipSize() const { return tipSize_; }
  const CDW_KoltPath* GetTipContour() const { return tipContour_.get(); }
  const std::vector<TDW_BrushStamp>& GetNewStamps() const { return newStamps_; }
  const std::vector<TDW_BrushStamp>& GetDrawnStamps() const { return drawnStamps_; }
  const TDW_BrushStamp& GetStampBounds() const { return bounds_; }

 protected:
  // Adds every new stamp's figure (square or circle) to the layer's path as its own sub-path.
  void AddNewStampFigures(CDW_DrawContext& layer) const;
  void MarkNewStampsDrawn();

 private:
  void Stamp(double cx, double cy);
  void BuildTipContour();

  std::int32_t tipShape_ = kTipUnset;
  double tipSize_ = 0;
  std::unique_ptr<CDW_KoltPath> tipContour_;
  std::vector<TDW_BrushStamp> newStamps_;
  std::vector<TDW_BrushStamp> drawnStamps_;
  TDW_BrushStamp bounds_;
};

// The eraser's stroke: the same stamps; on the canvas they are only added to the layer's path, the
// caller clips to them.
class CDW_KoltObjectShapeFreehandErase : public CDW_KoltObjectShapeFreehandBrush {
 public:
  void DrawNewStamps(CDW_DrawContext& layer) override;
};
