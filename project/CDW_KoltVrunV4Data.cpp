// Data element of the current project format: mat settings, pages, selection.
#include <algorithm>
#include <unordered_set>

#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunObjectIds.h"
#include "project/VrunXml.h"

using namespace vrunxml;

namespace {

const char* const kToolNames[] = {
    "arrow",     "arrow_node", "text",     "text_vert",   "text_path",   nullptr,        "zoom",
    "zoom_out",  "hand",       "draw_bezier", "distort",  "cut",         nullptr,        "dropper",
    "freehand",  "lasso",      "brush",    "erase",       "gradient",    "ruler",        "crop",
    "shape_rect", "shape_circle", "shape_star", nullptr,  "shape_triangle", "shape_roundrect",
    "shape_polygon", "stencil", "text_arch", "shape_spiral"};
constexpr int kToolCount = sizeof kToolNames / sizeof kToolNames[0];
const char* const kOrientations[] = {"horizontal", "vertical"};
const char* const kUnits[] = {"in", "mm", "cm"};
const char* const kRegMarks[] = {"n", "r", "a"};

// Mat settings read from kolt4_data, applied only when the whole file was read.
struct MatSettings {
  bool present = false;
  std::int32_t width = 12000, height = 12000;
  bool haveMaterial = false;
  std::int32_t materialX = 0, materialY = 0, materialWidth = 12000, materialHeight = 12000;
  std::int32_t orientation = -1;
  std::int32_t units = -1;
};

std::int32_t ReadMatLength(const CDW_XmlAttributes& attributes, const char* thousandths, const char* units,
                           std::int32_t fallback) {
  std::int32_t value = fallback;
  double inUnits = 0;
  if (GetInt(attributes, thousandths, value)) return value;
  if (GetDouble(attributes, units, inUnits)) return UnitsToThousandths(inUnits);
  return fallback;
}

void ApplyMat(TDW_KoltDocument* document, const MatSettings& mat) {
  // A mat outside the valid range gives the default mat instead of an unusable one.
  if (!document->SetMatSizeThousandths(mat.width, mat.height)) document->SetMatSizeThousandths(12000, 12000);
  if (mat.haveMaterial) {
    document->materialX = mat.materialX;
    document->materialY = mat.materialY;
    document->SetMaterialSize(mat.materialWidth, mat.materialHeight);
  }
  if (mat.orientation >= 0) document->SetMatOrientation(mat.orientation, false);
  if (mat.units >= 0) document->SetMatUnits(mat.units);
}

}  // namespace

void CDW_KoltVrunV4::WriteData(TDW_KoltDocument* source, CDW_XmlWriter& writer) {
  const std::uint32_t flags = loadContext.writeFlags;
  if ((flags & kVrunWriteUndoState) != 0) {
    writer.WriteRaw("<kolt_undo");
    AttrInt(writer, "page_index", source->pageNameCounter);
    if ((flags & kVrunWriteCurrentPage) != 0 && source->GetCurrentPage() != nullptr)
      AttrInt(writer, "page", source->GetCurrentPage()->GetId());
    writer.WriteRaw(" />\n");
  }
  std::int32_t matW = 0, matH = 0, materialW = 0, materialH = 0;
  source->GetMatSizeRaw(matW, matH);
  source->GetMaterialSizeThousandths(materialW, materialH);
  writer.WriteRaw("<kolt4_data");
  AttrInt(writer, "mat_wu", matW);
  AttrInt(writer, "mat_hu", matH);
  AttrInt(writer, "material_xu", source->materialX);
  AttrInt(writer, "material_yu", source->materialY);
  AttrInt(writer, "material_wu", materialW);
  AttrInt(writer, "material_hu", materialH);
  Attr(writer, "mat_orientation", source->orientation >= 0 && source->orientation < 2 ? kOrientations[source->orientation] : "");
  Attr(writer, "mat_units", source->units >= 0 && source->units < 3 ? kUnits[source->units] : "");
  AttrDouble(writer, "mat_zoom", source->zoom);
  const std::int32_t tool = source->toolData.currentTool;
  Attr(writer, "tool_type", tool >= 0 && tool < kToolCount ? kToolNames[tool] : "");
  writer.WriteRaw(" >\n");
  const int current = source->GetCurrentPage() != nullptr ? source->CurrentPageIndex() : -1;
  if (current >= 0) {
    writer.WriteRaw("<pages");
    AttrInt(writer, "current", current);
    writer.WriteRaw(">\n");
  } else {
    writer.WriteRaw("<pages >\n");
  }
  for (int i = 0; i < source->PageCount(); ++i) {
    TDW_KoltPage* page = source->PageAt(i);
    if ((flags & kVrunWriteCurrentPage) != 0 && page != source->GetCurrentPage()) continue;
    WritePage(page, writer);
  }
  writer.WriteRaw("</pages>\n</kolt4_data>\n");
}

