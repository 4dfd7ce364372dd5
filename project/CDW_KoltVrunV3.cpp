// Document level of the version-3 format: Read and Write drivers, notes, help, font, the data
// element of both layouts and the pages.
#include "project/CDW_KoltVrunV3.h"

#include <algorithm>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/PagePreview.h"
#include "project/SafeProjectFile.h"
#include "project/TDW_MatPreviewRenderer.h"
#include "project/VrunDataElement.h"
#include "project/VrunTiles.h"
#include "project/VrunXml.h"

namespace {

// Tool names of the version-3 layout (and of the version-2 layout it also reads).
const char* const kV3ToolNames[] = {"arrow", "arrow_node", "text",     "text_vert", "text_path",
                                    "text_circle", "zoom",  "zoom_out", "hand",      "draw_bezier"};
constexpr int kV3ToolCount = sizeof kV3ToolNames / sizeof kV3ToolNames[0];

std::uint32_t V3ReadFlagBits(int flags) {
  std::uint32_t bits = 0;
  if ((flags & kVrunOpenImport) != 0) {
    bits |= kVrunReadImport;
    if ((flags & kVrunOpenReplaceEmpty) != 0) bits |= kVrunReadReplaceEmpty;
  }
  if ((flags & kVrunOpenAppendPages) != 0) bits |= kVrunReadAppendPages;
  if ((flags & kVrunOpenState) != 0) bits |= kVrunReadState;
  return bits;
}

// The mat picture of the document as PNG bytes fitting 240 x 240; empty when it could not be made.
std::string V3MatPreview(TDW_KoltDocument* document) {
  const double zoom = document->zoom;
  document->SetZoom(0.5);
  TDW_MatPreviewRenderer renderer;
  renderer.SetMagnification(0.5);
  double width = 0, height = 0;
  document->GetMatSize(width, height);
  renderer.DrawMat(width, height, document->orientation != 1, document);
  renderer.DrawPage(document->GetCurrentPage());
  std::string png;
  renderer.WritePngBytes(240, 240, png);
  if (!document->SetZoom(zoom)) document->zoom = zoom;
  return png;
}

// Both layouts place pages alike: an import never merges into the current page.
TDW_VrunDataForm V3DataForm(const char* elementName) {
  TDW_VrunDataForm form;
  form.elementName = elementName;
  form.toolNames = kV3ToolNames;
  form.toolCount = kV3ToolCount;
  form.mergeImport = false;
  form.writePage = [](CDW_KoltVrun& format, TDW_KoltPage* page, CDW_XmlWriter& writer) {
    static_cast<CDW_KoltVrunV3&>(format).WritePage3(page, writer);
  };
  form.readPage = [](CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element) {
    return static_cast<CDW_KoltVrunV3&>(format).ReadPage3(page, element);
  };
  return form;
}

TDW_VrunDataForm V3Version2DataForm() {
  TDW_VrunDataForm form = V3DataForm("kolt2_data");
  form.readPage = [](CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element) {
    return format.ReadPage(page, element);
  };
  return form;
}

}  // namespace

CDW_KoltVrunV3::CDW_KoltVrunV3(std::int32_t layoutVariant) : CDW_KoltVrunV2Layout(layoutVariant < 0 ? 1 : layoutVariant) {
  layoutGeneration_ = kGeneration3;
}

CDW_KoltVrunV3::~CDW_KoltVrunV3() = default;

const char* const* CDW_KoltVrunV3::ToolNames3(int& count) {
  count = kV3ToolCount;
  return kV3ToolNames;
}

