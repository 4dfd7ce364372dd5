/*
 * Writes and reads the data element that holds a project's mat, tool and pages, with the form
 * supplying the element name, tool names and page operations. Reading has two halves:
 * StageVrunPages fills pages that belong to no document, then, if the load context reports no
 * refusal, MakeVrunIdsUnique and PlaceVrunPages bring them in, in that order. The load context
 * carries what the steps share: flags, highest ids, saved zoom and pending selection. A plain open
 * resets the settings and takes notes, mat and tool; a state read takes the tool; an import takes
 * neither mat nor tool.
 */
#include "project/VrunDataElement.h"

#include <algorithm>
#include <unordered_set>

#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrun.h"
#include "project/VrunObjectIds.h"
#include "project/VrunXml.h"

namespace {

// The position in these two tables is the code the document stores, for writing and reading alike,
// so the order must not change: units code 1 is written as "mm", and "mm" reads back as 1.
const char* const kDataOrientations[] = {"horizontal", "vertical"};
const char* const kDataUnits[] = {"in", "mm", "cm"};

// Mat settings read from the data element, applied only when the whole element was read.
struct DataMatSettings {
  // Stays false for imports and state reads, which leave the document's mat alone.
  bool present = false;
  std::int32_t width = 12000, height = 12000;
  // Set when the file gives a material width or height; a material position without either is
  // ignored.
  bool haveMaterial = false;
  std::int32_t materialX = 0, materialY = 0, materialWidth = 12000, materialHeight = 12000;
  // Here and in units a negative value means that the file gave no known keyword, and the
  // document's setting is then not touched.
  std::int32_t orientation = -1;
  std::int32_t units = -1;
};

// Takes the integer attribute if it can be read, else the decimal one converted to thousandths,
// else the fallback. When a tag holds both, the integer one wins and the other is not looked at.
// The range is not checked here; that is left to SetMatSizeThousandths in DataApplyMat.
std::int32_t DataMatLength(const CDW_XmlAttributes& attributes, const char* thousandths, const char* units,
                           std::int32_t fallback) {
  std::int32_t value = fallback;
  double inUnits = 0;
  if (vrunxml::GetInt(attributes, thousandths, value)) return value;
  if (vrunxml::GetDouble(attributes, units, inUnits)) return UnitsToThousandths(inUnits);
  return fallback;
}

void DataApplyMat(TDW_KoltDocument* document, const DataMatSettings& mat) {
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

// The element goes out ahead of the data element, as its sibling and not as its child.
void WriteVrunUndoState(TDW_KoltDocument* source, std::uint32_t flags, CDW_XmlWriter& writer) {
  using namespace vrunxml;
  if ((flags & kVrunWriteUndoState) == 0) return;
  writer.WriteRaw("<kolt_undo");
  AttrInt(writer, "page_index", source->pageNameCounter);
  if ((flags & kVrunWriteCurrentPage) != 0 && source->GetCurrentPage() != nullptr)
    AttrInt(writer, "page", source->GetCurrentPage()->GetId());
  writer.WriteRaw(" />\n");
}

// The write flags are taken from the format's load context and not from a parameter, so they must
// be set there before the call.
void WriteVrunData(CDW_KoltVrun& format, TDW_KoltDocument* source, CDW_XmlWriter& writer,
                   const TDW_VrunDataForm& form) {
  using namespace vrunxml;
  const std::uint32_t flags = format.loadContext.writeFlags;
  WriteVrunUndoState(source, flags, writer);
  std::int32_t matW = 0, matH = 0, materialW = 0, materialH = 0;
  source->GetMatSizeRaw(matW, matH);
  source->GetMaterialSizeThousandths(materialW, materialH);
  writer.WriteRaw("<").WriteRaw(form.elementName);
  AttrInt(writer, "mat_wu", matW);
  AttrInt(writer, "mat_hu", matH);
  AttrInt(writer, "material_xu", source->materialX);
  AttrInt(writer, "material_yu", source->materialY);
  AttrInt(writer, "material_wu", materialW);
  AttrInt(writer, "material_hu", materialH);
  // The range checks on orientation and units keep an odd code from indexing past the keyword
  // tables.
  Attr(writer, "mat_orientation",
       source->orientation >= 0 && source->orientation < 2 ? kDataOrientations[source->orientation] : "");
  Attr(writer, "mat_units", source->units >= 0 && source->units < 3 ? kDataUnits[source->units] : "");
  AttrDouble(writer, "mat_zoom", source->zoom);
  const std::int32_t tool = source->toolData.currentTool;
  // A code outside the form's table and a code whose entry is null both count as a tool without a
  // name.
  const char* toolName = tool >= 0 && tool < form.toolCount ? form.toolNames[tool] : nullptr;
  Attr(writer, "tool_type", toolName != nullptr ? toolName : "");
  writer.WriteRaw(" >\n");
  // The index counts all pages of the document, even when the flag below lets just the current one
  // be written. PlaceVrunPages hands the number to SelectPage after a state read, where pages are
  // replaced in place by id.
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
    form.writePage(format, page, writer);
  }
  writer.WriteRaw("</pages>\n</").WriteRaw(form.elementName).WriteRaw(">\n");
}

bool ReadVrunData(CDW_KoltVrun& format, TDW_KoltDocument* target, const CDW_XmlNode& element,
                  const TDW_VrunDataForm& form, const CDW_KoltProjectNotes* notes, const std::string& importSuffix) {
  using namespace vrunxml;
  TDW_VrunLoadContext& context = format.loadContext;
  const std::uint32_t w = context.readFlags;
  const bool importing = (w & kVrunReadImport) != 0;
  const bool state = (w & kVrunReadState) != 0;
  // Page and object readers raise these two while they work, so ids from an earlier read with the
  // same format must not linger.
  context.highestPageId = 0;
  context.highestObjectId = 0;
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  DataMatSettings mat;
  std::string text;
  // Mat settings belong to a plain open. They are gathered here and applied after the pages,
  // because a refusal can still come while the pages are read.
  if (!importing && !state) {
    mat.present = true;
    mat.width = DataMatLength(attributes, "mat_wu", "mat_w", 12000);
    mat.height = DataMatLength(attributes, "mat_hu", "mat_h", 12000);
    // The material starts as large as the mat, so a file that gives one side gets the other from
    // the mat: a mat of 12000 by 24000 with material_wu 8000 gives a material of 8000 by 24000.
    mat.materialWidth = mat.width;
    mat.materialHeight = mat.height;
    const bool haveWidth = GetInt(attributes, "material_wu", mat.materialWidth);
    const bool haveHeight = GetInt(attributes, "material_hu", mat.materialHeight);
    mat.haveMaterial = haveWidth || haveHeight;
    GetInt(attributes, "material_xu", mat.materialX);
    GetInt(attributes, "material_yu", mat.materialY);
    if (GetText(attributes, "mat_orientation", text)) mat.orientation = KeywordIndex(kDataOrientations, 2, text);
    if (GetText(attributes, "mat_units", text)) mat.units = KeywordIndex(kDataUnits, 3, text);
    // The zoom is kept in the load context and not set on the document here.
    GetDouble(attributes, "mat_zoom", context.savedZoom);
  }
  // State reads do take the tool, unlike the mat. An empty, absent or unknown tool_type leaves the
  // document's current tool as it is.
  std::int32_t tool = -1;
  if (!importing && GetText(attributes, "tool_type", text) && !text.empty())
    tool = KeywordIndex(form.toolNames, form.toolCount, text);

  TDW_VrunPageList pages;
  std::int32_t current = 0;
  // Children with other names are passed over, and a refusal ends the walk.
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "pages") StageVrunPages(format, child, form, pages, current);
    return !context.IsRefused();
  });
  if (context.IsRefused()) return false;

  // Everything was read: from here on the document changes.
  if (!importing && !state) {
    // The reset must come before the notes, mat and tool, or it could undo what was just read.
    target->ResetSettings();
    if (notes != nullptr) target->projectNotes = *notes;
  }
  if (mat.present) DataApplyMat(target, mat);
  if (tool >= 0) target->SetToolData(tool);
  // Ids are settled while the new pages are still outside the document. After placing them, an
  // import would find its own objects among the ids already in use.
  MakeVrunIdsUnique(format, target, pages);
  PlaceVrunPages(format, target, pages, current, form, importSuffix);
  if (target->PageCount() == 0) target->AddPage(new TDW_KoltPage(target));
  target->UpdateCutterOffsets();
  return true;
}

