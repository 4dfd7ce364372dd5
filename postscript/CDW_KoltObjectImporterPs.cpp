#include "postscript/CDW_KoltObjectImporterPs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/TDW_PsPath.h"

namespace {

// The pointer must be the one BindContext stored in userData, which has exactly this type.
CDW_KoltObjectImporterPs* PsImporterOf(void* user) { return static_cast<CDW_KoltObjectImporterPs*>(user); }

// A colour component 0..1 as a byte: truncated toward zero, limited to 0..255 (NaN gives 0).
std::uint32_t PsImportChannel(double value) {
  // Written as a negation so that NaN, which fails every comparison, ends here; converting it to
  // an integer would be undefined.
  if (!(value > 0)) return 0;
  // The limit is applied before the conversion, so infinity gives 255 too. 0.5 becomes 127.5 and
  // then 127.
  return static_cast<std::uint32_t>(std::min(value * 255.0, 255.0));
}

// Independent of the machine's byte order: 1E 00 00 00 gives 30. The bytes are widened before the
// shift, since a top byte of 0x80 or more would overflow a signed int.
std::uint32_t PsImportLittleEndian32(const unsigned char* bytes) {
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

// Whether every point of a subpath has a finite position in document units; a subpath with one
// that has not is left out rather than distorted.
bool PsImportSubpathUsable(const TDW_PsSubpath& subpath, double scale) {
  // Refusing an empty subpath here lets BuildShape read its first point without a check.
  if (subpath.points.empty()) return false;
  for (const TDW_PsPathPoint& point : subpath.points) {
    // The product is tested, not the coordinate, because a huge finite value can overflow when
    // scaled.
    if (!std::isfinite(point.x * scale) || !std::isfinite(point.y * scale)) return false;
  }
  return true;
}

// The PostScript part of a file: the whole file, or the section a binary EPS header points at.
// Opens it for reading; none when the file cannot be read or is a PDF document (`isPdf` set).
std::FILE* PsImportOpenPostscript(const std::string& path, std::string& section, bool& isPdf) {
  isPdf = false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  // As long as the header of a binary EPS file; a shorter file can still be plain PostScript.
  unsigned char head[30];
  const std::size_t got = std::fread(head, 1, sizeof head, file);
  if (got >= 4 && std::memcmp(head, "%PDF", 4) == 0) {
    std::fclose(file);
    isPdf = true;
    return nullptr;
  }
  static constexpr unsigned char kBinaryEps[4] = {0xC5, 0xD0, 0xD3, 0xC6};
  // No complete binary header: the whole file is the program, and the bytes read for the test have
  // to be given back.
  if (got < sizeof head || std::memcmp(head, kBinaryEps, 4) != 0) {
    std::rewind(file);
    return file;
  }
  // Binary EPS: a preview in another format may follow the PostScript; read only its section.
  const std::uint32_t start = PsImportLittleEndian32(head + 4);
  const std::uint32_t length = PsImportLittleEndian32(head + 8);
  if (std::fseek(file, 0, SEEK_END) != 0) {
    std::fclose(file);
    return nullptr;
  }
  const long size = std::ftell(file);
  // The start is checked before it is subtracted from the size, which would wrap otherwise. In a
  // file of 1000 bytes with start 30, a length of 970 passes and 971 does not.
  if (size < 0 || start > static_cast<std::uint64_t>(size) ||
      length > static_cast<std::uint64_t>(size) - start || length == 0 ||
      std::fseek(file, static_cast<long>(start), SEEK_SET) != 0) {
    std::fclose(file);
    return nullptr;
  }
  section.resize(length);
  const bool read = std::fread(section.data(), 1, length, file) == length;
  std::fclose(file);
  if (!read) return nullptr;
  // The stream reads straight from the section's buffer, so the caller has to keep that string
  // alive and unchanged until the stream is closed.
  return fmemopen(section.data(), section.size(), "rb");
}

}  // namespace

// FinishImport empties the list, so shapes already given to a group are not freed here.
CDW_KoltObjectImporterPs::~CDW_KoltObjectImporterPs() {
  for (CDW_KoltObject* child : pending_) child->DeleteSelf();
}

bool CDW_KoltObjectImporterPs::CanImport(const CDW_FilePath& /*path*/) { return true; }

CDW_KoltObject* CDW_KoltObjectImporterPs::Import(const CDW_FilePath& path, std::uint32_t /*flags*/) {
  BeginImport();
  // Declared out here because the stream may read from it for the whole run.
  std::string section;
  bool isPdf = false;
  std::FILE* file = PsImportOpenPostscript(path.GetPathText(), section, isPdf);
  if (file == nullptr) {
    status_ = isPdf ? TDW_PsImportStatus::kNotPostscript : TDW_PsImportStatus::kCannotOpen;
    return nullptr;
  }
  CDW_PostscriptVM_Context context;
  BindContext(context);
  CDW_KoltObject* result = nullptr;
  if (!context.Start(file)) {
    status_ = TDW_PsImportStatus::kNotPostscript;
    errorCode_ = context.errorCode;
  } else {
    const bool ranToEnd = context.Continue();
    result = FinishImport(ranToEnd, context.errorCode);
  }
  // The context is a local of this function. FinishImport clears the pointer as well, but a failed
  // start does not pass through it.
  context_ = nullptr;
  std::fclose(file);
  return result;
}

void CDW_KoltObjectImporterPs::BindContext(CDW_PostscriptVM_Context& context) {
  context_ = &context;
  context.userData = this;
  // The run looks at the caller's cancel flag every few thousand steps.
  if (GetCancelFlag() != nullptr) context.cancelFlag = GetCancelFlag();
  // The lambdas capture nothing and find the importer through the user pointer. They call virtual
  // methods, so a derived importer can receive the paints.
  context.colorCallback = [](double r, double g, double b, void* user) { PsImporterOf(user)->SetRgbColor(r, g, b); };
  context.strokePathCallback = [](TDW_PsPath* path, void* user) { PsImporterOf(user)->StrokePath(path); };
  context.fillPathCallback = [](TDW_PsPath* path, void* user) { PsImporterOf(user)->FillPath(path); };
  context.compoundBeginCallback = [](TDW_PsPath* path, void* user) { PsImporterOf(user)->BeginCompound(path); };
  context.compoundEndCallback = [](TDW_PsPath* path, void* user) { PsImporterOf(user)->EndCompound(path); };
}

void CDW_KoltObjectImporterPs::BeginImport() {
  for (CDW_KoltObject* child : pending_) child->DeleteSelf();
  pending_.clear();
  // PostScript has 72 points to the inch. With 96 units to the inch the factor is 4/3, and a line
  // of 72 points becomes 96 units long.
  scale = UnitsPerInch / 72.0;
  paintColor = 0;
  currentShape_ = compoundShape_ = builtShape_ = nullptr;
  status_ = TDW_PsImportStatus::kOk;
  errorCode_ = 0;
  // The count starts anew, while the limits from SetLimits stay as they are.
  pointCount_ = 0;
}

CDW_KoltObject* CDW_KoltObjectImporterPs::FinishImport(bool ranToEnd, std::int32_t errorCode) {
  errorCode_ = ranToEnd ? 0 : errorCode;
  // Both answers are fetched before the context is let go. An import built without a context
  // counts as neither cut short nor showing text.
  const bool cutShort = context_ != nullptr && context_->CutShort();
  const bool textShown = context_ != nullptr && context_->textShown;
  context_ = nullptr;
  std::vector<CDW_KoltObject*> children;
  // From here on the shapes belong to this function, and pending_ is empty for the next import and
  // the destructor.
  children.swap(pending_);
  currentShape_ = compoundShape_ = builtShape_ = nullptr;
  // Tested first, so that a cut-short run loses its shapes however much it had painted.
  if (cutShort) {
    for (CDW_KoltObject* child : children) child->DeleteSelf();
    status_ = TDW_PsImportStatus::kCutShort;
    return nullptr;
  }
  // Only an error without shapes ends here. A run that ends normally without painting still gives
  // a group, an empty one.
  if (!ranToEnd && children.empty()) {
    status_ = TDW_PsImportStatus::kFailed;
    return nullptr;
  }
  status_ = ranToEnd ? TDW_PsImportStatus::kOk : TDW_PsImportStatus::kFailedAfterPainting;
  if (!children.empty()) {
    // PostScript's y axis points up: the drawing's left edge moves to 0 and it is mirrored within
    // its own vertical extent.
    TDW_ObjectRect box = children.front()->GetBounds();
    // The box has to cover all shapes before any is moved, since they share one matrix to keep
    // their places relative to each other.
    for (const CDW_KoltObject* child : children) box.Widen(child->GetBounds());
    TDW_Matrix3x3 flip;
    // x becomes x - left and y becomes top + bottom - y. With left 40, top 100 and bottom 300, the
    // point (40, 100) goes to (0, 300) and y 300 goes to 100.
    flip.SetAffine(1, 0, 0, -1, -box.left, box.top + box.bottom);
    for (CDW_KoltObject* child : children) {
      child->ApplyMatrixToPaths(flip, kTransformStore | kTransformSkipAncestors);
      child->Transform(TDW_Matrix3x3(), kTransformCommit);
    }
  }
  // Shown text paints nothing here: the user is told that the placed drawing lacks it.
  if (textShown) AddNotice(kNoticeTextLeftOut);
  auto* group = new CDW_KoltObjectGroup();
  group->AppendChildrenDeferred(children);
  // Brings the bounds up to date once, after all children are in.
  group->UpdateBounds();
  return group;
}

// ---- builder operations -----------------------------------------------------------------------

bool CDW_KoltObjectImporterPs::HandOverShape() {
  // Every shape joins the group's children when it is made; handing over forgets it.
  if (currentShape_ == nullptr) return false;
  // The shape stays in pending_. The next MoveTo starts a new one, and until then the other
  // drawing calls do nothing.
  currentShape_ = nullptr;
  return true;
}

// Starts without fill and stroke, so that a shape shows just the paints applied to it later.
// pending_ owns it from here on.
CDW_KoltObjectShape* CDW_KoltObjectImporterPs::NewShape() {
  auto* shape = new CDW_KoltObjectShape();
  shape->SetFillType(kFillNone);
  shape->SetStrokeType(kStrokeNone);
  pending_.push_back(shape);
  return shape;
}

void CDW_KoltObjectImporterPs::MoveTo(double x, double y) {
  // Just the first MoveTo makes a shape; later ones add contours to it until it is handed over.
  if (currentShape_ == nullptr) {
    currentShape_ = new CDW_KoltObjectShape();
    pending_.push_back(currentShape_);
  }
  currentShape_->GetPathList()->MoveTo(x * scale, y * scale, CDW_KoltPathList::kEndCloseIfEndsMeet);
}

void CDW_KoltObjectImporterPs::LineTo(double x, double y) {
  if (currentShape_ != nullptr) currentShape_->GetPathList()->LineTo(x * scale, y * scale);
}

void CDW_KoltObjectImporterPs::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (currentShape_ == nullptr) return;
  currentShape_->GetPathList()->CurveTo(x1 * scale, y1 * scale, x2 * scale, y2 * scale, x3 * scale, y3 * scale);
}

