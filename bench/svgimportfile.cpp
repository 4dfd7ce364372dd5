// Imports one SVG file the way File > Import does and prints the number of contours that draw: the whole-process
// side of bench/import-vs-tools.sh, timed beside rsvg-convert on the same file.
//
// Usage: bench_svgimportfile FILE.svg
#include <cstdio>

#include "base/CDW_FilePath.h"
#include "bench/support/DrawnContours.h"
#include "document/CDW_KoltObject.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"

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
  kolt::bench::Contours count;
  kolt::bench::CountContours(result, count);
  kolt::bench::PrintContours(count);
  result->DeleteSelf();
  return 0;
}
