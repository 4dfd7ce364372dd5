/*
 * Flattens design objects into a list of leaves, frames that list in a pixel rectangle and
 * converts positions between the two. AddObject, AddOne and AddChildren call one another to walk a
 * tree. FitToRect and DrawCommand both take the extent from ObjectExtent, turn it into a Fit with
 * FitExtent, store it, and draw between BeginFit and EndFit. DocumentToPixel and PixelToDocument
 * read only the stored values, so they follow whichever of the two ran last.
 */
#include "document/TDW_ObjectPreview.h"

#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltPathCommand.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"

namespace {

// Kinds whose children are listed in their place (groups, folders, linked groups and the two
// further holders of children); the root is never shown itself either.
bool ObjectPreviewListsChildren(std::int32_t kind) {
  switch (kind) {
    case kKindGroup:
    case kKindFolder:
    case kKindRoot:
    case kKindLinked:
    case 23:
    case 24:
      return true;
    default:
      return false;
  }
}

// A zero extent would divide the fit by 0; a point or a line is framed as an inch instead.
double ObjectPreviewUsableExtent(double extent) { return extent == 0.0 || !std::isfinite(extent) ? 1.0 : extent; }

// Pixels far outside any surface still convert without overflowing an int.
int ObjectPreviewPixel(double value) {
  // The test has to come before the clamp, because a NaN passes through std::clamp unchanged and
  // converting it to int is undefined. Infinities also give 0, not a limit.
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

constexpr std::uint32_t kObjectPreviewHighlight = 0x0000FF;  // red, red in the lowest byte

}  // namespace

// The container itself is not listed, so an empty group adds nothing. object must not be null
// here; AddObject has tested it.
void TDW_ObjectPreview::AddOne(CDW_KoltObject* object, bool includeHidden) {
  if (ObjectPreviewListsChildren(object->GetKind())) {
    AddChildren(object->GetChildren(), includeHidden);
    return;
  }
  objects_.push_back(object);
}

void TDW_ObjectPreview::AddObject(CDW_KoltObject* object, bool includeHidden) {
  if (object == nullptr || (!includeHidden && !object->IsVisible())) return;
  AddOne(object, includeHidden);
}

void TDW_ObjectPreview::AddChildren(const std::vector<CDW_KoltObject*>& children, bool includeHidden) {
  for (CDW_KoltObject* child : children) AddObject(child, includeHidden);
}

void TDW_ObjectPreview::ObjectExtent(double& x0, double& y0, double& w, double& h) const {
  if (objects_.size() == 1) {
    objects_.front()->GetSize(w, h);
  } else {
    // With an empty list these start values survive: width and height both become (-9999999 -
    // 999999) / 96, about -114583, FitExtent turns that into a negative scale for a rectangle with
    // room, and BeginFit refuses to draw.
    double minX = 999999, maxX = -9999999, minY = 999999, maxY = -9999999;
    for (const CDW_KoltObject* object : objects_) {
      double l = 0, r = 0, t = 0, b = 0;
      object->GetBoundsEdges(l, r, t, b);
      minX = std::min(minX, l);
      maxX = std::max(maxX, r);
      minY = std::min(minY, t);
      maxY = std::max(maxY, b);
    }
    w = (maxX - minX) / UnitsPerInch;
    h = (maxY - minY) / UnitsPerInch;
  }
  x0 = y0 = 0;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    double x = 0, y = 0;
    objects_[i]->GetPosition(x, y);
    // The first object seeds the minimum; starting from 0 would pull an origin of 3 back to 0.
    x0 = i == 0 ? x : std::min(x0, x);
    y0 = i == 0 ? y : std::min(y0, y);
  }
}

// Example: extent 1 x 0.5 at (0, 1) in the rectangle 0, 0, 192, 192. rw and rh are 2, so fw is 2
// and fh 1; scale is 2, marginY 48 and translateY 0 - (96 - 24) = -72. The top edge then lands at
// (96 - 72) * 2 = 48 pixels, just below the margin.
TDW_ObjectPreview::Fit TDW_ObjectPreview::FitExtent(double x0, double y0, double w, double h, const TDW_Rect& rect) {
  w = ObjectPreviewUsableExtent(w);
  h = ObjectPreviewUsableExtent(h);
  const double rw = (rect.right - rect.left) / UnitsPerInch, rh = (rect.bottom - rect.top) / UnitsPerInch;
  double fw = rw, fh = h / w * rw;
  if (fh > rh) {
    fw = w / h * rh;
    fh = rh;
  }
  Fit fit;
  fit.scale = fw / w;
  fit.marginX = (rw - fw) * 0.5 * UnitsPerInch;
  fit.marginY = (rh - fh) * 0.5 * UnitsPerInch;
  fit.translateX = rect.left / fit.scale - (x0 * UnitsPerInch - fit.marginX / fit.scale);
  fit.translateY = rect.top / fit.scale - (y0 * UnitsPerInch - fit.marginY / fit.scale);
  return fit;
}