bool CDW_KoltVrunV4::ReadData(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  const std::uint32_t w = loadContext.readFlags;
  const bool importing = (w & kVrunReadImport) != 0;
  const bool state = (w & kVrunReadState) != 0;
  loadContext.highestPageId = 0;
  loadContext.highestObjectId = 0;
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  MatSettings mat;
  std::string text;
  if (!importing && !state) {
    mat.present = true;
    mat.width = ReadMatLength(attributes, "mat_wu", "mat_w", 12000);
    mat.height = ReadMatLength(attributes, "mat_hu", "mat_h", 12000);
    mat.materialWidth = mat.width;
    mat.materialHeight = mat.height;
    const bool haveWidth = GetInt(attributes, "material_wu", mat.materialWidth);
    const bool haveHeight = GetInt(attributes, "material_hu", mat.materialHeight);
    mat.haveMaterial = haveWidth || haveHeight;
    GetInt(attributes, "material_xu", mat.materialX);
    GetInt(attributes, "material_yu", mat.materialY);
    if (GetText(attributes, "mat_orientation", text)) mat.orientation = KeywordIndex(kOrientations, 2, text);
    if (GetText(attributes, "mat_units", text)) mat.units = KeywordIndex(kUnits, 3, text);
  }
  std::int32_t tool = -1;
  if (!importing && GetText(attributes, "tool_type", text) && !text.empty()) tool = KeywordIndex(kToolNames, kToolCount, text);

  PageList pages;
  std::int32_t current = 0;
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "pages") StagePages(child, pages, current);
    return !loadContext.IsRefused();
  });
  if (loadContext.IsRefused()) return false;

  // Everything was read: from here on the document changes.
  if (!importing && !state) {
    target->ResetSettings();
    if (pendingNotes_ != nullptr) target->projectNotes = *pendingNotes_;
  }
  if (mat.present) ApplyMat(target, mat);
  if (tool >= 0) target->SetToolData(tool);
  MakeIdsUnique(target, pages);
  PlacePages(target, pages, current);
  if (target->PageCount() == 0) target->AddPage(new TDW_KoltPage(target));
  target->UpdateCutterOffsets();
  return true;
}

bool CDW_KoltVrunV4::ReadPages(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  PageList pages;
  std::int32_t current = 0;
  StagePages(element, pages, current);
  if (loadContext.IsRefused()) return false;
  MakeIdsUnique(target, pages);
  PlacePages(target, pages, current);
  return true;
}

void CDW_KoltVrunV4::StagePages(const CDW_XmlNode& element, PageList& pages, std::int32_t& current) {
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  current = 0;
  GetInt(attributes, "current", current);
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "page") return true;
    auto page = std::make_unique<TDW_KoltPage>(nullptr);
    page->name.SetText("");
    if (!ReadPage(page.get(), child)) return false;
    pages.push_back(std::move(page));
    return true;
  });
}

void CDW_KoltVrunV4::MakeIdsUnique(TDW_KoltDocument* target, PageList& pages) {
  const std::uint32_t w = loadContext.readFlags;
  std::unordered_set<std::int32_t> used;
  if ((w & kVrunReadImport) != 0) {
    for (int i = 0; i < target->PageCount(); ++i) CollectObjectIds(target->PageAt(i)->GetRoot(), used);
  }
  std::vector<CDW_KoltObject*> objects;
  for (auto& page : pages) CollectObjects(page->GetRoot(), objects);
  std::int32_t highest = AssignUniqueObjectIds(objects, used, kMaxFileObjectId);
  // Only ids that objects really keep count; the counter stays above them.
  loadContext.highestObjectId = highest;
}

