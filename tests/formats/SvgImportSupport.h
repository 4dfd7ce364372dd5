// Helpers of the SVG import tests: importing SVG text through a file, and walking the result.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/support/TempDir.h"

namespace kolt::test::svgimport {

struct SvgObjectDeleter {
  void operator()(CDW_KoltObject* object) const {
    if (object != nullptr) object->DeleteSelf();
  }
};
using SvgObjectPtr = std::unique_ptr<CDW_KoltObject, SvgObjectDeleter>;

// Writes text to name in dir and imports it.
inline SvgObjectPtr ImportSvgText(const kolt::test::TempDir& dir, const std::string& text, std::uint32_t flags = 0,
                               const std::string& name = "drawing.svg",
                               CDW_KoltObjectImporterSvg* importer = nullptr) {
  const std::string path = dir.File(name);
  kolt::test::WriteFileBytes(path, text);
  CDW_KoltObjectImporterSvg own;
  CDW_KoltObjectImporterSvg& use = importer != nullptr ? *importer : own;
  return SvgObjectPtr(use.Import(CDW_FilePath(path.c_str()), flags));
}

// The leaves (shapes and images) under an object, in order; the object itself when it is one.
inline void CollectLeaves(const CDW_KoltObject* object, std::vector<const CDW_KoltObject*>& out) {
  if (object == nullptr) return;
  if (object->GetChildCount() == 0) {
    out.push_back(object);
    return;
  }
  for (const CDW_KoltObject* child : object->GetChildren()) CollectLeaves(child, out);
}

inline std::vector<const CDW_KoltObject*> Leaves(const CDW_KoltObject* object) {
  std::vector<const CDW_KoltObject*> out;
  CollectLeaves(object, out);
  return out;
}

// Bounds of every node (anchors and handles) of the object's contours: left, top, right, bottom.
struct NodeBox {
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  bool empty() const { return left > right; }
  void Add(double x, double y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
  }
  void Add(const NodeBox& b) {
    if (!b.empty()) Add(b.left, b.top), Add(b.right, b.bottom);
  }
};

inline NodeBox NodeBounds(const CDW_KoltObject* object) {
  NodeBox box;
  for (const CDW_KoltObject* leaf : Leaves(object)) {
    const CDW_KoltPathList* list = leaf->GetPathList();
    if (list == nullptr) continue;
    for (const CDW_KoltPath* contour : list->paths) {
      for (const CDW_KoltPathNode* node : contour->nodes) box.Add(node->x, node->y);
    }
  }
  return box;
}

inline int ContourCount(const CDW_KoltObject* object) {
  int count = 0;
  for (const CDW_KoltObject* leaf : Leaves(object)) {
    if (leaf->GetPathList() != nullptr) count += leaf->GetPathList()->PathCount();
  }
  return count;
}

// Where the first dash along row y ends, scanning right from column x0: the first column that is
// not inked after one that is, a pixel being inked when its red, green and blue sum to less than
// three times inkBelow; -1 when there is none. The picture is 24 or 32 bits per pixel on white.
inline int FirstDashEnd(const CDW_Image& image, int y, int x0, int inkBelow) {
  const int step = image.GetBitsPerPixel() / 8;
  if ((step != 3 && step != 4) || y < 0 || y >= image.GetHeight()) return -1;
  const unsigned char* row = image.GetPixels() + static_cast<std::size_t>(y) * image.GetRowBytes();
  bool inked = false;
  for (int x = std::max(0, x0); x < image.GetWidth(); ++x) {
    const unsigned char* p = row + step * x;
    const bool ink = (p[0] + p[1] + p[2]) < 3 * inkBelow;
    if (ink) inked = true;
    if (inked && !ink) return x;
  }
  return -1;
}

}  // namespace kolt::test::svgimport
