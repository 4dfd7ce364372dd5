// Document level of the ".vrun2" format: Read and Write drivers, notes, fonts, the version-2
// layout's data element and pages.
#include "project/CDW_KoltVrunV2.h"

#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/PagePreview.h"
#include "project/SafeProjectFile.h"
#include "project/TDW_MatPreviewRenderer.h"
#include "project/Version2PageForm.h"
#include "project/VrunDataElement.h"
#include "project/VrunXml.h"

namespace {

void Version2WritePage(CDW_KoltVrun& format, TDW_KoltPage* page, CDW_XmlWriter& writer) {
  format.WritePage(page, writer);
}

bool Version2ReadPage(CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element) {
  return format.ReadPage(page, element);
}

// The version-2 layout of the data element: the version-2 tool table; every imported page
// becomes a page of its own.
TDW_VrunDataForm Version2LayoutForm() {
  TDW_VrunDataForm form;
  form.elementName = "kolt2_data";
  form.toolNames = kVersion2ToolNames;
  form.toolCount = kVersion2ToolCount;
  form.mergeImport = false;
  form.writePage = Version2WritePage;
  form.readPage = Version2ReadPage;
  return form;
}

std::uint32_t Version2ReadFlagBits(int flags) {
  std::uint32_t bits = 0;
  if ((flags & kVrunOpenImport) != 0) {
    bits |= kVrunReadImport;
    if ((flags & kVrunOpenReplaceEmpty) != 0) bits |= kVrunReadReplaceEmpty;
  }
  if ((flags & kVrunOpenAppendPages) != 0) bits |= kVrunReadAppendPages;
  if ((flags & kVrunOpenState) != 0) bits |= kVrunReadState;
  return bits;
}

// The mat picture scaled to fit 240 x 240 as PNG bytes; empty when it could not be made.
std::string Version2MatPreview(TDW_KoltDocument* document) {
  TDW_MatPreviewRenderer renderer;
  renderer.SetMagnification(0.5);
  double width = 0, height = 0;
  document->GetMatSize(width, height);
  std::string png;
  if (!renderer.DrawMat(width, height, document->orientation != 1, document)) return png;
  renderer.DrawPage(document->GetCurrentPage());
  renderer.WritePngBytes(240, 240, png);
  return png;
}

}  // namespace

CDW_KoltVrunV2::CDW_KoltVrunV2(std::int32_t layoutVariant)
    : CDW_KoltVrunV2Layout(layoutVariant < 0 ? 1 : layoutVariant) {}

CDW_KoltVrunV2::~CDW_KoltVrunV2() = default;

bool CDW_KoltVrunV2::Read(const CDW_FilePath& path, TDW_KoltDocument* target, int readFlags) {
  using namespace vrunxml;
  status_ = kStatusOk;
  loadContext.projectFileRead = true;
  loadContext.readFlags |= Version2ReadFlagBits(readFlags);
  if (target == nullptr) {
    status_ = kStatusRefused;
    return false;
  }
  document = target;
  CDW_XmlReader reader;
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
  importSuffix_.clear();
  if ((readFlags & kVrunOpenImport) != 0) {
    CDW_String suffix;
    suffix.Format(" (%s)", path.GetFileNameText(true).c_str());
    importSuffix_ = suffix.GetText();
  }

  // The notes are read over a copy (this generation keeps the fields it does not store) and given
  // to the document only when its data was read.
  CDW_KoltProjectNotes notes = target->projectNotes;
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
        } else if (inner == "kolt2_data") {
          result = ReadEarlyData(target, element);
          done = true;
        } else if (inner == "kolt_data") {
          result = ReadData(target, element);
          done = true;
        }
        return !done;
      });
      return !done;
    }
    if (name == "kolt_undo") {
      stateMode = 3;
      std::string text;
      if (GetText(attributes, "page", text)) stateMode = 1;
      GetInt(attributes, "page_index", pageIndex);
    } else if (name == "kolt2_data" && (loadContext.readFlags & kVrunReadState) != 0) {
      // State snapshot: the document's own state hook holds nothing in this system.
      if ((stateMode & 2) != 0) target->Clear();
      if (pageIndex > 0) target->pageNameCounter = pageIndex;
      result = true;
      done = true;
      return false;
    }
    return true;
  });
  if (!done) {
    // A project root without the data of its generation holds no design: not a successful open.
    status_ = kStatusNoData;
    return false;
  }
  if (!result) {
    if (status_ == kStatusOk) status_ = kStatusRefused;
    return false;
  }
  if (haveNotes && (loadContext.readFlags & (kVrunReadImport | kVrunReadState)) == 0)
    target->projectNotes = notes;
  return true;
}

