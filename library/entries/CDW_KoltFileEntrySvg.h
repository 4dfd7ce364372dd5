// An SVG or SVGZ file of the library (entry kind 3). The drawing is imported on demand to draw its
// preview; the library metadata lives in the file itself, in the element kolt_meta, a direct child
// of the root element:
//   <kolt_meta title="" artist="" category="" description=""><keywords><kw val=""/>...</keywords>
//   </kolt_meta>
// Reading ignores other attributes and children, children of keywords not named kw, and kw
// elements without val. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "library/entries/CDW_KoltFileEntry.h"

class CDW_KoltObject;

class CDW_KoltFileEntrySvg : public CDW_KoltFileEntry {
 public:
  // SetFromPath flags.
  enum : std::int32_t { kReadMetadata = 1, kImportNow = 2 };

  CDW_KoltFileEntrySvg();
  ~CDW_KoltFileEntrySvg() override;

  // The base fill, then title := file name without extension; kReadMetadata reads kolt_meta,
  // kImportNow imports the drawing. True also when reading or importing failed.
  bool SetFromPath(const CDW_FilePath& path, std::int32_t flags) override;
  // Writes the entry's metadata as the file's one kolt_meta element into target (normally the
  // entry's own file). Everything else in the document is kept as it was (text, CDATA, comments,
  // style, doctype, entity references). The file is written beside the target under a temporary
  // name and renamed over it, so a failure leaves an existing target as it was. False when the
  // entry's file cannot be parsed or the target cannot be written.
  bool SaveMetadata(const CDW_FilePath& target) override;
  bool IsLoaded() override;
  // Imports when not loaded; whether a design is held.
  bool Load(const TDW_DigiKeyStore* context) override;
  bool Unload() override;  // deletes the design
  // Draws the design's outline fitted and centred in a box of the rectangle's size at the
  // context's current origin; true, also when there is nothing to draw.
  bool DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) override;
  bool DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) override;
  TDW_Icon* CreateIcon(int size) override;
  CDW_KoltObject* GetObject(const TDW_DigiKeyStore* context) override;

  // Reads kolt_meta of the entry's file: the four texts replace the entry's, and the keywords
  // replace the entry's keywords. False when the file cannot be opened or parsed (an SVGZ file);
  // true with nothing read when there is no kolt_meta.
  bool ReadMetadata();

  CDW_KoltObject* GetDesign() const { return design_.get(); }

 private:
  bool Import();

  std::unique_ptr<CDW_KoltObject> design_;
};
