#include "document/ObjectDrawingPrefetch.h"

#include <algorithm>

#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// Contours and nodes per contour warmed per object; larger outlines warm their start.
constexpr std::size_t kPrefetchContours = 8;
constexpr std::size_t kPrefetchNodes = 48;

void PrefetchBytes(const void* start, std::size_t size) {
  const char* p = static_cast<const char*>(start);
  for (std::size_t offset = 0; offset < size; offset += 64) __builtin_prefetch(p + offset);
  __builtin_prefetch(p + size - 1);
}

// The parts of an object drawing reads: its head (kind, style, fill and stroke, outline, bounds)
// and its flags and links up to the child list; the matrices between are left out.
void PrefetchObject(const CDW_KoltObject& object) {
  const char* start = reinterpret_cast<const char*>(&object);
  const char* headEnd = reinterpret_cast<const char*>(&object.GetBounds() + 1);
  const char* linksStart = reinterpret_cast<const char*>(&object.GetObjectMatrix() + 1);
  const char* linksEnd = reinterpret_cast<const char*>(&object.GetChildren() + 1);
  const char* end = start + sizeof(CDW_KoltObject);
  // Another layout than the expected one warms the whole object.
  if (!(start < headEnd && headEnd <= linksStart && linksStart < linksEnd && linksEnd <= end)) {
    PrefetchBytes(start, sizeof(CDW_KoltObject));
    return;
  }
  PrefetchBytes(start, static_cast<std::size_t>(headEnd - start));
  PrefetchBytes(linksStart, static_cast<std::size_t>(linksEnd - linksStart));
}

const CDW_KoltObject* PrefetchAt(const std::vector<CDW_KoltObject*>& objects, std::size_t index) {
  return index < objects.size() ? objects[index] : nullptr;
}

const CDW_KoltPathList* PrefetchList(const CDW_KoltObject* object) {
  return object != nullptr ? object->GetEffectivePathList(4) : nullptr;
}

std::size_t PrefetchContourCount(const CDW_KoltPathList& list) {
  return std::min(list.paths.size(), kPrefetchContours);
}

}  // namespace

void TDW_DrawPrefetch::Before(std::size_t index) {
  // Each step reads only what the step before asked for one call earlier.
  for (std::size_t i = std::max(listsUpTo_, index + 1); i <= index + 5; ++i)
    ListAt(i) = PrefetchList(PrefetchAt(objects_, i));
  listsUpTo_ = index + 6;
  if (const CDW_KoltObject* object = PrefetchAt(objects_, index + 6)) PrefetchObject(*object);
  if (const CDW_KoltPathList* list = ListAt(index + 5)) PrefetchBytes(list, sizeof(CDW_KoltPathList));
  if (const CDW_KoltPathList* list = ListAt(index + 4); list != nullptr && !list->paths.empty())
    PrefetchBytes(list->paths.data(), PrefetchContourCount(*list) * sizeof(CDW_KoltPath*));
  if (const CDW_KoltPathList* list = ListAt(index + 3)) {
    for (std::size_t i = 0, n = PrefetchContourCount(*list); i < n; ++i)
      if (list->paths[i] != nullptr) PrefetchBytes(list->paths[i], sizeof(CDW_KoltPath));
  }
  if (const CDW_KoltPathList* list = ListAt(index + 2)) {
    for (std::size_t i = 0, n = PrefetchContourCount(*list); i < n; ++i) {
      const CDW_KoltPath* contour = list->paths[i];
      if (contour != nullptr && !contour->nodes.empty())
        PrefetchBytes(contour->nodes.data(),
                      std::min(contour->nodes.size(), kPrefetchNodes) * sizeof(CDW_KoltPathNode*));
    }
  }
  if (const CDW_KoltPathList* list = ListAt(index + 1)) {
    for (std::size_t i = 0, n = PrefetchContourCount(*list); i < n; ++i) {
      const CDW_KoltPath* contour = list->paths[i];
      if (contour == nullptr) continue;
      for (std::size_t k = 0, m = std::min(contour->nodes.size(), kPrefetchNodes); k < m; ++k)
        PrefetchBytes(contour->nodes[k], sizeof(CDW_KoltPathNode));
    }
  }
}
