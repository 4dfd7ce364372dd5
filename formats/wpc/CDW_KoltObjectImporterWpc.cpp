/*
 * Builds a tree of groups, shapes, images and glyph outlines from the callbacks of a WPC reader.
 * Import resets the state, connects the callbacks and reads the file; group callbacks move a stack
 * whose top receives new objects, and path and fill callbacks act on the current shape. Path
 * coordinates are scaled from inches to path units, while object sizes and positions stay in
 * inches. The file's y axis points up, so the finished tree is mirrored once at the end, and
 * glyphs are flipped beforehand to come out upright.
 */
#include "formats/wpc/CDW_KoltObjectImporterWpc.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_PatternFill.h"
#include "geometry/CDW_KoltPathList.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"

namespace {

// Path coordinates are multiplied by this: half an inch becomes 48 units.
constexpr double kWpcUnitsPerInch = 96.0;

// Forwarders of the reader's callback table to the importer's operations.
CDW_KoltObjectImporterWpc& WpcSelf(void* context) { return *static_cast<CDW_KoltObjectImporterWpc*>(context); }
// The forwarders rely on the context being the importer that Import puts into the reader; the cast
// is not checked.
void WpcOnBeginGroup(void* c) { WpcSelf(c).BeginGroup(); }
void WpcOnEndGroup(void* c) { WpcSelf(c).EndGroup(); }
void WpcOnBeginShape(void* c) { WpcSelf(c).BeginShape(); }
void WpcOnEndShape(void* c) { WpcSelf(c).EndShape(); }
void WpcOnSetStroke(std::uint32_t a, std::uint32_t b, std::uint32_t v, void* c) { WpcSelf(c).SetStroke(a, b, v); }
void WpcOnSetFill(std::uint32_t kind, std::uint32_t color, void* c) { WpcSelf(c).SetFill(kind, color); }
void WpcOnSetPatternImage(const CDW_Image& image, std::uint32_t word, void* c) { WpcSelf(c).SetPatternImage(image, word); }
void WpcOnMoveTo(double x, double y, void* c) { WpcSelf(c).MoveTo(x, y); }
void WpcOnLineTo(double x, double y, void* c) { WpcSelf(c).LineTo(x, y); }
void WpcOnCurveTo(double x1, double y1, double x2, double y2, double x3, double y3, void* c) {
  WpcSelf(c).CurveTo(x1, y1, x2, y2, x3, y3);
}
void WpcOnArcTo(double px, double py, double d, double u, double x, double y, void* c) {
  WpcSelf(c).ArcTo(px, py, d, u, x, y);
}
void WpcOnAddCircle(const double* b, double v1, double v2, double v3, double v4, void* c) {
  WpcSelf(c).AddCircle(b, v1, v2, v3, v4);
}
void WpcOnAddEllipse(const double* b, double v1, double v2, double v3, double v4, void* c) {
  WpcSelf(c).AddEllipse(b, v1, v2, v3, v4);
}
void WpcOnAddDrillPoint(const double* b, void* c) { WpcSelf(c).AddDrillPoint(b); }
void WpcOnAddImage(const CDW_Image& image, const double* b, void* c) { WpcSelf(c).AddImage(image, b); }
void WpcOnAddTextLine(const std::vector<TDW_WpcTextRun>& runs, void* c) { WpcSelf(c).AddTextLine(runs); }

// Applies an object's matrix to its paths and resets it.
void WpcFlattenMatrix(CDW_KoltObject* object) { object->Transform(TDW_Matrix3x3(), kTransformCommit); }

}  // namespace

CDW_KoltObjectImporterWpc::~CDW_KoltObjectImporterWpc() = default;

