#include "formats/pdf/CDW_KoltPdfPageImporter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectShape.h"
#include "formats/pdf/CDW_PDFParser_Gradient.h"
#include "formats/pdf/TDW_PdfImage.h"
#include "formats/pdf/TDW_PdfShadingPattern.h"
#include "formats/pdf/TDW_PdfTilingPattern.h"
#include "geometry/CDW_KoltPath.h"

namespace {

// Diagnostic traces of the page run, written to standard error in debug builds only.
void PdfImportTrace([[maybe_unused]] const char* format, ...) {
#ifndef NDEBUG
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
#endif
}

CDW_KoltPdfPageImporter* PdfImporterOf(void* user) { return static_cast<CDW_KoltPdfPageImporter*>(user); }

// A colour component 0..1 as a byte: truncated, limited to 0..255.
std::uint32_t PdfImportChannel(double v) {
  if (!(v > 0)) return 0;
  return static_cast<std::uint32_t>(std::min(v * 255.0, 255.0));
}

std::uint32_t PdfImportColor(double r, double g, double b) {
  return 0xFF000000u | PdfImportChannel(b) << 16 | PdfImportChannel(g) << 8 | PdfImportChannel(r);
}

// The line width in user space as document units: scaled by the matrix (its mean scale, as
// for a circle pen) and by 96 / 72 as the page is.
double PdfImportStrokeWidth(const TDW_PdfGraphicsState& state) {
  const auto& m = state.ctm.m;
  const double scale = std::sqrt(std::fabs(m[0][0] * m[1][1] - m[0][1] * m[1][0]));
  const double width = state.lineWidth * (std::isfinite(scale) ? scale : 1.0) * UnitsPerInch / 72.0;
  return std::isfinite(width) ? width : UnitsPerInch / 72.0;
}

bool PdfImportMatrixFinite(const TDW_Matrix3x3& m) {
  for (const auto& row : m.m) {
    for (double v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

// An axial (2) or radial (3) shading's geometry in page space.
struct PdfPageGradient {
  int type = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, r0 = 0, r1 = 0;
};

// The shading's coordinates taken to page space. An axial axis goes where the colour lines of the
// shading land, also under shear or unequal scales; a radial shading's radii scale by the mean scale.
bool PdfPageGeometry(int type, const double* coords, const TDW_Matrix3x3& m, PdfPageGradient& out) {
  const auto& a = m.m;
  const double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  if (!(std::isfinite(det) && det != 0.0)) return false;
  out.type = type;
  if (type == 2) {
    m.TransformPoint(coords[0], coords[1], out.x0, out.y0);
    const double dx = coords[2] - coords[0], dy = coords[3] - coords[1];
    const double length2 = dx * dx + dy * dy;
    if (!(length2 > 0)) return false;
    // The position along the axis at page point p is (p - start) . g.
    const double gx = (a[1][1] * dx - a[0][1] * dy) / det / length2;
    const double gy = (-a[1][0] * dx + a[0][0] * dy) / det / length2;
    const double g2 = gx * gx + gy * gy;
    if (!(g2 > 0)) return false;
    out.x1 = out.x0 + gx / g2;
    out.y1 = out.y0 + gy / g2;
  } else {
    m.TransformPoint(coords[0], coords[1], out.x0, out.y0);
    m.TransformPoint(coords[3], coords[4], out.x1, out.y1);
    const double scale = std::sqrt(std::fabs(det));
    out.r0 = coords[2] * scale;
    out.r1 = coords[5] * scale;
  }
  for (double v : {out.x0, out.y0, out.x1, out.y1, out.r0, out.r1}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool PdfSameGeometry(const PdfPageGradient& a, const PdfPageGradient& b) {
  const double size = std::max({1.0, std::hypot(a.x1 - a.x0, a.y1 - a.y0), a.r0, a.r1});
  const double tolerance = 1e-3 * size;
  return a.type == b.type && std::fabs(a.x0 - b.x0) <= tolerance && std::fabs(a.y0 - b.y0) <= tolerance &&
         std::fabs(a.x1 - b.x1) <= tolerance && std::fabs(a.y1 - b.y1) <= tolerance &&
         std::fabs(a.r0 - b.r0) <= tolerance && std::fabs(a.r1 - b.r1) <= tolerance;
}

// The colour of piecewise linear stops at position p, channel by channel.
std::uint32_t PdfStopsColor(const std::vector<TDW_PdfGradientStop>& stops, double p) {
  if (p <= stops.front().position) return stops.front().color;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const TDW_PdfGradientStop &a = stops[i - 1], &b = stops[i];
    if (p > b.position) continue;
    const double span = b.position - a.position;
    const double f = span > 0 ? (p - a.position) / span : 1.0;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const double ca = a.color >> shift & 0xFF, cb = b.color >> shift & 0xFF;
      out |= static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * f)) << shift;
    }
    return out;
  }
  return stops.back().color;
}

double PdfLuminosity(std::uint32_t color) {
  return (0.30 * (color & 0xFF) + 0.59 * (color >> 8 & 0xFF) + 0.11 * (color >> 16 & 0xFF)) / 255.0;
}

struct PdfPaintStop {
  double position;
  std::uint32_t color;
  double opacity;
};

// Where the shading does not extend, the axis is lengthened over the filled bounds and the stops
// beyond its ends are clear: the gradient paints what the shading paints. Radial shadings are
// handled when their circles share a centre and grow outwards.
void PdfLimitExtent(PdfPageGradient& g, bool extendStart, bool extendEnd, const TDW_ObjectRect& b,
                    std::vector<PdfPaintStop>& stops) {
  const double corners[4][2] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
  double lo = 0, hi = 1;
  if (g.type == 2) {
    const double dx = g.x1 - g.x0, dy = g.y1 - g.y0, length2 = dx * dx + dy * dy;
    for (const auto& c : corners) {
      const double t = ((c[0] - g.x0) * dx + (c[1] - g.y0) * dy) / length2;
      if (!extendStart) lo = std::min(lo, t);
      if (!extendEnd) hi = std::max(hi, t);
    }
    if (lo == 0 && hi == 1) return;
    const double x0 = g.x0, y0 = g.y0;
    g.x0 = x0 + lo * dx, g.y0 = y0 + lo * dy;
    g.x1 = x0 + hi * dx, g.y1 = y0 + hi * dy;
  } else {
    if (std::hypot(g.x1 - g.x0, g.y1 - g.y0) > 1e-9 * std::max(1.0, g.r1) || !(g.r1 > g.r0) || g.r0 < 0) return;
    double inner = g.r0, outer = g.r1;
    if (!extendStart) inner = 0;
    if (!extendEnd) {
      for (const auto& c : corners) outer = std::max(outer, std::hypot(c[0] - g.x0, c[1] - g.y0));
    }
    if (inner == g.r0 && outer == g.r1) return;
    lo = (inner - g.r0) / (g.r1 - g.r0);
    hi = (outer - g.r0) / (g.r1 - g.r0);
    g.r0 = inner, g.r1 = outer;
  }
  if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi)) return;
  for (PdfPaintStop& stop : stops) stop.position = (stop.position - lo) / (hi - lo);
  constexpr double kEdge = 1e-4;
  if (lo < 0) {
    const PdfPaintStop first = stops.front();
    stops.insert(stops.begin(), {{0.0, first.color, 0.0}, {std::max(0.0, first.position - kEdge), first.color, 0.0}});
  }
  if (hi > 1) {
    const PdfPaintStop last = stops.back();
    stops.push_back({std::min(1.0, last.position + kEdge), last.color, 0.0});
    stops.push_back({1.0, last.color, 0.0});
  }
}

}  // namespace