// Stages and places like ReadVrunData, but without mat, tool or notes, and without adding an empty
// page to a document that ends up with none.
bool ReadVrunPages(CDW_KoltVrun& format, TDW_KoltDocument* target, const CDW_XmlNode& element,
                   const TDW_VrunDataForm& form, const std::string& importSuffix) {
  TDW_VrunPageList pages;
  std::int32_t current = 0;
  StageVrunPages(format, element, form, pages, current);
  if (format.loadContext.IsRefused()) return false;
  MakeVrunIdsUnique(format, target, pages);
  PlaceVrunPages(format, target, pages, current, form, importSuffix);
  return true;
}

void StageVrunPages(CDW_KoltVrun& format, const CDW_XmlNode& element, const TDW_VrunDataForm& form,
                    TDW_VrunPageList& pages, std::int32_t& current) {
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  // Without the attribute the first page is the one to select.
  current = 0;
  vrunxml::GetInt(attributes, "current", current);
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "page") return true;
    // The page has no document until PlaceVrunPages sets one, so a refused read can simply drop
    // it. The name is cleared first because ReadVrunPageHeader sets it just when the attribute is
    // there.
    auto page = std::make_unique<TDW_KoltPage>(nullptr);
    page->name.SetText("");
    // A page that fails is freed here and ends the walk, while the pages before it stay in the
    // list. Callers must therefore ask IsRefused before they use the list.
    if (!form.readPage(format, page.get(), child)) return false;
    pages.push_back(std::move(page));
    return true;
  });
}

