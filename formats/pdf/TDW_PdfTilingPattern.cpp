/*
 * Reads a tiling pattern's dictionary and content stream through Load, then fills a rectangle by
 * running that content once for each cell. PaintInto checks the loaded values and the number of
 * cells before it hands over to PaintTiles, which holds the loop. Load has to succeed first,
 * because PaintInto refuses to paint while content_ is empty. The pattern object is kept as a
 * plain pointer, so it must outlive this one.
 */
#include "formats/pdf/TDW_PdfTilingPattern.h"

#include <podofo/podofo.h>

#include <cmath>

#include "formats/pdf/PdfObjectAccess.h"
#include "formats/pdf/TDW_PdfContentContext.h"

TDW_PdfTilingPattern::TDW_PdfTilingPattern(TDW_PdfContentContext* context)
    : colorSpace_(context, TDW_PdfColorSpace::kModeFill), context_(context) {}

TDW_PdfTilingPattern::~TDW_PdfTilingPattern() = default;

bool TDW_PdfTilingPattern::Load(PoDoFo::PdfObject* pattern, const PoDoFo::PdfMemDocument* document) {
  pattern = ResolvePdfObject(pattern, document);
  if (pattern == nullptr || !pattern->IsDictionary()) return false;
  const PoDoFo::PdfObject* types[3] = {GetPdfEntry(pattern, "PatternType", document),
                                       GetPdfEntry(pattern, "PaintType", document),
                                       GetPdfEntry(pattern, "TilingType", document)};
  // All three entries are checked before a member changes, so a pattern lacking one of them leaves
  // the earlier state as it was.
  for (const PoDoFo::PdfObject* t : types) {
    if (t == nullptr || !t->IsNumber()) return false;
  }
  patternType_ = static_cast<int>(types[0]->GetNumber());
  paintType_ = static_cast<int>(types[1]->GetNumber());
  tilingType_ = static_cast<int>(types[2]->GetNumber());
  double box[4];
  if (ReadPdfNumberArray(GetPdfEntry(pattern, "BBox", document), document, box, 4) != 4) return false;
  std::copy(box, box + 4, bbox_);
  if (!ReadPdfNumber(GetPdfEntry(pattern, "XStep", document), xStep_) ||
      !ReadPdfNumber(GetPdfEntry(pattern, "YStep", document), yStep_)) {
    return false;
  }
  // Only the presence of Resources is tested here; the nested run receives the whole pattern
  // object through source_.
  if (GetPdfEntry(pattern, "Resources", document) == nullptr) return false;
  double m[6];
  // Matrix is optional: without six numbers matrix_ stays as it was and loading goes on.
  if (ReadPdfNumberArray(GetPdfEntry(pattern, "Matrix", document), document, m, 6) == 6) {
    matrix_ = std::make_unique<TDW_Matrix3x3>();
    matrix_->SetAffine(m[0], m[1], m[2], m[3], m[4], m[5]);
  }
  if (!DecodePdfStream(pattern, content_) || content_.empty()) return false;
  source_ = pattern;
  return true;
}

bool TDW_PdfTilingPattern::PaintInto(double left, double top, double right, double bottom) {
  if (content_.empty() || patternType_ != 1) return false;
  if (!(std::isfinite(xStep_) && xStep_ > 0 && std::isfinite(yStep_) && yStep_ > 0)) return false;
  if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)))
    return false;
  // Counted in double, so a tiny step gives a huge value for the limit to reject rather than an
  // integer cast that overflows. A width of 100 with a step of 30 gives floor(3.33) + 1 = 4
  // columns, at offsets 0, 30, 60 and 90.
  const double columns = std::floor((right - left) / xStep_) + 1;
  const double rows = std::floor((bottom - top) / yStep_) + 1;
  // The negated form also rejects NaN. A reversed rectangle fails as well: a width of -60 with a
  // step of 30 gives -2 + 1 = -1 column.
  if (!(columns >= 1 && rows >= 1 && columns * rows <= static_cast<double>(kMaxTilesPerFill))) return false;
  PaintTiles(left, top, right, bottom);
  return true;
}

void TDW_PdfTilingPattern::PaintTiles(double left, double top, double right, double bottom) {
  if (!(xStep_ > 0 && yStep_ > 0)) return;
  // Counted steps rather than accumulated sums, so the loops end whatever the magnitudes.
  const long long columns = static_cast<long long>(std::floor((right - left) / xStep_)) + 1;
  const long long rows = static_cast<long long>(std::floor((bottom - top) / yStep_)) + 1;
  for (long long j = 0; j < std::max(rows, 1LL); ++j) {
    for (long long i = 0; i < std::max(columns, 1LL); ++i) {
      // A false result from one cell ends the whole fill, not just its row.
      if (!RunNestedPdfContent(*context_, source_, content_, left + i * xStep_, top + j * yStep_)) return;
    }
  }
}