void CDW_KoltVrunV4::PlacePages(TDW_KoltDocument* target, PageList& pages, std::int32_t current) {
  const std::uint32_t w = loadContext.readFlags;
  const bool importing = (w & kVrunReadImport) != 0;
  const bool append = w == 0 || (w & kVrunReadAppendPages) != 0 || (w & (kVrunReadImport | kVrunReadState)) == 0;
  for (std::size_t index = 0; index < pages.size(); ++index) {
    TDW_KoltPage* page = pages[index].get();
    if (importing && !importSuffix_.empty()) {
      CDW_String name(page->GetName());
      name.Append(importSuffix_.c_str());
      page->SetName(name.GetText());
    }
    // A page id that the document already uses is replaced, except where ids name the page to
    // replace (state reads).
    if ((w & kVrunReadState) == 0 && (target->FindPageById(page->id) != nullptr || page->id <= 0 || page->id > kMaxFileObjectId))
      page->id = target->NextPageId(true);
    page->document = target;
    if (append) {
      target->AddPage(pages[index].release());
    } else if (importing && (w & kVrunReadReplaceEmpty) != 0) {
      TDW_KoltPage* only = target->PageCount() == 1 ? target->PageAt(0) : nullptr;
      if (only != nullptr && only->IsEmpty()) {
        target->ReplacePage(pages[index].release(), only->GetId());
      } else {
        target->AddPage(pages[index].release());
      }
      current = target->PageCount() - 1;
    } else if (importing && index > 0) {
      target->AddPage(pages[index].release());
      current = target->PageCount() - 1;
    } else if (importing) {
      TDW_KoltPage* into = target->GetCurrentPage();
      if (into == nullptr) {
        target->AddPage(pages[index].release());
        current = target->PageCount() - 1;
        continue;
      }
      page->GetSelection().Clear();
      // All objects move at once, each keeping its place on the page (the root's matrix is baked
      // in as RemoveChild does); the current page's bounds are updated once.
      const std::vector<CDW_KoltObject*> moving = page->GetRoot()->GetChildren();
      page->GetRoot()->RemoveAllChildren(false);
      into->GetRoot()->AppendChildrenDeferred(moving);
      current = target->CurrentPageIndex();
    } else {
      // State read: the page stands in for the page of its id; without one it is dropped.
      target->ReplacePage(pages[index].release(), page->id);
    }
  }
  target->SelectPage(current);
  for (int i = 0; i < target->PageCount(); ++i)
    if (target->PageAt(i)->GetId() < kMaxFileObjectId)
      target->nextPageId = std::max(target->nextPageId, target->PageAt(i)->GetId() + 1);
  RaiseNextObjectId(loadContext.highestObjectId + 1);
}

void CDW_KoltVrunV4::WritePage(TDW_KoltPage* page, CDW_XmlWriter& writer) {
  writer.WriteRaw("<page");
  AttrInt(writer, "id", page->GetId());
  Attr(writer, "name", page->GetName());
  AttrUInt(writer, "color", page->GetColor());
  const std::int32_t kind = page->regMarkType;
  Attr(writer, "regmark", kind >= 0 && kind < 3 ? kRegMarks[kind] : "");
  if (kind == 1) {
    AttrDouble(writer, "rreg_l", page->regMarkRect[0]);
    AttrDouble(writer, "rreg_r", page->regMarkRect[1]);
    AttrDouble(writer, "rreg_t", page->regMarkRect[2]);
    AttrDouble(writer, "rreg_b", page->regMarkRect[3]);
  } else if (kind == 2) {
    // Stored as top left, top right, bottom right, bottom left; written with bottom left first.
    static const char* const names[8] = {"areg_tlx", "areg_tly", "areg_trx", "areg_try",
                                         "areg_brx", "areg_bry", "areg_blx", "areg_bly"};
    static const int order[8] = {0, 1, 2, 3, 6, 7, 4, 5};
    for (int i : order) AttrDouble(writer, names[i], page->regMarkPoints[i]);
  }
  writer.WriteRaw(" >\n");
  WriteSelection(page, writer);
  writer.WriteRaw("<objects>");
  if (page->GetRoot() != nullptr) {
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren()) WriteObject(child, writer);
  }
  writer.WriteRaw("</objects></page>\n");
}

