/*
 * Walks a page's object tree below its root and tallies fill colours or glyph fonts into ordered
 * maps. Both counters recurse through children and add through one saturating helper, which the
 * merges share. Counting adds to the table passed in without clearing it, so a caller wanting one
 * page's figures starts with an empty table.
 */
#include "workspace/panels/ProjectInfoCounters.h"

#include <algorithm>
#include <limits>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"

namespace {

constexpr std::int64_t kInfoCountMax = std::numeric_limits<std::int32_t>::max();

// The sum is formed in 64 bits before clamping, so 2147483647 plus 1 stays 2147483647 instead of
// wrapping.
void InfoCountAdd(std::int32_t& entry, std::int64_t count) {
  entry = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(entry) + count, 0, kInfoCountMax));
}

void InfoCountColors(const CDW_KoltObject& object, TDW_ColorCount& counts) {
  // An object with children stands only for them, so its own fill is left out.
  if (object.GetChildCount() > 0) {
    for (const CDW_KoltObject* child : object.GetChildren())
      if (child != nullptr) InfoCountColors(*child, counts);
    return;
  }
  std::int32_t type = kFillNone;
  object.GetFillType(type);
  if (type != kFillColor) return;
  std::uint32_t colour = 0;
  object.GetFillColor(colour);
  // Masking makes 0xFF0000FF and 0x000000FF share the key 0x000000FF.
  InfoCountAdd(counts[colour & 0x00FFFFFFu], 1);
}

// Unlike the colour walk, a counted glyph still has its children visited.
void InfoCountFonts(const CDW_KoltObject& object, TDW_FontCount& counts) {
  if (object.GetKind() == kKindGlyph) {
    if (const auto* glyph = dynamic_cast<const CDW_KoltObjectGlyph*>(&object)) {
      const char* name = glyph->GetFont().GetName().GetText();
      InfoCountAdd(counts[name != nullptr ? name : ""], 1);
    }
  }
  for (const CDW_KoltObject* child : object.GetChildren())
    if (child != nullptr) InfoCountFonts(*child, counts);
}

}  // namespace

bool CDW_KoltObjectUtilsColorCounter::CountPage(const TDW_KoltPage* page, TDW_ColorCount* counts) {
  if (page == nullptr || counts == nullptr) return false;
  // A page without a root adds nothing yet still counts as success.
  if (const CDW_KoltObject* root = page->GetRoot())
    for (const CDW_KoltObject* child : root->GetChildren())
      if (child != nullptr) InfoCountColors(*child, *counts);
  return true;
}

void CDW_KoltObjectUtilsColorCounter::Merge(TDW_ColorCount& target, const TDW_ColorCount& source) {
  for (const auto& [colour, count] : source) InfoCountAdd(target[colour], count);
}

bool CDW_KoltObjectUtilsFontCounter::CountPage(const TDW_KoltPage* page, TDW_FontCount* counts) {
  if (page == nullptr || counts == nullptr) return false;
  if (const CDW_KoltObject* root = page->GetRoot())
    for (const CDW_KoltObject* child : root->GetChildren())
      if (child != nullptr) InfoCountFonts(*child, *counts);
  return true;
}

void CDW_KoltObjectUtilsFontCounter::Merge(TDW_FontCount& target, const TDW_FontCount& source) {
  for (const auto& [name, count] : source) InfoCountAdd(target[name], count);
}
