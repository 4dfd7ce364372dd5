// Imports one SVG file the way File > Import does and prints its contour count: the whole-process
// side of bench/import-vs-tools.sh, timed beside rsvg-convert on the same file.
//
// Usage: bench_svgimportfile FILE.svg
#include <cstdio>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

long SvgImportFileContours(const CDW_KoltObject* object) {
  long count = object->GetPathList() != nullptr ? object->GetPathList()->PathCount() : 0;
  for (const CDW_KoltObject* child : object->GetChildren()) count += SvgImportFileContours(child);
  return count;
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
  std::printf("%ld\n", SvgImportFileContours(result));
  result->DeleteSelf();
  return 0;
}
