/*
 * Carries a page's tiling to and from its tiles element. Writing reads the tiling once through its
 * getters and then walks its tile list. Reading changes that same tiling in place, first the rules
 * and sizes from the attributes, then the list from the children, one ReadVrunTile call for each.
 * Trouble met on the way is recorded in the format's load context, not in the results.
 */
#include "project/VrunTiles.h"

#include <string>

#include "base/xml/CDW_XmlWriter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltTiling.h"
#include "project/CDW_KoltVrun.h"
#include "project/VrunXml.h"

namespace {

// The position in this table is the type code the tiling holds: "fixed" stands for 1. Writing and
// reading both rely on it, so a changed order would change the meaning of saved projects.
const char* const kTilesTypeNames[] = {"even", "fixed", "custom"};

// A code outside 0 to 2 gives empty text. When read back, that matches no keyword and the tiling
// keeps its rule.
const char* TilesTypeName(std::int32_t type) { return type >= 0 && type < 3 ? kTilesTypeNames[type] : ""; }

// A rule keyword (case-sensitive) or -1.
int TilesTypeIndex(const CDW_XmlAttributes& attributes, const char* name) {
  // A missing attribute and an unknown keyword both end as -1, so the caller cannot tell them
  // apart.
  std::string text;
  if (!vrunxml::GetText(attributes, name, text)) return -1;
  return vrunxml::KeywordIndex(kTilesTypeNames, 3, text);
}

}  // namespace

void WriteVrunTiles(CDW_KoltVrun&, const TDW_KoltPage* page, CDW_XmlWriter& writer) {
  if (page == nullptr) return;
  const TDW_KoltTiling& tiling = page->GetTiling();
  writer.WriteRaw("<tiles");
  vrunxml::Attr(writer, "col_type", TilesTypeName(tiling.GetColumnType()));
  vrunxml::Attr(writer, "row_type", TilesTypeName(tiling.GetRowType()));
  vrunxml::AttrInt(writer, "col_even", tiling.GetColumnCount());
  vrunxml::AttrInt(writer, "row_even", tiling.GetRowCount());
  vrunxml::AttrDouble(writer, "col_fixed", tiling.GetColumnWidth());
  vrunxml::AttrDouble(writer, "row_fixed", tiling.GetRowHeight());
  vrunxml::AttrBool(writer, "col_overlap", tiling.IsColumnOverlapOn());
  vrunxml::AttrDouble(writer, "col_overlap_inch", tiling.GetColumnOverlap());
  vrunxml::AttrBool(writer, "row_overlap", tiling.IsRowOverlapOn());
  vrunxml::AttrDouble(writer, "row_overlap_inch", tiling.GetRowOverlap());
  writer.WriteRaw(" >\n");
  // List order is the only order the tiles have in the element; reading appends them in the same
  // sequence.
  for (std::int32_t i = 0; i < tiling.TileCount(); ++i) {
    const TDW_KoltTile* tile = tiling.TileAt(i);
    writer.WriteRaw("<tile");
    vrunxml::AttrInt(writer, "l", tile->left);
    vrunxml::AttrInt(writer, "t", tile->top);
    vrunxml::AttrInt(writer, "r", tile->right);
    vrunxml::AttrInt(writer, "b", tile->bottom);
    vrunxml::AttrBool(writer, "active", tile->active);
    writer.WriteRaw(" />\n");
  }
  writer.WriteRaw("</tiles>");
}

bool ReadVrunTiles(CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element) {
  if (page == nullptr) return true;
  TDW_KoltTiling& tiling = page->GetTiling();
  TDW_VrunLoadContext& context = format.GetLoadContext();
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) {
    // Collects refusals from all the setters, so several bad values give one damage mark. An
    // unknown type keyword is not counted.
    bool refused = false;
    int type = TilesTypeIndex(attributes, "col_type");
    if (type >= 0) tiling.SetColumnType(type);
    type = TilesTypeIndex(attributes, "row_type");
    if (type >= 0) tiling.SetRowType(type);
    std::int32_t count = 0;
    if (vrunxml::GetInt(attributes, "col_even", count)) refused |= !tiling.SetColumnCount(count);
    if (vrunxml::GetInt(attributes, "row_even", count)) refused |= !tiling.SetRowCount(count);
    // Shared by the four sizes below. Each setter runs only when its own attribute was found, so a
    // value left from the one before is not applied.
    double inches = 0;
    if (vrunxml::GetDouble(attributes, "col_fixed", inches)) refused |= !tiling.SetColumnWidth(inches);
    if (vrunxml::GetDouble(attributes, "row_fixed", inches)) refused |= !tiling.SetRowHeight(inches);
    bool on = false;
    if (vrunxml::GetBool(attributes, "col_overlap", on)) tiling.SetColumnOverlapOn(on);
    if (vrunxml::GetDouble(attributes, "col_overlap_inch", inches))
      refused |= !tiling.SetColumnOverlap(inches);
    if (vrunxml::GetBool(attributes, "row_overlap", on)) tiling.SetRowOverlapOn(on);
    if (vrunxml::GetDouble(attributes, "row_overlap_inch", inches)) refused |= !tiling.SetRowOverlap(inches);
    if (refused) context.MarkDamaged("a tiling value out of range kept the value before it");
  }
  // Has to follow the setters, because they rebuild tiles that would otherwise stand before the
  // ones read. It also runs without attributes, so an element with no tile children leaves the
  // list empty.
  tiling.ClearTiles();
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "tile") ReadVrunTile(format, tiling, child);
    return true;
  });
  return true;
}

bool ReadVrunTile(CDW_KoltVrun& format, TDW_KoltTiling& tiling, const CDW_XmlNode& element) {
  // These presets stand for absent attributes: a tile with only r="4" and b="3" becomes 0, 0, 4, 3
  // and active.
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool active = true;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) {
    vrunxml::GetInt(attributes, "l", left);
    vrunxml::GetInt(attributes, "t", top);
    vrunxml::GetInt(attributes, "r", right);
    vrunxml::GetInt(attributes, "b", bottom);
    vrunxml::GetBool(attributes, "active", active);
  }
  TDW_KoltTile* tile = tiling.AppendTile(left, top, right, bottom);
  // Null means the tiling took no tile. Each one dropped is counted, and reading goes on with the
  // next child.
  if (tile == nullptr) {
    ++format.GetLoadContext().skippedElements;
    format.GetLoadContext().MarkDamaged("more tiles than a page holds were dropped");
    return true;
  }
  tile->active = active;
  return true;
}