CDW_KoltPdfPageImporter::CDW_KoltPdfPageImporter() { InitPdfContentContext(context_); }

CDW_KoltPdfPageImporter::~CDW_KoltPdfPageImporter() {
  for (CDW_KoltObject* child : pending_) child->DeleteSelf();
  FreePdfContentContext(context_);
}

// ---- pages ------------------------------------------------------------------------------------

int CDW_KoltPdfPageImporter::GetPageCount(const CDW_FilePath& path) {
  InitPdfContentContext(context_);
  context_.userData = this;
  return CountPdfPages(context_, path);
}

CDW_KoltObject* CDW_KoltPdfPageImporter::ImportPage(const CDW_FilePath& path, int pageIndex) {
  scale = 1.0;
  BindContext(context_);
  context_.cancel = GetCancelFlag();
  BeginPage();
  // A cancelled page is a part of the page: none.
  const bool ok = RenderPdfPage(context_, path, pageIndex) && !IsCancelled();
  if (ok && context_.textLeftOut) AddNotice(kNoticeTextLeftOut);
  if (ok && context_.contentLeftOut) AddNotice(kNoticeContentLeftOut);
  // The reading stopped at the shape bound: the path its last operator would have painted is not
  // part of the drawing.
  if (context_.shapesSpent && currentShape_ != nullptr) DropChild(currentShape_);
  FreePdfContentContext(context_);
  return FinishPage(ok, path.GetFileNameText(false).c_str());
}