bool CDW_KoltVrunV3::Read(const CDW_FilePath& path, TDW_KoltDocument* target, int readFlags) {
  using namespace vrunxml;
  status_ = kStatusOk;
  loadContext.projectFileRead = true;
  loadContext.readFlags |= V3ReadFlagBits(readFlags);
  if (target == nullptr) {
    status_ = kStatusRefused;
    return false;
  }
  document = target;
  CDW_XmlReader reader;
  // Pictures are embedded as base64, beyond libxml2's usual limit for one value.
  if (!reader.LoadLargeFile(path, CDW_KoltVrunV4::kMaxProjectFileBytes)) {
    status_ = kStatusNotXml;
    return false;
  }
  CDW_XmlNode root;
  CDW_XmlAttributes rootAttributes;
  if (!reader.GetRoot(root) || !root.GetAttributes(rootAttributes)) {
    status_ = kStatusNotXml;
    return false;
  }
  if ((readFlags & kVrunOpenImport) != 0) {
    CDW_String suffix;
    suffix.Format(" (%s)", path.GetFileNameText(true).c_str());
    importSuffix_ = suffix.GetText();
  }

  // Notes are kept aside and given to the document only when its data was read.
  CDW_KoltProjectNotes notes;
  bool haveNotes = false;
  bool done = false;
  bool result = false;
  int stateMode = 8;
  std::int32_t pageIndex = 0;
  ForEachChild(root, [&](const std::string& name, const CDW_XmlNode& child) {
    CDW_XmlAttributes attributes;
    child.GetAttributes(attributes);
    if (name == "koltwerk") {
      GetInt(attributes, "version_major", loadContext.versionMajor);
      GetInt(attributes, "version_minor", loadContext.versionMinor);
      ForEachChild(child, [&](const std::string& inner, const CDW_XmlNode& element) {
        if (inner == "project_notes") {
          ReadProjectNotes(notes, element);
          loadContext.projectId = notes.id;
          haveNotes = true;
        } else if (inner == "project_help") {
          // The help text stays with the notes so that a reopened project saves it again.
          const std::int32_t kind = notes.helpKind;
          ReadProjectHelp(notes, element);
          if (notes.helpKind != 1) notes.helpKind = kind;
        } else if (inner == "kolt2_data" || inner == "kolt3_data") {
          layoutVariant_ = inner == "kolt3_data" ? 1 : 0;
          if (haveNotes && (loadContext.readFlags & (kVrunReadImport | kVrunReadState)) == 0) pendingNotes_ = &notes;
          result = layoutVariant_ == 1 ? ReadData3(target, element) : ReadData(target, element);
          pendingNotes_ = nullptr;
          done = true;
          return false;
        }
        return true;
      });
      return !done;
    }
    if (name == "kolt_undo") {
      stateMode = 3;
      std::string text;
      if (GetText(attributes, "page", text)) stateMode = 1;
      GetInt(attributes, "page_index", pageIndex);
    } else if (name == "kolt2_data" && (loadContext.readFlags & kVrunReadState) != 0) {
      // State files: the document's own state hook holds nothing in this system.
      if ((stateMode & 2) != 0) target->Clear();
      if (pageIndex > 0) target->pageNameCounter = pageIndex;
      result = true;
      done = true;
      return false;
    }
    return true;
  });
  if (!done) {
    // A project root without the data of this generation (a version-4 file named .vrun3, say)
    // holds no design it can read: not a successful open.
    status_ = kStatusNoData;
    return false;
  }
  if (!result && status_ == kStatusOk) status_ = kStatusRefused;
  return result;
}

bool CDW_KoltVrunV3::Write(const CDW_FilePath& path, TDW_KoltDocument* source, int writeFlags) {
  using namespace vrunxml;
  status_ = kStatusOk;
  if (source == nullptr) {
    status_ = kStatusCannotCreate;
    return false;
  }
  document = source;
  std::string preview;
  if ((writeFlags & kVrunSaveNoPreview) == 0) {
    if ((writeFlags & kVrunSavePagePreview) != 0) MakePagePreviewPng(source, preview);
    else preview = V3MatPreview(source);
    if (preview.empty()) status_ = kStatusNoPreview;
  }
  TDW_SafeProjectFile file;
  if (!file.Begin(path)) {
    status_ = kStatusCannotCreate;
    return false;
  }
  CDW_XmlWriter& writer = file.GetWriter();
  writer.WriteRaw("<koltwerk");
  AttrInt(writer, "version_major", CDW_KoltVrunV4::kVersionMajor);
  AttrInt(writer, "version_minor", CDW_KoltVrunV4::kVersionMinor);
  Attr(writer, "product", "koltbeam");
  writer.WriteRaw(">\n");
  if ((writeFlags & kVrunSaveState) == 0) WriteProjectNotes(source->projectNotes, writer);
  if (!preview.empty()) {
    writer.WriteRaw("<preview data=\"");
    writer.WriteBase64(preview.data(), static_cast<int>(preview.size()));
    writer.WriteRaw("\" />\n");
  }
  if ((writeFlags & kVrunSaveState) == 0) WriteProjectHelp(source->projectNotes, writer);
  loadContext.writeFlags = 0;
  loadContext.embeddedDataTooLarge = false;
  WriteData(source, writer);
  if (loadContext.embeddedDataTooLarge) {
    // A picture the readers would refuse: the old file is kept.
    status_ = kStatusRefused;
    return false;
  }
  writer.WriteRaw("</koltwerk>\n");
  if (!file.Commit()) {
    status_ = kStatusWriteFailed;
    return false;
  }
  return true;
}

