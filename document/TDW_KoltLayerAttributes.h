// The layer attribute record the canvas object keeps and re-applies, and the process-wide use
// counts of files shared by several objects (picture files of image objects, pictures of pattern
// fills). Copies made by cloning, by the undo history or by project readers share the files of
// their source; the registry deletes a file pair when its last user releases it.
// The record is main-thread only; the registries lock, as importers make image objects on workers.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/TDW_ColorValue.h"

struct TDW_KoltLayerAttributes {
  TDW_KoltLayerAttributes();
  TDW_KoltLayerAttributes(const TDW_KoltLayerAttributes&) = delete;
  TDW_KoltLayerAttributes& operator=(const TDW_KoltLayerAttributes&) = delete;

  // Copies every field of other except its change count, then counts this change.
  void Assign(const TDW_KoltLayerAttributes& other);

  CDW_String text1;
  CDW_String text2;
  double x = 0.0, y = 0.0;
  double width = 1.0, height = 1.0;
  double angle = 0.0;  // degrees
  double reserved = 0.0;
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
  bool keepAspect = false;
  std::uint8_t flag1 = 0;
  std::uint8_t flag2 = 0;
  std::uint8_t flag3 = 1;
  TDW_ColorValue color;  // light grey (0.9, 0.9, 0.9)
  std::int32_t changeCount = 0;
};

// What a registry user names: its primary file and the companion that belongs with it.
struct TDW_RegistryUser {
  CDW_FilePath primaryFile;
  CDW_FilePath companionFile;
};

class TDW_NamedRegistry {
 public:
  struct Entry {
    CDW_FilePath primaryFile;
    CDW_FilePath companionFile;
    std::int32_t useCount = 0;
  };

  TDW_NamedRegistry() = default;
  TDW_NamedRegistry(const TDW_NamedRegistry&) = delete;
  TDW_NamedRegistry& operator=(const TDW_NamedRegistry&) = delete;

  // One more use of the pair, keyed by the primary file's name (extension kept). Nothing when the
  // primary file does not exist. The first user decides which paths the entry keeps.
  void Add(const CDW_FilePath& primaryFile, const CDW_FilePath& companionFile);
  void Add(const TDW_RegistryUser& user) { Add(user.primaryFile, user.companionFile); }
  // One use fewer; the last use deletes both stored files and the entry. Nothing without entry.
  void Remove(const CDW_FilePath& primaryFile);
  void Remove(const TDW_RegistryUser& user) { Remove(user.primaryFile); }

  // The entry's use count under the primary file's name, 0 without one.
  std::int32_t UseCount(const CDW_FilePath& primaryFile) const;
  std::size_t EntryCount() const;
  // Forgets every entry without deleting files.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Entry> entries_;  // byte-wise key order
};

// The registry of the picture and thumbnail files of image objects.
class TDW_ImageFileRegistry {
 public:
  static TDW_NamedRegistry& Get();
  static void AddUse(const CDW_FilePath& imageFile, const CDW_FilePath& thumbnailFile) {
    Get().Add(imageFile, thumbnailFile);
  }
  static void ReleaseUse(const CDW_FilePath& imageFile) { Get().Remove(imageFile); }
};

// The registry of the picture files of pattern fills.
// Both registries live to the very end of the process (never destroyed), so that users destroyed
// at exit (statics such as the current drawing style) still find them.
TDW_NamedRegistry& PatternImageRegistry();