void CDW_KoltPdfPageImporter::BindContext(TDW_PdfContentContext& c) {
  InitPdfContentContext(c);
  c.userData = this;
  c.SetPageBox = [](const double box[4], void* u) { PdfImporterOf(u)->SetPageBox(box); };
  c.MoveTo = [](double x, double y, void* u) { PdfImporterOf(u)->MoveTo(x, y); };
  c.LineTo = [](double x, double y, void* u) { PdfImporterOf(u)->LineTo(x, y); };
  c.CurveTo = [](double x1, double y1, double x2, double y2, double x3, double y3, void* u) {
    PdfImporterOf(u)->CurveTo(x1, y1, x2, y2, x3, y3);
  };
  c.Rect = [](double x, double y, double w, double h, void* u) { PdfImporterOf(u)->AddRect(x, y, w, h); };
  c.ClosePath = [](void* u) { PdfImporterOf(u)->ClosePath(); };
  c.Stroke = &OnStroke;
  c.Clip = &OnClip;
  c.Fill = &OnFill;
  c.EndPath = [](void* u) { PdfImporterOf(u)->EndPathUnpainted(); };
  c.FillStroke = &OnFillStroke;
  c.CloseFillStroke = &OnCloseFillStroke;
  c.SetLineWidth = [](double width, void* u) {
    // A negative or non-finite width is no width the file can mean; it is left as it was.
    if (std::isfinite(width) && width >= 0) PdfImporterOf(u)->GetGraphicsState()->lineWidth = width;
  };
  c.SetStrokeRgb = &OnSetStrokeRgb;
  c.SetFillRgb = &OnSetFillRgb;
  c.ConcatMatrix = &OnConcatMatrix;
  c.PushState = &OnPushState;
  c.PopState = &OnPopState;
  c.Shading = &OnShading;
  c.SetFillPattern = &OnSetFillPattern;
  c.Image = &OnImage;
  c.SetFillShading = &OnSetFillShading;
  c.SetSoftMask = &OnSetSoftMask;
  c.BeginPatternSpace = [](void* u) {
    TDW_PdfGraphicsState* state = PdfImporterOf(u)->GetGraphicsState();
    state->patternSpace = state->ctm;
  };
}

void CDW_KoltPdfPageImporter::BeginPage() {
  for (CDW_KoltObject* child : pending_) child->DeleteSelf();
  pending_.clear();
  stateStack_.clear();
  stateStack_.push_back(std::make_unique<TDW_PdfGraphicsState>());
  PdfImportTrace("PUSH GFX STATE\n");
  clipShape_ = nullptr;
  currentShape_ = nullptr;
}

