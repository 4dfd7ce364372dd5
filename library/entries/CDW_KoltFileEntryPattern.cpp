/*
 * Turns pattern pictures into library entries, in two kinds. An image pattern is read through the
 * media importers, and SetFromPath writes a small JPEG to a temporary file that later previews are
 * drawn from. A digital pattern is read as a CDW_KoltDigiPattern, which the entry owns and decodes
 * its picture from when asked. Both draw through the same centring helper. A picture loader for
 * pattern fills, which handles both file kinds, is installed by RegisterPatternFillPictureLoader.
 */
#include "library/entries/CDW_KoltFileEntryPattern.h"

#include <cstdio>
#include <string>

#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "document/TDW_PatternFill.h"
#include "draw/CDW_DrawContext.h"
#include "online/CDW_KoltDigiFile.h"
#include "raster/importers/CDW_MediaImporter.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"

namespace {

constexpr int kPatternEntryThumbSize = 100;
// Shared by all image pattern entries, so that each gets its own thumbnail file name:
// pathumb_1.jpg, then pathumb_2.jpg and so on.
int gPatternEntryThumbCounter = 1;

// Reads a picture through the media importers at the depth; false when none reads it.
bool PatternEntryImport(const CDW_FilePath& path, CDW_Image& image, int depth) {
  TDW_MediaImporterRegistry* registry = FindMediaImporterRegistry(nullptr);
  std::unique_ptr<CDW_MediaImporter> importer(registry != nullptr ? registry->FindImporter(path, true, 1) : nullptr);
  // The importer must be open before it renders. A missing registry or importer ends here too.
  if (!importer || !importer->Open(path) || !importer->RenderToImage(0, image, nullptr, depth)) return false;
  std::int32_t rx = 72, ry = 72;
  // Both values have to be positive; otherwise the image keeps the resolution it got from
  // rendering.
  if (importer->GetResolution(rx, ry) && rx > 0 && ry > 0) image.SetResolution(rx, ry);
  return image.GetPixels() != nullptr && image.GetWidth() > 0 && image.GetHeight() > 0;
}

// Draws the picture reduced to fit the rectangle (a copy: the picture itself stays), centred.
void PatternEntryDrawCentred(const CDW_Image& picture, CDW_DrawContext& context, const TDW_Rect& rect) {
  const CDW_Image* shown = &picture;
  CDW_Image reduced;
  // Pictures are only ever made smaller. If the rectangle is empty, or the copy or the resize
  // fails, the original is drawn at its own size.
  if ((picture.GetWidth() > rect.Width() || picture.GetHeight() > rect.Height()) && rect.Width() > 0 &&
      rect.Height() > 0 && reduced.CopyFrom(picture) && reduced.Resize(rect.Width(), rect.Height(), true)) {
    shown = &reduced;
  }
  // With left 10, a rectangle 100 wide and a picture 40 wide, x is 10 + 50 - 20 = 40. A picture
  // wider than the rectangle starts to the left of it.
  const int x = rect.left + rect.Width() / 2 - shown->GetWidth() / 2;
  const int y = rect.top + rect.Height() / 2 - shown->GetHeight() / 2;
  context.DrawImage(*shown, x, y, false);
}

bool PatternFillPictureLoader(const CDW_FilePath& path, CDW_Image& image, const TDW_DigiKeyStore* context) {
  std::string ext = path.GetExtensionText(false);
  // Lets "KOLTPAT" match as well. The cast is needed because tolower is undefined for negative
  // char values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "koltpat") {
    // Digital patterns are refused without a key context, before the file is opened; other
    // pictures ignore the context.
    if (context == nullptr) return false;
    CDW_KoltDigiPattern pattern;
    if (!pattern.ReadFile(path, CDW_KoltDigiFile::kReadHeader, context)) return false;
    std::unique_ptr<CDW_Image> picture(pattern.DecodePicture(path, context));
    return picture && image.CopyFrom(*picture);
  }
  return PatternEntryImport(path, image, 32);
}

}  // namespace

// The loader is local to these sources, so this call is the only way it reaches TDW_PatternFill.
void RegisterPatternFillPictureLoader() { TDW_PatternFill::SetPictureLoader(&PatternFillPictureLoader); }

// ---- Image pattern files -------------------------------------------------------------------------

CDW_KoltFileEntryPattern::CDW_KoltFileEntryPattern() : selection_(nullptr) { kind_ = kKoltEntryPattern; }

CDW_KoltFileEntryPattern::~CDW_KoltFileEntryPattern() = default;

bool CDW_KoltFileEntryPattern::SetFromPath(const CDW_FilePath& path, std::int32_t flags) {
  CDW_KoltFileEntry::SetFromPath(path, flags);
  // The path is already stored at this point, so a false answer means that no thumbnail was made,
  // not that the entry is blank.
  if (!path.Exists() || path.IsFolder()) return false;
  char name[32];
  // The counter moves on even if a later step fails, so a number is not used twice in a run.
  std::snprintf(name, sizeof name, "pathumb_%d.jpg", gPatternEntryThumbCounter++);
  CDW_FilePath thumbnail;
  if (!thumbnail.SetToTemporaryItem(name, true)) return false;
  CDW_Image picture;
  if (!PatternEntryImport(path, picture, 24)) return false;
  picture.Resize(kPatternEntryThumbSize, kPatternEntryThumbSize, true);
  TDW_JpegWriteSettings settings;
  settings.quality = 80;
  if (!WriteJpegFileFromImage(settings, picture, thumbnail)) return false;
  // Set only once the JPEG is written, so GetThumbnailImage is never pointed at a file that failed
  // to write.
  thumbnailPath_ = thumbnail;
  return true;
}