void MakeVrunIdsUnique(CDW_KoltVrun& format, TDW_KoltDocument* target, TDW_VrunPageList& pages) {
  const std::uint32_t w = format.loadContext.readFlags;
  std::unordered_set<std::int32_t> used;
  // An import must also avoid the ids of objects already in the document. Other reads start from
  // an empty set and settle clashes among the pages read.
  if ((w & kVrunReadImport) != 0) {
    for (int i = 0; i < target->PageCount(); ++i) CollectObjectIds(target->PageAt(i)->GetRoot(), used);
  }
  std::vector<CDW_KoltObject*> objects;
  for (auto& page : pages) CollectObjects(page->GetRoot(), objects);
  std::int32_t highest = AssignUniqueObjectIds(objects, used, kVrunMaxFileObjectId);
  // Only ids that objects really keep count; the counter stays above them.
  format.loadContext.highestObjectId = highest;
}

void PlaceVrunPages(CDW_KoltVrun& format, TDW_KoltDocument* target, TDW_VrunPageList& pages, std::int32_t current,
                    const TDW_VrunDataForm& form, const std::string& importSuffix) {
  const std::uint32_t w = format.loadContext.readFlags;
  const bool importing = (w & kVrunReadImport) != 0;
  // A plain open has neither the import nor the state flag and so appends; kVrunReadAppendPages
  // makes the other two append as well.
  const bool append = w == 0 || (w & kVrunReadAppendPages) != 0 || (w & (kVrunReadImport | kVrunReadState)) == 0;
  // This matters for imports that do not append: such pages stay pages of their own instead of the
  // first being merged into the current page.
  const bool replaceEmpty = (w & kVrunReadReplaceEmpty) != 0 || !form.mergeImport;
  for (std::size_t index = 0; index < pages.size(); ++index) {
    TDW_KoltPage* page = pages[index].get();
    if (importing && !importSuffix.empty()) {
      CDW_String name(page->GetName());
      name.Append(importSuffix.c_str());
      page->SetName(name.GetText());
    }
    // A page id that the document already uses is replaced, except where ids name the page to
    // replace (state reads).
    if ((w & kVrunReadState) == 0 &&
        (target->FindPageById(page->id) != nullptr || page->id <= 0 || page->id > kVrunMaxFileObjectId))
      page->id = target->NextPageId(true);
    // From here on, a page that is released into the document belongs to it; one that is not
    // released is freed with the list.
    page->document = target;
    if (append) {
      target->AddPage(pages[index].release());
    } else if (importing && replaceEmpty) {
      // Tested again for each page: with one empty page in the document, the first imported page
      // replaces it, and a second is added behind the first if that one holds objects.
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
      // The selection refers to objects that are about to leave this page, so it is emptied before
      // they go.
      page->GetSelection().Clear();
      // All objects move at once, each keeping its place on the page (the root's matrix is baked
      // in as RemoveChild does); the current page's bounds are updated once.
      const std::vector<CDW_KoltObject*> moving = page->GetRoot()->GetChildren();
      page->GetRoot()->RemoveAllChildren(false);
      into->GetRoot()->AppendChildrenDeferred(moving);
      // The emptied page is not released, so it goes away with the list while its objects live on
      // in the current page.
      current = target->CurrentPageIndex();
    } else {
      // State read: the page stands in for the page of its id; without one it is dropped.
      target->ReplacePage(pages[index].release(), page->id);
    }
  }
  // After appending or a state read this is the file's index; the other import branches have set
  // it to the page that took the last content.
  target->SelectPage(current);
  // The counter is moved past the page ids in use: ids 3 and 7 make it at least 8. Ids from
  // 4194304 up are left out so that they cannot drive it to the end of its range.
  for (int i = 0; i < target->PageCount(); ++i)
    if (target->PageAt(i)->GetId() < kVrunMaxFileObjectId)
      target->nextPageId = std::max(target->nextPageId, target->PageAt(i)->GetId() + 1);
  RaiseNextObjectId(format.loadContext.highestObjectId + 1);
}