CDW_KoltObject* CDW_KoltPdfPageImporter::FinishPage(bool keep, const char* name) {
  std::vector<CDW_KoltObject*> children;
  children.swap(pending_);
  clipShape_ = nullptr;
  currentShape_ = nullptr;
  if (!keep) {
    for (CDW_KoltObject* child : children) child->DeleteSelf();
    return nullptr;
  }
  PdfImportTrace("OK\n");
  // Page points to internal units: the content's upper-left corner at the origin, y downwards.
  double minX = 0, maxY = 0;
  bool any = false;
  for (const CDW_KoltObject* child : children) {
    const TDW_ObjectRect& b = child->GetBounds();
    if (!any) {
      minX = b.left;
      maxY = b.bottom;
      any = true;
    }
    minX = std::min(minX, b.left);
    maxY = std::max(maxY, b.bottom);
  }
  const double s = UnitsPerInch / 72.0;
  TDW_Matrix3x3 toDocument;
  toDocument.SetAffine(s, 0, 0, -s, -minX * s, maxY * s);
  for (CDW_KoltObject* child : children) {
    child->ApplyMatrixToPaths(toDocument, kTransformStore | kTransformSkipAncestors);
    child->Transform(TDW_Matrix3x3(), kTransformCommit);
  }
  auto* group = new CDW_KoltObjectGroup();
  group->AppendChildrenDeferred(children);
  group->UpdateBounds();
  const CDW_String text(name);
  group->SetName(text);
  group->SetLibraryName(text);
  return group;
}

// ---- path construction ----------------------------------------------------------------------

TDW_PdfGraphicsState* CDW_KoltPdfPageImporter::GetGraphicsState() {
  return stateStack_.empty() ? nullptr : stateStack_.back().get();
}

bool CDW_KoltPdfPageImporter::Transform(double x, double y, double& outX, double& outY) const {
  if (stateStack_.empty()) return false;
  stateStack_.back()->ctm.TransformPoint(x * scale, y * scale, outX, outY);
  // Points that do not land on a finite position are dropped, never stored.
  return std::isfinite(outX) && std::isfinite(outY);
}

void CDW_KoltPdfPageImporter::SetPageBox(const double box[4]) {
  pageBox_[0] = std::min(box[0], box[2]);
  pageBox_[1] = std::min(box[1], box[3]);
  pageBox_[2] = std::max(box[0], box[2]);
  pageBox_[3] = std::max(box[1], box[3]);
}

CDW_KoltObjectShape* CDW_KoltPdfPageImporter::ShapeForPath() {
  if (currentShape_ == nullptr) {
    currentShape_ = new CDW_KoltObjectShape();
    pending_.push_back(currentShape_);
  }
  return currentShape_;
}

void CDW_KoltPdfPageImporter::MoveTo(double x, double y) {
  double tx = 0, ty = 0;
  if (!Transform(x, y, tx, ty)) return;
  PdfImportTrace("MOVETO: %f, %f ------------------------------------\n", x, y);
  PdfImportTrace("Translated: %f, %f\n", tx, ty);
  // The contour before stays as drawn until the paint operator says how it is painted. A move
  // right after a move replaces it: nothing remains of the first.
  CDW_KoltPathList* list = ShapeForPath()->GetPathList();
  if (list->currentPath != nullptr && list->currentPath->NodeCount() == 1) {
    delete list->currentPath;
    list->currentPath = nullptr;
  }
  list->MoveTo(tx, ty, 0);
}

void CDW_KoltPdfPageImporter::LineTo(double x, double y) {
  double tx = 0, ty = 0;
  if (currentShape_ == nullptr || !Transform(x, y, tx, ty)) return;
  currentShape_->GetPathList()->LineTo(tx, ty);
}

void CDW_KoltPdfPageImporter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  double p[6];
  if (currentShape_ == nullptr || !Transform(x1, y1, p[0], p[1]) || !Transform(x2, y2, p[2], p[3]) ||
      !Transform(x3, y3, p[4], p[5])) {
    return;
  }
  currentShape_->GetPathList()->CurveTo(p[0], p[1], p[2], p[3], p[4], p[5]);
}

