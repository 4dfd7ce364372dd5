// A command-line EPS import, for timing beside other interpreters process against process:
// imports the file named on the command line and prints the number of contours it made. Exits
// with 1 when the import failed or was cut short. --quick is taken and changes nothing: one
// import is already the smallest run.
#include <cstdio>
#include <cstring>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "postscript/CDW_KoltObjectImporterPs.h"

int main(int argc, char** argv) {
  const char* path = nullptr;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) continue;
    path = argv[i];
    ++files;
  }
  if (files != 1) {
    std::fprintf(stderr, "usage: %s [--quick] file.eps\n", argv[0]);
    return 2;
  }
  CDW_KoltObjectImporterPs importer;
  CDW_KoltObject* group = importer.Import(CDW_FilePath(path), 0);
  if (group == nullptr || importer.GetStatus() != TDW_PsImportStatus::kOk) {
    std::fprintf(stderr, "import failed: status %d, code %d\n", static_cast<int>(importer.GetStatus()),
                 importer.GetErrorCode());
    if (group != nullptr) group->DeleteSelf();
    return 1;
  }
  long contours = 0;
  for (int i = 0; i < group->GetChildCount(); ++i) contours += group->ChildAt(i)->GetPathList()->PathCount();
  std::printf("%ld\n", contours);
  group->DeleteSelf();
  return 0;
}