// The current point is already in document units, so only the distance is scaled: from 96, a dx of
// 36 at 4/3 leads to 96 + 48 = 144.
void CDW_KoltObjectImporterPs::RMoveTo(double dx, double dy) {
  if (currentShape_ == nullptr) return;
  double cx = 0, cy = 0;
  currentShape_->GetPathList()->GetCurrentPoint(&cx, &cy);
  currentShape_->GetPathList()->MoveTo(cx + dx * scale, cy + dy * scale, CDW_KoltPathList::kEndCloseIfEndsMeet);
}

void CDW_KoltObjectImporterPs::RLineTo(double dx, double dy) {
  if (currentShape_ == nullptr) return;
  double cx = 0, cy = 0;
  currentShape_->GetPathList()->GetCurrentPoint(&cx, &cy);
  currentShape_->GetPathList()->LineTo(cx + dx * scale, cy + dy * scale);
}

void CDW_KoltObjectImporterPs::RCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) {
  if (currentShape_ == nullptr) return;
  double cx = 0, cy = 0;
  // Read once, because all three points are offsets from the start of the curve and not from one
  // another.
  currentShape_->GetPathList()->GetCurrentPoint(&cx, &cy);
  currentShape_->GetPathList()->CurveTo(cx + dx1 * scale, cy + dy1 * scale, cx + dx2 * scale, cy + dy2 * scale,
                                        cx + dx3 * scale, cy + dy3 * scale);
}