void CDW_KoltPdfPageImporter::AddRect(double x, double y, double width, double height) {
  PdfImportTrace("RECT\n");
  // All four corners go through the CTM: under rotation or shear the rectangle turns with it.
  const double corners[4][2] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  double p[4][2];
  for (int i = 0; i < 4; ++i) {
    if (!Transform(corners[i][0], corners[i][1], p[i][0], p[i][1])) return;
  }
  CDW_KoltPathList* list = ShapeForPath()->GetPathList();
  list->MoveTo(p[0][0], p[0][1], 0);
  for (int i = 1; i < 4; ++i) list->LineTo(p[i][0], p[i][1]);
  list->EndPath(CDW_KoltPathList::kEndClose);
}

void CDW_KoltPdfPageImporter::ClosePath() {
  PdfImportTrace("CLOSEPATH\n");
  if (currentShape_ != nullptr) currentShape_->GetPathList()->EndPath(CDW_KoltPathList::kEndClose);
}

CDW_KoltObjectShape* CDW_KoltPdfPageImporter::EndCurrentPath(bool closeWhereEndsMeet) {
  CDW_KoltObjectShape* shape = currentShape_;
  if (shape == nullptr) return nullptr;
  CDW_KoltPathList* list = shape->GetPathList();
  // A move after the last contour (cairo writes one after every close) draws nothing; kept, it
  // would be a one-point contour, a plunge for a cutter. A path of nothing else keeps it.
  if (list->currentPath != nullptr && list->currentPath->NodeCount() == 1 && list->PathCount() > 0) {
    delete list->currentPath;
    list->currentPath = nullptr;
  }
  list->EndPath(0);
  // Filled and clipping contours close where their ends meet. A stroke keeps what the file
  // drew: the ends-meet tolerance is half a unit, here half a point, so a short open stroke
  // would otherwise fold into one point.
  if (closeWhereEndsMeet) {
    for (CDW_KoltPath* contour : list->paths) {
      if (contour->closed == 0) contour->CloseIfEndsMeet();
    }
  }
  currentShape_ = nullptr;
  return shape;
}

void CDW_KoltPdfPageImporter::DropChild(CDW_KoltObject* child) {
  if (child == clipShape_) clipShape_ = nullptr;
  if (child == currentShape_) currentShape_ = nullptr;
  // The child is nearly always the last one made.
  auto it = std::find(pending_.rbegin(), pending_.rend(), child);
  if (it == pending_.rend()) return;
  pending_.erase(std::next(it).base());
  child->DeleteSelf();
}

void CDW_KoltPdfPageImporter::EndPathUnpainted() {
  CDW_KoltObjectShape* shape = EndCurrentPath(true);
  if (shape == nullptr) return;
  shape->SetFillType(kFillNone);
  shape->SetStrokeType(kStrokeNone);
  // A clip of the whole page is no cut line.
  const TDW_ObjectRect& b = shape->GetBounds();
  if (std::fabs((b.right - b.left) - (pageBox_[2] - pageBox_[0])) < 1.0 &&
      std::fabs((b.bottom - b.top) - (pageBox_[3] - pageBox_[1])) < 1.0) {
    DropChild(shape);
  }
}

// ---- painting ---------------------------------------------------------------------------------

