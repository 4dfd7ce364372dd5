// Imports page 1 of the PDF files named on the command line as File > Import does and prints how
// many contours each one draws: one whole process per run, timed beside other programs by
// bench/pdf-import-vs-mutool.sh. With --nodes first, each file's line adds the node count and a
// digest of every node's kind, type and points, to check that a change to the reading or to the
// objects' layout keeps the drawing as it was.
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// FNV-1a over the bytes of every node's kind, type, point and local point, contour after contour.
void DigestNodes(const CDW_KoltObject* object, long long& nodes, std::uint64_t& digest) {
  const auto add = [&digest](const void* bytes, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) {
      digest = (digest ^ static_cast<const unsigned char*>(bytes)[k]) * 1099511628211ull;
    }
  };
  if (const CDW_KoltPathList* paths = object->GetPathList(); paths != nullptr && object->GetChildCount() == 0) {
    for (int i = 0; i < paths->PathCount(); ++i) {
      for (const CDW_KoltPathNode* node : paths->PathAt(i)->nodes) {
        const int kind = node->kind, type = node->type;
        const double points[4] = {node->x, node->y, node->localX, node->localY};
        add(&kind, sizeof kind);
        add(&type, sizeof type);
        add(points, sizeof points);
        ++nodes;
      }
    }
  }
  for (const CDW_KoltObject* child : object->GetChildren()) DigestNodes(child, nodes, digest);
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  const bool digest = argc > 1 && std::strcmp(argv[1], "--nodes") == 0;
  for (int i = digest ? 2 : 1; i < argc; ++i) {
    CDW_KoltObjectImporterPdf importer;
    CDW_KoltObject* group = importer.ImportPage(CDW_FilePath(argv[i]), 0);
    if (group == nullptr) {
      std::fprintf(stderr, "%s: not imported\n", argv[i]);
      status = 1;
      continue;
    }
    if (digest) {
      long long nodes = 0;
      std::uint64_t sum = 14695981039346656037ull;
      DigestNodes(group, nodes, sum);
      std::printf("%d %lld %016llx\n", CountContours(group), nodes, static_cast<unsigned long long>(sum));
    } else {
      std::printf("%d\n", CountContours(group));
    }
    group->DeleteSelf();
  }
  return status;
}