bool CDW_KoltVrunV2::Write(const CDW_FilePath& path, TDW_KoltDocument* source, int writeFlags) {
  using namespace vrunxml;
  status_ = kStatusOk;
  writeWarning_.clear();
  if (source == nullptr) {
    status_ = kStatusCannotCreate;
    return false;
  }
  document = source;
  for (int i = 0; i < source->PageCount(); ++i) {
    if (Version2PageFormFlattens(source->PageAt(i))) {
      writeWarning_ =
          "Groups, text, images, fills, styles and effects are saved as plain outlines; hidden objects are "
          "not saved.";
      break;
    }
  }
  std::string preview;
  if ((writeFlags & kVrunSaveNoPreview) == 0) {
    if ((writeFlags & kVrunSavePagePreview) != 0)
      MakePagePreviewPng(source, preview);
    else
      preview = Version2MatPreview(source);
    if (preview.empty()) status_ = kStatusNoPreview;
  }
  TDW_SafeProjectFile file;
  if (!file.Begin(path)) {
    status_ = kStatusCannotCreate;
    return false;
  }
  CDW_XmlWriter& writer = file.GetWriter();
  writer.WriteRaw("<koltwerk");
  AttrInt(writer, "version_major", kVersionMajor);
  AttrInt(writer, "version_minor", kVersionMinor);
  Attr(writer, "product", "koltbeam");
  writer.WriteRaw(">\n");
  if ((writeFlags & kVrunSaveState) == 0) WriteProjectNotes(source->projectNotes, writer);
  if (!preview.empty()) {
    writer.WriteRaw("<preview data=\"");
    writer.WriteBase64(preview.data(), static_cast<int>(preview.size()));
    writer.WriteRaw("\" />\n");
  }
  loadContext.writeFlags = 0;
  WriteData(source, writer);
  writer.WriteRaw("</koltwerk>\n");
  if (!file.Commit()) {
    status_ = kStatusWriteFailed;
    return false;
  }
  return true;
}

void CDW_KoltVrunV2::WriteFont(const CDW_KoltFont* font, CDW_XmlWriter& writer) {
  CDW_KoltVrunV4 current;
  current.WriteFont(font, writer);
}

bool CDW_KoltVrunV2::ReadFont(CDW_KoltFont* font, const CDW_XmlNode& element) {
  CDW_KoltVrunV4 current;
  return current.ReadFont(font, element);
}

void CDW_KoltVrunV2::WriteProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) {
  using namespace vrunxml;
  writer.WriteRaw("<project_notes");
  Attr(writer, "title", notes.title);
  Attr(writer, "author", notes.author);
  Attr(writer, "email", notes.email);
  Attr(writer, "website", notes.website);
  Attr(writer, "notes", notes.notes);
  writer.WriteRaw(" />\n");
}

bool CDW_KoltVrunV2::ReadProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) {
  notes.id = 0;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  auto text = [&](const char* name, CDW_String& out) {
    std::string value;
    if (vrunxml::GetText(attributes, name, value)) out.SetText(value.c_str());
  };
  text("title", notes.title);
  text("author", notes.author);
  text("email", notes.email);
  text("website", notes.website);
  text("notes", notes.notes);
  vrunxml::GetUInt(attributes, "id", notes.id);
  return true;
}

