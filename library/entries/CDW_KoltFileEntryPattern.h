// Fill patterns of the pattern library: image pattern files (entry kind 10), shown by a small
// JPEG thumbnail made once in the working folder, and digital pattern files (kind 11), whose
// picture comes from the file's pattern tag. Protected digital patterns are left out: such a file
// does not attach. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "document/TDW_ObjectSelection.h"
#include "library/entries/CDW_KoltFileEntry.h"

class CDW_Image;
class CDW_KoltDigiPattern;

class CDW_KoltFileEntryPattern : public CDW_KoltFileEntry {
 public:
  CDW_KoltFileEntryPattern();
  ~CDW_KoltFileEntryPattern() override;  // the thumbnail file stays on disk

  // The base fill, then the thumbnail "pathumb_%d.jpg" (at most 100 x 100 pixels) in the working
  // folder; false for a missing file or a picture no importer reads.
  bool SetFromPath(const CDW_FilePath& path, std::int32_t flags) override;
  // The thumbnail, reduced to fit and centred in the rectangle; true.
  bool DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) override;
  TDW_Icon* CreateIcon(int size) override;

  // The cached full or thumbnail picture, read on first use at 24 bits per pixel; with take the
  // caller owns it and the entry no longer holds it. Null when the file cannot be read.
  CDW_Image* GetImage(bool take);
  CDW_Image* GetThumbnailImage(bool take);
  const CDW_FilePath& GetThumbnailPath() const { return thumbnailPath_; }

 private:
  CDW_FilePath thumbnailPath_;
  TDW_ObjectSelection selection_;
  std::unique_ptr<CDW_Image> thumbnail_;
  std::unique_ptr<CDW_Image> image_;
};

class CDW_KoltFileEntryKoltPattern : public CDW_KoltFileEntry {
 public:
  CDW_KoltFileEntryKoltPattern();
  ~CDW_KoltFileEntryKoltPattern() override;

  std::uint32_t GetDesignId() override;
  bool Unload() override;  // deletes the digital file and the cached picture
  // The picture reduced to fit and centred in the rectangle; nothing without a file; true.
  bool DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) override;
  TDW_Icon* CreateIcon(int size) override;

  // The base fill from the path, then reads the digital pattern (read flags 3) and attaches it;
  // false (the load error set) when it cannot be read. The flags are not used.
  virtual bool ReadDigital(const CDW_FilePath& path, std::int32_t flags, const TDW_DigiKeyStore* context);
  // Attaches an already read file; extension "pattern", path := path.
  virtual bool SetFromDigiFile(CDW_KoltDigiPattern* file, const CDW_FilePath& path);

  // Holds the file (the old one deleted); false without pattern or header tag, or for a protected
  // picture. Takes the header's texts; read-only follows the file flag 0x80.
  bool AttachPattern(CDW_KoltDigiPattern* file);
  // The cached pattern picture, decoded on first use; with take the caller owns it.
  CDW_Image* GetPatternImage(bool take);
  const CDW_KoltDigiPattern* GetDigiPattern() const { return pattern_.get(); }

 private:
  std::unique_ptr<CDW_KoltDigiPattern> pattern_;
  TDW_ObjectSelection selection_;
  std::unique_ptr<CDW_Image> picture_;
};

// Lets pattern fills take their pictures from digital patterns and from every format of the media
// importers; run once at start-up, after the importers are registered.
void RegisterPatternFillPictureLoader();
