// A command-line EPS import, for timing beside other interpreters process against process:
// imports the file named on the command line and prints the number of contours it made. Exits
// with 1 when the import failed or was cut short. --quick is taken and changes nothing: one
// import is already the smallest run. --describe also prints the node count, a hash of every
// node's position and the group's bounds, so that two builds can be checked to import alike.
// The imported group is kept to the end, as the program keeps what it places: freeing every shape
// at exit is not part of what a user waits for.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "postscript/CDW_KoltObjectImporterPs.h"

namespace {

// Holds the placed group to the end, so that no leak check counts it; volatile keeps the store.
CDW_KoltObject* volatile gPlaced = nullptr;

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  int files = 0;
  bool describe = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) continue;
    if (std::strcmp(argv[i], "--describe") == 0) {
      describe = true;
      continue;
    }
    path = argv[i];
    ++files;
  }
  if (files != 1) {
    std::fprintf(stderr, "usage: %s [--quick] [--describe] file.eps\n", argv[0]);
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
  long nodes = 0;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the positions' bits
  for (int i = 0; i < group->GetChildCount(); ++i) {
    const CDW_KoltPathList* list = group->ChildAt(i)->GetPathList();
    contours += list->PathCount();
    for (int p = 0; describe && p < list->PathCount(); ++p) {
      const CDW_KoltPath* contour = list->PathAt(p);
      for (int n = 0; n < contour->NodeCount(); ++n) {
        const CDW_KoltPathNode* node = contour->NodeAt(n);
        for (double value : {node->x, node->y}) {
          std::uint64_t bits = 0;
          std::memcpy(&bits, &value, sizeof bits);
          hash = (hash ^ bits) * 1099511628211ull;
        }
        ++nodes;
      }
    }
  }
  if (describe) {
    const TDW_ObjectRect& box = group->GetBounds();
    std::printf("%ld contours %ld nodes hash %016llx bounds %.17g %.17g %.17g %.17g\n", contours, nodes,
                static_cast<unsigned long long>(hash), box.left, box.top, box.right, box.bottom);
  } else {
    std::printf("%ld\n", contours);
  }
  gPlaced = group;
  return 0;
}
