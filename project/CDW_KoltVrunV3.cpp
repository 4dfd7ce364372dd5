// Document level of the version-3 format: Read and Write drivers, notes, help, font, the data
// element of both layouts and the pages.
#include "project/CDW_KoltVrunV3.h"

#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunDataElement.h"
#include "project/VrunProjectFile.h"
#include "project/VrunTiles.h"
#include "project/VrunXml.h"

namespace {

// Tool names of the version-3 layout (and of the version-2 layout it also reads).
const char* const kV3ToolNames[] = {"arrow", "arrow_node", "text",     "text_vert", "text_path",
                                    "text_circle", "zoom",  "zoom_out", "hand",      "draw_bezier"};
constexpr int kV3ToolCount = sizeof kV3ToolNames / sizeof kV3ToolNames[0];

// Both layouts place pages alike: an import never merges into the current page.
TDW_VrunDataForm V3DataForm(const char* elementName) {
  TDW_VrunDataForm form;
  form.elementName = elementName;
  form.toolNames = kV3ToolNames;
  form.toolCount = kV3ToolCount;
  form.mergeImport = false;
  form.writePage = [](CDW_KoltVrun& format, TDW_KoltPage* page, CDW_XmlWriter& writer) {
    // The cast is unchecked, so this form may be used only together with a CDW_KoltVrunV3; the
    // methods below see to that by passing themselves.
    static_cast<CDW_KoltVrunV3&>(format).WritePage3(page, writer);
  };
  form.readPage = [](CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element) {
    return static_cast<CDW_KoltVrunV3&>(format).ReadPage3(page, element);
  };
  return form;
}

TDW_VrunDataForm V3Version2DataForm() {
  TDW_VrunDataForm form = V3DataForm("kolt2_data");
  // Replaces just the page reader. ReadPage goes by layoutVariant_, which Read has set to 0 for
  // this element, so the pages are searched for layers; at variant 1 the same call would look for
  // objects.
  form.readPage = [](CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element) {
    return format.ReadPage(page, element);
  };
  return form;
}

}  // namespace

CDW_KoltVrunV3::CDW_KoltVrunV3(std::int32_t layoutVariant) : CDW_KoltVrunV2Layout(layoutVariant < 0 ? 1 : layoutVariant) {
  // Set in the body, since a member of a base class cannot stand in this constructor's initializer
  // list.
  layoutGeneration_ = kGeneration3;
}

CDW_KoltVrunV3::~CDW_KoltVrunV3() = default;

const char* const* CDW_KoltVrunV3::ToolNames3(int& count) {
  count = kV3ToolCount;
  return kV3ToolNames;
}

bool CDW_KoltVrunV3::Read(const CDW_FilePath& path, TDW_KoltDocument* target, int readFlags) {
  TDW_VrunReadForm form;
  form.readData = [&](const std::string& name, const CDW_XmlNode& element, const CDW_KoltProjectNotes* notes,
                      bool& result) {
    // False hands the element back as no data element and leaves result untouched. True at the end
    // means the element was taken, even when result is false.
    if (name != "kolt2_data" && name != "kolt3_data") return false;
    // Has to be set before the read, because ReadPage and the object operations choose their
    // layout by it. It keeps its value afterwards, so later calls on this object follow the layout
    // last met.
    layoutVariant_ = name == "kolt3_data" ? 1 : 0;
    // Borrowed for the length of this element. ReadData3 and ReadData have no parameter for the
    // notes and pass this member on; it is cleared after them so that the pointer does not outlive
    // the notes.
    pendingNotes_ = notes;
    result = layoutVariant_ == 1 ? ReadData3(target, element) : ReadData(target, element);
    pendingNotes_ = nullptr;
    return true;
  };
  return ReadVrunProjectFile(*this, path, target, readFlags, form, importSuffix_);
}

bool CDW_KoltVrunV3::Write(const CDW_FilePath& path, TDW_KoltDocument* source, int writeFlags) {
  // The version numbers come from the version-4 class, so changing its constants changes what is
  // passed for this format too.
  return WriteVrunProjectFile(*this, path, source, writeFlags, CDW_KoltVrunV4::kVersionMajor,
                              CDW_KoltVrunV4::kVersionMinor);
}

// Notes, help and the font element are those of version 4; they keep no state of their own.
void CDW_KoltVrunV3::WriteProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) {
  WriteVrunProjectNotes(notes, writer, true);
}

bool CDW_KoltVrunV3::ReadProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) {
  ReadVrunProjectNotes(notes, element, true);
  return true;
}

void CDW_KoltVrunV3::WriteProjectHelp(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) {
  CDW_KoltVrunV4().WriteProjectHelp(notes, writer);
}

bool CDW_KoltVrunV3::ReadProjectHelp(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) {
  return CDW_KoltVrunV4().ReadProjectHelp(notes, element);
}

void CDW_KoltVrunV3::WriteFont(const CDW_KoltFont* font, CDW_XmlWriter& writer) {
  CDW_KoltVrunV4().WriteFont(font, writer);
}