void CDW_KoltObjectImporterPs::CurveFromCurrent(double x2, double y2, double x3, double y3) {
  if (currentShape_ == nullptr) return;
  double cx = 0, cy = 0;
  currentShape_->GetPathList()->GetCurrentPoint(&cx, &cy);
  // The first control point lies on the current point, which needs no scaling.
  currentShape_->GetPathList()->CurveTo(cx, cy, x2 * scale, y2 * scale, x3 * scale, y3 * scale);
}

bool CDW_KoltObjectImporterPs::ClosePath() {
  if (currentShape_ == nullptr) return false;
  return currentShape_->GetPathList()->EndPath(CDW_KoltPathList::kEndClose) != nullptr;
}

// ---- paint callbacks --------------------------------------------------------------------------

void CDW_KoltObjectImporterPs::SetRgbColor(double red, double green, double blue) {
  // Red is in the lowest byte and the top byte is full: (1, 0.5, 0) gives 0xFF007FFF.
  paintColor = 0xFF000000u | PsImportChannel(blue) << 16 | PsImportChannel(green) << 8 | PsImportChannel(red);
}

bool CDW_KoltObjectImporterPs::BuildShape(TDW_PsPath* path) {
  if (path == nullptr) return false;
  const bool secondHalf = path->paintRole == kPsPaintStrokeAfterFill;
  if (secondHalf && builtShape_ != nullptr) {
    // The stroke of a fill-and-stroke paint: the same path, already made into a shape.
    currentShape_ = builtShape_;
    return true;
  }
  builtShape_ = nullptr;
  std::size_t points = 0;
  for (const TDW_PsSubpath& subpath : path->subpaths) {
    if (PsImportSubpathUsable(subpath, scale)) points += subpath.points.size();
  }
  if (points == 0 || !WithinLimits(points)) {
    currentShape_ = nullptr;
    return false;
  }
  const std::int32_t counter = path->compound;
  CDW_KoltObjectShape* shape = nullptr;
  if (counter >= 2 && compoundShape_ != nullptr) {
    shape = compoundShape_;
  } else {
    if (counter < 2) compoundShape_ = nullptr;
    shape = NewShape();
    if (counter == 1) compoundShape_ = shape;
  }
  currentShape_ = shape;
  CDW_KoltPathList* list = shape->GetPathList();
  const double k = scale;
  for (const TDW_PsSubpath& subpath : path->subpaths) {
    if (!PsImportSubpathUsable(subpath, k)) continue;
    const std::vector<TDW_PsPathPoint>& p = subpath.points;
    // One node a point, no more: a contour whose room is exactly its nodes is not copied when it
    // is ended (its node list keeps no spare room), and closing where the ends meet adds none.
    list->MoveTo(p[0].x * k, p[0].y * k, CDW_KoltPathList::kEndCloseIfEndsMeet)->nodes.reserve(p.size());
    std::size_t i = 1;
    while (i < p.size()) {
      if (!p[i].control) {
        list->LineTo(p[i].x * k, p[i].y * k);
        ++i;
      } else if (i + 2 < p.size()) {
        list->CurveTo(p[i].x * k, p[i].y * k, p[i + 1].x * k, p[i + 1].y * k, p[i + 2].x * k, p[i + 2].y * k);
        i += 3;
      } else {
        break;  // a curve without its end point is dropped
      }
    }
    list->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
  }
  // The stroke half of a fill-and-stroke paint still needs the path.
  if (path->paintRole == kPsPaintFillThenStroke) {
    builtShape_ = shape;
  } else {
    path->Clear();
  }
  if (counter > 0) ++path->compound;
  return true;
}

