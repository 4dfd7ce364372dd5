// Imports page 1 of the PDF files named on the command line as File > Import does and prints how
// many contours each one draws: one whole process per run, timed beside other programs by
// bench/pdf-import-vs-mutool.sh.
#include <cstdio>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Contours that draw something; a lone moveto (cairo writes one after every closepath) draws
// nothing, and other programs do not count it.
int CountContours(const CDW_KoltObject* object) {
  int count = 0;
  if (object->GetChildCount() == 0) {
    if (const CDW_KoltPathList* paths = object->GetPathList()) {
      for (int i = 0; i < paths->PathCount(); ++i) count += paths->PathAt(i)->NodeCount() > 1 ? 1 : 0;
    }
    return count;
  }
  for (const CDW_KoltObject* child : object->GetChildren()) count += CountContours(child);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    CDW_KoltObjectImporterPdf importer;
    CDW_KoltObject* group = importer.ImportPage(CDW_FilePath(argv[i]), 0);
    if (group == nullptr) {
      std::fprintf(stderr, "%s: not imported\n", argv[i]);
      status = 1;
      continue;
    }
    std::printf("%d\n", CountContours(group));
    group->DeleteSelf();
  }
  return status;
}
