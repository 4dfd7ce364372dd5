// The contours of an imported design as other programs count them, for the whole-process drivers
// that the side-by-side scripts time.
#pragma once

#include <cstdint>
#include <cstdio>

#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace kolt::bench {

// Contours that draw something; apart from them the single-node ones (a lone moveto), which other
// programs neither draw nor count; pictures, whose frames other programs count each their own way;
// and unpainted outlines (clip paths kept as cut lines), which other programs do not paint.
struct Contours {
  long drawn = 0;
  long singleNode = 0;
  long pictures = 0;
  long unpainted = 0;
};

inline void CountContours(const CDW_KoltObject* object, Contours& count) {
  if (object->GetKind() == kKindImage) {
    ++count.pictures;
    return;
  }
  std::int32_t fill = kFillNone, stroke = kStrokeNone;
  object->GetFillType(fill);
  object->GetStrokeType(stroke);
  const bool painted = fill != kFillNone || stroke != kStrokeNone;
  if (const CDW_KoltPathList* paths = object->GetPathList()) {
    for (int i = 0; i < paths->PathCount(); ++i) {
      if (!painted) {
        ++count.unpainted;
        continue;
      }
      if (paths->PathAt(i)->NodeCount() > 1) {
        ++count.drawn;
      } else {
        ++count.singleNode;
      }
    }
  }
  for (const CDW_KoltObject* child : object->GetChildren()) CountContours(child, count);
}

// The drawn count on standard output (what the scripts compare), the others as notes.
inline void PrintContours(const Contours& count) {
  std::printf("%ld\n", count.drawn);
  if (count.singleNode > 0) std::fprintf(stderr, "note: %ld more single-node contours\n", count.singleNode);
  if (count.pictures > 0) std::fprintf(stderr, "note: %ld pictures\n", count.pictures);
  if (count.unpainted > 0) std::fprintf(stderr, "note: %ld unpainted contours\n", count.unpainted);
}

}  // namespace kolt::bench
