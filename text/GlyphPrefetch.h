// Walking all glyphs of a long text (recomputing, aligning) mostly waits for memory: a glyph's
// object, its outline list, contours and nodes, and its hilite box with the same, lie apart, and
// each is found only through the one before. PrefetchGlyphsAhead asks for them a few glyphs
// early, one level deeper the nearer a glyph comes, so that they are at hand when it is its turn.
// The hilite box lies inside its glyph but has outline levels of its own.
// Only hints: nothing is changed, and objects that are not glyphs get the generic levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/CDW_KoltObjectHiliteBox.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"

namespace kolt_text {

// The lines of [p, p + bytes); the addresses are counted as numbers, the range may span members.
// Always inlined: a function that only prefetches counts as free of effects to the compiler, and
// a call to it would be dropped.
[[gnu::always_inline]] inline void PrefetchLines(const void* p, std::size_t bytes) {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p);
  for (std::size_t at = 0; at < bytes; at += 64)
    __builtin_prefetch(reinterpret_cast<const void*>(start + at));
}

// The levels of one object, from its own fields (level 0) down to its nodes (level 5).
[[gnu::always_inline]] inline void PrefetchObjectLevel(const CDW_KoltObject* object, int level) {
  if (object == nullptr) return;
  switch (level) {
    case 0:
      __builtin_prefetch(object);
      PrefetchLines(&object->GetObjectMatrix(), sizeof(TDW_Matrix3x3));
      PrefetchLines(&object->GetLayoutMatrix(0), 4 * sizeof(TDW_Matrix3x3));
      __builtin_prefetch(&object->GetBounds());
      break;
    case 1:
      PrefetchLines(object->GetPathList(), sizeof(CDW_KoltPathList));
      break;
    case 2:
      __builtin_prefetch(object->GetPathList()->paths.data());
      break;
    case 3:
      for (const CDW_KoltPath* contour : object->GetPathList()->paths) {
        PrefetchLines(contour, sizeof(CDW_KoltPath));
      }
      break;
    case 4:
      // The whole pointer array: the next level reads all of it (a glyph contour's runs over
      // several lines).
      for (const CDW_KoltPath* contour : object->GetPathList()->paths) {
        if (contour != nullptr) PrefetchLines(contour->nodes.data(), contour->nodes.size() * sizeof(CDW_KoltPathNode*));
      }
      break;
    default:
      for (const CDW_KoltPath* contour : object->GetPathList()->paths) {
        if (contour == nullptr || contour->nodes.empty()) continue;
        // A contour's nodes are mostly made one after another, side by side: then their span is
        // asked for from its two ends, without reading every pointer in between.
        const auto first = reinterpret_cast<std::uintptr_t>(contour->nodes.front());
        const auto last = reinterpret_cast<std::uintptr_t>(contour->nodes.back());
        const std::size_t count = contour->nodes.size();
        if (last >= first && last - first == (count - 1) * sizeof(CDW_KoltPathNode)) {
          PrefetchLines(contour->nodes.front(), count * sizeof(CDW_KoltPathNode));
        } else {
          for (const CDW_KoltPathNode* node : contour->nodes) __builtin_prefetch(node);
        }
      }
      break;
  }
}

// Call with the index about to be worked on, before working on it. whole: the objects are about
// to be destroyed, which reads nearly all of a glyph and its hilite box.
template <typename Object>
[[gnu::always_inline]] inline void PrefetchGlyphsAhead(const std::vector<Object*>& objects, std::size_t index,
                                                       bool whole = false) {
  constexpr std::size_t kStep = 2;  // glyphs between levels
  for (int level = 0; level <= 6; ++level) {
    const std::size_t ahead = index + kStep * static_cast<std::size_t>(7 - level);
    if (ahead >= objects.size()) continue;
    const CDW_KoltObject* object = objects[ahead];
    if (object == nullptr) continue;
    const bool glyph = level >= 1 && object->GetKind() == kKindGlyph;
    if (whole && level == 1 && glyph) PrefetchLines(object, sizeof(CDW_KoltObjectGlyph));
    // The hilite box is reached through the glyph: it runs one level behind it.
    if (level < 6) PrefetchObjectLevel(object, level);
    if (glyph && level == 1 && !whole) {
      const auto* g = static_cast<const CDW_KoltObjectGlyph*>(object);
      PrefetchLines(g->LayoutFields(), g->LayoutFieldBytes());
    }
    if (glyph) {
      // The box lies inside the glyph; its matrices are read on every transform, its outline only
      // when its points are settled (and when it is destroyed).
      const CDW_KoltObjectHiliteBox& box = static_cast<const CDW_KoltObjectGlyph*>(object)->StoredHiliteBox();
      if (level == 1 || whole) PrefetchObjectLevel(&box, level - 1);
    }
  }
}

// For a pass over many objects that reads a line or two of each (their kind, a glyph's line
// number and metrics): the lines address(object) gives of the object kPassAhead places ahead.
// The pointer array is read in order, so finding that object costs no wait.
constexpr std::size_t kPassAhead = 12;

template <typename Object, typename Address>
[[gnu::always_inline]] inline void PrefetchPassAhead(const std::vector<Object*>& objects, std::size_t index,
                                                     Address address) {
  const std::size_t ahead = index + kPassAhead;
  if (ahead < objects.size() && objects[ahead] != nullptr) address(objects[ahead]);
}

// The object's first line: its vtable pointer and kind.
[[gnu::always_inline]] inline void PrefetchHead(const CDW_KoltObject* object) { __builtin_prefetch(object); }

// A glyph's character, line number, metrics and offsets.
[[gnu::always_inline]] inline void PrefetchLayoutFields(const CDW_KoltObjectGlyph* glyph) {
  PrefetchLines(glyph->LayoutFields(), glyph->LayoutFieldBytes());
}

}  // namespace kolt_text
