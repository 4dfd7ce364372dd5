/*
 * Turns a GSD drawing into a tree of document objects. Import gives the reader plain functions
 * whose context is the importer; while the file is read, they call the builder methods, which put
 * their objects into one folder, the current group. BeginShape opens the shape that later outline
 * and colour calls work on, so it has to come before them, and a text ends that shape. Ellipses
 * and arcs are scaled from millimetres to 96 units per inch, whereas texts and pictures are placed
 * in inches. After a successful read nested shapes are merged, and the folder or its single child
 * goes to the caller.
 */
#include "formats/gsd/CDW_KoltObjectImporterGsd.h"

#include <cmath>
#include <cstdlib>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace {

constexpr double kGsdMillimetresPerInch = 25.4;
constexpr double kGsdUnitsPerInch = 96.0;

// The cast holds because Import stores a pointer of exactly this class in reader.context. The
// calls below go to virtual methods, so a derived importer receives them as well.
CDW_KoltObjectImporterGsd& GsdSelf(void* context) { return *static_cast<CDW_KoltObjectImporterGsd*>(context); }
void GsdOnBeginShape(void* c) { GsdSelf(c).BeginShape(); }
void GsdOnEndShape(void* c) { GsdSelf(c).EndShape(); }
void GsdOnClosePath(void* c) { GsdSelf(c).ClosePath(); }
void GsdOnSetFillColor(std::uint32_t color, void* c) { GsdSelf(c).SetFillColor(color); }
void GsdOnSetStrokeColor(std::uint32_t color, void* c) { GsdSelf(c).SetStrokeColor(color); }
void GsdOnMoveTo(double x, double y, void* c) { GsdSelf(c).MoveTo(x, y); }
void GsdOnLineTo(double x, double y, void* c) { GsdSelf(c).LineTo(x, y); }
void GsdOnCurveTo(double x1, double y1, double x2, double y2, double x3, double y3, void* c) {
  GsdSelf(c).CurveTo(x1, y1, x2, y2, x3, y3);
}
void GsdOnAddEllipse(double cx, double cy, double rx, double ry, void* c) { GsdSelf(c).AddEllipse(cx, cy, rx, ry); }
void GsdOnAddArc(double cx, double cy, double rx, double ry, double start, double end, double ratio, void* c) {
  GsdSelf(c).AddArc(cx, cy, rx, ry, start, end, ratio);
}
void GsdOnAddText(const CDW_FileGraphtecGsd_Text* text, void* c) { GsdSelf(c).AddText(text); }
void GsdOnAddImage(const CDW_FileGraphtecGsd_Image* image, void* c) { GsdSelf(c).AddImage(image); }

// Windows Latin 1 from 0x80 to 0x9F; 0 for the five bytes it leaves undefined.
constexpr char32_t kGsdLatin1High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

CDW_KoltObjectImporterGsd::~CDW_KoltObjectImporterGsd() = default;

// Bytes 0x80 to 0x9F go through the table, so 0x80 takes entry 0 and becomes 0x20AC. Any other
// byte equals its own code point, as 0x41 does.
char32_t CDW_KoltObjectImporterGsd::TextByteToCharacter(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kGsdLatin1High[byte - 0x80];
  return byte;
}

// Builds into a fresh folder while the reader runs and decides only afterwards what to return. The
// caller gets the folder, its only child, or null; a readable file without objects gives an empty
// folder.
CDW_KoltObject* CDW_KoltObjectImporterGsd::Import(const CDW_FilePath& path, std::uint32_t) {
  objectCounter_ = 0;
  sourceName_ = path.GetFileNameText(true).c_str();
  // 96 / 25.4 is about 3.78, so 25.4 mm become 96 units. It is set before the read because the
  // callbacks use it while the file is being walked.
  scale = kGsdUnitsPerInch / kGsdMillimetresPerInch;
  currentShape_ = nullptr;

  TDW_GsdReader reader;
  reader.context = this;
  TDW_GsdCallbacks& cb = reader.callbacks;
  cb.BeginShape = GsdOnBeginShape;
  cb.EndShape = GsdOnEndShape;
  cb.SetFillColor = GsdOnSetFillColor;
  cb.SetStrokeColor = GsdOnSetStrokeColor;
  cb.MoveTo = GsdOnMoveTo;
  cb.LineTo = GsdOnLineTo;
  cb.CurveTo = GsdOnCurveTo;
  cb.AddEllipse = GsdOnAddEllipse;
  cb.AddArc = GsdOnAddArc;
  cb.AddText = GsdOnAddText;
  cb.AddImage = GsdOnAddImage;
  cb.ClosePath = GsdOnClosePath;

  auto* root = new CDW_KoltObjectGroupFolder();
  const CDW_String rootName(path.GetFileNameText(false).c_str());
  root->SetName(rootName);
  groupStack_.assign(1, root);
  currentGroup_ = root;
  const bool ok = ReadGsdFile(reader, path);
  // These pointers refer to objects that may be deleted below or handed to the caller, so they are
  // dropped on success and on failure alike.
  groupStack_.clear();
  currentGroup_ = nullptr;
  currentShape_ = nullptr;
  if (!ok) {
    // A read can fail after some callbacks have already added objects; the partly filled folder is
    // discarded with them.
    root->DeleteSelf();
    return nullptr;
  }
  root->Transform(TDW_Matrix3x3(), kTransformCommit);
  root->RefreshTransform(2);
  MergeNestedShapes(root);
  // Counted after the merge, so several nested shapes that became one compound shape also come
  // back without a folder. The child is detached before the folder is deleted and takes over the
  // folder's name.
  if (root->GetChildCount() == 1) {
    CDW_KoltObject* child = root->ChildAt(0);
    child->RemoveFromParent();
    child->SetName(rootName);
    root->DeleteSelf();
    return child;
  }
  return root;
}

