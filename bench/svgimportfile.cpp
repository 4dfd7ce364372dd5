// Imports one SVG file the way File > Import does and prints the number of contours that draw: the whole-process
// side of bench/import-vs-tools.sh, timed beside rsvg-convert on the same file.
//
// Usage: bench_svgimportfile FILE.svg
#include <cstdint>
#include <cstdio>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Contours that draw something; apart from them the single-node ones (a lone moveto, as cairo
// writes after every closepath), which other programs neither draw nor count; pictures, whose
// frames other programs count each their own way; and unpainted outlines (clip paths kept as cut
// lines), which other programs do not paint.
struct Contours {
  long drawn = 0;
  long singleNode = 0;
  long pictures = 0;
  long unpainted = 0;
};

void SvgImportFileContours(const CDW_KoltObject* object, Contours& count) {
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
  for (const CDW_KoltObject* child : object->GetChildren()) SvgImportFileContours(child, count);
}

void PrintContours(const Contours& count) {
  std::printf("%ld\n", count.drawn);
  if (count.singleNode > 0) std::fprintf(stderr, "note: %ld more single-node contours\n", count.singleNode);
  if (count.pictures > 0) std::fprintf(stderr, "note: %ld pictures\n", count.pictures);
  if (count.unpainted > 0) std::fprintf(stderr, "note: %ld unpainted contours\n", count.unpainted);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.svg\n", argv[0]);
    return 2;
  }
  SetSvgImportDpi(96);
  CDW_KoltObjectImporterSvg importer;
  CDW_KoltObject* result = importer.Import(CDW_FilePath(argv[1]), 0);
  if (result == nullptr) {
    std::fprintf(stderr, "%s: nothing imported\n", argv[1]);
    return 1;
  }
  Contours count;
  SvgImportFileContours(result, count);
  PrintContours(count);
  result->DeleteSelf();
  return 0;
}