void CDW_KoltVrunV2::WriteData(TDW_KoltDocument* source, CDW_XmlWriter& writer) {
  using namespace vrunxml;
  const std::uint32_t flags = loadContext.writeFlags;
  if ((flags & kVrunWriteUndoState) != 0) {
    writer.WriteRaw("<kolt_undo");
    AttrInt(writer, "page_index", source->pageNameCounter);
    if ((flags & kVrunWriteCurrentPage) != 0 && source->GetCurrentPage() != nullptr)
      AttrInt(writer, "page", source->GetCurrentPage()->GetId());
    writer.WriteRaw(" />\n");
  }
  WriteVersion2DataStartTag(source, writer, true);
  writer.WriteRaw("<pages>\n");
  for (int i = 0; i < source->PageCount(); ++i) {
    TDW_KoltPage* page = source->PageAt(i);
    if ((flags & kVrunWriteCurrentPage) != 0 && page != source->GetCurrentPage()) continue;
    WritePage(page, writer);
  }
  writer.WriteRaw("</pages>\n</kolt2_data>\n");
}

bool CDW_KoltVrunV2::ReadData(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  return ReadVrunData(*this, target, element, Version2LayoutForm(), nullptr, importSuffix_);
}

bool CDW_KoltVrunV2::ReadPages(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  if (target == nullptr) return false;
  return ReadVrunPages(*this, target, element, Version2LayoutForm(), importSuffix_);
}

void CDW_KoltVrunV2::WritePage(TDW_KoltPage* page, CDW_XmlWriter& writer) {
  if (page == nullptr) return;
  // Layer and shape ids run through the page, as the version-2 product numbers them.
  std::int32_t nextLayerId = 1, nextShapeId = 1;
  WriteVersion2Page(page, page->GetId(), CollectVersion2PageObjects(page), writer, nextLayerId, nextShapeId);
}

void CDW_KoltVrunV2::WriteSelection(TDW_KoltPage* page, CDW_XmlWriter& writer) {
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

bool CDW_KoltVrunV2::ReadPage(TDW_KoltPage* page, const CDW_XmlNode& element) {
  using namespace vrunxml;
  if (page == nullptr || page->GetRoot() == nullptr) return false;
  // A group never claims an object of another page.
  pendingGroups_.clear();
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  std::int32_t id = 0;
  if (GetInt(attributes, "id", id)) {
    page->id = id;
    if (id > loadContext.highestPageId) loadContext.highestPageId = id;
  }
  std::string text;
  if (GetText(attributes, "name", text)) page->SetName(text.c_str());
  std::uint32_t colour = 0;
  if (GetUInt(attributes, "color", colour)) page->SetColor(colour);
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "selection")
      ReadSelection(page, child);
    else if (name == "layers")
      ReadLayers(page, child);
    else if (name == "groups")
      ReadGroups(page, child);
    return !loadContext.IsRefused();
  });
  pendingGroups_.clear();
  // Effect objects are not stored: they are built again from their settings.
  if (!loadContext.IsRefused()) page->GetRoot()->RebuildEffects();
  loadContext.ApplyPendingSelection(page->GetSelection());
  return !loadContext.IsRefused();
}

bool CDW_KoltVrunV2::ReadSelection(TDW_KoltPage*, const CDW_XmlNode& element) {
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "select") return true;
    CDW_XmlAttributes attributes;
    std::int32_t id = 0;
    if (child.GetAttributes(attributes) && vrunxml::GetInt(attributes, "id", id))
      loadContext.AddPendingSelection(id);
    return true;
  });
  return true;
}

bool CDW_KoltVrunV2::ReadGroups(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return MakeLayerReader().ReadGroups(page, element);
}

bool CDW_KoltVrunV2::ReadEarlyLayers(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return ReadLayers(page, element);
}
