// Mat/canvas templates of the library (entry kind 12): a digital canvas file with its design, and
// the canvas bundle (folder type 19) whose parts are the mats inside one bundle file. The digital
// file is read only through CDW_KoltDigiFile with the main window's reading context; every offset
// and length a bundle names is checked by that reader before anything is read. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"
#include "library/entries/CDW_KoltFileEntryDigital.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "online/CDW_KoltDigiFile.h"

class CDW_KoltObject;

// One item of a canvas file's extra-canvas tags.
struct TDW_KoltExtraCanvas {
  CDW_String name;
  std::int32_t index = 0;  // running index across the extra-canvas tags
};

class CDW_KoltFileEntryKoltCanvas : public CDW_KoltFileEntryDigital {
 public:
  CDW_KoltFileEntryKoltCanvas();
  ~CDW_KoltFileEntryKoltCanvas() override;

  // Takes over the other canvas entry's digital file; reloads a loaded design with the context.
  bool CopyFrom(CDW_KoltFileEntry* entry, const TDW_DigiKeyStore* context) override;
  // Reads the canvas design from the file (whole file here, the part for a bundle part).
  bool Load(const TDW_DigiKeyStore* context) override;
  // The thumbnail picture stored in the file, resampled into the rectangle; false without one.
  bool DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) override;
  TDW_Icon* CreateIcon(int size) override;

  // The base fill from the path, then reads the digital file (read flags 3) and attaches it;
  // false, with the load error set, for a missing or unreadable file. The flags are not used.
  virtual bool ReadDigital(const CDW_FilePath& path, std::int32_t flags, const TDW_DigiKeyStore* context);
  // Attaches an already read file (a bundle part's); extension "koltmat", path := path.
  bool SetFromDigiFile(CDW_KoltDigiFile* file, const CDW_FilePath& path) override;
  // The design of the extra canvas with that running index; the caller owns it. Null here.
  virtual CDW_KoltObject* LoadExtraDesign(std::int32_t index, const TDW_DigiKeyStore* context);

  // Holds the file (deleting the one held so far), sets read-only and takes the header's texts
  // and keywords. False (the file stays held) without contents or header.
  bool AttachDigiFile(CDW_KoltDigiFile* file) override;
  // Fills the extra-canvas list from the file's extra-canvas tags; their number.
  int ListExtraCanvases();
  const std::vector<TDW_KoltExtraCanvas>& GetExtraCanvases() const { return extraCanvases_; }
  bool IsPart() const { return isPart_ != 0; }

 protected:
  std::uint8_t isPart_ = 0;
  std::vector<TDW_KoltExtraCanvas> extraCanvases_;
};

// One mat of a canvas bundle: its digital file lies at part offset and part length inside the
// bundle file, which is the entry's path.
class CDW_KoltFileEntryKoltBundleCanvasPart : public CDW_KoltFileEntryKoltCanvas {
 public:
  CDW_KoltFileEntryKoltBundleCanvasPart();

  // The first item of the first extra-canvas tag when the file has one, else the canvas contents,
  // read at part offset and length.
  bool Load(const TDW_DigiKeyStore* context) override;
  bool DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) override;
  CDW_KoltObject* LoadExtraDesign(std::int32_t index, const TDW_DigiKeyStore* context) override;

  void SetPartOffset(std::uint32_t value) { partOffset_ = value; }
  void SetPartLength(std::uint32_t value) { partLength_ = value; }
  std::uint32_t GetPartOffset() const { return partOffset_; }
  std::uint32_t GetPartLength() const { return partLength_; }

 private:
  std::uint32_t partOffset_ = 0;
  std::uint32_t partLength_ = 0;
};

// A canvas bundle file, folder type 19: one part entry per mat, in the order of the bundle's part
// table. The library's canvas manager makes one for every file with the extension "mat".
class CDW_KoltFileEntryFolderKoltBundleCanvas : public CDW_KoltFileEntryFolder {
 public:
  CDW_KoltFileEntryFolderKoltBundleCanvas();

  // Fills the folder from the bundle file (path, name, title and the file's date) and adds one
  // part (owned) per part that is a canvas file with contents, dated like the folder. A part that
  // is not gives no child, but when it has a header the folder takes its title. Read flags: bit 1
  // reads the parts in mode 4, else bit 0 in mode 3, else mode 0. True also when no part could be
  // added (an empty part table gives an empty folder). False, with nothing added, for a missing
  // file, a file that is not a canvas bundle, a truncated or damaged part table, and a bundle none
  // of whose parts reads as a digital file.
  bool ReadBundle(const CDW_FilePath& path, std::int32_t readFlags, const TDW_DigiKeyStore* context);

  // The part table of the last read.
  const CDW_KoltDigiBundle& GetBundle() const { return bundle_; }

 private:
  CDW_KoltDigiBundle bundle_;
};