void CDW_KoltVrunV4::WriteSelection(TDW_KoltPage* page, CDW_XmlWriter& writer) {
  writer.WriteRaw("<selection>");
  TDW_ObjectSelection& selection = page->GetSelection();
  for (int i = 0; i < selection.Count(); ++i) {
    CDW_KoltObject* object = selection.At(i);
    if (object == nullptr) continue;
    writer.WriteRaw("<select");
    AttrInt(writer, "id", object->GetId());
    writer.WriteRaw(" />\n");
  }
  writer.WriteRaw("</selection>");
}

bool CDW_KoltVrunV4::ReadPage(TDW_KoltPage* page, const CDW_XmlNode& element) {
  if (page == nullptr || page->GetRoot() == nullptr) return false;
  page->idList.clear();
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  std::int32_t id = 0;
  if (GetInt(attributes, "id", id)) {
    page->id = id;
    loadContext.highestPageId = std::max(loadContext.highestPageId, id);
  }
  std::string text;
  if (GetText(attributes, "name", text)) page->SetName(text.c_str());
  std::uint32_t colour = 0;
  if (GetUInt(attributes, "color", colour)) page->SetColor(colour);
  if (GetText(attributes, "regmark", text)) {
    const int kind = KeywordIndex(kRegMarks, 3, text);
    if (kind == 0) page->SetRegMarkType(0);
    if (kind == 1) {
      double l = 0, r = 0, t = 0, b = 0;
      GetDouble(attributes, "rreg_l", l);
      GetDouble(attributes, "rreg_r", r);
      GetDouble(attributes, "rreg_t", t);
      GetDouble(attributes, "rreg_b", b);
      page->SetRegMarkType(1);
      page->regMarkRect[0] = l;
      page->regMarkRect[1] = r;
      page->regMarkRect[2] = t;
      page->regMarkRect[3] = b;
    }
    if (kind == 2) {
      static const char* const names[8] = {"areg_tlx", "areg_tly", "areg_trx", "areg_try",
                                           "areg_brx", "areg_bry", "areg_blx", "areg_bly"};
      page->SetRegMarkType(2);
      for (int i = 0; i < 8; ++i) GetDouble(attributes, names[i], page->regMarkPoints[i]);
    }
  }
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "selection") ReadSelection(page, child);
    else if (name == "objects") ReadChildObjects(page->GetRoot(), child);
    // Tiles belong to the tiling model of the cut job, which this build does not have.
    return !loadContext.IsRefused();
  });
  // Effect objects are not stored: they are built again from their settings.
  if (!loadContext.IsRefused()) page->GetRoot()->RebuildEffects();
  loadContext.ApplyPendingSelection(page->GetSelection());
  return !loadContext.IsRefused();
}

bool CDW_KoltVrunV4::ReadSelection(TDW_KoltPage*, const CDW_XmlNode& element) {
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "select") return true;
    CDW_XmlAttributes attributes;
    std::int32_t id = 0;
    if (child.GetAttributes(attributes) && GetInt(attributes, "id", id)) loadContext.AddPendingSelection(id);
    return true;
  });
  return true;
}

bool CDW_KoltVrunV4::ReadLayers(TDW_KoltPage* page, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  GetInt(attributes, "current", loadContext.currentLayerIndex);
  // The layered layout of the version-2 data element is read by the older generations.
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode&) {
    if (name == "layer" || name == "layer_folder") {
      ++loadContext.skippedElements;
      loadContext.MarkDamaged("layered page content is not read by this format");
    }
    return true;
  });
  (void)page;
  return true;
}
