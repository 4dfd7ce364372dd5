// Document level of the current project format: Read and Write drivers, notes, help and font.
#include "project/CDW_KoltVrunV4.h"

#include <cstring>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "project/PagePreview.h"
#include "project/ProjectHelpPages.h"
#include "project/SafeProjectFile.h"
#include "project/TDW_MatPreviewRenderer.h"
#include "project/VrunXml.h"

using namespace vrunxml;

namespace {

const char* const kCutTypes[] = {"cut", "print2cut", "pattern", "font", "draw"};

// Read flag bits of Read, turned into bits of the load context's read-flag word.
std::uint32_t ReadFlagBits(int flags) {
  std::uint32_t bits = 0;
  if ((flags & kVrunOpenImport) != 0) {
    bits |= kVrunReadImport;
    if ((flags & kVrunOpenReplaceEmpty) != 0) bits |= kVrunReadReplaceEmpty;
  }
  if ((flags & kVrunOpenAppendPages) != 0) bits |= kVrunReadAppendPages;
  if ((flags & kVrunOpenState) != 0) bits |= kVrunReadState;
  return bits;
}

// The mat picture of the document as PNG bytes scaled to fit 240 x 240; empty when it could not
// be made.
std::string MakeMatPreview(TDW_KoltDocument* document) {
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

}  // namespace

CDW_KoltVrunV4::CDW_KoltVrunV4(std::int32_t layoutVariant) : CDW_KoltVrun(layoutVariant < 0 ? 1 : layoutVariant) {}

CDW_KoltVrunV4::~CDW_KoltVrunV4() = default;

bool CDW_KoltVrunV4::Read(const CDW_FilePath& path, TDW_KoltDocument* target, int readFlags) {
  status_ = kStatusOk;
  fileRead_ = true;
  loadContext.projectFileRead = true;
  loadContext.readFlags |= ReadFlagBits(readFlags);
  if (target == nullptr) {
    status_ = kStatusRefused;
    return false;
  }
  document = target;
  CDW_XmlReader reader;
  // Pictures are embedded as base64, beyond libxml2's usual limit for one value.
  if (!reader.LoadLargeFile(path, kMaxProjectFileBytes)) {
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
          // The text of a help is kept with the notes, so that a reopened project saves it again;
          // help pages are extracted on demand by ReadHelp.
          const std::int32_t kind = notes.helpKind;
          ReadProjectHelp(notes, element);
          if (notes.helpKind != 1) notes.helpKind = kind;
        } else if (inner == "kolt4_data") {
          layoutVariant_ = 1;
          if (haveNotes && (loadContext.readFlags & (kVrunReadImport | kVrunReadState)) == 0) pendingNotes_ = &notes;
          result = ReadData(target, element);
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
    } else if (name == "kolt2_data") {
      // State files: the document's own state hook holds nothing in this system.
      if ((loadContext.readFlags & kVrunReadState) != 0) {
        if ((stateMode & 2) != 0) target->Clear();
        if (pageIndex > 0) target->pageNameCounter = pageIndex;
        result = true;
        done = true;
        return false;
      }
    }
    return true;
  });
  if (!done) {
    // A project root without the data of its generation holds no design: not a successful open.
    status_ = kStatusNoData;
    return false;
  }
  if (!result && status_ == kStatusOk) status_ = kStatusRefused;
  return result;
}

bool CDW_KoltVrunV4::Write(const CDW_FilePath& path, TDW_KoltDocument* source, int writeFlags) {
  status_ = kStatusOk;
  if (source == nullptr) {
    status_ = kStatusCannotCreate;
    return false;
  }
  document = source;
  std::string preview;
  if ((writeFlags & kVrunSaveNoPreview) == 0) {
    if ((writeFlags & kVrunSavePagePreview) != 0) MakePagePreviewPng(source, preview);
    else preview = MakeMatPreview(source);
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
  if ((writeFlags & kVrunSaveState) == 0) WriteProjectHelp(source->projectNotes, writer);
  loadContext.writeFlags = 0;
  imageDataTooLarge_ = false;
  loadContext.embeddedDataTooLarge = false;
  WriteData(source, writer);
  if (imageDataTooLarge_ || loadContext.embeddedDataTooLarge) {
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

void CDW_KoltVrunV4::WriteProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) {
  writer.WriteRaw("<project_notes");
  Attr(writer, "title", notes.title);
  Attr(writer, "author", notes.author);
  Attr(writer, "email", notes.email);
  Attr(writer, "website", notes.website);
  Attr(writer, "notes", notes.notes);
  Attr(writer, "category", notes.category);
  Attr(writer, "keyword1", notes.keywords[0]);
  Attr(writer, "keyword2", notes.keywords[1]);
  Attr(writer, "keyword3", notes.keywords[2]);
  Attr(writer, "keyword4", notes.keywords[3]);
  Attr(writer, "description", notes.description);
  Attr(writer, "cut_type", notes.cutType >= 0 && notes.cutType < 5 ? kCutTypes[notes.cutType] : "");
  Attr(writer, "help", notes.helpKind == 2 ? "html" : notes.helpKind == 1 ? "text" : "none");
  writer.WriteRaw(" />\n");
}

bool CDW_KoltVrunV4::ReadProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) {
  notes.Clear();
  notes.id = 0;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  auto text = [&](const char* name, CDW_String& out) {
    std::string value;
    if (GetText(attributes, name, value)) out.SetText(value.c_str());
  };
  text("title", notes.title);
  text("author", notes.author);
  text("email", notes.email);
  text("website", notes.website);
  text("notes", notes.notes);
  text("category", notes.category);
  text("keyword1", notes.keywords[0]);
  text("keyword2", notes.keywords[1]);
  text("keyword3", notes.keywords[2]);
  text("keyword4", notes.keywords[3]);
  text("description", notes.description);
  std::string value;
  if (GetText(attributes, "cut_type", value)) {
    const int code = KeywordIndex(kCutTypes, 5, value);
    if (code >= 0) notes.cutType = code;
  }
  if (GetText(attributes, "help", value)) {
    if (value == "text") notes.helpKind = 1;
    if (value == "html") notes.helpKind = 2;
  }
  GetUInt(attributes, "id", notes.id);
  return true;
}

void CDW_KoltVrunV4::WriteProjectHelp(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) {
  if (notes.helpKind == 0) return;
  writer.WriteRaw("<project_help");
  if (notes.helpKind == 1) {
    Attr(writer, "type", "text");
    Attr(writer, "txt", notes.helpText);
  } else if (notes.helpKind == 2) {
    Attr(writer, "type", "html");
    const std::string block = WriteHelpPagesBlock(notes);
    writer.WriteRaw(" data=\"");
    writer.WriteBase64(block.data(), static_cast<int>(block.size()));
    writer.WriteRaw("\"");
  } else {
    Attr(writer, "type", "");
  }
  writer.WriteRaw(" />\n");
}

bool CDW_KoltVrunV4::ReadProjectHelp(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) {
  notes.helpKind = 0;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  std::string value;
  if (GetText(attributes, "type", value)) {
    if (value == "text") notes.helpKind = 1;
    if (value == "html") notes.helpKind = 2;
  }
  if (GetText(attributes, "txt", value)) notes.helpText.SetText(value.c_str());
  return true;
}
