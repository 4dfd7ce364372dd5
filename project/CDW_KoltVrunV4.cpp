// Document level of the current project format: Read and Write drivers, notes, help and font.
#include "project/CDW_KoltVrunV4.h"

#include <cstring>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "project/ProjectHelpPages.h"
#include "project/VrunProjectFile.h"
#include "project/VrunXml.h"

using namespace vrunxml;

CDW_KoltVrunV4::CDW_KoltVrunV4(std::int32_t layoutVariant) : CDW_KoltVrun(layoutVariant < 0 ? 1 : layoutVariant) {}

CDW_KoltVrunV4::~CDW_KoltVrunV4() = default;

// fileRead_ is set here and not cleared afterwards, so later calls on this object still count as
// reading from a project file.
bool CDW_KoltVrunV4::Read(const CDW_FilePath& path, TDW_KoltDocument* target, int readFlags) {
  fileRead_ = true;
  TDW_VrunReadForm form;
  // The return value says whether the element was recognised, while the outcome of reading it
  // travels in result. A failed ReadData therefore still returns true.
  form.readData = [&](const std::string& name, const CDW_XmlNode& element, const CDW_KoltProjectNotes* notes,
                      bool& result) {
    if (name != "kolt4_data") return false;
    layoutVariant_ = 1;
    // The notes are only borrowed for the duration of ReadData. Clearing the pointer afterwards
    // keeps it from outliving them.
    pendingNotes_ = notes;
    result = ReadData(target, element);
    pendingNotes_ = nullptr;
    return true;
  };
  return ReadVrunProjectFile(*this, path, target, readFlags, form, importSuffix_);
}

bool CDW_KoltVrunV4::Write(const CDW_FilePath& path, TDW_KoltDocument* source, int writeFlags) {
  return WriteVrunProjectFile(*this, path, source, writeFlags, kVersionMajor, kVersionMinor);
}

void CDW_KoltVrunV4::WriteProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) {
  WriteVrunProjectNotes(notes, writer, true);
}

bool CDW_KoltVrunV4::ReadProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) {
  ReadVrunProjectNotes(notes, element, true);
  return true;
}

void CDW_KoltVrunV4::WriteProjectHelp(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) {
  // Kind 0 means no help, and the element is left out entirely.
  if (notes.helpKind == 0) return;
  writer.WriteRaw("<project_help");
  if (notes.helpKind == 1) {
    Attr(writer, "type", "text");
    Attr(writer, "txt", notes.helpText);
  } else if (notes.helpKind == 2) {
    Attr(writer, "type", "html");
    // The block needs a named variable, because WriteBase64 reads through a pointer into it.
    const std::string block = WriteHelpPagesBlock(notes);
    writer.WriteRaw(" data=\"");
    writer.WriteBase64(block.data(), static_cast<int>(block.size()));
    writer.WriteRaw("\"");
  } else {
    // Any other kind gets an empty type, which ReadProjectHelp turns into kind 0.
    Attr(writer, "type", "");
  }
  writer.WriteRaw(" />\n");
}

bool CDW_KoltVrunV4::ReadProjectHelp(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) {
  // Reset first, so an element without attributes or with an unknown type ends as no help.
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