// ---- Paths ----------------------------------------------------------------------------------------

void CDW_KoltObjectImporterGsd::MoveTo(double x, double y) {
  ShapeMoveTo(currentShape_, x, y);
}

void CDW_KoltObjectImporterGsd::LineTo(double x, double y) {
  ShapeLineTo(currentShape_, x, y);
}

void CDW_KoltObjectImporterGsd::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  ShapeCurveTo(currentShape_, x1, y1, x2, y2, x3, y3);
}

// The reader announces an object before its kind is known, so a shape is opened for pictures and
// texts too. A previous shape with neither a finished nor a started path is removed here, which
// keeps such placeholders from piling up.
void CDW_KoltObjectImporterGsd::BeginShape() {
  if (currentShape_ != nullptr && currentShape_->GetPathList()->PathCount() == 0 &&
      currentShape_->GetPathList()->currentPath == nullptr) {
    currentShape_->RemoveFromParent();
    currentShape_->DeleteSelf();
  }
  auto* shape = new CDW_KoltObjectShape();
  currentShape_ = shape;
  currentGroup_->AddChild(shape);
}

// The path is closed only if its ends meet. The shape stays current, so colours and further
// outlines still reach it.
void CDW_KoltObjectImporterGsd::EndShape() {
  if (currentShape_ == nullptr) return;
  currentShape_->GetPathList()->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
  currentShape_->UpdateBounds();
}

// Unlike EndShape, this closes the path even when its ends lie apart, which supplies the last side
// of a rectangle.
void CDW_KoltObjectImporterGsd::ClosePath() {
  if (currentShape_ == nullptr) return;
  currentShape_->GetPathList()->EndPath(CDW_KoltPathList::kEndClose);
  currentShape_->UpdateBounds();
}

// A colour reaches the current shape alone and is not remembered for the next one; with no shape
// open it is dropped.
void CDW_KoltObjectImporterGsd::SetStrokeColor(std::uint32_t color) {
  if (currentShape_ != nullptr) currentShape_->SetStrokeColor(color);
}

void CDW_KoltObjectImporterGsd::SetFillColor(std::uint32_t color) {
  if (currentShape_ != nullptr) currentShape_->SetFillColor(color);
}

void CDW_KoltObjectImporterGsd::AddEllipse(double cx, double cy, double rx, double ry) {
  if (currentShape_ == nullptr) return;
  CDW_KoltPathList* list = currentShape_->GetPathList();
  // About 0.5523, the usual control point distance for drawing a quarter circle of radius 1 as one
  // cubic curve. A radius of 100 units puts the control points about 55.2 units along the
  // tangents.
  const double k = 2 * 0.2761423749154;
  cx *= scale, cy *= scale, rx *= scale, ry *= scale;
  // Starts at the leftmost point and runs through the top, right and bottom back to the start, one
  // curve per quarter. The path list is fed directly, so the scaling has to be done here.
  list->MoveTo(cx - rx, cy, CDW_KoltPathList::kEndCloseIfEndsMeet);
  list->CurveTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  list->CurveTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  list->CurveTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  list->CurveTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  list->EndPath(CDW_KoltPathList::kEndClose);
  currentShape_->UpdateBounds();
}