void CDW_KoltPdfPageImporter::FillStep(CDW_KoltObjectShape* shape, bool& replaced) {
  replaced = false;
  TDW_PdfGraphicsState* state = GetGraphicsState();
  if (state->fillKind == TDW_PdfGraphicsState::kPaintShading) {
    // The pattern's matrix places the shading in the content's default space.
    TDW_Matrix3x3 toPage;
    TDW_Matrix3x3::Multiply(state->fillShading->GetMatrix(), state->patternSpace, toPage);
    if (!PaintShading(shape, *state->fillShading->GetShading(), toPage)) {
      shape->SetFillType(kFillNone);
    }
    return;
  }
  if (state->fillKind != TDW_PdfGraphicsState::kPaintPattern) {
    shape->SetFillType(kFillColor);
    shape->SetFillColor(state->fillColor);
    return;
  }
  if (state->fillPattern == nullptr) {
    // A pattern fill without a pattern leaves the path as an unpainted outline.
    shape->SetFillType(kFillNone);
    shape->SetStrokeType(kStrokeNone);
    replaced = true;
    return;
  }
  // The cells cover the filled path's bounds in the pattern's user space.
  TDW_Matrix3x3 toUser = state->ctm;
  const TDW_ObjectRect b = shape->GetBounds();
  DropChild(shape);
  replaced = true;
  if (!toUser.Invert()) return;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  const double corners[4][2] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
  for (int i = 0; i < 4; ++i) {
    double x = 0, y = 0;
    toUser.TransformPoint(corners[i][0], corners[i][1], x, y);
    minX = i == 0 ? x : std::min(minX, x);
    maxX = i == 0 ? x : std::max(maxX, x);
    minY = i == 0 ? y : std::min(minY, y);
    maxY = i == 0 ? y : std::max(maxY, y);
  }
  // The cells paint in a state of their own whose fill is plain colour.
  std::shared_ptr<TDW_PdfTilingPattern> pattern = state->fillPattern;
  OnPushState(this);
  GetGraphicsState()->fillKind = TDW_PdfGraphicsState::kPaintColor;
  GetGraphicsState()->fillPattern.reset();
  context_.colorStates.Push();
  struct Restore {
    CDW_KoltPdfPageImporter* importer;
    ~Restore() {
      importer->context_.colorStates.Pop();
      OnPopState(importer);
    }
  } restore{this};
  pattern->PaintInto(minX, minY, maxX, maxY);
}

void CDW_KoltPdfPageImporter::OnStroke(void* user) {
  CDW_KoltPdfPageImporter* self = PdfImporterOf(user);
  CDW_KoltObjectShape* shape = self->EndCurrentPath(false);
  if (shape == nullptr) return;
  const TDW_PdfGraphicsState* state = self->GetGraphicsState();
  shape->SetFillType(kFillNone);
  shape->SetStrokeType(kStrokeColor);
  shape->SetStrokeColor(state->strokeColor);
  shape->SetStrokeWidth(PdfImportStrokeWidth(*state));
}

void CDW_KoltPdfPageImporter::OnFill(int /*evenOdd*/, void* user) {
  CDW_KoltPdfPageImporter* self = PdfImporterOf(user);
  CDW_KoltObjectShape* shape = self->EndCurrentPath(true);
  if (shape == nullptr) return;
  bool replaced = false;
  self->FillStep(shape, replaced);
  if (!replaced) shape->SetStrokeType(kStrokeNone);
}

void CDW_KoltPdfPageImporter::OnFillStroke(int /*evenOdd*/, void* user) {
  CDW_KoltPdfPageImporter* self = PdfImporterOf(user);
  CDW_KoltObjectShape* shape = self->EndCurrentPath(true);
  if (shape == nullptr) return;
  bool replaced = false;
  self->FillStep(shape, replaced);
  if (replaced) return;
  shape->SetStrokeType(kStrokeColor);
  shape->SetStrokeColor(self->GetGraphicsState()->strokeColor);
  shape->SetStrokeWidth(PdfImportStrokeWidth(*self->GetGraphicsState()));
}

void CDW_KoltPdfPageImporter::OnCloseFillStroke(int evenOdd, void* user) {
  PdfImporterOf(user)->ClosePath();
  OnFillStroke(evenOdd, user);
}

void CDW_KoltPdfPageImporter::OnClip(void* user) {
  CDW_KoltPdfPageImporter* self = PdfImporterOf(user);
  CDW_KoltObjectShape* shape = self->currentShape_;
  if (shape == nullptr) return;
  shape->SetGroupKey(1);
  self->clipShape_ = shape;
  shape->SetFillType(kFillNone);
  shape->SetStrokeType(kStrokeNone);
}

// ---- state ------------------------------------------------------------------------------------

