// A project file of the library (entry kind 4): shows the preview picture stored in the project
// and the title and help flag of its project notes. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "library/entries/CDW_KoltFileEntry.h"

class CDW_KoltFileEntryVrun : public CDW_KoltFileEntry {
 public:
  // SetFromPath flag: read the project notes (title, help) instead of loading the thumbnail.
  enum : std::int32_t { kReadNotes = 1 };

  CDW_KoltFileEntryVrun();
  ~CDW_KoltFileEntryVrun() override;

  // False for a missing or unreadable file, or (kReadNotes) a project without project_notes.
  bool SetFromPath(const CDW_FilePath& path, std::int32_t flags) override;
  // The base copy, then the thumbnail is loaded from the file.
  bool CopyFrom(CDW_KoltFileEntry* entry, const TDW_DigiKeyStore* context) override;
  bool Unload() override;  // drops the thumbnail; the next draw loads it again
  // The thumbnail scaled into the rectangle, keeping its aspect ratio, at its top-left corner.
  bool DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) override;
  bool DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) override;
  bool HasHelp() override;
  // Writes the project's help pages into the folder; false without help.
  bool ExtractHelp(const CDW_FilePath& folder) override;

  // (Re)loads the preview picture, shrunk to fit the rectangle when one is given and the picture
  // is larger; a project without a readable preview gets an empty 32 x 32 thumbnail. True.
  bool LoadThumbnail(const TDW_Rect* rect);

  const CDW_DrawContext& GetThumbnail() const { return thumbnail_; }

 private:
  std::uint8_t hasHelp_ = 0;
  CDW_DrawContext thumbnail_;
};
