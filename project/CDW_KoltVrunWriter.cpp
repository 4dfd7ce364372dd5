/*
 * Picks the project format object that matches a path's extension, keeps it as the current format
 * and hands the write to it.
 */
#include "project/CDW_KoltVrunWriter.h"

#include "base/CDW_FilePath.h"
#include "project/CDW_KoltVrunV2.h"
#include "project/CDW_KoltVrunV2.h"
#include "project/CDW_KoltVrunV3.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunExtensions.h"

CDW_KoltVrunWriter::CDW_KoltVrunWriter() = default;
CDW_KoltVrunWriter::~CDW_KoltVrunWriter() = default;

CDW_KoltVrun* CDW_KoltVrunWriter::CreateFormatForPath(const CDW_FilePath& path) {
  const int generation = VrunGenerationForPath(path, true);
  switch (generation) {
    case 4: return new CDW_KoltVrunV4(-1);
    case 3: return new CDW_KoltVrunV3(-1);
    case 2: return new CDW_KoltVrunV2(-1);
    default: return nullptr;
  }
}

bool CDW_KoltVrunWriter::Write(const CDW_FilePath& path, TDW_KoltDocument* document, int writeFlags) {
  // The previous format object is destroyed here even when the new path has no writable format, so
  // a pointer obtained earlier from GetFormat must not be used after this call.
  format_.reset(CreateFormatForPath(path));
  if (!format_) return false;
  return format_->Write(path, document, writeFlags);
}
