// A publishing project: the items a user publishes together, one per source file, and the pass
// that writes them into a folder as digital files. Picture items become digital pattern files
// (".koltpat"): a header with the item's title, author and category, and a pattern tag holding
// the picture's own bytes (JPEG or PNG), unprotected.
//
// A picture is taken only when its bytes decode completely as the kind its first bytes claim;
// anything else (a damaged picture, another kind of file) is refused with an error on its item
// and writes nothing. Existing files in the folder are never replaced: a taken name gets a number.
// Main thread only; no Qt.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

struct TDW_KoltPublishProjectItem {
  CDW_FilePath source;
  CDW_String title;  // the source's file name without its extension
  CDW_String category;
  CDW_String author;
  // After WriteItems: the file written (empty when none) and why nothing was written.
  CDW_FilePath written;
  std::int32_t error = 0;
};

class TDW_KoltPublishProject {
 public:
  // Output flags of WriteItems: digital pattern files with the pictures as stored.
  enum : std::uint32_t { kOutputPatternFiles = 0x10, kOutputPlainPictures = 0x20 };
  enum : std::int32_t {
    kPublishErrorNone = 0,
    kPublishErrorUnreadable = 1,  // missing, not a regular file, empty or too large
    kPublishErrorNotPicture = 2,  // neither a whole JPEG nor a whole PNG picture
    kPublishErrorWrite = 3,       // the folder does not take the file
    kPublishErrorNotWritten = 4,  // the output flags do not ask for this kind of item
  };
  // Pictures larger than this are refused as unreadable.
  static constexpr std::int64_t kMaxPictureBytes = 64LL * 1024 * 1024;

  // One picture item for the file; its title is the file name without the extension.
  void AddImageItem(const CDW_FilePath& picture);
  void SetCategory(const char* text);
  void SetAuthor(const char* text);

  // Writes every item into the folder; answers how many files were written. Each item tells
  // what became of it.
  int WriteItems(const CDW_FilePath& folder, std::uint32_t outputFlags);

  const std::vector<TDW_KoltPublishProjectItem>& GetItems() const { return items_; }
  int GetCount() const { return static_cast<int>(items_.size()); }

  // The picture kind of the digital file's pattern tag (2 JPEG, 3 PNG) when the bytes decode
  // completely as that kind; 0 otherwise.
  static std::int32_t CheckPicture(const std::vector<std::uint8_t>& bytes);

 private:
  bool WritePatternItem(TDW_KoltPublishProjectItem& item, const CDW_FilePath& folder);

  std::vector<TDW_KoltPublishProjectItem> items_;
};
