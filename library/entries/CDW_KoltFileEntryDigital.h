// What the entries backed by a digital file (designs, mats) share: the held file, the design read
// from it on demand and the store id of a file that failed to read. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "library/entries/CDW_KoltFileEntry.h"

class CDW_KoltDigiFile;
class CDW_KoltObject;

class CDW_KoltFileEntryDigital : public CDW_KoltFileEntry {
 public:
  CDW_KoltFileEntryDigital();
  ~CDW_KoltFileEntryDigital() override;

  bool IsLoaded() override;
  bool Unload() override;  // deletes the design, keeps the digital file
  std::uint32_t GetDesignId() override;
  // The loaded design fitted and centred in the rectangle; never loads; true.
  bool DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) override;
  // Loads the design when given a context; the design stays the entry's.
  CDW_KoltObject* GetObject(const TDW_DigiKeyStore* context) override;

  // Holds the file (deleting the one held so far), sets read-only and takes the header's texts;
  // false (the file stays held) when the file lacks what the entry needs.
  virtual bool AttachDigiFile(CDW_KoltDigiFile* file) = 0;
  // Attaches an already read file (a bundle part's); the entry's path := path.
  virtual bool SetFromDigiFile(CDW_KoltDigiFile* file, const CDW_FilePath& path) = 0;
  // The held file; with take the entry lets go of it and the caller owns it.
  CDW_KoltDigiFile* DetachDigiFile(bool take);
  std::uint32_t GetFailedDesignId() const { return failedDesignId_; }
  CDW_KoltObject* GetDesign() const { return design_.get(); }

 protected:
  // CopyFrom for an entry of the caller's own class (null: refused): the base copy, then the
  // other entry's file is taken over and a loaded design is loaded again with the context.
  bool CopyDigitalFrom(CDW_KoltFileEntryDigital* other, CDW_KoltFileEntry* entry, const TDW_DigiKeyStore* context);
  // Attaches an already read file (a bundle part's) with that extension; path := path.
  bool AttachWithPath(CDW_KoltDigiFile* file, const CDW_FilePath& path, const char* extension);
  // The end of a failed read: the load error is the file's error code and, when its header was
  // read, the failed design id comes from it; the header's title is returned for the entry.
  const CDW_String* TakeReadFailure(const CDW_KoltDigiFile& file);

  std::unique_ptr<CDW_KoltDigiFile> digiFile_;
  std::unique_ptr<CDW_KoltObject> design_;
  std::uint32_t failedDesignId_ = 0;
};