CDW_KoltObject* CDW_KoltObjectImporterWpc::Import(const CDW_FilePath& path, std::uint32_t) {
  // State from an earlier import is reset, so one importer can read several files. Clearing the
  // picture folder makes the first picture of this import create a new one.
  objectCounter_ = 0;
  sourceName_ = path.GetFileNameText(true).c_str();
  scale = kWpcUnitsPerInch;
  currentShape_ = nullptr;
  pictureFolder_.clear();

  TDW_WpcReader reader;
  reader.context = this;
  TDW_WpcCallbacks& cb = reader.callbacks;
  cb.BeginGroup = WpcOnBeginGroup;
  cb.EndGroup = WpcOnEndGroup;
  cb.BeginShape = WpcOnBeginShape;
  cb.EndShape = WpcOnEndShape;
  cb.SetStroke = WpcOnSetStroke;
  cb.SetFill = WpcOnSetFill;
  cb.SetPatternImage = WpcOnSetPatternImage;
  cb.MoveTo = WpcOnMoveTo;
  cb.LineTo = WpcOnLineTo;
  cb.CurveTo = WpcOnCurveTo;
  cb.ArcTo = WpcOnArcTo;
  cb.AddCircle = WpcOnAddCircle;
  cb.AddEllipse = WpcOnAddEllipse;
  cb.AddDrillPoint = WpcOnAddDrillPoint;
  cb.AddImage = WpcOnAddImage;
  cb.AddTextLine = WpcOnAddTextLine;

  auto* root = new CDW_KoltObjectGroup();
  // The root is the bottom entry of the stack and is never popped by EndGroup.
  groupStack_.assign(1, root);
  currentGroup_ = root;
  const bool ok = ReadWpcFile(reader, path);
  // The importer lets go of its pointers into the tree before the tree is deleted or returned.
  groupStack_.clear();
  currentGroup_ = nullptr;
  currentShape_ = nullptr;
  if (!ok) {
    // A failed read gives null, even when part of the tree was already built.
    root->DeleteSelf();
    return nullptr;
  }
  // The matrix is committed before the edges are measured, because those edges are what
  // RebasePoints mirrors and shifts by.
  WpcFlattenMatrix(root);
  double left = 0, right = 0, top = 0, bottom = 0;
  root->GetBoundsEdges(left, right, top, bottom);
  root->RefreshTransform(2);
  // WPC's y axis points up: mirror top to bottom and move the left edge to 0.
  root->RebasePoints(left, right, top, bottom, true);
  return root;
}

// ---- Paths ----------------------------------------------------------------------------------------

void CDW_KoltObjectImporterWpc::MoveTo(double x, double y) {
  ShapeMoveTo(currentShape_, x, y);
}

void CDW_KoltObjectImporterWpc::LineTo(double x, double y) {
  ShapeLineTo(currentShape_, x, y);
}

void CDW_KoltObjectImporterWpc::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  ShapeCurveTo(currentShape_, x1, y1, x2, y2, x3, y3);
}

void CDW_KoltObjectImporterWpc::ArcTo(double px, double py, double direction, double, double x, double y) {
  if (currentShape_ == nullptr) return;
  CDW_KoltPathList* list = currentShape_->GetPathList();
  px *= scale, py *= scale, x *= scale, y *= scale;
  double x0 = 0, y0 = 0;
  list->GetCurrentPoint(&x0, &y0);
  // The radius is the distance from the current point to the given point, both in scaled units.
  const double r = std::hypot(x0 - px, y0 - py);
  // A zero radius would divide by zero below, so such an arc is left out, as is one with a radius
  // that is not finite.
  if (r == 0 || !std::isfinite(r)) return;
  // In units of the radius; the given point only fixes the radius, the centre is the one through
  // both end points on the side the direction picks.
  const double p0x = x0 / r, p0y = y0 / r, p1x = x / r, p1y = y / r;
  const double d2 = (p1x - p0x) * (p1x - p0x) + (p1y - p0y) * (p1y - p0y);
  if (!(d2 > 0)) return;  // zero chord: no arc to draw
  // The centre lies u chord lengths from the chord's middle, at right angles to it. From (1, 0) to
  // (0, 1) the squared chord is 2, so u is 0.5 and direction 0 puts the centre at (0, 0),
  // direction 1 at (1, 1). A chord longer than the diameter would give a negative root; the
  // maximum puts the centre at the middle instead.
  double u = std::sqrt(std::max(0.0, 1.0 / d2 - 0.25));
  if (direction > 0.5) u = -u;
  const double cx = (p0x + p1x) / 2 - u * (p1y - p0y);
  const double cy = (p0y + p1y) / 2 + u * (p1x - p0x);
  const double a0 = std::atan2(p0y - cy, p0x - cx);
  double sweep = std::atan2(p1y - cy, p1x - cx) - a0;
  // The difference of two atan2 results can have either sign, so a full turn is added or taken to
  // make the sweep positive for direction 0 and negative for 1. In the example above it is a
  // quarter turn, positive or negative.
  if (direction <= 0.5 && sweep < 0) sweep += 2 * M_PI;
  if (direction > 0.5 && sweep > 0) sweep -= 2 * M_PI;
  if (sweep == 0 || !std::isfinite(sweep)) return;
  // The divisor is a quarter turn plus 0.001, so a quarter arc that rounding made slightly too
  // long still takes one curve and a half circle takes two.
  const int n = static_cast<int>(std::ceil(std::fabs(sweep) / 1.5717963267948964));
  for (int i = 0; i < n; ++i) {
    const double b = a0 + sweep * i / n, e = a0 + sweep * (i + 1) / n;
    const double sq = std::sin((e - b) / 4);
    // The length of the Bezier handles for a piece of a unit circle, about 0.5523 for a quarter
    // turn. It has the sign of e - b, so the same formulas serve both directions.
    const double k = 8.0 / 3.0 * sq * sq / std::sin((e - b) / 2);
    // Multiplying by r brings the points back from units of the radius to path units.
    list->CurveTo((cx + std::cos(b) - k * std::sin(b)) * r, (cy + std::sin(b) + k * std::cos(b)) * r,
                  (cx + std::cos(e) + k * std::sin(e)) * r, (cy + std::sin(e) - k * std::cos(e)) * r,
                  (cx + std::cos(e)) * r, (cy + std::sin(e)) * r);
  }
}

