// The registry of raster importers: finds an importer for a file by its extension, else by asking
// each registered importer whether it reads the file. One application-wide registry (owner key
// null) is made and filled at start-up; every caller takes clones from it. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "raster/importers/CDW_MediaImporter.h"

class TDW_MediaImporterRegistry {
 public:
  explicit TDW_MediaImporterRegistry(const void* ownerKey) : ownerKey_(ownerKey) {}
  TDW_MediaImporterRegistry(const TDW_MediaImporterRegistry&) = delete;
  TDW_MediaImporterRegistry& operator=(const TDW_MediaImporterRegistry&) = delete;
  ~TDW_MediaImporterRegistry() { Clear(); }

  // Enters the extensions (bare, without dot) for the importer in the map of kind 1 or 0; other
  // kinds enter nothing. The importer is only referred to. False when it is null.
  bool AddExtensions(const std::vector<std::string>& extensions, CDW_MediaImporter* importer, int kind);
  // The registry owns the importer from now on; registration order is the probe order.
  bool AddImporter(CDW_MediaImporter* importer);
  // The importer for the path: by extension (ignoring ASCII case) in the kind's map, else the first
  // registered importer whose CanOpen accepts the file; null when none. With clone a new importer
  // the caller deletes, else the registered instance, which the caller must not delete.
  CDW_MediaImporter* FindImporter(const CDW_FilePath& path, bool clone, int kind) const;
  // The extension lookup of FindImporter on its own.
  CDW_MediaImporter* FindByExtension(const CDW_FilePath& path, bool clone, int kind) const;
  // Deletes every importer once and every extension list.
  void Clear();

  const void* GetOwnerKey() const { return ownerKey_; }
  int GetImporterCount() const { return static_cast<int>(importers_.size()); }

 private:
  using ExtensionMap = std::vector<std::pair<std::vector<std::string>, CDW_MediaImporter*>>;
  const ExtensionMap* MapOfKind(int kind) const;

  std::vector<std::unique_ptr<CDW_MediaImporter>> importers_;
  const void* ownerKey_ = nullptr;
  ExtensionMap kind1_;
  ExtensionMap kind0_;
};

// A new empty registry for the owner key, kept in the process-wide list; null when one with this
// key exists (that one is left unchanged).
TDW_MediaImporterRegistry* CreateMediaImporterRegistry(const void* ownerKey);
TDW_MediaImporterRegistry* FindMediaImporterRegistry(const void* ownerKey);
// Clears and deletes every registry.
void DestroyMediaImporterRegistries();

// Registers the still-image importers in the application's order: BMP ("bmp"), GIF ("gif"), PNG
// ("png"), JPEG ("jpg", "jpeg") and TIFF ("tiff"), each in the kind-0 and kind-1 maps. A first
// importer, when given (the platform's media framework), is registered before them under "pdf" in
// the kind-1 map only, so that probing asks it first.
void RegisterStillImageImporters(TDW_MediaImporterRegistry& registry, CDW_MediaImporter* first);

// Reads a picture file the way every caller should: an importer from the application-wide
// registry (by extension, then by probe), the whole picture or the rectangle of it (clipped to the
// picture) at depth 24 or 32, and the resolution the file states, 72 x 72 where it states none.
// False without a registry, without an importer that reads the file, or for an empty rectangle;
// tooLarge, when given, then says whether the picture was refused for being larger than the image
// limits allow.
bool ReadPictureFile(const CDW_FilePath& path, CDW_Image& image, const TDW_PixelRect* rect, int depth,
                     bool* tooLarge = nullptr);
// Lets design objects (image objects, pattern fills) read their picture files through
// ReadPictureFile at 32 bits, straight alpha. Idempotent; the program calls it at start-up.
void RegisterPictureFileService();
