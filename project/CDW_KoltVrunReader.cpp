#include "project/CDW_KoltVrunReader.h"

#include <string>

#include "base/CDW_FilePath.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunExtensions.h"

CDW_KoltVrunReader::CDW_KoltVrunReader() = default;
CDW_KoltVrunReader::~CDW_KoltVrunReader() = default;

CDW_KoltVrun* CDW_KoltVrunReader::CreateFormatForPath(const CDW_FilePath& path) {
  if (VrunGenerationForPath(path, false) == 4) return new CDW_KoltVrunV4(-1);
  // Versions 1 to 3 (and unknown extensions, read as version 3) are not read by this build: the
  // base answers their reads with kStatusUnsupported; probing, preview and help work.
  return new CDW_KoltVrun(-1);
}

CDW_KoltVrun* CDW_KoltVrunReader::Choose(const CDW_FilePath& path) {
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
