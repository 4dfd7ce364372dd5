/*
 * Builds a group of shapes from an FCM cut file by letting the file reader drive it through
 * callbacks. Import fills the callback table with small functions that forward to this object, and
 * Load then runs them in file order: BeginShape, the drawing calls and EndContour for a record,
 * and EndShape. They share currentShape_ and pieceKind_, so drawing calls belong between
 * BeginShape and EndShape. A finished group passes to the caller, while a failed load deletes it.
 */
#include "formats/fcm/CDW_KoltObjectImporterFcm.h"

#include <cmath>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "formats/fcm/TDW_FcmFile.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// FCM units are 1/100 mm, so 2540 of them make an inch, which becomes 96 here: a width of 5000
// units comes out near 189.
constexpr double kFcmImportScale = 96.0 / 2540.0;
constexpr std::int32_t kFcmImportKindMixed = -2;
constexpr std::int32_t kFcmImportCutTypeDraw = 1;
constexpr std::int32_t kFcmImportCutTypePrintCut = 3;

CDW_KoltObjectImporterFcm* FcmImporterOf(void* context) { return static_cast<CDW_KoltObjectImporterFcm*>(context); }

}  // namespace

CDW_KoltObjectImporterFcm::~CDW_KoltObjectImporterFcm() {
  if (root_ != nullptr) root_->DeleteSelf();
}

CDW_KoltObject* CDW_KoltObjectImporterFcm::Import(const CDW_FilePath& path, std::uint32_t) {
  objectCounter_ = 0;
  sourceName_.Set(path.GetFileNameText(true).c_str());
  scale = kFcmImportScale;

  TDW_FcmFile file;
  TDW_FcmCallbacks& c = file.callbacks;
  c.context = this;
  c.BeginPiece = [](void* ctx) { FcmImporterOf(ctx)->BeginShape(); };
  c.EndPiece = [](void* ctx) { FcmImporterOf(ctx)->EndShape(); };
  c.AddCircle = [](double r, double x, double y, void* ctx) { FcmImporterOf(ctx)->AddCircle(r, x, y); };
  c.MoveTo = [](double x, double y, void* ctx) { FcmImporterOf(ctx)->MoveTo(x, y); };
  c.LineTo = [](double x, double y, void* ctx) { FcmImporterOf(ctx)->LineTo(x, y); };
  c.CurveTo = [](double x1, double y1, double x2, double y2, double x, double y, void* ctx) {
    FcmImporterOf(ctx)->CurveTo(x1, y1, x2, y2, x, y);
  };
  c.EndPath = [](std::int32_t flags, bool closed, void* ctx) { FcmImporterOf(ctx)->EndContour(flags, closed); };

  if (root_ != nullptr) root_->DeleteSelf();
  auto* root = new CDW_KoltObjectGroup();
  root_ = root;
  groupStack_.assign(1, root);
  currentGroup_ = root;
  currentShape_ = nullptr;
  const bool loaded = file.Load(path);
  groupStack_.clear();
  currentGroup_ = nullptr;
  currentShape_ = nullptr;
  if (!loaded) {
    // Pieces read before the failure are already in the group, so the whole group is dropped and
    // the caller gets null instead of half a file.
    root_->DeleteSelf();
    root_ = nullptr;
    return nullptr;
  }
  // The paths were built where the file puts them: only the bounds are left to make.
  for (CDW_KoltObject* child : root->GetChildren()) child->UpdateBounds();
  root->RecomputeBounds(true);
  CDW_KoltObject* result = root_;
  root_ = nullptr;
  return result;
}

void CDW_KoltObjectImporterFcm::AddCircle(double radius, double x, double y) {
  if (currentShape_ == nullptr) return;
  // Left, top, right and bottom of the circle's box, scaled: radius 500 at (1000, 2000) spans 500
  // to 1500 by 1500 to 2500 units, so about 18.9 to 56.7 across.
  const double rect[4] = {(x - radius) * scale, (y - radius) * scale, (x + radius) * scale, (y + radius) * scale};
  // A circle with a non-finite edge is left out by itself; the rest of the piece is still read.
  for (double v : rect)
    if (!std::isfinite(v)) return;
  currentShape_->GetPathList()->AddEllipse(rect);
}

void CDW_KoltObjectImporterFcm::MoveTo(double x, double y) {
  ShapeMoveTo(currentShape_, x, y);
}

void CDW_KoltObjectImporterFcm::LineTo(double x, double y) {
  ShapeLineTo(currentShape_, x, y);
}

void CDW_KoltObjectImporterFcm::CurveTo(double x1, double y1, double x2, double y2, double x, double y) {
  ShapeCurveTo(currentShape_, x1, y1, x2, y2, x, y);
}

void CDW_KoltObjectImporterFcm::ClosePath(double x, double y) {
  if (currentShape_ == nullptr) return;
  double cx = 0, cy = 0;
  currentShape_->GetPathList()->GetCurrentPoint(&cx, &cy);
  (void)std::hypot(x * scale - cx, y * scale - cy);
}

void CDW_KoltObjectImporterFcm::BeginShape() {
  auto* shape = new CDW_KoltObjectShape();
  currentShape_ = shape;
  pieceKind_ = -1;
  ++objectCounter_;
  if (currentGroup_ != nullptr) currentGroup_->AddChild(shape);
}

void CDW_KoltObjectImporterFcm::EndShape() {
  if (currentShape_ == nullptr) return;
  currentShape_->GetPathList()->EndPath(0);
  if (pieceKind_ == kFcmDrawClosed || pieceKind_ == kFcmDrawOpen) {
    currentShape_->SetCutDrawType(kFcmImportCutTypeDraw);
  } else if (pieceKind_ == kFcmPrintCutClosed || pieceKind_ == kFcmPrintCutOpen) {
    currentShape_->SetCutDrawType(kFcmImportCutTypePrintCut);
  }
}

void CDW_KoltObjectImporterFcm::EndContour(std::int32_t flags, bool closed) {
  if (currentShape_ == nullptr) return;
  // Drawn and print-and-cut kinds share one value for their closed and open forms.
  const std::int32_t kind = flags & ~kFcmCircleFlag;
  const std::int32_t family = kind == kFcmDrawOpen ? kFcmDrawClosed : kind == kFcmPrintCutOpen ? kFcmPrintCutClosed
                              : kind == kFcmCutOpen ? kFcmCutClosed : kind;
  // The first record sets the kind and a different one turns it to mixed, which no later record
  // undoes. Draw open followed by draw closed stays drawn; a cut record after them makes it -2,
  // and EndShape then sets no cut type.
  if (pieceKind_ == -1) {
    pieceKind_ = family;
  } else if (pieceKind_ != family) {
    pieceKind_ = kFcmImportKindMixed;
  }
  // A circle record's outline came in whole through AddCircle, so there is no contour under
  // construction to end.
  if ((flags & kFcmCircleFlag) != 0) return;
  currentShape_->GetPathList()->EndPath(closed ? CDW_KoltPathList::kEndClose : 0);
}