// The shape limit asks for room before a shape is added: with a limit of 2, the third paint is
// refused, even one that would join a compound shape. Refused points stay counted.
bool CDW_KoltObjectImporterPs::WithinLimits(std::size_t points) {
  pointCount_ += points;
  if (pending_.size() < maxShapes_ && pointCount_ <= maxPoints_) return true;
  if (context_ != nullptr) {
    // The run's next step fails with code 6, wherever the program is.
    context_->CutShortNow();
  }
  // Without a context there is no run to stop, and just this paint is refused.
  return false;
}

void CDW_KoltObjectImporterPs::StrokePath(TDW_PsPath* path) {
  if (!BuildShape(path) || currentShape_ == nullptr) return;
  currentShape_->SetStrokeType(kStrokeColor);
  currentShape_->SetStrokeColor(paintColor);
  // The pair is complete, so a later stroke cannot pick up this shape again.
  if (path->paintRole == kPsPaintStrokeAfterFill) builtShape_ = nullptr;
}

// The colour is read at the time of the paint, so the stroke that follows on the same shape can
// have another one.
void CDW_KoltObjectImporterPs::FillPath(TDW_PsPath* path) {
  if (!BuildShape(path) || currentShape_ == nullptr) return;
  currentShape_->SetFillType(kFillColor);
  currentShape_->SetFillColor(paintColor);
}

// Nothing to prepare: BuildShape recognises the first path of a compound by the counter in the
// path.
void CDW_KoltObjectImporterPs::BeginCompound(TDW_PsPath* /*path*/) {}

void CDW_KoltObjectImporterPs::EndCompound(TDW_PsPath* /*path*/) { compoundShape_ = nullptr; }
