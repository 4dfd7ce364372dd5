/*
 * Picks the format class for a path and passes the call on to it. The four forwarding calls go
 * through Choose, which installs a new format object each time, so status and load context carry
 * nothing over from one call to the next. The extension is looked at first, and the file's content
 * only when the extension is not a project one.
 */
#include "project/CDW_KoltVrunReader.h"

#include <string>

#include "base/CDW_FilePath.h"
#include "project/CDW_KoltVrunV1.h"
#include "project/CDW_KoltVrunV2.h"
#include "project/CDW_KoltVrunV3.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunExtensions.h"

CDW_KoltVrunReader::CDW_KoltVrunReader() = default;
CDW_KoltVrunReader::~CDW_KoltVrunReader() = default;

CDW_KoltVrun* CDW_KoltVrunReader::CreateFormatForPath(const CDW_FilePath& path) {
  int generation = VrunGenerationForPath(path, false);
  // A file whose extension no generation claims is read by the generation whose data it holds;
  // without readable data the version-3 class answers it.
  if (!VrunIsProjectExtension(path)) {
    // Zero means no generation was recognised in the data, so the value obtained from the path
    // stays in force.
    const int held = VrunGenerationOfData(path);
    if (held != 0) generation = held;
  }
  switch (generation) {
    case 4: return new CDW_KoltVrunV4(-1);
    case 3: return new CDW_KoltVrunV3(-1);
    case 2: return new CDW_KoltVrunV2(-1);
    case 1: return new CDW_KoltVrunV1(-1);
    default: return new CDW_KoltVrunV3(-1);
  }
}

CDW_KoltVrun* CDW_KoltVrunReader::Choose(const CDW_FilePath& path) {
  // Replacing the held object destroys the previous one, so a pointer taken earlier from GetFormat
  // is invalid after this.
  format_.reset(CreateFormatForPath(path));
  return format_.get();
}

bool CDW_KoltVrunReader::Probe(const CDW_FilePath& path) { return Choose(path)->Probe(path); }

bool CDW_KoltVrunReader::Read(const CDW_FilePath& path, TDW_KoltDocument* document, int readFlags) {
  return Choose(path)->Read(path, document, readFlags);
}

bool CDW_KoltVrunReader::ReadPreview(const CDW_FilePath& path, CDW_ImagePng& image) {
  return Choose(path)->ReadPreview(path, image);
}

bool CDW_KoltVrunReader::ReadHelp(const CDW_FilePath& path, const CDW_FilePath& folder, CDW_KoltProjectNotes& notes) {
  return Choose(path)->ReadHelp(path, folder, notes);
}
