// The SVG reader and importer: SVG text (plain or gzip-compressed, read from a file) becomes a tree
// of design objects or nothing; every coordinate that comes out is finite.
#include <cmath>
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "fuzz/FuzzSupport.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// Requires finite bounds of the object, then finite nodes in its outline if it has one, then does
// the same for each child down the tree.
void CheckFinite(const CDW_KoltObject& object) {
  const TDW_ObjectRect& b = object.GetBounds();
  kolt::fuzz::Require(std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) &&
                          std::isfinite(b.bottom),
                      "imported bounds are finite");
  if (const CDW_KoltPathList* list = object.GetPathList()) {
    for (const CDW_KoltPath* contour : list->paths) {
      for (const CDW_KoltPathNode* node : contour->nodes) {
        // Nodes are checked besides the bounds because comparisons with NaN are false, so a
        // minimum and maximum taken over the points can pass over a NaN and still come out finite.
        kolt::fuzz::Require(std::isfinite(node->x) && std::isfinite(node->y), "imported points are finite");
      }
    }
  }
  for (const CDW_KoltObject* child : object.GetChildren()) CheckFinite(*child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kolt::fuzz::WriteInputFile("input.svg", data, size);
  if (path.empty()) return 0;
  CDW_KoltObjectImporterSvg importer;
  CDW_KoltObject* result = importer.Import(CDW_FilePath(path.c_str()), 0);
  if (result != nullptr) {
    // The tree belongs to this function once imported, so it is checked first and then released;
    // nothing may use it after that.
    CheckFinite(*result);
    result->DeleteSelf();
  }
  CDW_KoltObjectImporterSvg memory;
  // The same bytes go in again with an explicit length and no file between, whether or not the
  // file import gave a tree. The pointer can be reused because the first tree is already released.
  result = memory.ImportFromMemory(reinterpret_cast<const char*>(data), size, CDW_KoltObjectImporterSvg::kRead72Dpi);
  if (result != nullptr) result->DeleteSelf();
  return 0;
}
