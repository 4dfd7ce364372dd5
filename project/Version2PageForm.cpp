// The page form of the early version-2 layout.
#include "project/Version2PageForm.h"

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunV2.h"
#include "project/VrunProjectFile.h"
#include "project/VrunXml.h"

// Indexed by the document's current tool number, so the order of the names is part of the file
// format and must follow the tool numbering.
const char* const kVersion2ToolNames[kVersion2ToolCount] = {"arrow",     "arrow_node",  "text", "text_vert",
                                                            "text_path", "text_circle", "zoom", "zoom_out",
                                                            "hand",      "draw_bezier"};

namespace {

// The object whose own path list is the effective one (an effect object, the shadow outline or
// the object itself).
CDW_KoltObject* PageFormOutlineOwner(CDW_KoltObject* object, const CDW_KoltPathList* list) {
  // The order matters only if two candidates share a list: the first match wins. Lists are
  // compared by address, so the caller must pass the pointer it got from this same object.
  CDW_KoltObject* candidates[] = {object->GetRhinestoneObject(), object->GetLatticeObject(),
                                  object->GetLineFillObject(), object->GetPierceObject(),
                                  object->GetShadowObject()};
  for (CDW_KoltObject* candidate : candidates)
    if (candidate != nullptr && candidate->GetPathList() == list) return candidate;
  return object;
}

// Text is not in this list although it has children: it is collected as one object, and
// WriteVersion2ObjectLayer splits it into glyphs.
bool PageFormIsContainer(std::int32_t kind) {
  return kind == kKindGroup || kind == kKindFolder || kind == kKindGroupPath || kind == kKindRoot;
}

// Flattens a subtree in child order: containers are replaced by their contents and never listed
// themselves. A hidden container drops everything below it, even children that are visible on
// their own.
void PageFormCollect(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out) {
  if (object == nullptr || !object->IsVisible()) return;
  if (PageFormIsContainer(object->GetKind())) {
    for (CDW_KoltObject* child : object->GetChildren()) PageFormCollect(child, out);
    return;
  }
  out.push_back(object);
}

// Tells whether the page form would lose something of the object. Only a visible, childless shape
// with a plain fill, normal style and no effects passes; hidden objects count as changed because
// collecting leaves them out.
bool PageFormChanges(const CDW_KoltObject* object) {
  if (object->GetKind() != kKindShape || !object->IsVisible() || object->GetChildCount() > 0) return true;
  if (object->GetRhinestoneSettingsPtr() != nullptr || object->GetLatticeSettingsPtr() != nullptr ||
      object->GetLineFillSettingsPtr() != nullptr || object->GetPierceSettingsPtr() != nullptr ||
      object->GetGradientPtr() != nullptr || object->GetPatternFillObject() != nullptr ||
      object->HasEffects())
    return true;
  const TDW_ObjectRecord* pattern = nullptr;
  // A return value of 0 means the getter succeeded; only then, and with a record present, does the
  // object have a pattern fill.
  if (object->GetPatternFillPtr(pattern) == 0 && pattern != nullptr) return true;
  std::int32_t style = kStyleNormal;
  return object->GetStyle(style) == 0 && style != kStyleNormal;
}

// Starts at the children because the root is not a shape and would make every page count as
// changed.
bool PageFormChangesTree(const CDW_KoltObject* object) {
  for (const CDW_KoltObject* child : object->GetChildren())
    if (PageFormChanges(child) || PageFormChangesTree(child)) return true;
  return false;
}

}  // namespace

// Writes only the opening tag; the caller has to write the closing kolt2_data tag after the pages.
// Without withZoom the zoom is left out and the tool is written as arrow, so the output does not
// depend on the current view or tool.
void WriteVersion2DataStartTag(TDW_KoltDocument* document, CDW_XmlWriter& writer, bool withZoom) {
  using namespace vrunxml;
  double width = 0, height = 0;
  document->GetMatSize(width, height);
  writer.WriteRaw("<kolt2_data");
  AttrDouble(writer, "mat_w", width);
  AttrDouble(writer, "mat_h", height);
  Attr(writer, "mat_orientation", document->orientation != 0 ? "vertical" : "horizontal");
  const std::int32_t units = document->units;
  Attr(writer, "mat_units", units == 0 ? "in" : units == 1 ? "mm" : units == 2 ? "cm" : "");
  if (withZoom) AttrDouble(writer, "mat_zoom", document->zoom);
  Attr(writer, "cut_machine", "cricut");
  // The tool number is checked against both ends of the table before it is used as an index; a
  // number outside it is written as an empty name.
  const std::int32_t tool = document->toolData.currentTool;
  Attr(writer, "tool_type",
       !withZoom                                ? "arrow"
       : tool >= 0 && tool < kVersion2ToolCount ? kVersion2ToolNames[tool]
                                                : "");
  writer.WriteRaw(" >\n");
}

// The two id counters belong to the caller, so numbering can run on from one page to the next.
void WriteVersion2Page(TDW_KoltPage* page, std::int32_t pageId, const std::vector<CDW_KoltObject*>& objects,
                       CDW_XmlWriter& writer, std::int32_t& nextLayerId, std::int32_t& nextShapeId) {
  using namespace vrunxml;
  writer.WriteRaw("<page");
  AttrInt(writer, "id", pageId);
  Attr(writer, "name", page->GetName());
  AttrUInt(writer, "color", page->GetColor());
  writer.WriteRaw(" >\n<layers>\n");
  for (CDW_KoltObject* object : objects) WriteVersion2ObjectLayer(object, writer, nextLayerId, nextShapeId);
  writer.WriteRaw("</layers>\n</page>\n");
}

