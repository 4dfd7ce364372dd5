// TDW_ObjectPreview: the framing record behind every control that shows a few design objects
// scaled into a box. It keeps a list of leaf objects, fits their extent into a pixel rectangle of a
// drawing context at the largest uniform scale, centred, draws them there, and afterwards converts
// between pixel positions in that rectangle and user units so that clicks and marks meet the
// objects.
//
// Units: objects and framing rectangles are in internal units (1/96 inch); positions given to and
// returned by the conversions are user units (inches); rectangles of pixels are integer left, top,
// right, bottom. Ownership: the objects and the framing rectangles are borrowed and must outlive
// the next fit. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/TDW_Rect.h"

class CDW_DrawContext;
class CDW_KoltObject;
class CDW_KoltPathCommand;

class TDW_ObjectPreview {
 public:
  // Where a fit puts things: the scale (pixels per internal unit), the internal-unit translation
  // applied after the scale, and the centring margins in pixels.
  struct Fit {
    double scale = 1.0;
    double translateX = 0.0;
    double translateY = 0.0;
    double marginX = 0.0;
    double marginY = 0.0;
  };

  TDW_ObjectPreview() = default;

  // Adds the object, or for the root and the containers their leaves; nothing for null or, unless
  // includeHidden, for a hidden object (a hidden container hides its whole subtree).
  void AddObject(CDW_KoltObject* object, bool includeHidden);
  void AddChildren(const std::vector<CDW_KoltObject*>& children, bool includeHidden);
  // Empties the list; the last fit stays.
  void Clear() { objects_.clear(); }

  // When set, the union of these rectangles is framed instead of the objects' extent; null: none.
  void SetFramingRects(const std::vector<TDW_Rect>* rects) { framingRects_ = rects; }
  const std::vector<TDW_Rect>* GetFramingRects() const { return framingRects_; }

  // Fits the list into the pixel rectangle and draws every object with DrawOutline's flags and
  // colours. An empty list draws nothing but still records its fit.
  void FitToRect(CDW_DrawContext& context, const TDW_Rect& rect, std::uint32_t flags, std::uint32_t colour1,
                 std::uint32_t colour2);
  // Repeats the fit of the objects (framing rectangles are not consulted) and draws the command,
  // when given, in red over them, so that it lies on the drawn objects.
  void DrawCommand(const CDW_KoltPathCommand* command, CDW_DrawContext& context, const TDW_Rect& rect);

  // User units to pixels of the last fit (truncated) and back.
  void DocumentToPixel(double x, double y, int& px, int& py) const;
  void PixelToDocument(int px, int py, double& x, double& y) const;

  const std::vector<CDW_KoltObject*>& GetObjects() const { return objects_; }
  double GetScale() const { return scale_; }
  double GetTranslateX() const { return translateX_; }
  double GetTranslateY() const { return translateY_; }
  std::int32_t GetMarginX() const { return marginX_; }
  std::int32_t GetMarginY() const { return marginY_; }

  // The one framing rule every object preview uses: an extent w x h at origin (x0, y0), user units,
  // fitted into the pixel rectangle. A width or height of 0, or one that is not finite, counts as
  // 1.0 so that a point or a line is framed as an inch.
  static Fit FitExtent(double x0, double y0, double w, double h, const TDW_Rect& rect);
  // Saves the context and sets the fit's scale (also as the context's scale field), translation
  // and a one-pixel line width; EndFit restores both. False, with nothing changed, for a fit whose
  // scale is not a finite positive number (a rectangle with no room): cairo would keep the error.
  static bool BeginFit(CDW_DrawContext& context, const Fit& fit, double& previousScale);
  static void EndFit(CDW_DrawContext& context, double previousScale);

 private:
  void AddOne(CDW_KoltObject* object, bool includeHidden);
  // Extent and origin of the list in user units (steps common to FitToRect and DrawCommand).
  void ObjectExtent(double& x0, double& y0, double& w, double& h) const;
  void Store(const Fit& fit);

  std::vector<CDW_KoltObject*> objects_;
  const std::vector<TDW_Rect>* framingRects_ = nullptr;
  double scale_ = 1.0;
  double translateX_ = 0.0;
  double translateY_ = 0.0;
  std::int32_t marginX_ = 0;
  std::int32_t marginY_ = 0;
};
