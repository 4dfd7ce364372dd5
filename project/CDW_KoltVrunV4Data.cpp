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
#include "project/VrunDataElement.h"
#include "project/VrunLayers.h"
#include "project/VrunObjectIds.h"
#include "project/VrunXml.h"

using namespace vrunxml;

namespace {

// Positions count here: the null entries hold their places, so "zoom" stays at index 6 and
// "dropper" at 13. Dropping a null or inserting a name in the middle shifts every later name, and
// code that walks the table must expect null.
const char* const kToolNames[] = {
    "arrow",     "arrow_node", "text",     "text_vert",   "text_path",   nullptr,        "zoom",
    "zoom_out",  "hand",       "draw_bezier", "distort",  "cut",         nullptr,        "dropper",
    "freehand",  "lasso",      "brush",    "erase",       "gradient",    "ruler",        "crop",
    "shape_rect", "shape_circle", "shape_star", nullptr,  "shape_triangle", "shape_roundrect",
    "shape_polygon", "stencil", "text_arch", "shape_spiral"};
constexpr int kToolCount = sizeof kToolNames / sizeof kToolNames[0];
// Indexed by the page's regMarkType (0 "n", 1 "r", 2 "a") when writing and searched for the same
// index when reading, so the order has to match the kind tests in WritePageHead and ReadPage.
const char* const kRegMarks[] = {"n", "r", "a"};

// Gives the shared data routines what is particular to this format. Writing and both reading entry
// points build the same form, so element name, tool table and page callbacks agree in both
// directions.
TDW_VrunDataForm DataFormV4() {
  TDW_VrunDataForm form;
  form.elementName = "kolt4_data";
  form.toolNames = kToolNames;
  form.toolCount = kToolCount;
  form.mergeImport = true;
  form.writePage = [](CDW_KoltVrun& format, TDW_KoltPage* page, CDW_XmlWriter& writer) {
    // The downcast holds because the form is passed along with *this of a CDW_KoltVrunV4; the form
    // must not be used with another format object.
    static_cast<CDW_KoltVrunV4&>(format).WritePage(page, writer);
  };
  form.readPage = [](CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element) {
    return static_cast<CDW_KoltVrunV4&>(format).ReadPage(page, element);
  };
  return form;
}

}  // namespace

void CDW_KoltVrunV4::WriteData(TDW_KoltDocument* source, CDW_XmlWriter& writer) {
  WriteVrunData(*this, source, writer, DataFormV4());
}

bool CDW_KoltVrunV4::ReadData(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  return ReadVrunData(*this, target, element, DataFormV4(), pendingNotes_, importSuffix_);
}

bool CDW_KoltVrunV4::ReadPages(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  return ReadVrunPages(*this, target, element, DataFormV4(), importSuffix_);
}

// The head leaves <page> and <objects> open and the tail closes both, so the two calls belong
// together. A page without a root still gets an empty objects element.
void CDW_KoltVrunV4::WritePage(TDW_KoltPage* page, CDW_XmlWriter& writer) {
  WritePageHead(page, writer);
  if (page->GetRoot() != nullptr) {
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren()) WriteObject(child, writer);
  }
  WritePageTail(writer);
}

void CDW_KoltVrunV4::WritePageTail(CDW_XmlWriter& writer) { writer.WriteRaw("</objects></page>\n"); }

void CDW_KoltVrunV4::WritePageHead(TDW_KoltPage* page, CDW_XmlWriter& writer) {
  writer.WriteRaw("<page");
  AttrInt(writer, "id", page->GetId());
  Attr(writer, "name", page->GetName());
  AttrUInt(writer, "color", page->GetColor());
  const std::int32_t kind = page->regMarkType;
  // A kind outside 0 to 2, say 5, gives an empty keyword instead of an index past the table, and
  // no mark coordinates follow.
  Attr(writer, "regmark", kind >= 0 && kind < 3 ? kRegMarks[kind] : "");
  if (kind == 1) {
    // The array order is left, right, top, bottom, not left, top, right, bottom; ReadPage fills
    // the same slots.
    AttrDouble(writer, "rreg_l", page->regMarkRect[0]);
    AttrDouble(writer, "rreg_r", page->regMarkRect[1]);
    AttrDouble(writer, "rreg_t", page->regMarkRect[2]);
    AttrDouble(writer, "rreg_b", page->regMarkRect[3]);
  } else if (kind == 2) {
    // Stored as top left, top right, bottom right, bottom left; written with bottom left first.
    static const char* const names[8] = {"areg_tlx", "areg_tly", "areg_trx", "areg_try",
                                         "areg_brx", "areg_bry", "areg_blx", "areg_bly"};
    // Each index picks name and value together, so only the attribute order changes: the fifth one
    // written is areg_blx with regMarkPoints[6]. ReadPage looks the attributes up by name and does
    // not depend on this order.
    static const int order[8] = {0, 1, 2, 3, 6, 7, 4, 5};
    for (int i : order) AttrDouble(writer, names[i], page->regMarkPoints[i]);
  }
  writer.WriteRaw(" >\n");
  WriteTiles(page, writer);
  WriteSelection(page, writer);
  writer.WriteRaw("<objects>");
}

void CDW_KoltVrunV4::WriteSelection(TDW_KoltPage* page, CDW_XmlWriter& writer) { WriteVrunSelection(page, writer); }

bool CDW_KoltVrunV4::ReadPage(TDW_KoltPage* page, const CDW_XmlNode& element) {
  // The root is needed as the parent of the objects read below; without it the page is left
  // untouched.
  if (page == nullptr || page->GetRoot() == nullptr) return false;
  page->idList.clear();
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  ReadVrunPageHeader(loadContext, page, attributes);
  std::string text;
  // A missing attribute or a keyword outside the table leaves the page's mark type as it was.
  if (GetText(attributes, "regmark", text)) {
    const int kind = KeywordIndex(kRegMarks, 3, text);
    if (kind == 0) page->SetRegMarkType(0);
    if (kind == 1) {
      // Starting from zero means that an edge GetDouble does not set becomes 0, not a leftover of
      // the page's earlier rectangle.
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
      // Unlike the rectangle, the points are read straight into the page, after the type is set.
      for (int i = 0; i < 8; ++i) GetDouble(attributes, names[i], page->regMarkPoints[i]);
    }
  }
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "selection") ReadSelection(page, child);
    else if (name == "objects") ReadChildObjects(page->GetRoot(), child);
    else if (name == "tiles") ReadTiles(page, child);
    // The results of the child readers are dropped; a refusal recorded in loadContext is what ends
    // the walk early. Children with other names are passed over.
    return !loadContext.IsRefused();
  });
  return FinishVrunPage(loadContext, page, true);
}

// WritePageHead puts the selection ahead of the objects, so the objects it refers to are not read
// yet at this point. It therefore goes to loadContext and the page parameter stays unused.
bool CDW_KoltVrunV4::ReadSelection(TDW_KoltPage*, const CDW_XmlNode& element) {
  ReadVrunSelection(loadContext, element);
  return true;
}

bool CDW_KoltVrunV4::ReadLayers(TDW_KoltPage* page, const CDW_XmlNode& element) {
  // The layered page content of the version-2 layouts, read with the code those formats use.
  return TDW_VrunLayerReader(*this, 4, nullptr).ReadLayers(page, element);
}