void ReadVrunPageHeader(TDW_VrunLoadContext& context, TDW_KoltPage* page, const CDW_XmlAttributes& attributes) {
  using namespace vrunxml;
  std::int32_t id = 0;
  if (GetInt(attributes, "id", id)) {
    // The id is stored as read. PlaceVrunPages later replaces it if it is out of range or taken,
    // except in a state read.
    page->id = id;
    context.highestPageId = std::max(context.highestPageId, id);
  }
  std::string text;
  if (GetText(attributes, "name", text)) page->SetName(text.c_str());
  std::uint32_t colour = 0;
  if (GetUInt(attributes, "color", colour)) page->SetColor(colour);
}

bool FinishVrunPage(TDW_VrunLoadContext& context, TDW_KoltPage* page, bool restoreSelection) {
  // After a refusal the rebuild is spared, since the false answer makes StageVrunPages drop the
  // page.
  if (!context.IsRefused()) page->GetRoot()->RebuildEffects();
  if (restoreSelection) context.ApplyPendingSelection(page->GetSelection());
  return !context.IsRefused();
}

void WriteVrunSelection(TDW_KoltPage* page, CDW_XmlWriter& writer) {
  writer.WriteRaw("<selection>");
  TDW_ObjectSelection& selection = page->GetSelection();
  for (int i = 0; i < selection.Count(); ++i) {
    CDW_KoltObject* object = selection.At(i);
    if (object == nullptr) continue;
    writer.WriteRaw("<select");
    vrunxml::AttrInt(writer, "id", object->GetId());
    writer.WriteRaw(" />\n");
  }
  writer.WriteRaw("</selection>");
}

// Ids are merely collected, because the objects they name have to exist before they can be
// selected. They are ids as the file has them, so they must be resolved before MakeVrunIdsUnique
// renumbers anything.
void ReadVrunSelection(TDW_VrunLoadContext& context, const CDW_XmlNode& element) {
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "select") return true;
    CDW_XmlAttributes attributes;
    std::int32_t id = 0;
    if (child.GetAttributes(attributes) && vrunxml::GetInt(attributes, "id", id)) context.AddPendingSelection(id);
    return true;
  });
}
