/*
 * Keeps registries of raster importers, one per owner key, in a process-wide list, and reads
 * picture files through the registry whose key is null. A lookup tries the extension map of the
 * wanted kind, then probes the owned importers in turn. ReadPictureFile takes a clone from that
 * lookup, opens it, clips the wanted rectangle, renders and sets the resolution. Until the
 * null-key registry has been created and filled, such reads return false.
 */
#include "raster/importers/TDW_MediaImporterRegistry.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <strings.h>

#include "document/ObjectServices.h"

#include "raster/importers/CDW_MediaImporterBmp.h"
#include "raster/importers/CDW_MediaImporterGif.h"
#include "raster/importers/CDW_MediaImporterJpg.h"
#include "raster/importers/CDW_MediaImporterPng.h"
#include "raster/importers/CDW_MediaImporterTiff.h"

namespace {

// The list owns the registries through unique_ptr, so the raw pointers handed out stay valid when
// the vector grows, until DestroyMediaImporterRegistries empties it.
std::vector<std::unique_ptr<TDW_MediaImporterRegistry>>& MediaImporterRegistryList() {
  static std::vector<std::unique_ptr<TDW_MediaImporterRegistry>> list;
  return list;
}

// Image objects are also made on importers' worker threads: the probe asks the registered
// instances, which are not made for two callers at once.
std::mutex gPictureFileProbeMutex;

bool PictureFileService(const CDW_FilePath& path, CDW_Image& image, const TDW_PixelRect* rect, bool* tooLarge) {
  if (!ReadPictureFile(path, image, rect, 32, tooLarge)) return false;
  image.SetPremultiplied(false);
  return true;
}

}  // namespace

bool TDW_MediaImporterRegistry::AddExtensions(const std::vector<std::string>& extensions,
                                              CDW_MediaImporter* importer, int kind) {
  if (!importer) return false;
  if (kind == 1) kind1_.emplace_back(extensions, importer);
  if (kind == 0) kind0_.emplace_back(extensions, importer);
  return true;
}

// Add each importer only once: a second entry of the same pointer would delete it twice.
bool TDW_MediaImporterRegistry::AddImporter(CDW_MediaImporter* importer) {
  if (!importer) return false;
  importers_.emplace_back(importer);
  return true;
}

const TDW_MediaImporterRegistry::ExtensionMap* TDW_MediaImporterRegistry::MapOfKind(int kind) const {
  if (kind == 1) return &kind1_;
  if (kind == 0) return &kind0_;
  return nullptr;
}

CDW_MediaImporter* TDW_MediaImporterRegistry::FindByExtension(const CDW_FilePath& path, bool clone, int kind) const {
  const std::string extension = path.GetExtensionText(false);
  const ExtensionMap* map = MapOfKind(kind);
  // A path without an extension or an unknown kind ends here with null, which sends FindImporter
  // on to the probe.
  if (extension.empty() || !map) return nullptr;
  for (const auto& [patterns, importer] : *map) {
    const bool matches = std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
      return strcasecmp(pattern.c_str(), extension.c_str()) == 0;
    });
    if (matches) return clone ? importer->Clone() : importer;
  }
  return nullptr;
}

CDW_MediaImporter* TDW_MediaImporterRegistry::FindImporter(const CDW_FilePath& path, bool clone, int kind) const {
  // An extension match wins without CanOpen being asked: a PNG file named "a.bmp" gets the BMP
  // importer and is not probed.
  if (CDW_MediaImporter* found = FindByExtension(path, clone, kind)) return found;
  // The kind plays no part in the probe, so an importer entered in one map only can still be found
  // for the other.
  for (const auto& importer : importers_) {
    if (importer->CanOpen(path)) return clone ? importer->Clone() : importer.get();
  }
  return nullptr;
}

void TDW_MediaImporterRegistry::Clear() {
  // The maps point at importers owned by importers_, so they are emptied before those are deleted.
  kind1_.clear();
  kind0_.clear();
  importers_.clear();
}