void CDW_KoltObjectImporterGsd::AddArc(double cx, double cy, double rx, double ry, double start, double end, double) {
  if (currentShape_ == nullptr) return;
  // An infinite start would put NaN from the cosine and sine into the path, and a positive
  // infinite end would be cut down to a full turn.
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  CDW_KoltPathList* list = currentShape_->GetPathList();
  cx *= scale, cy *= scale, rx *= scale, ry *= scale;
  // Angles count counter-clockwise with y up; the drawing's y points down, so every y is mirrored
  // about the centre. The reader has applied the ratio to ry.
  auto at = [&](double ux, double uy, double& x, double& y) {
    x = cx + rx * ux;
    y = cy - ry * uy;
  };
  double sweep = std::fabs(end - start);
  if (sweep > 2 * M_PI) sweep = 2 * M_PI;
  // An end below the start means the arc passes through angle zero. From 5.5 to 0.5 the difference
  // is 5, so the sweep is 2 pi - 5, about 1.28 radians.
  if (end < start) sweep = 2 * M_PI - sweep;
  // Each round draws at most a quarter turn: 200 degrees become 90, 90 and 20. The small threshold
  // keeps a rounding remainder from adding a sliver, and equal angles draw nothing.
  while (sweep > 0.00001) {
    const double step = std::min(M_PI / 2, sweep);
    const double next = start + step;
    // h is half the step and m its middle angle. For a full quarter tan(h) is 1, so k is the same
    // 0.5523 as in AddEllipse.
    const double h = (next - start) / 2, m = start + h, k = 0.5522847498 * std::tan(h);
    // (v, w) and (v, -w) are the two control points of an arc lying symmetrically about the x
    // axis; the calls to at below turn them by m into place.
    const double v = std::cos(h) + k * std::sin(h), w = k * std::cos(h) - std::sin(h);
    double sx, sy;
    at(std::cos(start), std::sin(start), sx, sy);
    double px = 0, py = 0;
    list->GetCurrentPoint(&px, &py);
    // A pen within one unit of the arc's start in both directions continues the open outline;
    // otherwise a new path begins. From the second round on, the pen already stands where the last
    // curve ended.
    if (std::fabs(px - sx) > 1 || std::fabs(py - sy) > 1) list->MoveTo(sx, sy, CDW_KoltPathList::kEndCloseIfEndsMeet);
    double x1, y1, x2, y2, x3, y3;
    at(v * std::cos(m) - w * std::sin(m), v * std::sin(m) + w * std::cos(m), x1, y1);
    at(v * std::cos(m) + w * std::sin(m), v * std::sin(m) - w * std::cos(m), x2, y2);
    at(std::cos(next), std::sin(next), x3, y3);
    list->CurveTo(x1, y1, x2, y2, x3, y3);
    sweep -= step;
    start = next;
  }
  // No closing flag is passed, so an arc is not asked to close.
  list->EndPath(0);
  currentShape_->UpdateBounds();
}

// ---- Text and pictures ------------------------------------------------------------------------------

void CDW_KoltObjectImporterGsd::AddText(const CDW_FileGraphtecGsd_Text* record) {
  if (record == nullptr) return;
  if (currentShape_ != nullptr) {
    // The object start made an empty shape for the text; a shape that already holds an outline
    // is kept rather than lost.
    if (currentShape_->GetPathList()->PathCount() == 0 && currentShape_->GetPathList()->currentPath == nullptr) {
      currentShape_->RemoveFromParent();
      currentShape_->DeleteSelf();
    }
    // Later colours and outlines must not land in the shape that came before the text; colours are
    // ignored until the next BeginShape.
    currentShape_ = nullptr;
  }
  auto* text = new CDW_KoltObjectGroupText();
  currentGroup_->AddChild(text);
  CDW_KoltFont font;
  font.SetSystemFont(record->fontName.c_str());
  // The second value of the text's size record serves as font size, turned from millimetres into
  // inches.
  const double size = record->box[3] / kGsdMillimetresPerInch;
  for (const char c : record->text) {
    const char32_t character = TextByteToCharacter(static_cast<unsigned char>(c));
    if (character == 0) continue;
    TDW_GlyphFormat format;
    format.character = character;
    // The format holds only the font's address, so the font has to outlive the LoadGlyph calls of
    // this loop.
    format.font = &font;
    format.size = size;
    auto* glyph = new CDW_KoltObjectGlyph();
    // A character without a loadable glyph is left out and the rest of the text goes on.
    if (!glyph->LoadGlyph(format)) {
      glyph->DeleteSelf();
      continue;
    }
    text->AddChild(glyph);
  }
  // The anchor is the text's lower left corner; a text without one sits at the origin.
  const double ax = record->points.empty() ? 0 : record->points[0].first;
  const double ay = record->points.empty() ? 0 : record->points[0].second;
  // With y pointing down, subtracting the size moves from the lower to the upper edge: an anchor
  // at 50.8 mm with a size of 1 inch gives 2 - 1 = 1 inch.
  text->SetPosition(ax / kGsdMillimetresPerInch, ay / kGsdMillimetresPerInch - size);
}

// The record belongs to the reader, which frees it when the picture ends, so its pointer must not
// be kept.
void CDW_KoltObjectImporterGsd::AddImage(const CDW_FileGraphtecGsd_Image* record) {
  if (record == nullptr || record->bitmap.GetPixels() == nullptr) return;
  auto* image = new CDW_KoltObjectImage();
  image->SetImage(record->bitmap, CDW_KoltObjectImage::kSetImageStore);
  image->SetSize(record->width / kGsdMillimetresPerInch, record->height / kGsdMillimetresPerInch);
  // The reader has already turned the position into inches, but width and height are still
  // millimetres. Taking off the height moves from the lower to the upper edge.
  image->SetPosition(record->position[0], record->position[1] - record->height / kGsdMillimetresPerInch);
  currentGroup_->AddChild(image);
}