// ---- data element ------------------------------------------------------------------------------

void CDW_KoltVrunV3::WriteData(TDW_KoltDocument* source, CDW_XmlWriter& writer) {
  // Only the version-3 layout is written, whatever layout was read.
  WriteData3(source, writer);
}

void CDW_KoltVrunV3::WriteData3(TDW_KoltDocument* source, CDW_XmlWriter& writer) {
  WriteVrunData(*this, source, writer, V3DataForm("kolt3_data"));
}

bool CDW_KoltVrunV3::ReadData3(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  return ReadVrunData(*this, target, element, V3DataForm("kolt3_data"), pendingNotes_, importSuffix_);
}

bool CDW_KoltVrunV3::ReadPages3(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  return ReadVrunPages(*this, target, element, V3DataForm("kolt3_data"), importSuffix_);
}

bool CDW_KoltVrunV3::ReadData(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  // The version-2 layout: the same mat, tool and page placement, pages holding layers.
  return ReadVrunData(*this, target, element, V3Version2DataForm(), pendingNotes_, importSuffix_);
}

bool CDW_KoltVrunV3::ReadPages(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  return ReadVrunPages(*this, target, element, V3Version2DataForm(), importSuffix_);
}

// ---- pages ---------------------------------------------------------------------------------------

void CDW_KoltVrunV3::WritePage(TDW_KoltPage* page, CDW_XmlWriter& writer) { WritePage3(page, writer); }

void CDW_KoltVrunV3::WritePage3(TDW_KoltPage* page, CDW_XmlWriter& writer) {
  using namespace vrunxml;
  writer.WriteRaw("<page");
  AttrInt(writer, "id", page->GetId());
  Attr(writer, "name", page->GetName());
  AttrUInt(writer, "color", page->GetColor());
  writer.WriteRaw(" >\n");
  WriteTiles(page, writer);
  // The selection goes ahead of the objects because ReadSelection leaves it pending in
  // loadContext, and it is resolved object by object as they are read. Placed after them, it would
  // come too late.
  WriteSelection(page, writer);
  writer.WriteRaw("<objects>");
  // A page without a root still gets an empty objects element, whereas ReadPageContent answers
  // false for such a page.
  if (page->GetRoot() != nullptr) {
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren()) WriteObject3(child, writer);
  }
  writer.WriteRaw("</objects></page>\n");
}

void CDW_KoltVrunV3::WriteSelection(TDW_KoltPage* page, CDW_XmlWriter& writer) { WriteVrunSelection(page, writer); }

bool CDW_KoltVrunV3::ReadSelection(TDW_KoltPage*, const CDW_XmlNode& element) {
  // The page is left alone here: its objects are not read yet, so the selection waits in the load
  // context.
  ReadVrunSelection(loadContext, element);
  return true;
}

bool CDW_KoltVrunV3::ReadPage(TDW_KoltPage* page, const CDW_XmlNode& element) {
  // Any variant other than 1 counts as the layered layout.
  return layoutVariant_ == 1 ? ReadPage3(page, element) : ReadPageContent(page, element, true);
}

bool CDW_KoltVrunV3::ReadPage3(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return ReadPageContent(page, element, false);
}

bool CDW_KoltVrunV3::ReadPageContent(TDW_KoltPage* page, const CDW_XmlNode& element, bool layered) {
  if (page == nullptr || page->GetRoot() == nullptr) return false;
  // Emptied before anything is read, so that entries from before this read do not stay beside the
  // new ones.
  page->idList.clear();
  CDW_XmlAttributes attributes;
  // The answer is not needed: without attributes the header is read from an empty list.
  element.GetAttributes(attributes);
  ReadVrunPageHeader(loadContext, page, attributes);
  // No registration marks in either layout: a new page's settings stay.
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    // The container has to match the layout: layers in a version-3 page, or objects in a version-2
    // page, are passed over with all they hold. The selection and tiles elements are taken in
    // both.
    if (name == "selection") ReadSelection(page, child);
    else if (name == "tiles") ReadTiles(page, child);
    // The version-2 layout keeps a page's objects in layers, the version-3 layout in objects.
    else if (layered && name == "layers") ReadLayers(page, child);
    else if (!layered && name == "objects") ReadChildObjects3(page->GetRoot(), child);
    return !loadContext.IsRefused();
  });
  // Reached after a refusal as well, so the page is finished in either case, and the answer of
  // that step is the result.
  return FinishVrunPage(loadContext, page, true);
}

bool CDW_KoltVrunV3::ReadTiles(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return ReadVrunTiles(*this, page, element);
}

void CDW_KoltVrunV3::WriteTiles(TDW_KoltPage* page, CDW_XmlWriter& writer) { WriteVrunTiles(*this, page, writer); }

bool CDW_KoltVrunV3::ReadTile(TDW_KoltTiling& tiling, const CDW_XmlNode& element) {
  return ReadVrunTile(*this, tiling, element);
}
