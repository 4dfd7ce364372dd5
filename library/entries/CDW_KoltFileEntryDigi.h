// Digital designs of the library (entry kind 5): a digital design file with its header's metadata,
// and the designs inside a digital bundle (folder type 12) as bundle parts. The thumbnail, the
// design and the help pages are read from the file on demand, only through CDW_KoltDigiFile with
// the main window's reading context; every offset and length is checked by that reader. A file
// that cannot be read is an entry without a digital file, with its load error set.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "document/TDW_ObjectSelection.h"
#include "library/entries/CDW_KoltFileEntryDigital.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"

class CDW_KoltDigiFile;
class CDW_KoltObject;

class CDW_KoltFileEntryKolt : public CDW_KoltFileEntryDigital {
 public:
  CDW_KoltFileEntryKolt();
  ~CDW_KoltFileEntryKolt() override;

  // Takes over the other entry's digital file; a loaded design is loaded again with the context.
  bool CopyFrom(CDW_KoltFileEntry* entry, const TDW_DigiKeyStore* context) override;
  bool Load(const TDW_DigiKeyStore* context) override;
  // The file's thumbnail resampled into the rectangle and drawn at its corner; read on every call.
  bool DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) override;
  TDW_Icon* CreateIcon(int size) override;
  bool HasExtras() override;
  bool HasHelp() override;
  // Empties the folder, then writes the instruction pages into it; pages whose names are not one
  // plain path component refuse the whole write.
  bool ExtractHelp(const CDW_FilePath& folder) override;

  // The base fill from the path, then reads the digital file (read flags 3) and attaches it. On
  // failure the load error is the file's error code and, when its header was read, the title and
  // the failed design id come from it. The flags are not used.
  virtual bool ReadDigital(const CDW_FilePath& path, std::int32_t flags, const TDW_DigiKeyStore* context);
  // Attaches an already read file (a bundle part's); extension "kolt", path := path.
  bool SetFromDigiFile(CDW_KoltDigiFile* file, const CDW_FilePath& path) override;

  // Holds the file (deleting the one held so far), sets read-only and takes the header's texts and
  // keywords. False (the file stays held) without contents data or header.
  bool AttachDigiFile(CDW_KoltDigiFile* file) override;
  int GetExtraCount() const;
  bool IsBundlePart() const { return isBundlePart_ != 0; }

 protected:
  // Where the digital file starts inside the entry's file and how long it is (0: whole file).
  virtual std::uint32_t DigiOffset() const { return 0; }
  virtual std::uint32_t DigiLength() const { return 0; }

  TDW_ObjectSelection selection_;
  std::uint8_t isBundlePart_ = 0;
};

// One design of a digital bundle: its digital file lies at part offset and part length inside the
// bundle file, which is the entry's path.
class CDW_KoltFileEntryKoltBundlePart : public CDW_KoltFileEntryKolt {
 public:
  CDW_KoltFileEntryKoltBundlePart();

  void SetPartOffset(std::uint32_t value) { partOffset_ = value; }
  void SetPartLength(std::uint32_t value) { partLength_ = value; }
  std::uint32_t GetPartOffset() const { return partOffset_; }
  std::uint32_t GetPartLength() const { return partLength_; }

 protected:
  std::uint32_t DigiOffset() const override { return partOffset_; }
  std::uint32_t DigiLength() const override { return partLength_; }

 private:
  std::uint32_t partOffset_ = 0;
  std::uint32_t partLength_ = 0;
};

// A digital bundle file, folder type 12: one part entry per design.
class CDW_KoltFileEntryFolderKoltBundle : public CDW_KoltFileEntryFolder {
 public:
  CDW_KoltFileEntryFolderKoltBundle();

  // Fills the folder from the bundle file and adds one part per readable design (owned), each
  // with its part offset and length and the bundle file's date; damaged parts are left out. False,
  // with nothing added, when the file cannot be read as a design bundle.
  bool ReadBundle(const CDW_FilePath& path, std::int32_t readFlags, const TDW_DigiKeyStore* context);
};
