#include "project/CDW_KoltVrunWriter.h"

#include "base/CDW_FilePath.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunExtensions.h"

CDW_KoltVrunWriter::CDW_KoltVrunWriter() = default;
CDW_KoltVrunWriter::~CDW_KoltVrunWriter() = default;

CDW_KoltVrun* CDW_KoltVrunWriter::CreateFormatForPath(const CDW_FilePath& path) {
  const int generation = VrunGenerationForPath(path, true);
  if (generation == 4) return new CDW_KoltVrunV4(-1);
  // Versions 2 and 3 are not written by this build: their Write fails with kStatusUnsupported.
  if (generation == 2 || generation == 3) return new CDW_KoltVrun(-1);
  return nullptr;
}

bool CDW_KoltVrunWriter::Write(const CDW_FilePath& path, TDW_KoltDocument* document, int writeFlags) {
  format_.reset(CreateFormatForPath(path));
  if (!format_) return false;
  return format_->Write(path, document, writeFlags);
}
