// The stone catalogue: the shapes a rhinestone can take, loaded once at start-up from the SVG
// files of a folder. Catalogues and their stones live until ClearStoneCatalogues (program end), so
// pointers to stones stay valid. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

class CDW_DrawContext;
class CDW_KoltObject;
struct TDW_Rect;

class TDW_Stone {
 public:
  explicit TDW_Stone(CDW_KoltObject* object) : object_(object) {}
  ~TDW_Stone();
  TDW_Stone(const TDW_Stone&) = delete;
  TDW_Stone& operator=(const TDW_Stone&) = delete;

  CDW_KoltObject* GetObject() const { return object_; }
  // The object's name (the file name with its extension); empty without an object.
  CDW_String GetName() const;

 private:
  CDW_KoltObject* object_ = nullptr;  // owned
};

class TDW_StoneCatalogue {
 public:
  explicit TDW_StoneCatalogue(std::int32_t id) : id_(id) {}

  // One stone per SVG file of the folder (extension in any case, listing order); files that do
  // not import are skipped. A missing folder adds nothing. True.
  bool LoadFolder(const CDW_FilePath& folder);
  const TDW_Stone* GetStone(int index) const;
  int GetStoneCount() const { return static_cast<int>(stones_.size()); }
  // The first stone whose name equals the text, letter case significant; null when none.
  const TDW_Stone* FindStoneByName(const CDW_String& name) const;
  // Appends a stone owning the object (null is refused).
  const TDW_Stone* AddStone(CDW_KoltObject* object);
  std::int32_t GetId() const { return id_; }

 private:
  std::vector<std::unique_ptr<TDW_Stone>> stones_;
  std::int32_t id_ = 0;
};

// A new empty catalogue under the id; null when one exists.
TDW_StoneCatalogue* CreateStoneCatalogue(std::int32_t id);
TDW_StoneCatalogue* FindStoneCatalogue(std::int32_t id);
void ClearStoneCatalogues();

// Draws the stone's shape filled into the rectangle; nothing without a stone or object.
void DrawStone(const TDW_Stone* stone, CDW_DrawContext& context, const TDW_Rect& rect);
