#include "project/VrunProjectFile.h"

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/xml/CDW_XmlFlatReader.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/PagePreview.h"
#include "project/SafeProjectFile.h"
#include "project/TDW_MatPreviewRenderer.h"
#include "project/VrunXml.h"

namespace {

// The position in this table is the cutType code, so the writer and the reader agree only while
// the order stays: 0 is cut, 2 is pattern, 4 is draw. The count 5 is repeated where the table is
// used.
const char* const kProjectFileCutTypes[] = {"cut", "print2cut", "pattern", "font", "draw"};

}  // namespace

// Replace-empty counts only together with import: alone it adds no bit, while import with it gives
// kVrunReadImport | kVrunReadReplaceEmpty. The other flags are mapped one by one.
std::uint32_t VrunReadFlagBits(int flags) {
  std::uint32_t bits = 0;
  if ((flags & kVrunOpenImport) != 0) {
    bits |= kVrunReadImport;
    if ((flags & kVrunOpenReplaceEmpty) != 0) bits |= kVrunReadReplaceEmpty;
  }
  if ((flags & kVrunOpenAppendPages) != 0) bits |= kVrunReadAppendPages;
  if ((flags & kVrunOpenState) != 0) bits |= kVrunReadState;
  return bits;
}

bool ReadVrunProjectFile(CDW_KoltVrun& format, const CDW_FilePath& path, TDW_KoltDocument* target, int readFlags,
                         const TDW_VrunReadForm& form, std::string& importSuffix) {
  using namespace vrunxml;
  TDW_VrunLoadContext& context = format.loadContext;
  format.SetStatus(CDW_KoltVrun::kStatusOk);
  context.projectFileRead = true;
  context.readFlags |= VrunReadFlagBits(readFlags);
  if (target == nullptr) {
    format.SetStatus(CDW_KoltVrun::kStatusRefused);
    return false;
  }
  format.document = target;
  // The flat tables first: a small part of a tree's memory and quicker to build, for the plain
  // form this program writes. Whatever they do not take (another writer's form, a declaration, a
  // compressed file, a picture beyond their value size) goes to the tree reader, which gives the
  // same names, texts and values. Their bounds (file size, value size, depth) lie within the tree
  // reader's, so a file the tree reader refuses is never taken by the tables either.
  CDW_XmlFlatReader flat;
  CDW_XmlReader reader;
  CDW_XmlNode root;
  bool loaded = flat.LoadFile(path) && flat.GetRoot(root);
  if (!loaded) {
    loaded = (form.largeFile ? reader.LoadLargeFile(path, CDW_KoltVrunV4::kMaxProjectFileBytes)
                             : reader.LoadFile(path)) &&
             reader.GetRoot(root);
  }
  CDW_XmlAttributes rootAttributes;
  if (!loaded || !root.GetAttributes(rootAttributes)) {
    format.SetStatus(CDW_KoltVrun::kStatusNotXml);
    return false;
  }
  importSuffix.clear();
  if ((readFlags & kVrunOpenImport) != 0) {
    CDW_String suffix;
    suffix.Format(" (%s)", path.GetFileNameText(true).c_str());
    importSuffix = suffix.GetText();
  }

  // Notes are kept aside and given to the document only when its data was read.
  CDW_KoltProjectNotes notes;
  if (form.notesOverDocument) notes = target->projectNotes;
  bool haveNotes = false;
  bool done = false;
  bool result = false;
  int stateMode = 8;
  std::int32_t pageIndex = 0;
  auto plainOpen = [&] { return (context.readFlags & (kVrunReadImport | kVrunReadState)) == 0; };
  ForEachChild(root, [&](const std::string& name, const CDW_XmlNode& child) {
    CDW_XmlAttributes attributes;
    child.GetAttributes(attributes);
    if (name == "koltwerk") {
      // The version of the element whose data is read.
      context.versionMajor = 0;
      context.versionMinor = 0;
      GetInt(attributes, "version_major", context.versionMajor);
      GetInt(attributes, "version_minor", context.versionMinor);
      ForEachChild(child, [&](const std::string& inner, const CDW_XmlNode& element) {
        if (inner == "project_notes") {
          format.ReadProjectNotes(notes, element);
          context.projectId = notes.id;
          haveNotes = true;
        } else if (inner == "project_help") {
          // The text of a help is kept with the notes, so that a reopened project saves it again;
          // help pages are extracted on demand by ReadHelp.
          const std::int32_t kind = notes.helpKind;
          format.ReadProjectHelp(notes, element);
          if (notes.helpKind != 1) notes.helpKind = kind;
        } else {
          const CDW_KoltProjectNotes* given =
              haveNotes && !form.notesOverDocument && plainOpen() ? &notes : nullptr;
          done = form.readData(inner, element, given, result);
        }
        return !done;
      });
      return !done;
    }
    if (!form.stateSnapshots) return true;
    if (name == "kolt_undo") {
      stateMode = 3;
      std::string text;
      if (GetText(attributes, "page", text)) stateMode = 1;
      GetInt(attributes, "page_index", pageIndex);
    } else if (name == "kolt2_data" && (context.readFlags & kVrunReadState) != 0) {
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
    // A project root without the data of its generation (a version-4 file named .vrun3, say)
    // holds no design it can read: not a successful open.
    format.SetStatus(CDW_KoltVrun::kStatusNoData);
    return false;
  }
  if (!result) {
    if (format.GetStatus() == CDW_KoltVrun::kStatusOk) format.SetStatus(CDW_KoltVrun::kStatusRefused);
    return false;
  }
  if (form.notesOverDocument && haveNotes && plainOpen()) target->projectNotes = notes;
  return true;
}

std::string MakeVrunMatPreview(TDW_KoltDocument* document) {
  const double zoom = document->zoom;
  document->SetZoom(0.5);
  TDW_MatPreviewRenderer renderer;
  renderer.SetMagnification(0.5);
  double width = 0, height = 0;
  document->GetMatSize(width, height);
  std::string png;
  // Without a drawing surface there is no picture to write.
  if (renderer.DrawMat(width, height, document->orientation != 1, document)) {
    renderer.DrawPage(document->GetCurrentPage());
    renderer.WritePngBytes(240, 240, png);
  }
  // The zoom was lowered for the drawing and goes back here even when nothing was drawn. Should
  // SetZoom refuse the old value, the field is set directly.
  if (!document->SetZoom(zoom)) document->zoom = zoom;
  return png;
}

bool WriteVrunProjectFile(CDW_KoltVrun& format, const CDW_FilePath& path, TDW_KoltDocument* source, int writeFlags,
                          std::int32_t versionMajor, std::int32_t versionMinor) {
  using namespace vrunxml;
  format.SetStatus(CDW_KoltVrun::kStatusOk);
  if (source == nullptr) {
    format.SetStatus(CDW_KoltVrun::kStatusCannotCreate);
    return false;
  }
  format.document = source;
  std::string preview;
  if ((writeFlags & kVrunSaveNoPreview) == 0) {
    if ((writeFlags & kVrunSavePagePreview) != 0) MakePagePreviewPng(source, preview);
    else preview = MakeVrunMatPreview(source);
    // A missing preview does not stop the save: the file is written without the element, and this
    // status stays as a warning beside a true result unless a later step replaces it.
    if (preview.empty()) format.SetStatus(CDW_KoltVrun::kStatusNoPreview);
  }
  return WriteVrunRootFile(format, path, versionMajor, versionMinor, "koltbeam", [&](CDW_XmlWriter& writer) {
    if ((writeFlags & kVrunSaveState) == 0) format.WriteProjectNotes(source->projectNotes, writer);
    if (!preview.empty()) {
      writer.WriteRaw("<preview data=\"");
      writer.WriteBase64(preview.data(), static_cast<int>(preview.size()));
      writer.WriteRaw("\" />\n");
    }
    if ((writeFlags & kVrunSaveState) == 0) format.WriteProjectHelp(source->projectNotes, writer);
    format.loadContext.writeFlags = 0;
    // The flag may still be set from an earlier use of the format object, so it is cleared before
    // WriteData; the test after that call must see this save's outcome alone.
    format.loadContext.embeddedDataTooLarge = false;
    format.WriteData(source, writer);
    if (format.loadContext.embeddedDataTooLarge) {
      // A picture the readers would refuse: the old file is kept.
      format.SetStatus(CDW_KoltVrun::kStatusRefused);
      return false;
    }
    return true;
  });
}

bool WriteVrunRootFile(CDW_KoltVrun& format, const CDW_FilePath& path, std::int32_t versionMajor,
                       std::int32_t versionMinor, const char* product,
                       const std::function<bool(CDW_XmlWriter& writer)>& body) {
  using namespace vrunxml;
  // Cleared first, so that a body that answers false leaves 0, 0 here: failed(), which fills in
  // the real values, is not called on that path.
  format.SetSaveFailure(0, 0);
  // What saves killed half-way left beside the target goes before this one adds its own.
  TDW_SafeProjectFile::RemoveStaleTemporaries(path.GetParentPathText(true));
  TDW_SafeProjectFile file;
  auto failed = [&](std::int32_t status) {
    format.SetStatus(status);
    format.SetSaveFailure(static_cast<std::int32_t>(ClassifySaveFailure(file.GetFailure(), file.GetSystemError())),
                          file.GetSystemError());
    return false;
  };
  if (!file.Begin(path)) return failed(CDW_KoltVrun::kStatusCannotCreate);
  CDW_XmlWriter& writer = file.GetWriter();
  writer.WriteRaw("<koltwerk");
  AttrInt(writer, "version_major", versionMajor);
  AttrInt(writer, "version_minor", versionMinor);
  if (product != nullptr) Attr(writer, "product", product);
  writer.WriteRaw(">\n");
  if (!body(writer)) return false;
  writer.WriteRaw("</koltwerk>\n");
  if (!file.Commit()) return failed(CDW_KoltVrun::kStatusWriteFailed);
  return true;
}

void WriteVrunProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer, bool allFields) {
  using namespace vrunxml;
  writer.WriteRaw("<project_notes");
  Attr(writer, "title", notes.title);
  Attr(writer, "author", notes.author);
  Attr(writer, "email", notes.email);
  Attr(writer, "website", notes.website);
  Attr(writer, "notes", notes.notes);
  if (allFields) {
    Attr(writer, "category", notes.category);
    Attr(writer, "keyword1", notes.keywords[0]);
    Attr(writer, "keyword2", notes.keywords[1]);
    Attr(writer, "keyword3", notes.keywords[2]);
    Attr(writer, "keyword4", notes.keywords[3]);
    Attr(writer, "description", notes.description);
    // A code outside 0 to 4 would index past the table, so it is written as an empty text.
    Attr(writer, "cut_type", notes.cutType >= 0 && notes.cutType < 5 ? kProjectFileCutTypes[notes.cutType] : "");
    Attr(writer, "help", notes.helpKind == 2 ? "html" : notes.helpKind == 1 ? "text" : "none");
  }
  writer.WriteRaw(" />\n");
}

void ReadVrunProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element, bool allFields) {
  using namespace vrunxml;
  if (allFields) notes.Clear();
  // Reset ahead of the early return, so notes without an id or without attributes end with 0 and
  // not with the id of a project read before.
  notes.id = 0;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return;
  auto text = [&](const char* name, CDW_String& out) {
    std::string value;
    if (GetText(attributes, name, value)) out.SetText(value.c_str());
  };
  text("title", notes.title);
  text("author", notes.author);
  text("email", notes.email);
  text("website", notes.website);
  text("notes", notes.notes);
  if (allFields) {
    text("category", notes.category);
    text("keyword1", notes.keywords[0]);
    text("keyword2", notes.keywords[1]);
    text("keyword3", notes.keywords[2]);
    text("keyword4", notes.keywords[3]);
    text("description", notes.description);
    std::string value;
    if (GetText(attributes, "cut_type", value)) {
      const int code = KeywordIndex(kProjectFileCutTypes, 5, value);
      if (code >= 0) notes.cutType = code;
    }
    if (GetText(attributes, "help", value)) {
      // The value none and unknown words match neither test and leave the kind that Clear set.
      if (value == "text") notes.helpKind = 1;
      if (value == "html") notes.helpKind = 2;
    }
  }
  GetUInt(attributes, "id", notes.id);
}