void CDW_KoltPdfPageImporter::OnSetStrokeRgb(double r, double g, double b, void* user) {
  TDW_PdfGraphicsState* state = PdfImporterOf(user)->GetGraphicsState();
  state->strokeColor = PdfImportColor(r, g, b);
  state->strokeKind = TDW_PdfGraphicsState::kPaintColor;
}

void CDW_KoltPdfPageImporter::OnSetFillRgb(double r, double g, double b, void* user) {
  TDW_PdfGraphicsState* state = PdfImporterOf(user)->GetGraphicsState();
  state->fillColor = PdfImportColor(r, g, b);
  state->fillKind = TDW_PdfGraphicsState::kPaintColor;
}

void CDW_KoltPdfPageImporter::OnConcatMatrix(double a, double b, double c, double d, double e, double f,
                                               void* user) {
  TDW_PdfGraphicsState* state = PdfImporterOf(user)->GetGraphicsState();
  PdfImportTrace("APPLY MATRIX: %f, %f, %f, %f, %f, %f\n", a, b, c, d, e, f);
  TDW_Matrix3x3 m;
  m.SetAffine(a, b, c, d, e, f);
  // The new matrix applies to a point first, the previous CTM after it.
  TDW_Matrix3x3::Multiply(m, state->ctm, state->ctm);
  const auto& r = state->ctm.m;
  PdfImportTrace("MATRIX: %f, %f, %f ; %f, %f, %f ; %f, %f, %f\n", r[0][0], r[0][1], r[0][2], r[1][0],
                 r[1][1], r[1][2], r[2][0], r[2][1], r[2][2]);
}

void CDW_KoltPdfPageImporter::OnPushState(void* user) {
  CDW_KoltPdfPageImporter* self = PdfImporterOf(user);
  PdfImportTrace("PUSH GFX STATE\n");
  self->stateStack_.push_back(std::make_unique<TDW_PdfGraphicsState>(*self->GetGraphicsState()));
}

void CDW_KoltPdfPageImporter::OnPopState(void* user) {
  CDW_KoltPdfPageImporter* self = PdfImporterOf(user);
  PdfImportTrace("POP GFX STATE\n");
  // The initial state stays.
  if (self->stateStack_.size() >= 2) self->stateStack_.pop_back();
}

void CDW_KoltPdfPageImporter::OnSetFillPattern(TDW_PdfTilingPattern* pattern, void* user) {
  TDW_PdfGraphicsState* state = PdfImporterOf(user)->GetGraphicsState();
  state->fillPattern.reset(pattern);
  state->fillKind = TDW_PdfGraphicsState::kPaintPattern;
}

void CDW_KoltPdfPageImporter::OnShading(CDW_PDFParser_Gradient* shading, void* user) {
  CDW_KoltPdfPageImporter* self = PdfImporterOf(user);
  // The shading fills the clip in force; without one there is no outline to give it.
  if (self->clipShape_ != nullptr) self->PaintShading(self->clipShape_, *shading, self->GetGraphicsState()->ctm);
}

void CDW_KoltPdfPageImporter::OnSetFillShading(TDW_PdfShadingPattern* pattern, void* user) {
  TDW_PdfGraphicsState* state = PdfImporterOf(user)->GetGraphicsState();
  state->fillShading.reset(pattern);
  state->fillKind = pattern->GetShading() != nullptr ? TDW_PdfGraphicsState::kPaintShading
                                                     : TDW_PdfGraphicsState::kPaintColor;
}

void CDW_KoltPdfPageImporter::OnSetSoftMask(TDW_PdfSoftMask* mask, void* user) {
  TDW_PdfGraphicsState* state = PdfImporterOf(user)->GetGraphicsState();
  std::shared_ptr<TDW_PdfSoftMask> owned(mask);
  // The mask's group is placed in the user space of the gs that sets it.
  if (owned != nullptr) TDW_Matrix3x3::Multiply(owned->matrix, state->ctm, owned->matrix);
  state->softMask = std::move(owned);
}