bool TDW_ObjectPreview::BeginFit(CDW_DrawContext& context, const Fit& fit, double& previousScale) {
  previousScale = context.scale;
  // Written as !(scale > 0) so that a NaN is refused too.
  if (!(fit.scale > 0) || !std::isfinite(fit.scale) || !std::isfinite(fit.translateX) ||
      !std::isfinite(fit.translateY)) {
    return false;
  }
  context.Save();
  context.scale = fit.scale;
  context.Scale(fit.scale, fit.scale);
  // Translating after scaling keeps the offset in internal units, the order DocumentToPixel
  // reproduces.
  context.Translate(fit.translateX, fit.translateY);
  context.SetLineWidth(1 / fit.scale);
  return true;
}

// Call it only after BeginFit returned true, since otherwise Restore would have no matching Save.
void TDW_ObjectPreview::EndFit(CDW_DrawContext& context, double previousScale) {
  context.Restore();
  context.scale = previousScale;
}

// Runs before BeginFit can refuse, so a refused fit is recorded as well.
void TDW_ObjectPreview::Store(const Fit& fit) {
  scale_ = fit.scale;
  translateX_ = fit.translateX;
  translateY_ = fit.translateY;
  marginX_ = ObjectPreviewPixel(fit.marginX);
  marginY_ = ObjectPreviewPixel(fit.marginY);
}

void TDW_ObjectPreview::FitToRect(CDW_DrawContext& context, const TDW_Rect& rect, std::uint32_t flags,
                                  std::uint32_t colour1, std::uint32_t colour2) {
  double x0 = 0, y0 = 0, w = 0, h = 0;
  ObjectExtent(x0, y0, w, h);
  if (framingRects_ != nullptr) {
    TDW_Rect u;
    for (std::size_t i = 0; i < framingRects_->size(); ++i) {
      const TDW_Rect& r = (*framingRects_)[i];
      if (i == 0) {
        u = r;
        continue;
      }
      u.left = std::min(u.left, r.left);
      u.top = std::min(u.top, r.top);
      u.right = std::max(u.right, r.right);
      u.bottom = std::max(u.bottom, r.bottom);
    }
    x0 = u.left / UnitsPerInch;
    y0 = u.top / UnitsPerInch;
    // Differences in doubles: two extreme 32-bit values must not overflow.
    w = (double(u.right) - double(u.left)) / UnitsPerInch;
    h = (double(u.bottom) - double(u.top)) / UnitsPerInch;
  }
  const Fit fit = FitExtent(x0, y0, w, h, rect);
  Store(fit);
  double previousScale = 1.0;
  if (!BeginFit(context, fit, previousScale)) return;
  for (CDW_KoltObject* object : objects_) DrawOutline(*object, context, flags, colour1, colour2);
  EndFit(context, previousScale);
}

// Overwrites the stored fit, even for a null command, so later conversions follow the objects'
// extent and not the framing rectangles.
void TDW_ObjectPreview::DrawCommand(const CDW_KoltPathCommand* command, CDW_DrawContext& context,
                                    const TDW_Rect& rect) {
  double x0 = 0, y0 = 0, w = 0, h = 0;
  ObjectExtent(x0, y0, w, h);
  const Fit fit = FitExtent(x0, y0, w, h, rect);
  Store(fit);
  double previousScale = 1.0;
  if (!BeginFit(context, fit, previousScale)) return;
  context.SetColor(kObjectPreviewHighlight);
  if (command != nullptr) command->Draw(context);
  EndFit(context, previousScale);
}

void TDW_ObjectPreview::DocumentToPixel(double x, double y, int& px, int& py) const {
  px = ObjectPreviewPixel((x * UnitsPerInch + translateX_) * scale_);
  py = ObjectPreviewPixel((y * UnitsPerInch + translateY_) * scale_);
}

void TDW_ObjectPreview::PixelToDocument(int px, int py, double& x, double& y) const {
  x = (px / scale_ - translateX_) / UnitsPerInch;
  y = (py / scale_ - translateY_) / UnitsPerInch;
}
