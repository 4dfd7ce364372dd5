/*
 * Holds the digital file and the design made from it separately: Unload drops the design alone, so
 * a later Load can rebuild it from the file. Subclasses supply AttachDigiFile, which the shared
 * copy and attach steps here call.
 */
#include "library/entries/CDW_KoltFileEntryDigital.h"

#include "document/CDW_KoltObject.h"
#include "online/CDW_KoltDigiFile.h"

CDW_KoltFileEntryDigital::CDW_KoltFileEntryDigital() = default;

CDW_KoltFileEntryDigital::~CDW_KoltFileEntryDigital() = default;

bool CDW_KoltFileEntryDigital::IsLoaded() { return design_ != nullptr; }

bool CDW_KoltFileEntryDigital::Unload() {
  design_.reset();
  return true;
}

std::uint32_t CDW_KoltFileEntryDigital::GetDesignId() { return digiFile_ ? digiFile_->GetDesignId() : 0; }

bool CDW_KoltFileEntryDigital::DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) {
  return DrawDesignPreview(design_.get(), context, rect);
}

CDW_KoltObject* CDW_KoltFileEntryDigital::GetObject(const TDW_DigiKeyStore* context) {
  if (context != nullptr) Load(context);
  return design_.get();
}

CDW_KoltDigiFile* CDW_KoltFileEntryDigital::DetachDigiFile(bool take) {
  return take ? digiFile_.release() : digiFile_.get();
}

bool CDW_KoltFileEntryDigital::CopyDigitalFrom(CDW_KoltFileEntryDigital* other, CDW_KoltFileEntry* entry,
                                               const TDW_DigiKeyStore* context) {
  // The base copy runs first, so the path and title have already changed when an entry of another
  // class or one without a file gives false.
  if (!CDW_KoltFileEntry::CopyFrom(entry, context)) return false;
  if (other == nullptr || !other->digiFile_) return false;
  // The file is moved, not duplicated: the other entry is left without one, and its GetDesignId
  // then gives 0, even when attaching fails.
  if (!AttachDigiFile(other->digiFile_.release())) return false;
  if (design_) {
    // Load can return at once while a design is held, so the old one has to go first.
    design_.reset();
    Load(context);
  }
  return true;
}

bool CDW_KoltFileEntryDigital::AttachWithPath(CDW_KoltDigiFile* file, const CDW_FilePath& path,
                                              const char* extension) {
  if (!AttachDigiFile(file)) return false;
  extension_.SetText(extension);
  path_ = path;
  return true;
}

const CDW_String* CDW_KoltFileEntryDigital::TakeReadFailure(const CDW_KoltDigiFile& file) {
  loadError_ = file.GetErrorCode();
  const CDW_KoltDigiFile_TagHeader* header = file.GetHeader();
  if (header == nullptr) return nullptr;
  failedDesignId_ = header->designId;
  return &header->title;
}