CDW_Image* CDW_KoltFileEntryPattern::GetImage(bool take) {
  if (!image_) {
    auto picture = std::make_unique<CDW_Image>();
    if (!PatternEntryImport(path_, *picture, 24)) return nullptr;
    image_ = std::move(picture);
  }
  // With take the caller owns the picture and the entry's copy is gone, so the next call reads the
  // file again. Without it the entry keeps ownership and the pointer must not be deleted.
  return take ? image_.release() : image_.get();
}

CDW_Image* CDW_KoltFileEntryPattern::GetThumbnailImage(bool take) {
  if (!thumbnail_) {
    // No path means that SetFromPath has not made a thumbnail yet.
    if (thumbnailPath_.GetPosixText().empty()) return nullptr;
    auto picture = std::make_unique<CDW_Image>();
    if (!PatternEntryImport(thumbnailPath_, *picture, 24)) return nullptr;
    thumbnail_ = std::move(picture);
  }
  return take ? thumbnail_.release() : thumbnail_.get();
}

bool CDW_KoltFileEntryPattern::DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) {
  // Takes the thumbnail, so it is freed after drawing and a long list holds no pixels between
  // repaints. The price is that each drawing reads the JPEG again.
  std::unique_ptr<CDW_Image> picture(GetThumbnailImage(true));
  if (picture) PatternEntryDrawCentred(*picture, context, rect);
  return true;
}

TDW_Icon* CDW_KoltFileEntryPattern::CreateIcon(int size) {
  return CreateIconWith(size, static_cast<TDW_IconDrawer>(&CDW_KoltFileEntryPattern::DrawPreview));
}

// ---- Digital pattern files ------------------------------------------------------------------------

CDW_KoltFileEntryKoltPattern::CDW_KoltFileEntryKoltPattern() : selection_(nullptr) { kind_ = kKoltEntryKoltPattern; }

CDW_KoltFileEntryKoltPattern::~CDW_KoltFileEntryKoltPattern() = default;

bool CDW_KoltFileEntryKoltPattern::AttachPattern(CDW_KoltDigiPattern* file) {
  if (file == nullptr) return false;
  // The entry owns the file from here, also when the checks below refuse it. The decoded picture
  // belongs to the previous file and has to go with it.
  pattern_.reset(file);
  picture_.reset();
  const CDW_KoltDigiFile_TagPattern* tag = file->GetPattern();
  const CDW_KoltDigiFile_TagHeader* header = file->GetHeader();
  // Protected pictures need the store's keys; without a store they are left out.
  if (tag == nullptr || header == nullptr || tag->isProtected) return false;
  TakeHeaderTexts(*header);
  readOnly_ = (file->GetFileFlags() & CDW_KoltDigiFile::kFileFlagReadOnly) != 0 ? 1 : 0;
  return true;
}

bool CDW_KoltFileEntryKoltPattern::ReadDigital(const CDW_FilePath& path, std::int32_t /*flags*/,
                                               const TDW_DigiKeyStore* context) {
  if (!BeginDigitalRead(path)) return false;
  auto file = std::make_unique<CDW_KoltDigiPattern>();
  if (!file->ReadFile(path, CDW_KoltDigiFile::kReadHeader | CDW_KoltDigiFile::kReadTags, context)) {
    loadError_ = file->GetErrorCode();
    return false;
  }
  if (AttachPattern(file.release())) return true;
  // Dropped so that a refused pattern gives neither a design id nor a picture.
  pattern_.reset();
  // Attaching sets no error of its own, so a refusal gets this code unless one is already there.
  if (loadError_ == 0) loadError_ = kDigiErrorProtected;
  return false;
}

bool CDW_KoltFileEntryKoltPattern::SetFromDigiFile(CDW_KoltDigiPattern* file, const CDW_FilePath& path) {
  // The extension and path change only when the file is accepted. A refused file still stays with
  // the entry and must not be deleted by the caller.
  if (!AttachPattern(file)) return false;
  extension_.SetText("pattern");
  path_ = path;
  return true;
}

std::uint32_t CDW_KoltFileEntryKoltPattern::GetDesignId() { return pattern_ ? pattern_->GetDesignId() : 0; }

bool CDW_KoltFileEntryKoltPattern::Unload() {
  // The digital file goes along with the picture, so the design id is 0 and GetPatternImage gives
  // null until a file is attached again.
  pattern_.reset();
  picture_.reset();
  return true;
}

CDW_Image* CDW_KoltFileEntryKoltPattern::GetPatternImage(bool take) {
  if (!picture_) {
    if (!pattern_) return nullptr;
    // No key context is passed: AttachPattern answers false for a protected picture, and the
    // accepted ones need no keys.
    picture_.reset(pattern_->DecodePicture(path_, nullptr));
    if (!picture_) return nullptr;
  }
  return take ? picture_.release() : picture_.get();
}

bool CDW_KoltFileEntryKoltPattern::DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) {
  if (!pattern_ || pattern_->GetPattern() == nullptr) return true;
  // Declared outside the branch so that a picture decoded just for this call lives until it is
  // drawn. It is not kept in the entry; only GetPatternImage fills that cache.
  std::unique_ptr<CDW_Image> fresh;
  const CDW_Image* picture = picture_.get();
  if (picture == nullptr) {
    fresh.reset(pattern_->DecodePicture(path_, nullptr));
    picture = fresh.get();
  }
  if (picture != nullptr) PatternEntryDrawCentred(*picture, context, rect);
  return true;
}

TDW_Icon* CDW_KoltFileEntryKoltPattern::CreateIcon(int size) {
  return CreateIconWith(size, static_cast<TDW_IconDrawer>(&CDW_KoltFileEntryKoltPattern::DrawPreview));
}