// Notes, help and the font element are those of version 4; they keep no state of their own.
void CDW_KoltVrunV3::WriteProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) {
  CDW_KoltVrunV4().WriteProjectNotes(notes, writer);
}

bool CDW_KoltVrunV3::ReadProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) {
  return CDW_KoltVrunV4().ReadProjectNotes(notes, element);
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
  WriteSelection(page, writer);
  writer.WriteRaw("<objects>");
  if (page->GetRoot() != nullptr) {
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren()) WriteObject3(child, writer);
  }
  writer.WriteRaw("</objects></page>\n");
}

void CDW_KoltVrunV3::WriteSelection(TDW_KoltPage* page, CDW_XmlWriter& writer) {
  CDW_KoltVrunV4().WriteSelection(page, writer);
}

bool CDW_KoltVrunV3::ReadSelection(TDW_KoltPage*, const CDW_XmlNode& element) {
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "select") return true;
    CDW_XmlAttributes attributes;
    std::int32_t id = 0;
    if (child.GetAttributes(attributes) && vrunxml::GetInt(attributes, "id", id)) loadContext.AddPendingSelection(id);
    return true;
  });
  return true;
}

bool CDW_KoltVrunV3::ReadPage(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return layoutVariant_ == 1 ? ReadPage3(page, element) : ReadPageContent(page, element, true);
}

bool CDW_KoltVrunV3::ReadPage3(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return ReadPageContent(page, element, false);
}

bool CDW_KoltVrunV3::ReadPageContent(TDW_KoltPage* page, const CDW_XmlNode& element, bool layered) {
  if (page == nullptr || page->GetRoot() == nullptr) return false;
  page->idList.clear();
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  std::int32_t id = 0;
  if (vrunxml::GetInt(attributes, "id", id)) {
    page->id = id;
    loadContext.highestPageId = std::max(loadContext.highestPageId, id);
  }
  std::string text;
  if (vrunxml::GetText(attributes, "name", text)) page->SetName(text.c_str());
  std::uint32_t colour = 0;
  if (vrunxml::GetUInt(attributes, "color", colour)) page->SetColor(colour);
  // No registration marks in either layout: a new page's settings stay.
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "selection") ReadSelection(page, child);
    else if (name == "tiles") ReadTiles(page, child);
    // The version-2 layout keeps a page's objects in layers, the version-3 layout in objects.
    else if (layered && name == "layers") ReadLayers(page, child);
    else if (!layered && name == "objects") ReadChildObjects3(page->GetRoot(), child);
    return !loadContext.IsRefused();
  });
  // Effect objects are not stored: they are built again from their settings.
  if (!loadContext.IsRefused()) page->GetRoot()->RebuildEffects();
  loadContext.ApplyPendingSelection(page->GetSelection());
  return !loadContext.IsRefused();
}

bool CDW_KoltVrunV3::ReadTiles(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return ReadVrunTiles(*this, page, element);
}

void CDW_KoltVrunV3::WriteTiles(TDW_KoltPage* page, CDW_XmlWriter& writer) { WriteVrunTiles(*this, page, writer); }

bool CDW_KoltVrunV3::ReadTile(TDW_KoltTiling& tiling, const CDW_XmlNode& element) {
  return ReadVrunTile(*this, tiling, element);
}
