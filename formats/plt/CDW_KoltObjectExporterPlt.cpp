/*
 * Turns a page into plotter text: Export writes the opening commands, sends the root's children
 * through WriteObject and ends with SP0. WriteObject scales each contour to plotter units, and its
 * straight points and the steps from WriteCurve all end in WriteMove, which maps them to the
 * chosen corner. Text gathers in pending_ and reaches the file through Flush. Export must set the
 * options and the mat size first, because WriteMove reads both. A failure travels up as false, and
 * Export then removes the file.
 */
#include "formats/plt/CDW_KoltObjectExporterPlt.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/TDW_BezierSegment.h"

namespace {

constexpr double kPltDocumentUnitsPerInch = 96.0;
constexpr int kPltAllEffects = 0x1F;
constexpr std::size_t kPltFlushSize = 1 << 16;

// Tested on the double before a cast, since converting a value outside the integer's range is
// undefined. NaN and infinity fail at isfinite.
bool PltFitsInt32(double value) {
  return std::isfinite(value) && value >= double(std::numeric_limits<std::int32_t>::min()) &&
         value <= double(std::numeric_limits<std::int32_t>::max());
}

void PltAppendInt(std::string& out, std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so 24 are enough; to_chars adds no
  // terminator, hence the explicit end pointer.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// B(t) of one coordinate by de Casteljau in the a + (b - a) t form, so a coordinate that all four
// points share comes out exactly (the power form drifts below it and truncates a unit short).
double PltCubicAt(double p0, double p1, double p2, double p3, double t) {
  // With 0, 0, 10, 10 at t = 0.5 the first round gives 0, 5, 10, the second 2.5 and 7.5, and the
  // last 5. Four equal points add 0 * t in each round and stay exact.
  const auto mix = [t](double a, double b) { return a + (b - a) * t; };
  const double a = mix(p0, p1), b = mix(p1, p2), c = mix(p2, p3);
  const double d = mix(a, b), e = mix(b, c);
  return mix(d, e);
}

// Removes what a failed export left, but only a regular file (never a device it wrote into).
void PltRemoveFailed(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(target.c_str());
}

}  // namespace

// A smaller step means more points: a curve 300 units long gets 7 steps at 40, 10 at 30 and 30 at
// 10.
int CDW_KoltObjectExporterPlt::CurveStep(std::int32_t quality) {
  switch (quality) {
    case TDW_ExportOptions::kQualityNormal: return 30;
    case TDW_ExportOptions::kQualityHigh: return 10;
    default: return 40;
  }
}

// writeFailed_ stays set once a write came up short, so later calls in the same export also return
// false. The buffer is emptied either way, so no text is written twice.
bool CDW_KoltObjectExporterPlt::Flush(std::FILE* file) {
  if (!pending_.empty() && std::fwrite(pending_.data(), 1, pending_.size(), file) != pending_.size())
    writeFailed_ = true;
  pending_.clear();
  return !writeFailed_;
}

bool CDW_KoltObjectExporterPlt::WriteMove(const char* command, double x, double y, std::FILE* file) {
  if (!PltFitsInt32(x) || !PltFitsInt32(y)) return false;
  // Callers pass whole numbers and the mat size is whole, so a mirrored coordinate is whole too.
  // On a mat 12000 units high with a bottom-left origin, y = 1000 becomes 11000.
  const double w = matWidthUnits, h = matHeightUnits;
  switch (options_ != nullptr ? options_->originCorner : TDW_ExportOptions::kOriginTopLeft) {
    case TDW_ExportOptions::kOriginTopRight: x = w - x; break;
    case TDW_ExportOptions::kOriginBottomLeft: y = h - y; break;
    case TDW_ExportOptions::kOriginBottomRight:
      x = w - x;
      y = h - y;
      break;
    default: break;
  }
  // Mirroring can push a point that did fit out of range: x = -2147483648 on a mat 100 units wide
  // becomes 2147483748, so the test is repeated before the casts.
  if (!PltFitsInt32(x) || !PltFitsInt32(y)) return false;
  pending_ += command;
  PltAppendInt(pending_, static_cast<std::int64_t>(x));
  pending_ += ',';
  PltAppendInt(pending_, static_cast<std::int64_t>(y));
  pending_ += ";\n";
  if (pending_.size() >= kPltFlushSize) return Flush(file);
  return true;
}

bool CDW_KoltObjectExporterPlt::WriteCurve(double x0, double y0, double x1, double y1, double x2, double y2,
                                           double x3, double y3, std::FILE* file) {
  // Control points far outside 32 bits would give a curve of no useful length.
  for (double v : {x0, y0, x1, y1, x2, y2, x3, y3})
    if (!PltFitsInt32(v)) return false;
  TDW_BezierSegment curve;
  curve.Set(x0, y0, x1, y1, x2, y2, x3, y3);
  const double length = curve.Length();
  if (!std::isfinite(length)) return false;
  // Three steps at least, so that a short curve keeps some of its bend. A length of 1000 at a step
  // of 40 gives 25 steps.
  const double steps = std::max(3.0, std::trunc(length / CurveStep(options_ != nullptr ? options_->quality : 1)));
  const std::int64_t count = static_cast<std::int64_t>(steps);
  for (std::int64_t i = 1; i <= count; ++i) {
    // The last step lands on the end point exactly.
    const double t = i == count ? 1.0 : double(i) / double(count);
    const double x = std::trunc(PltCubicAt(x0, x1, x2, x3, t));
    const double y = std::trunc(PltCubicAt(y0, y1, y2, y3, t));
    if (!WriteMove("PD", x, y, file)) return false;
  }
  return true;
}

// True means written or deliberately skipped; false ends the whole export, because each level of
// the recursion passes it on.
bool CDW_KoltObjectExporterPlt::WriteObject(CDW_KoltObject* object, std::FILE* file) {
  if (object == nullptr || options_ == nullptr) return false;
  // Hidden objects and printed artwork are not for the blade.
  if (!object->IsVisible()) return true;
  if (object->GetKind() == kKindImage) return true;
  // An object with children counts only through them: its own paths and cut type are not read.
  if (object->GetChildCount() > 0) {
    for (int i = 0; i < object->GetChildCount(); ++i) {
      CDW_KoltObject* child = object->ChildAt(i);
      if (child != nullptr && !WriteObject(child, file)) return false;
    }
    return true;
  }
  std::int32_t cutType = kCutDrawCut;
  object->GetCutDrawType(cutType);
  if (cutType == kCutDrawPrintCutPrint) return true;

  // At 960 units per inch the scale is 960 / 96 = 10, so 48 document units become 480.
  const double scale = options_->unitsPerInch / kPltDocumentUnitsPerInch;
  CDW_KoltPathList* paths = object->GetEffectivePathList(kPltAllEffects);
  if (paths == nullptr) return true;
  std::int32_t style = kStyleNormal;
  object->GetStyle(style);
  const bool blackout = style == kStyleBlackout || style == kStyleShadowBlackout;
  for (int p = 0; p < paths->PathCount(); ++p) {
    const CDW_KoltPath* contour = paths->PathAt(p);
    if (contour == nullptr || contour->nodes.empty()) continue;
    // Blacked-out objects lose their inner contours, so their holes are not cut.
    if (blackout && contour->role == CDW_KoltPath::kRoleInner) continue;
    const std::vector<CDW_KoltPathNode*>& nodes = contour->nodes;
    const std::size_t n = nodes.size();
    // A contour has to start at a point on the outline, so leading handles are passed over; one
    // made of handles alone writes nothing.
    std::size_t i = 0;
    while (i < n && nodes[i]->IsHandle()) ++i;
    if (i == n) continue;
    // The truncated start is kept, so that the closing test below compares it exactly with the
    // last point written.
    const double x0 = std::trunc(nodes[i]->x * scale), y0 = std::trunc(nodes[i]->y * scale);
    if (!WriteMove("PU", x0, y0, file)) return false;
    double lastX = x0, lastY = y0;
    for (++i; i < n;) {
      const CDW_KoltPathNode* node = nodes[i];
      if (node->IsHandle()) {
        // A curve is two handles and an end point. A run too short for that at the end of the list
        // is dropped, and the contour can still be closed afterwards.
        if (n - i < 3) break;
        const CDW_KoltPathNode* second = nodes[i + 1];
        const CDW_KoltPathNode* end = nodes[i + 2];
        // End points are truncated, so that the next piece starts where the pen really is, while
        // handles keep their fractions.
        const double ex = std::trunc(end->x * scale), ey = std::trunc(end->y * scale);
        if (!WriteCurve(lastX, lastY, node->x * scale, node->y * scale, second->x * scale, second->y * scale, ex, ey,
                        file))
          return false;
        lastX = ex;
        lastY = ey;
        i += 3;
      } else {
        lastX = std::trunc(node->x * scale);
        lastY = std::trunc(node->y * scale);
        if (!WriteMove("PD", lastX, lastY, file)) return false;
        ++i;
      }
    }
    // A contour that already came back to its start gets no extra move of zero length.
    if (contour->closed != 0 && (lastX != x0 || lastY != y0) && !WriteMove("PD", x0, y0, file)) return false;
  }
  return !writeFailed_;
}

bool CDW_KoltObjectExporterPlt::Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
                                       TDW_ExportOptions* options) {
  if (document == nullptr || page == nullptr || options == nullptr) return false;
  if (options->unitsPerInch < kMinUnitsPerInch || options->unitsPerInch > kMaxUnitsPerInch) return false;
  document_ = document;
  page_ = page;
  options_ = options;

  double width = 0, height = 0;
  document->GetMatSize(width, height);
  if (document->orientation == 1) std::swap(width, height);
  const double widthUnits = std::trunc(width * options->unitsPerInch);
  const double heightUnits = std::trunc(height * options->unitsPerInch);
  // Everything that can be checked beforehand comes before fopen, because mode "w" empties an
  // existing file at once.
  if (!PltFitsInt32(widthUnits) || !PltFitsInt32(heightUnits)) return false;

  const std::string target = path.GetPathText();
  if (target.empty() || path.IsFolder()) return false;
  std::FILE* file = std::fopen(target.c_str(), "w");
  if (file == nullptr) return false;
  options->width = width;
  options->height = height;
  matWidthUnits = static_cast<std::int32_t>(widthUnits);
  matHeightUnits = static_cast<std::int32_t>(heightUnits);
  // Text or a failure left by an earlier export must not leak into this one.
  pending_.clear();
  writeFailed_ = false;

  pending_ += "IN;\nVS";
  PltAppendInt(pending_, options->velocity);
  pending_ += ",1;WU0;\nPW";
  // Three fixed decimals, so 0.3 is written as 0.300. If the number does not fit the buffer,
  // nothing is appended for it.
  char pen[64];
  const auto written = std::to_chars(pen, pen + sizeof pen, options->penWidth, std::chars_format::fixed, 3);
  pending_.append(pen, written.ec == std::errc() ? written.ptr : pen);
  pending_ += ",1;\nLT;SP1;\n";

  bool ok = true;
  // A page without a root still gives a valid run of opening and closing commands.
  if (CDW_KoltObject* root = page->GetRoot()) {
    for (int i = 0; ok && i < root->GetChildCount(); ++i) {
      CDW_KoltObject* child = root->ChildAt(i);
      if (child != nullptr) ok = WriteObject(child, file);
    }
  }
  if (ok) {
    pending_ += "SP0;\n";
    ok = Flush(file);
  }
  // The C library may hold text back until the file is closed, so a failure here counts as a
  // failed export. Closing also comes before the removal below.
  if (std::fclose(file) != 0) ok = false;
  pending_.clear();
  if (!ok) PltRemoveFailed(target);
  return ok;
}
