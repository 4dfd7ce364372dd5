// Document level of the ".vrun2" format: Read and Write drivers, notes, fonts, the version-2
// layout's data element and pages.
#include "project/CDW_KoltVrunV2.h"

#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/Version2PageForm.h"
#include "project/VrunDataElement.h"
#include "project/VrunProjectFile.h"
#include "project/VrunXml.h"

namespace {

// Plain function wrapper, because the form holds its page writer as a function pointer; the call
// goes back to WritePage of the format object it is given.
void Version2WritePage(CDW_KoltVrun& format, TDW_KoltPage* page, CDW_XmlWriter& writer) {
  format.WritePage(page, writer);
}

bool Version2ReadPage(CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element) {
  return format.ReadPage(page, element);
}

// The version-2 layout of the data element: the version-2 tool table; every imported page
// becomes a page of its own.
TDW_VrunDataForm Version2LayoutForm() {
  // Pairs the tool table with its length and routes page reading back into the format object, so
  // ReadData and ReadPages handle pages by the same rules.
  TDW_VrunDataForm form;
  form.elementName = "kolt2_data";
  form.toolNames = kVersion2ToolNames;
  form.toolCount = kVersion2ToolCount;
  form.mergeImport = false;
  form.writePage = Version2WritePage;
  form.readPage = Version2ReadPage;
  return form;
}

}  // namespace

// Only negative values are replaced: the default -1 becomes 1, while 0 and 3 pass through as
// given.
CDW_KoltVrunV2::CDW_KoltVrunV2(std::int32_t layoutVariant)
    : CDW_KoltVrunV2Layout(layoutVariant < 0 ? 1 : layoutVariant) {}

CDW_KoltVrunV2::~CDW_KoltVrunV2() = default;

bool CDW_KoltVrunV2::Read(const CDW_FilePath& path, TDW_KoltDocument* target, int readFlags) {
  TDW_VrunReadForm form;
  // This generation keeps the fields of the notes it does not store.
  form.notesOverDocument = true;
  // The return value says whether the element name is known, and result says whether reading it
  // worked. A kolt2_data element that fails therefore returns true with result false, and only
  // unknown names return false.
  form.readData = [&](const std::string& name, const CDW_XmlNode& element, const CDW_KoltProjectNotes*,
                      bool& result) {
    if (name == "kolt2_data") result = ReadEarlyData(target, element);
    else if (name == "kolt_data") result = ReadData(target, element);
    else return false;
    return true;
  };
  return ReadVrunProjectFile(*this, path, target, readFlags, form, importSuffix_);
}

bool CDW_KoltVrunV2::Write(const CDW_FilePath& path, TDW_KoltDocument* source, int writeFlags) {
  // Cleared first, so that a warning from an earlier Write on this object does not outlast a
  // document that needs none.
  writeWarning_.clear();
  if (source != nullptr) {
    for (int i = 0; i < source->PageCount(); ++i) {
      // One flattened page is enough for the warning, so the scan stops at the first. It is set
      // before the file is written and says nothing about whether the write worked.
      if (Version2PageFormFlattens(source->PageAt(i))) {
        writeWarning_ =
            "Groups, text, images, fills, styles and effects are saved as plain outlines; hidden objects are "
            "not saved.";
        break;
      }
    }
  }
  return WriteVrunProjectFile(*this, path, source, writeFlags, kVersionMajor, kVersionMinor);
}

// Fonts have no form of their own here: a temporary version-4 object writes the element, and
// ReadFont reads it back the same way. A change to the version-4 font element therefore changes
// this format too.
void CDW_KoltVrunV2::WriteFont(const CDW_KoltFont* font, CDW_XmlWriter& writer) {
  CDW_KoltVrunV4 current;
  current.WriteFont(font, writer);
}

bool CDW_KoltVrunV2::ReadFont(CDW_KoltFont* font, const CDW_XmlNode& element) {
  CDW_KoltVrunV4 current;
  return current.ReadFont(font, element);
}

// Passes the same false as ReadProjectNotes; the two must agree, or the fields written and the
// fields read would differ.
void CDW_KoltVrunV2::WriteProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) {
  WriteVrunProjectNotes(notes, writer, false);
}

bool CDW_KoltVrunV2::ReadProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) {
  ReadVrunProjectNotes(notes, element, false);
  return true;
}

// The order is fixed: undo state, start tag, pages, end tags. The end tag is raw text and must
// match the element that WriteVersion2DataStartTag opens. Read sends kolt2_data to ReadEarlyData,
// so a file saved here comes back through the early reader, not through ReadData.
void CDW_KoltVrunV2::WriteData(TDW_KoltDocument* source, CDW_XmlWriter& writer) {
  using namespace vrunxml;
  const std::uint32_t flags = loadContext.writeFlags;
  WriteVrunUndoState(source, flags, writer);
  WriteVersion2DataStartTag(source, writer, true);
  writer.WriteRaw("<pages>\n");
  for (int i = 0; i < source->PageCount(); ++i) {
    TDW_KoltPage* page = source->PageAt(i);
    // Compared by pointer: with the flag set and the second of three pages current, only that page
    // is written.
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
  // Both counters are local, so numbering starts again at 1 for each page.
  WriteVersion2Page(page, page->GetId(), CollectVersion2PageObjects(page), writer, nextLayerId, nextShapeId);
}

void CDW_KoltVrunV2::WriteSelection(TDW_KoltPage* page, CDW_XmlWriter& writer) { WriteVrunSelection(page, writer); }

bool CDW_KoltVrunV2::ReadPage(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return ReadLayeredPage(page, element, false);
}

// Shared by both layouts; early limits the page to its layers, and other children are passed over
// without an error. The results of the child readers are not looked at: a refusal recorded in
// loadContext ends the loop, and FinishVrunPage supplies the return value.
bool CDW_KoltVrunV2::ReadLayeredPage(TDW_KoltPage* page, const CDW_XmlNode& element, bool early) {
  if (page == nullptr || page->GetRoot() == nullptr) return false;
  // A group never claims an object of another page.
  pendingGroups_.clear();
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  ReadVrunPageHeader(loadContext, page, attributes);
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "layers" && early)
      ReadEarlyLayers(page, child);
    else if (name == "layers")
      ReadLayers(page, child);
    else if (!early && name == "selection")
      ReadSelection(page, child);
    else if (!early && name == "groups")
      ReadGroups(page, child);
    return !loadContext.IsRefused();
  });
  // Cleared again so that no entry outlives the page whose object ids it holds.
  pendingGroups_.clear();
  // The early layout stores no selection.
  return FinishVrunPage(loadContext, page, !early);
}

// The ids go to the load context and not to the page, so a selection element may come before the
// layers that hold its objects.
bool CDW_KoltVrunV2::ReadSelection(TDW_KoltPage*, const CDW_XmlNode& element) {
  ReadVrunSelection(loadContext, element);
  return true;
}

// Works with ReadLayers through pendingGroups_, which both readers point to, so the table carries
// over although each call makes a new reader.
bool CDW_KoltVrunV2::ReadGroups(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return MakeLayerReader().ReadGroups(page, element);
}

bool CDW_KoltVrunV2::ReadEarlyLayers(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return ReadLayers(page, element);
}
