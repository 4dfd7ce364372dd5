#include "formats/pdf/CDW_KoltPdfPageImporter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectShape.h"
#include "formats/pdf/CDW_PDFParser_Gradient.h"
#include "formats/pdf/TDW_PdfImage.h"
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

}  // namespace

TDW_PdfGraphicsState::TDW_PdfGraphicsState(const TDW_PdfGraphicsState& other)
    : ctm(other.ctm),
      fillColor(other.fillColor),
      strokeColor(other.strokeColor),
      lineWidth(other.lineWidth),
      fillPattern(other.fillPattern),
      fillKind(other.fillKind),
      strokeKind(other.strokeKind) {
  if (other.gradient != nullptr) {
    gradient.reset(CDW_KoltGradient::Create(other.gradient->GetKind()));
    if (gradient != nullptr) gradient->Assign(*other.gradient);
  }
}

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
  // The contour before stays as drawn until the paint operator says how it is painted.
  ShapeForPath()->GetPathList()->MoveTo(tx, ty, 0);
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
  TDW_PdfGraphicsState* state = self->GetGraphicsState();
  if (state->gradient == nullptr) state->gradient.reset(CDW_KoltGradient::Create(CDW_KoltGradient::kLinear));
  CDW_KoltGradient* gradient = state->gradient.get();
  if (gradient == nullptr) return;
  gradient->ClearStops();
  const int type = shading->GetShadingType();
  if (type == 3) gradient->SetKind(CDW_KoltGradient::kRadial);
  if (type == 2) gradient->SetKind(CDW_KoltGradient::kLinear);
  for (const TDW_PdfGradientStop& stop : shading->GetStops()) {
    gradient->SetStop(static_cast<float>(stop.position), stop.color, 1.0f);
  }
  CDW_KoltObject* clip = self->clipShape_;
  // A gradient without colours or a place to go paints nothing.
  if (clip == nullptr || shading->GetStops().empty() || (type != 2 && type != 3) ||
      !PdfImportMatrixFinite(state->ctm)) {
    return;
  }
  const TDW_ObjectRect& b = clip->GetBounds();
  gradient->FitToBounds(b.left, b.top, b.right, b.bottom);
  if (type == 3) {
    const double* r = shading->GetRadialCoords();
    gradient->SetRadialCircles(r[0], r[1], r[2], r[3], r[4], r[5]);
  } else {
    const double* a = shading->GetAxialCoords();
    gradient->SetLinearPoints(a[0], a[1], a[2], a[3]);
  }
  gradient->ApplyGradientTransform(state->ctm, kTransformStore);
  clip->SetFillType(kFillGradient);
  clip->SetGradient(gradient, nullptr);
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