// ---- Objects --------------------------------------------------------------------------------------

std::string CDW_KoltObjectImporterWpc::WritePicture(const CDW_Image& image, const char* format) {
  if (pictureFolder_.empty()) {
    // A private folder per import inside the working folder: pictures of two imports of files of
    // the same name never overwrite each other.
    CDW_FilePath probe;
    // The folder is created with the first picture, so a drawing without pictures makes none. An
    // empty path is the failure result throughout this method, and the callers then leave the
    // picture out.
    if (!probe.SetToTemporaryItem("pictures", true)) return {};
    const std::string working = probe.GetParentPathText(false);
    std::error_code error;
    // The error is not looked at here: if the folder could not be made, mkdtemp below fails and
    // ends the attempt.
    std::filesystem::create_directories(working, error);
    std::string folder = working + "/import-XXXXXX";
    // mkdtemp replaces the six X characters in the string itself, which is why it needs writable
    // data.
    if (mkdtemp(folder.data()) == nullptr) return {};
    pictureFolder_ = folder;
  }
  // One counter serves images and gradients, so an image followed by a gradient gets "_1.png" and
  // "_grad2.png".
  ++objectCounter_;
  char name[64];
  // The format has to hold exactly one integer placeholder.
  std::snprintf(name, sizeof name, format, objectCounter_);
  const std::string path = pictureFolder_ + "/" + sourceName_.c_str() + name;
  CDW_ImagePng png;
  if (!png.CopyFrom(image) || !png.SaveToFile(CDW_FilePath(path.c_str()))) return {};
  return path;
}

void CDW_KoltObjectImporterWpc::AddImage(const CDW_Image& image, const double* bounds) {
  if (currentGroup_ == nullptr) return;
  const std::string path = WritePicture(image, "_%d.png");
  if (path.empty()) return;
  auto* object = new CDW_KoltObjectImage();
  // Loaded before it joins the group, so on failure the object can be deleted without the tree
  // referring to it.
  if (!object->LoadFromFile(CDW_FilePath(path.c_str()), nullptr)) {
    object->DeleteSelf();
    return;
  }
  // The image becomes the current shape, so a fill callback that follows acts on it.
  currentShape_ = object;
  currentGroup_->AddChild(object);
  // Object sizes and positions are inches, as the file's bounds.
  object->SetSize(bounds[2] - bounds[0], bounds[3] - bounds[1]);
  // Bounds of 1, 2, 4, 3 give a size of 3 by 1 inches at (1, 2), without the scale used for paths.
  object->SetPosition(bounds[0], bounds[1]);
}

// Makes a whole shape in one call, with the bounds scaled to path units. The four further values
// are not used, and the shape stays current afterwards.
void CDW_KoltObjectImporterWpc::AddCircle(const double* bounds, double, double, double, double) {
  BeginShape();
  const double rect[4] = {bounds[0] * scale, bounds[1] * scale, bounds[2] * scale, bounds[3] * scale};
  currentShape_->GetPathList()->AddCircle(rect);
  EndShape();
}

void CDW_KoltObjectImporterWpc::AddEllipse(const double* bounds, double, double, double, double) {
  BeginShape();
  const double rect[4] = {bounds[0] * scale, bounds[1] * scale, bounds[2] * scale, bounds[3] * scale};
  currentShape_->GetPathList()->AddEllipse(rect);
  EndShape();
}

// A drill point is drawn as its bounding box with both diagonals. The box returns to its first
// corner, so its ends meet, while each diagonal ends in the opposite corner and its ends do not.
void CDW_KoltObjectImporterWpc::AddDrillPoint(const double* bounds) {
  BeginShape();
  CDW_KoltPathList* list = currentShape_->GetPathList();
  const double l = bounds[0] * scale, t = bounds[1] * scale, r = bounds[2] * scale, b = bounds[3] * scale;
  constexpr int meet = CDW_KoltPathList::kEndCloseIfEndsMeet;
  list->MoveTo(l, t, meet);
  list->LineTo(r, t);
  list->LineTo(r, b);
  list->LineTo(l, b);
  list->LineTo(l, t);
  list->MoveTo(l, t, meet);
  list->LineTo(r, b);
  list->MoveTo(r, t, meet);
  list->LineTo(l, b);
  EndShape();
}

