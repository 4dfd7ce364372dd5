// The frame every generation's Read and Write shares: the project root with its version numbers,
// the notes and help beside the data element, the embedded preview, the state snapshot elements
// and the temporary file that replaces the target only when everything was written. What a
// generation reads or writes inside the frame goes through the format object and the forms here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CDW_FilePath;
class CDW_KoltProjectNotes;
class CDW_KoltVrun;
class CDW_XmlNode;
class CDW_XmlWriter;
class TDW_KoltDocument;

struct TDW_VrunReadForm {
  // Pictures are embedded as base64, beyond libxml2's usual limit for one value.
  bool largeFile = true;
  // A kolt_undo element and a kolt2_data element beside the project root make a state snapshot
  // (read flag kVrunOpenState).
  bool stateSnapshots = true;
  // The notes are read over a copy of the document's notes (the generation keeps the fields it
  // does not store) and given to the document after its data was read, rather than handed to
  // readData.
  bool notesOverDocument = false;
  // Reads the data element called name (a child of the project root) into the document and sets
  // result; false when name is none of the generation's data elements. notes are the notes to give
  // the document with its data, or null.
  std::function<bool(const std::string& name, const CDW_XmlNode& element, const CDW_KoltProjectNotes* notes,
                     bool& result)>
      readData;
};

// The read flags of Read as bits of the load context's read-flag word.
std::uint32_t VrunReadFlagBits(int readFlags);

// Reads a project file through form.readData and the format's notes and help readers. Sets the
// format's status and document; importSuffix becomes " (name)" after an import, empty otherwise.
// False with kStatusNotXml (not readable), kStatusNoData (no data element of the generation) or
// the status the data reader left (kStatusRefused when it left none).
bool ReadVrunProjectFile(CDW_KoltVrun& format, const CDW_FilePath& path, TDW_KoltDocument* document,
                         int readFlags, const TDW_VrunReadForm& form, std::string& importSuffix);

// The mat picture of the document as PNG bytes scaled to fit 240 x 240; empty when it could not
// be made.
std::string MakeVrunMatPreview(TDW_KoltDocument* document);

// Writes the project root with the version numbers given, the notes, the preview the write flags
// ask for, the help and the format's data element. Refuses (kStatusRefused, target untouched)
// when a writer met embedded data over the readers' cap.
bool WriteVrunProjectFile(CDW_KoltVrun& format, const CDW_FilePath& path, TDW_KoltDocument* document,
                          int writeFlags, std::int32_t versionMajor, std::int32_t versionMinor);

// The frame of every project file written: a temporary file beside the target with
// "<koltwerk version_major=.. version_minor=.." (and product when not null), what body writes,
// "</koltwerk>", then the rename over the target. False with kStatusCannotCreate or
// kStatusWriteFailed, or when body answers false (the status is body's then); the target is
// untouched on every failure. The status is left alone on success.
bool WriteVrunRootFile(CDW_KoltVrun& format, const CDW_FilePath& path, std::int32_t versionMajor,
                       std::int32_t versionMinor, const char* product,
                       const std::function<bool(CDW_XmlWriter& writer)>& body);

// The project_notes element. Version 2 stores title, author, email, website and notes alone and
// reads them over the notes given; with allFields the category, keywords, description, cut type
// and help kind go too, and the notes are cleared before they are read.
void WriteVrunProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer, bool allFields);
void ReadVrunProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element, bool allFields);
