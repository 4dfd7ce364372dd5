/*
 * Paints a list of design objects over a grid into the control's surface, and frames such lists
 * for other drawing contexts. SetObjects stores the list and flags, collects the objects in
 * preview_ and paints in a fixed order: white, grid, objects. Redraw repeats that painting from
 * the stored flags and the preview_ that SetObjects filled, so a list changed in place needs
 * another SetObjects. The free functions at the top measure a list in inches and fit it into a
 * rectangle without a control.
 */
#include "framework/CDW_KoltControlObjectPreview.h"

#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "framework/ClickDrawEvents.h"
#include "framework/ControlCreation.h"
#include "windowing/HIView.h"

namespace {

// DrawOutline flags of the two looks (outlined or filled) with or without node marks.
constexpr std::uint32_t kPreviewOutlined = 0x20200;
constexpr std::uint32_t kPreviewFilled = 0x20002;
constexpr std::uint32_t kPreviewWithNodes = 453;
constexpr std::uint32_t kPreviewPlain = 5;
// DrawObjectsFitted: forced, with children, stroked and filled; blue as both colour words.
constexpr std::uint32_t kFittedFlags = 0x10807;
constexpr std::uint32_t kFittedBlue = 0xFF0000;

}  // namespace

// A single object reports its own size, while several are measured by the union of their bounds,
// converted with UnitsPerInch. Entries must not be null, since each one is dereferenced.
void GetObjectListExtent(const std::vector<CDW_KoltObject*>& objects, double& width, double& height) {
  width = height = 1.0;
  if (objects.empty()) return;
  if (objects.size() == 1) {
    objects.front()->GetSize(width, height);
    return;
  }
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    double l = 0, r = 0, t = 0, b = 0;
    objects[i]->GetBoundsEdges(l, r, t, b);
    // The first object seeds all four edges. Starting from the zeros instead would stretch the
    // extent to the page origin: lefts of 300 and 500 would give a minimum of 0, not 300.
    minX = i == 0 ? l : std::min(minX, l);
    maxX = i == 0 ? r : std::max(maxX, r);
    minY = i == 0 ? t : std::min(minY, t);
    maxY = i == 0 ? b : std::max(maxY, b);
  }
  width = (maxX - minX) / UnitsPerInch;
  height = (maxY - minY) / UnitsPerInch;
}

// The two minimums are taken independently, so the result need not be the position of one object:
// (1, 5) and (3, 2) give (1, 2).
void GetObjectListOrigin(const std::vector<CDW_KoltObject*>& objects, double& x, double& y) {
  x = y = 0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    double px = 0, py = 0;
    objects[i]->GetPosition(px, py);
    x = i == 0 ? px : std::min(x, px);
    y = i == 0 ? py : std::min(y, py);
  }
}

void DrawObjectsFitted(const std::vector<CDW_KoltObject*>& objects, CDW_DrawContext& context, const TDW_Rect& rect) {
  // Nulls are dropped first because both measuring functions dereference every entry.
  std::vector<CDW_KoltObject*> present;
  for (CDW_KoltObject* object : objects)
    if (object != nullptr) present.push_back(object);
  if (present.empty() || !context.IsValid()) return;
  double w = 1, h = 1, x0 = 0, y0 = 0;
  GetObjectListExtent(present, w, h);
  GetObjectListOrigin(present, x0, y0);
  // FitExtent counts a zero (or unusable) width or height as an inch.
  const TDW_ObjectPreview::Fit fit = TDW_ObjectPreview::FitExtent(x0, y0, w, h, rect);
  double previousScale = 1.0;
  // EndFit must run only after a successful BeginFit, as it puts back the scale that BeginFit
  // stored in previousScale.
  if (!TDW_ObjectPreview::BeginFit(context, fit, previousScale)) return;
  for (CDW_KoltObject* object : present) DrawOutline(*object, context, kFittedFlags, kFittedBlue, kFittedBlue);
  TDW_ObjectPreview::EndFit(context, previousScale);
}

// Makes a new surface even at an unchanged size and leaves it white, without the objects. True
// means only that the control could be measured; the surface may still be invalid.
bool CDW_KoltControlObjectPreview::Resize() {
  TDW_Rect client;
  if (!GetClientRect(client)) return false;
  width_ = client.Width();
  height_ = client.Height();
  CreateSurface(width_, height_);
  if (surface_.IsValid()) {
    surface_.SetFillRule(0);
    surface_.FillAll(kWhite);
  }
  viewRect_ = {0, 0, width_, height_};
  return true;
}