void CDW_KoltObjectImporterWpc::BeginGroup() {
  auto* group = new CDW_KoltObjectGroup();
  // The new group is attached to the open group before it takes its place as the open one.
  currentGroup_->AddChild(group);
  groupStack_.push_back(group);
  currentGroup_ = group;
}

void CDW_KoltObjectImporterWpc::EndGroup() {
  // Begin and end come in pairs: the root stays.
  if (groupStack_.size() <= 1) return;
  // The group's own matrix is committed while it is still current; after the pop, new objects go
  // to its parent again.
  WpcFlattenMatrix(currentGroup_);
  groupStack_.pop_back();
  currentGroup_ = groupStack_.back();
}

void CDW_KoltObjectImporterWpc::BeginShape() {
  auto* shape = new CDW_KoltObjectShape();
  // The shape stays current after EndShape, so fill callbacks reach it whether they come before or
  // after the end of its path.
  currentShape_ = shape;
  currentGroup_->AddChild(shape);
}

void CDW_KoltObjectImporterWpc::EndShape() {
  if (currentShape_ == nullptr) return;
  // Ends the last path before the bounds are updated, so the bounds cover the finished outline.
  currentShape_->GetPathList()->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
  currentShape_->UpdateBounds();
}

// Stroke values from the file are dropped, so imported shapes keep the stroke they were created
// with.
void CDW_KoltObjectImporterWpc::SetStroke(std::uint32_t, std::uint32_t, std::uint32_t) {}

void CDW_KoltObjectImporterWpc::SetFill(std::uint32_t kind, std::uint32_t color) {
  if (currentShape_ == nullptr) return;
  // The colour is set for every kind, but only kinds 0 and 5 change the fill type, to 1 and 0;
  // other kinds leave the type as it was.
  currentShape_->SetFillColor(color);
  if (kind == 0) currentShape_->SetFillType(1);
  else if (kind == 5) currentShape_->SetFillType(0);
}

void CDW_KoltObjectImporterWpc::SetPatternImage(const CDW_Image& image, std::uint32_t) {
  const std::string path = WritePicture(image, "_grad%d.png");
  // A picture that cannot be written or loaded leaves the shape's present fill alone.
  if (path.empty()) return;
  TDW_PatternFill fill;
  if (!fill.SetSource(CDW_FilePath(path.c_str()), nullptr)) return;
  if (currentShape_ == nullptr) return;
  currentShape_->SetPatternFill(&fill);
  currentShape_->SetFillType(2);
}

void CDW_KoltObjectImporterWpc::AddTextLine(const std::vector<TDW_WpcTextRun>& runs) {
  if (runs.empty()) return;
  auto* text = new CDW_KoltObjectGroup();
  // A line of text becomes one group with a shape for each glyph that loads; a run whose glyph
  // does not load is skipped and the rest of the line is kept.
  currentGroup_->AddChild(text);
  for (const TDW_WpcTextRun& run : runs) {
    CDW_KoltFont font;
    font.SetSystemFont(run.fontName.c_str());
    TDW_GlyphFormat format;
    format.character = run.code;
    // The format only points at the font, so the font has to live until LoadGlyph is done; both
    // are made anew for each run.
    format.font = &font;
    format.size = run.size;
    CDW_KoltObjectGlyph glyph;
    if (!glyph.LoadGlyph(format)) continue;
    CDW_KoltObjectShape* shape = glyph.ToShape(false);
    shape->GetPathList()->AppendCopiesOf(glyph.GetOutputPathList(), CDW_KoltPathList::kCopyResetLocal);
    shape->UpdateBounds();
    // The outline is committed before it is sized, then sized and moved to the run's box in
    // inches, and committed again so that the flip below works on the placed outline. A box from 1
    // to 1.5 makes the glyph half an inch wide.
    WpcFlattenMatrix(shape);
    shape->SetSize(run.boxRight - run.boxLeft, run.boxBottom - run.boxTop);
    shape->SetPosition(run.boxLeft, run.boxTop);
    WpcFlattenMatrix(shape);
    // The whole drawing is mirrored at the end; the glyph is mirrored first so it reads upright.
    shape->FlipVertical(false, 0);
    text->AddChild(shape);
  }
}