bool CDW_KoltPdfPageImporter::PaintShading(CDW_KoltObject* target, const CDW_PDFParser_Gradient& shading,
                                            const TDW_Matrix3x3& toPage) {
  const int type = shading.GetShadingType();
  const std::vector<TDW_PdfGradientStop>& stops = shading.GetStops();
  // A gradient without colours paints nothing.
  if ((type != 2 && type != 3) || stops.empty() || !PdfImportMatrixFinite(toPage)) return false;
  PdfPageGradient geometry;
  if (!PdfPageGeometry(type, type == 2 ? shading.GetAxialCoords() : shading.GetRadialCoords(), toPage, geometry))
    return false;
  // A soft mask painting the same shading geometry gives the stops their opacity (cairo writes a
  // gradient with translucent stops so); another mask is not kept.
  const TDW_PdfSoftMask* mask = GetGraphicsState()->softMask.get();
  PdfPageGradient maskGeometry;
  if (mask != nullptr && !(PdfPageGeometry(mask->shadingType, mask->coords, mask->matrix, maskGeometry) &&
                           PdfSameGeometry(geometry, maskGeometry))) {
    mask = nullptr;
  }
  std::vector<double> positions;
  for (const TDW_PdfGradientStop& stop : stops) positions.push_back(stop.position);
  if (mask != nullptr) {
    for (const TDW_PdfGradientStop& stop : mask->stops) positions.push_back(stop.position);
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  }
  std::vector<PdfPaintStop> paint;
  for (double p : positions) {
    const double opacity = mask != nullptr ? std::clamp(PdfLuminosity(PdfStopsColor(mask->stops, p)), 0.0, 1.0) : 1.0;
    paint.push_back({p, PdfStopsColor(stops, p), opacity});
  }
  PdfLimitExtent(geometry, shading.ExtendsStart(), shading.ExtendsEnd(), target->GetBounds(), paint);

  std::unique_ptr<CDW_KoltGradient> gradient(
      CDW_KoltGradient::Create(type == 3 ? CDW_KoltGradient::kRadial : CDW_KoltGradient::kLinear));
  if (gradient == nullptr) return false;
  gradient->SetKind(type == 3 ? CDW_KoltGradient::kRadial : CDW_KoltGradient::kLinear);
  gradient->ClearStops();
  for (const PdfPaintStop& stop : paint) {
    gradient->SetStop(static_cast<float>(stop.position), stop.color, static_cast<float>(stop.opacity));
  }
  if (type == 3) {
    gradient->SetRadialCircles(geometry.x0, geometry.y0, geometry.r0, geometry.x1, geometry.y1, geometry.r1);
  } else {
    gradient->SetLinearPoints(geometry.x0, geometry.y0, geometry.x1, geometry.y1);
  }
  if (!target->SetGradient(gradient.get(), nullptr)) return false;
  target->SetFillType(kFillGradient);
  return true;
}

void CDW_KoltPdfPageImporter::OnImage(TDW_PdfImage* image, void* user) {
  CDW_KoltPdfPageImporter* self = PdfImporterOf(user);
  const CDW_Image* picture = image->GetPicture();
  const TDW_PdfGraphicsState* state = self->GetGraphicsState();
  if (picture == nullptr || picture->GetWidth() < 1 || picture->GetHeight() < 1 ||
      !PdfImportMatrixFinite(state->ctm)) {
    return;
  }
  // A mask paints the fill colour where it is opaque.
  image->TintMask(state->fillColor);
  auto* object = new CDW_KoltObjectImage();
  if (!object->SetImage(*picture, CDW_KoltObjectImage::kSetImageStore)) {
    object->DeleteSelf();
    return;
  }
  // The pixel rectangle onto the unit square, first row at the top, then onto the page.
  const double w = picture->GetWidth(), h = picture->GetHeight();
  TDW_Matrix3x3 unit, placement;
  unit.SetAffine(1.0 / w, 0, 0, -1.0 / h, 0, 1);
  TDW_Matrix3x3::Multiply(unit, state->ctm, placement);
  object->ApplyMatrixToPaths(placement, kTransformStore | kTransformSkipAncestors);
  self->pending_.push_back(object);
}