// List, flags and preview_ are set before the surface is checked, so a call without a usable
// surface still prepares what a later Redraw paints.
void CDW_KoltControlObjectPreview::SetObjects(const std::vector<CDW_KoltObject*>* objects, std::uint32_t flags) {
  drawFlags_ = flags;
  FitSurface();
  preview_.Clear();
  if (objects != nullptr) preview_.AddChildren(*objects, true);
  objects_ = objects;
  if (!surface_.IsValid()) return;
  surface_.FillAll(kWhite);
  surface_.SetLineWidth(1);
  DrawBackground();
  DrawObjects(flags);
  OnObjectsDrawn();
  Invalidate();
}

void CDW_KoltControlObjectPreview::SetObjects(const std::vector<CDW_KoltObject*>& objects, std::uint32_t flags) {
  std::vector<CDW_KoltObject*> kept;
  for (CDW_KoltObject* object : objects)
    if (object != nullptr) kept.push_back(object);
  // The copy is finished before ownedList_ changes, so a caller may pass the reference GetObjects
  // returned, which can be ownedList_ itself.
  ownedList_.swap(kept);
  SetObjects(&ownedList_, flags);
}

const std::vector<CDW_KoltObject*>& CDW_KoltControlObjectPreview::GetObjects() const {
  static const std::vector<CDW_KoltObject*> kNone;
  return objects_ != nullptr ? *objects_ : kNone;
}

void CDW_KoltControlObjectPreview::Clear() {
  objects_ = nullptr;
  ownedList_.clear();
  preview_.Clear();
  if (surface_.IsValid()) surface_.FillAll(kWhite);
  Invalidate();
}

bool CDW_KoltControlObjectPreview::Redraw() {
  if (!FitSurface() || !surface_.IsValid()) return false;
  surface_.FillAll(kWhite);
  surface_.SetLineWidth(1);
  DrawBackground();
  DrawObjects(drawFlags_);
  return true;
}

void CDW_KoltControlObjectPreview::Invalidate() {
  if (control_ != nullptr) CDW_Control::Invalidate();
}

void CDW_KoltControlObjectPreview::DrawBackground() {
  surface_.SetColor(kGridGrey);
  // The grid starts one step in, leaving the left edge free. A width of 100 gives 100 / 16 = 6
  // lines, at 16 to 96.
  for (int i = 1; i <= width_ / kGridStep; ++i) {
    surface_.MoveTo(i * kGridStep, 0);
    surface_.LineTo(i * kGridStep, height_);
  }
  for (int i = 1; i <= height_ / kGridStep; ++i) {
    surface_.MoveTo(0, i * kGridStep);
    surface_.LineTo(width_, i * kGridStep);
  }
  surface_.Stroke(false);
}

TDW_Rect CDW_KoltControlObjectPreview::GetTargetRect() const {
  // Every margin comes from the width, the vertical ones too.
  const double b = 0.05 * width_;
  const double m = std::trunc(b);
  return TDW_Rect{static_cast<std::int32_t>(m), static_cast<std::int32_t>(m),
                  static_cast<std::int32_t>(std::trunc(width_ - 2 * b + m)),
                  static_cast<std::int32_t>(std::trunc(height_ - 2 * b + m))};
}

void CDW_KoltControlObjectPreview::DrawObjects(std::uint32_t flags) {
  if (objects_ == nullptr || preview_.GetObjects().empty()) return;
  // The two bits choose independently: flags 3 gives kPreviewFilled with kPreviewWithNodes, flags
  // 0 gives kPreviewOutlined with kPreviewPlain.
  const std::uint32_t drawFlags =
      ((flags & 2) != 0 ? kPreviewFilled : kPreviewOutlined) | ((flags & 1) != 0 ? kPreviewWithNodes : kPreviewPlain);
  preview_.FitToRect(surface_, GetTargetRect(), drawFlags, 0, 0);
}

void CDW_KoltControlObjectPreview::GetObjectsSize(double& width, double& height) const {
  GetObjectListExtent(preview_.GetObjects(), width, height);
}

void CDW_KoltControlObjectPreview::GetObjectsOrigin(double& x, double& y) const {
  GetObjectListOrigin(preview_.GetObjects(), x, y);
}
