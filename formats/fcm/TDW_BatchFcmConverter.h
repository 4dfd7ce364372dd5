// Turns SVG files into FCM cut files in one run: the files dropped (single files, folders and
// "svgcuts" zip archives) are collected, each SVG or SVGZ file is imported and written into the
// output folder as one FCM piece, optionally mirroring the dropped folder's structure.
//
// Archives are unpacked into a private folder made for the drop and removed with the converter,
// so nothing of an earlier drop is converted again. Output files never leave the output folder:
// every relative part is checked, each missing folder level is made inside it, and a level that
// leads elsewhere (a link) refuses the file. Caller's thread; nothing is added to any document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/ZipArchive.h"

struct TDW_BatchFcmCallbacks {
  bool keepStructure = true;
  void (*OnBegin)(int count, void* context) = nullptr;
  void (*OnEnd)(void* context) = nullptr;
  void (*OnFile)(int index, const CDW_FilePath& path, void* context) = nullptr;
  void* context = nullptr;
};

class TDW_BatchFcmConverter {
 public:
  // Folder levels walked below a dropped folder; deeper ones are left out.
  static constexpr int kMaxFolderDepth = 64;
  // Unpacking limits per archive.
  static constexpr ZipExtractLimits kZipLimits = {std::uint64_t{256} << 20, std::uint64_t{1} << 30};

  TDW_BatchFcmConverter() = default;
  ~TDW_BatchFcmConverter();
  TDW_BatchFcmConverter(const TDW_BatchFcmConverter&) = delete;
  TDW_BatchFcmConverter& operator=(const TDW_BatchFcmConverter&) = delete;

  // Forgets the collected files, the counts and the unpacked archives (their folder is removed).
  void Clear();
  // Collects a dropped item: a folder (its subfolders too when recursive) or a file.
  void CollectDrop(const CDW_FilePath& item, bool recursive);
  void CollectFolder(const CDW_FilePath& folder, bool recursive, const CDW_FilePath& root, int depth = 0);
  void CollectFile(const CDW_FilePath& file, const CDW_FilePath& root);

  // Converts the collected files; false when nothing was collected or the output folder does not
  // exist (no callback is made then).
  bool Run();
  // Imports one file and writes it; false when it is not an SVG file, does not import or cannot be
  // written where it belongs.
  bool ConvertFile(const CDW_FilePath& file, const CDW_FilePath& root, int index);
  // Where the FCM file of file goes; false when its place would not lie inside the output folder
  // or a folder of it cannot be made.
  bool OutputPathFor(const CDW_FilePath& file, const CDW_FilePath& root, CDW_FilePath& out) const;

  int GetFileCount() const { return static_cast<int>(files_.size()); }
  int GetConvertedCount() const { return converted_; }
  // Names of the files (and archives) that could not be converted, in order.
  const std::vector<std::string>& GetFailedNames() const { return failed_; }

  CDW_FilePath outputFolder;
  TDW_BatchFcmCallbacks callbacks;
  ZipExtractLimits zipLimits = kZipLimits;

 private:
  struct Item {
    std::string path;
    std::string root;  // the folder that relative output paths start from
  };
  bool UnpackArchive(const CDW_FilePath& archive, CDW_FilePath& unpacked);
  bool MakeDropFolder();

  std::vector<Item> files_;
  std::vector<std::string> failed_;
  int converted_ = 0;
  std::string dropFolder_;  // private folder of the unpacked archives, or empty
  int archiveCount_ = 0;
};

// Whether an archive is one to convert: its file name or the top folder of any entry holds
// "svgcuts", ignoring case.
bool IsBatchFcmArchive(const CDW_FilePath& archive, const ZipEntryList& entries);