// Writes one layer holding one shape for an object with an outline, and nothing for images. Text
// goes through this function again glyph by glyph: starting from 1, a shape, an image and a text
// of three outlined glyphs give layers 1 to 4.
void WriteVersion2ObjectLayer(CDW_KoltObject* object, CDW_XmlWriter& writer, std::int32_t& nextLayerId,
                              std::int32_t& nextShapeId) {
  using namespace vrunxml;
  if (object == nullptr || object->GetKind() == kKindImage) return;
  if (object->GetKind() == kKindText) {
    for (CDW_KoltObject* glyph : object->GetChildren())
      WriteVersion2ObjectLayer(glyph, writer, nextLayerId, nextShapeId);
    return;
  }
  CDW_KoltPathList* list = object->GetEffectivePathList(0xFFFF);
  // Objects without paths leave before an id is taken, so the numbering has no gaps.
  if (list == nullptr || list->PathCount() == 0) return;
  CDW_KoltObject* owner = PageFormOutlineOwner(object, list);
  std::uint32_t fill = 0;
  object->GetFillColor(fill);
  // Drops the top byte and keeps the lower three: 0xFF336699 becomes 0x00336699. Both the layer
  // and the shape get this value.
  fill &= 0x00FFFFFFu;

  // Apart from ids, names, library and colour, the attributes are constants; the object's own lock
  // or selection state is not carried over.
  writer.WriteRaw("<layer");
  AttrInt(writer, "id", nextLayerId++);
  Attr(writer, "stype", "shape");
  Attr(writer, "name", object->GetName());
  AttrUInt(writer, "color", fill);
  Attr(writer, "selected", "false");
  Attr(writer, "visible", "true");
  Attr(writer, "locked", "true");
  Attr(writer, "expanded", "false");
  writer.WriteRaw(" >\n<objects>\n<shape");
  AttrInt(writer, "id", nextShapeId++);
  Attr(writer, "name", object->GetName());
  Attr(writer, "library", object->GetLibraryName());
  Attr(writer, "fill_type", "color");
  AttrUInt(writer, "fill_color", fill);
  Attr(writer, "cutdraw_type", "cut");
  Attr(writer, "style", "normal");
  Attr(writer, "selected", "false");
  Attr(writer, "visible", "true");
  Attr(writer, "locked", "true");
  Attr(writer, "weld", "false");
  Attr(writer, "perm_group", "false");
  Attr(writer, "path_object", "false");
  Attr(writer, "rotate_type", "angle");
  writer.WriteRaw(
      " >\n<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" />\n");
  // The version-2 outline writer writes the current points: with the identity above the geometry
  // stays as drawn.
  CDW_KoltVrunV2 outlineWriter;
  // The owner is passed instead of the object because the effective outline may belong to one of
  // its effect objects, whose paths would otherwise be missed.
  outlineWriter.WritePathList(owner, writer);
  writer.WriteRaw("</shape>\n</objects>\n</layer>\n");
}

bool WriteVersion2PageFile(CDW_KoltVrun& format, const CDW_FilePath& path, TDW_KoltDocument* document,
                           TDW_KoltPage* page, const std::vector<CDW_KoltObject*>& objects) {
  if (document == nullptr || page == nullptr) {
    format.SetStatus(CDW_KoltVrun::kStatusCannotCreate);
    return false;
  }
  // WriteVrunRootFile is handed this function to produce the content inside its root element. The
  // counters are local to it, so ids start at 1 in each file.
  auto body = [&](CDW_XmlWriter& writer) {
    WriteVersion2DataStartTag(document, writer, false);
    writer.WriteRaw("<pages current=\"0\">\n");
    std::int32_t nextLayerId = 1, nextShapeId = 1;
    WriteVersion2Page(page, 1, objects, writer, nextLayerId, nextShapeId);
    writer.WriteRaw("</pages>\n</kolt2_data>\n");
    return true;
  };
  // On failure the status is not touched here, which leaves whatever the root writer set for the
  // caller to read.
  if (!WriteVrunRootFile(format, path, kVersion2PageFormMajor, kVersion2PageFormMinor, nullptr, body)) return false;
  format.SetStatus(CDW_KoltVrun::kStatusOk);
  return true;
}

// Gives the visible objects in drawing-tree order, with groups and folders opened up. A missing
// page or root gives an empty list, and the pointers still belong to the page.
std::vector<CDW_KoltObject*> CollectVersion2PageObjects(TDW_KoltPage* page) {
  std::vector<CDW_KoltObject*> objects;
  if (page == nullptr || page->GetRoot() == nullptr) return objects;
  for (CDW_KoltObject* child : page->GetRoot()->GetChildren()) PageFormCollect(child, objects);
  return objects;
}

// True when writing the page this way would change it. A group of two plain shapes already counts,
// since collecting keeps the shapes but not the group.
bool Version2PageFormFlattens(TDW_KoltPage* page) {
  return page != nullptr && page->GetRoot() != nullptr && PageFormChangesTree(page->GetRoot());
}