TDW_MediaImporterRegistry* CreateMediaImporterRegistry(const void* ownerKey) {
  if (FindMediaImporterRegistry(ownerKey)) return nullptr;
  MediaImporterRegistryList().push_back(std::make_unique<TDW_MediaImporterRegistry>(ownerKey));
  return MediaImporterRegistryList().back().get();
}

TDW_MediaImporterRegistry* FindMediaImporterRegistry(const void* ownerKey) {
  for (const auto& registry : MediaImporterRegistryList()) {
    if (registry->GetOwnerKey() == ownerKey) return registry.get();
  }
  return nullptr;
}

void DestroyMediaImporterRegistries() { MediaImporterRegistryList().clear(); }

void RegisterStillImageImporters(TDW_MediaImporterRegistry& registry, CDW_MediaImporter* first) {
  if (first) {
    registry.AddExtensions({"pdf"}, first, 1);
    registry.AddImporter(first);
  }
  const std::pair<CDW_MediaImporter*, std::vector<std::string>> still[] = {
      {new CDW_MediaImporterBmp, {"bmp"}},
      {new CDW_MediaImporterGif, {"gif"}},
      {new CDW_MediaImporterPng, {"png"}},
      {new CDW_MediaImporterJpg, {"jpg", "jpeg"}},
      {new CDW_MediaImporterTiff, {"tiff"}},
  };
  // AddExtensions only stores the pointer; AddImporter is what hands ownership of the new importer
  // to the registry. A "tif" file matches no entry here, as extensions are compared whole, and
  // goes on to the probe.
  for (const auto& [importer, extensions] : still) {
    registry.AddExtensions(extensions, importer, 0);
    registry.AddExtensions(extensions, importer, 1);
    registry.AddImporter(importer);
  }
}

bool ReadPictureFile(const CDW_FilePath& path, CDW_Image& image, const TDW_PixelRect* rect, int depth,
                     bool* tooLarge) {
  if (tooLarge != nullptr) *tooLarge = false;
  std::unique_ptr<CDW_MediaImporter> importer;
  {
    // The lock covers only the lookup and the cloning. The clone belongs to this call alone, so
    // opening and rendering run outside it.
    const std::lock_guard<std::mutex> lock(gPictureFileProbeMutex);
    const TDW_MediaImporterRegistry* registry = FindMediaImporterRegistry(nullptr);
    if (registry == nullptr) return false;
    // The clone must be asked for: the unique_ptr deletes what it gets, and a registered instance
    // belongs to the registry.
    importer.reset(registry->FindImporter(path, true, 1));
  }
  if (!importer) return false;
  if (!importer->Open(path)) {
    if (tooLarge != nullptr) *tooLarge = importer->WasTooLarge();
    return false;
  }
  std::int32_t width = 0, height = 0;
  importer->GetSize(width, height);
  TDW_PixelRect area{0, 0, width, height};
  if (rect != nullptr) {
    // On a 100 x 300 picture, left -10, top 20, right 50, bottom 400 becomes 0, 20, 50, 300. A
    // rectangle from 120 to 150 across gives left 120 and right 100, so the read fails.
    area.left = std::max(rect->left, 0);
    area.top = std::max(rect->top, 0);
    area.right = std::min(rect->right, width);
    area.bottom = std::min(rect->bottom, height);
    if (area.right <= area.left || area.bottom <= area.top) return false;
  }
  if (!importer->RenderToImage(0, image, rect != nullptr ? &area : nullptr, depth)) return false;
  std::int32_t horizontal = 72, vertical = 72;
  // One unusable value resets both: 300 x 0 becomes 72 x 72.
  if (!importer->GetResolution(horizontal, vertical) || horizontal <= 0 || vertical <= 0) horizontal = vertical = 72;
  image.SetResolution(horizontal, vertical);
  return true;
}

// The service looks the registry up at each read, so it may be set before the registry exists.
void RegisterPictureFileService() { ObjectServices().readPictureFile = &PictureFileService; }
