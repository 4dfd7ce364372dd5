// The placed raster picture (kind 13) and its files.
#include "document/CDW_KoltObjectImage.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <random>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/PictureReadCancel.h"
#include "base/image/CDW_ImagePng.h"
#include "base/image/TDW_GifDecoder.h"
#include "base/image/ImageLimits.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "draw/CDW_DrawContext.h"
#include "draw/DrawHelpers.h"
#include "geometry/CDW_KoltPathList.h"

namespace {
// Importers make image objects on worker threads: the counter and the folder are shared.
std::atomic<std::int32_t> gImageSeriesCounter{1};
// Guards the folder; the counter is atomic and needs no lock.
std::mutex gImageAssetsMutex;

// Returns a reference to the shared folder, so callers hold gImageAssetsMutex for as long as they
// use it.
CDW_FilePath& ImageAssetsFolder() {
  static CDW_FilePath folder;
  return folder;
}

std::uint32_t ImageStreamWord() {
  static std::mt19937 engine{std::random_device{}()};
  return engine();
}

enum class ImagePictureKind { kUnknown, kPng, kJpeg, kGif };

// Goes by the leading bytes, not the file name. Each length test comes before its comparison, so
// short data is not read past its end; two bytes of a JPEG give kUnknown, which ImageDecodeBytes
// turns into a failure.
ImagePictureKind ImageSniffKind(const unsigned char* data, std::size_t length) {
  if (length >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return ImagePictureKind::kPng;
  if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImagePictureKind::kJpeg;
  if (length >= 6 && std::memcmp(data, "GIF", 3) == 0) return ImagePictureKind::kGif;
  return ImagePictureKind::kUnknown;
}

// Any 8-, 24- or 32-bit picture as a new 32-bit straight RGBA picture in out.
bool ImageToStraightRgba(const CDW_Image& in, CDW_Image& out) {
  const int w = in.GetWidth(), h = in.GetHeight(), depth = in.GetBitsPerPixel();
  // The size is checked for 32 bits per pixel, the depth of the result, before count * 4 bytes are
  // requested. An 8-bit picture thus has to fit at four times its own size.
  if (in.GetPixels() == nullptr || !IsImageSizeAllowed(w, h, 32)) return false;
  if (depth != 8 && depth != 24 && depth != 32) return false;
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  unsigned char* pixels = nullptr;
  if (depth == 32 && in.IsPremultiplied()) {
    pixels = in.CopyUnpremultiplied();
  } else {
    pixels = new (std::nothrow) unsigned char[count * 4];
    if (pixels != nullptr) {
      const unsigned char* src = in.GetPixels();
      for (std::size_t i = 0; i < count; ++i) {
        unsigned char* d = pixels + i * 4;
        if (depth == 32) {
          std::memcpy(d, src + i * 4, 4);
        } else if (depth == 24) {
          std::memcpy(d, src + i * 3, 3);
          d[3] = 255;
        } else {
          // A grey value fills all three colour channels: 100 becomes 100, 100, 100 with alpha
          // 255.
          d[0] = d[1] = d[2] = src[i];
          d[3] = 255;
        }
      }
    }
  }
  if (pixels == nullptr) return false;
  if (!out.Create(w, h, 32, pixels, false)) return false;
  out.SetPremultiplied(false);
  out.SetResolution(in.GetHorizontalResolution(), in.GetVerticalResolution());
  return true;
}

// Decodes picture bytes of a known kind into 32-bit straight RGBA.
bool ImageDecodeBytes(const unsigned char* data, std::size_t length, ImagePictureKind kind, CDW_Image& out) {
  switch (kind) {
    case ImagePictureKind::kPng: {
      CDW_ImagePng png;
      return png.DecodePngStraight(data, length) && ImageToStraightRgba(png, out);
    }
    case ImagePictureKind::kJpeg: {
      CDW_ImageJpg jpg;
      return jpg.DecodeFromMemory(data, length) && ImageToStraightRgba(jpg, out);
    }
    case ImagePictureKind::kGif:
      return DecodeGifMemory(data, length, out, 32);
    default:
      return false;
  }
}

// The part of the picture inside rect (clipped); false when nothing of it is left.
bool ImageCrop(CDW_Image& image, const TDW_PixelRect& rect) {
  // The rectangle may reach outside the picture. On a picture 16 pixels wide, left -5 and right 20
  // become 0 and 16; a rectangle starting at 16 or beyond leaves r <= l and fails.
  const int l = std::max(rect.left, 0), t = std::max(rect.top, 0);
  const int r = std::min(rect.right, image.GetWidth()), b = std::min(rect.bottom, image.GetHeight());
  if (r <= l || b <= t) return false;
  // The whole picture is wanted, so it stays as it is and no copy is made.
  if (l == 0 && t == 0 && r == image.GetWidth() && b == image.GetHeight()) return true;
  const int w = r - l, h = b - t;
  auto* pixels = new (std::nothrow) unsigned char[static_cast<std::size_t>(w) * h * 4];
  if (pixels == nullptr) return false;
  for (int y = 0; y < h; ++y) {
    // Assumes four bytes per pixel with no padding between rows. Cutting at l = 10, t = 5 from a
    // picture 100 pixels wide, row 0 starts at pixel 5 * 100 + 10 = 510, which is byte 2040.
    std::memcpy(pixels + static_cast<std::size_t>(y) * w * 4,
                image.GetPixels() + (static_cast<std::size_t>(t + y) * image.GetWidth() + l) * 4,
                static_cast<std::size_t>(w) * 4);
  }
  // Read before Create gives the picture its new content, then set again, so the crop keeps the
  // resolution of the whole.
  const int hr = image.GetHorizontalResolution(), vr = image.GetVerticalResolution();
  if (!image.Create(w, h, 32, pixels, false)) return false;
  image.SetResolution(hr, vr);
  return true;
}

// With ignoreCase the file's extension is lowered but the given one is not, so callers pass it in
// lower case: "JPG" matches "jpg".
bool ImageExtensionIs(const CDW_FilePath& path, const char* extension, bool ignoreCase) {
  const std::string ext = path.GetExtensionText(false);
  if (!ignoreCase) return ext == extension;
  if (ext.size() != std::strlen(extension)) return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(ext[i])) != extension[i]) return false;
  }
  return true;
}

CDW_KoltObject* NewImageObjectForStream() { return new CDW_KoltObjectImage; }
}  // namespace

// Lets code that knows just the service table make image objects; the table entry is set by this
// call.
void RegisterImageObjectService() { ObjectServices().createImageObject = NewImageObjectForStream; }

// ---- process-wide state ---------------------------------------------------------------------

void CDW_KoltObjectImage::SetAssetsFolder(const CDW_FilePath& folder) {
  const std::lock_guard<std::mutex> lock(gImageAssetsMutex);
  ImageAssetsFolder() = folder;
}

// Returns a copy, so the caller can go on using the path after the lock is gone. An unset folder
// becomes the temporary "Assets" folder and is remembered. Existence is tested on every call,
// because the folder may vanish while the program runs.
CDW_FilePath CDW_KoltObjectImage::GetAssetsFolder() {
  const std::lock_guard<std::mutex> lock(gImageAssetsMutex);
  CDW_FilePath& folder = ImageAssetsFolder();
  if (folder.GetPosixText().empty()) folder.SetToTemporaryItem("Assets", true);
  if (!folder.GetPosixText().empty() && !folder.Exists() && !folder.CreateFolder()) {
    // A cleaned temporary folder takes the folder above with it: make the whole chain again, or every
    // later picture fails to keep its working copy.
    std::error_code error;
    std::filesystem::create_directories(folder.GetPosixText(), error);
  }
  return folder;
}

std::int32_t CDW_KoltObjectImage::PeekSeriesCounter() { return gImageSeriesCounter; }

// ---- lifetime -----------------------------------------------------------------------------------

CDW_KoltObjectImage::CDW_KoltObjectImage() : preview_(new CDW_DrawContext) {
  kind_ = kKindImage;
  cutDrawType_ = kCutDrawPrintCutPrint;
  // Takes the counter's value without advancing it, so objects made in a row can share a series
  // number. NewFileNumbers gives the object a number of its own before picture files are written
  // under it.
  seriesNumber_ = gImageSeriesCounter;
  fileNumber_ = RandomInRange(999999, 1);
}

CDW_KoltObjectImage::~CDW_KoltObjectImage() {
  ReleaseFiles();
  delete preview_;
}

void CDW_KoltObjectImage::Construct() {
  // Has to come before ClearPaths: the use is released by imagePath_, which is empty afterwards.
  ReleaseFiles();
  ClearPaths();
  imageType_ = kImageTypePng;
  preview_->Release();
  imageMatrix_.SetIdentity();
  thumbnailWidth_ = thumbnailHeight_ = 1;
  fileNumber_ = RandomInRange(999999, 1);
  seriesNumber_ = gImageSeriesCounter;
  pixelWidth_ = pixelHeight_ = 1.0;
  horizontalResolution_ = verticalResolution_ = 72;
  thumbnailLimit_ = 10.0;
  refreshCount_ = 0;
  blank_ = false;
}

// Gives back the use that RegisterFiles added, found by imagePath_. Call it while imagePath_ still
// names the old file, and call RegisterFiles once the new paths are set. Without an image path
// both do nothing.
void CDW_KoltObjectImage::ReleaseFiles() {
  if (!imagePath_.GetPosixText().empty()) TDW_ImageFileRegistry::ReleaseUse(imagePath_);
}

void CDW_KoltObjectImage::RegisterFiles() {
  if (!imagePath_.GetPosixText().empty()) TDW_ImageFileRegistry::AddUse(imagePath_, thumbnailPath_);
}

void CDW_KoltObjectImage::NewFileNumbers() {
  fileNumber_ = RandomInRange(999999, 1);
  // Takes the present value and then advances the shared counter in one atomic step: with the
  // counter at 7 this object gets 7 and the next caller 8, even on another thread.
  seriesNumber_ = gImageSeriesCounter++;
}

void CDW_KoltObjectImage::ClearPaths() {
  importPath_.SetPath(nullptr);
  thumbnailPath_.SetPath(nullptr);
  imagePath_.SetPath(nullptr);
}

// The pattern needs two %d, filled with the series number and then the file number: 3 and 4821
// turn "img_%d_%d.png" into img_3_4821.png. The same numbers give the same name, so storing
// another picture without NewFileNumbers writes over the earlier file.
CDW_FilePath CDW_KoltObjectImage::AssetPath(const char* pattern) const {
  char name[64];
  std::snprintf(name, sizeof name, pattern, static_cast<int>(seriesNumber_), static_cast<int>(fileNumber_));
  CDW_FilePath path;
  const CDW_FilePath folder = GetAssetsFolder();
  path.SetToFolderTextItem(name, folder.GetPosixText().c_str());
  return path;
}

// ---- picture --------------------------------------------------------------------------------

bool CDW_KoltObjectImage::ImportImageFile(const CDW_FilePath& path, CDW_Image& image, const TDW_PixelRect* rect,
                                          bool store) {
  // Cleared at the start, so that after a failure the flag speaks of this reading and not of an
  // earlier one.
  tooLarge_ = false;
  if (!path.Exists() || path.IsFolder()) return false;
  std::unique_ptr<unsigned char[]> data;
  std::size_t length = 0;
  if (auto read = ObjectServices().readPictureFile) {
    // The media importers read every kind they know, at the resolution the file states.
    if (!read(path, image, rect, &tooLarge_)) return false;
  } else {
    data.reset(ReadFile(path, length));
    // Without an installed reader the kind comes from the bytes, so a wrong extension does no harm
    // here. Cropping follows as a separate step, whereas the installed reader gets the rectangle
    // itself.
    if (!data || !ImageDecodeBytes(data.get(), length, ImageSniffKind(data.get(), length), image)) return false;
    if (rect != nullptr && !ImageCrop(image, *rect)) return false;
  }
  // The picture is stored only for a reading that goes on: encoding it takes longer than reading.
  if (kolt_picture_cancel::Requested()) return false;
  if (!store) return true;
  // The JPEG bytes are kept as they are when they hold the whole picture.
  if (rect == nullptr && (ImageExtensionIs(path, "jpg", true) || ImageExtensionIs(path, "jpeg", true))) {
    if (!data) data.reset(ReadFile(path, length));
    // The name alone is not enough: a PNG file called photo.jpg fails this test and goes on to the
    // PNG encoding below, so the stored extension matches the stored bytes. LoadImage depends on
    // that match.
    if (data && ImageSniffKind(data.get(), length) == ImagePictureKind::kJpeg) {
      return StoreJpegData(data.get(), length, false);
    }
  }
  std::size_t pngLength = 0;
  // Whatever is not a whole JPEG ends up here, such as a GIF or a cropped JPEG, and is kept as
  // PNG.
  std::unique_ptr<unsigned char[]> png(EncodePng(image, pngLength));
  if (!png || !StorePngData(png.get(), pngLength, false)) return false;
  // The picture file says its resolution itself, for the copies made from it.
  SetPngFileResolution(imagePath_, image.GetHorizontalResolution(), image.GetVerticalResolution());
  return true;
}

// Writes the encoded bytes unchanged under names made from the current numbers. Callers that
// replace a picture first release the old files and take new numbers. The registry is not told
// here; that is left to RegisterFiles, once the thumbnail path is known too.
bool CDW_KoltObjectImage::StoreData(const unsigned char* data, std::size_t length, bool withImportCopy, bool jpeg) {
  if (data == nullptr) return false;
  blank_ = false;
  imagePath_ = AssetPath(jpeg ? "img_%d_%d.jpg" : "img_%d_%d.png");
  WriteFile(imagePath_, data, length, true);
  if (withImportCopy) {
    importPath_ = AssetPath(jpeg ? "img_import_%d_%d.jpg" : "img_import_%d_%d.png");
    WriteFile(importPath_, data, length, true);
  }
  imageType_ = jpeg ? kImageTypeJpeg : kImageTypePng;
  return true;
}

bool CDW_KoltObjectImage::StoreJpegData(const unsigned char* data, std::size_t length, bool withImportCopy) {
  return StoreData(data, length, withImportCopy, true);
}

bool CDW_KoltObjectImage::StorePngData(const unsigned char* data, std::size_t length, bool withImportCopy) {
  return StoreData(data, length, withImportCopy, false);
}

bool CDW_KoltObjectImage::SaveThumbnail(const CDW_Image& image) {
  const double limit = thumbnailLimit_;
  // A missing resolution counts as 72, which also keeps the divisions below away from zero.
  const int hr = image.GetHorizontalResolution() > 0 ? image.GetHorizontalResolution() : 72;
  const int vr = image.GetVerticalResolution() > 0 ? image.GetVerticalResolution() : 72;
  CDW_Image thumb;
  if (!thumb.CopyFrom(image)) return false;
  // The limit is in inches, not pixels. With a limit of 10, a picture 3000 pixels wide at 72 per
  // inch measures 41.7 inches and is resized with a box of 720; the same width at 300 per inch is
  // exactly 10 inches and passes if its height does too.
  if (static_cast<double>(image.GetWidth()) / hr > limit || static_cast<double>(image.GetHeight()) / vr > limit) {
    const int box = static_cast<int>(limit * hr);
    thumb.Resize(box, box, true);
  }
  // Taken after the resize, because drawing divides pixelWidth_ by thumbnailWidth_ to stretch the
  // preview back to the picture's size.
  thumbnailWidth_ = thumb.GetWidth();
  thumbnailHeight_ = thumb.GetHeight();
  thumbnailPath_ = AssetPath("img_%d_%d_th.png");
  WritePngFile(thumb.GetWidth(), thumb.GetHeight(), thumb.GetBitsPerPixel(), thumb.GetPixels(), thumbnailPath_);
  return true;
}

// Reads the thumbnail file again when something has marked the preview stale through
// refreshCount_, or when the preview has no size yet. Otherwise it costs almost nothing, so the
// drawing methods can call it every time.
void CDW_KoltObjectImage::RefreshPreview() {
  if (refreshCount_ > 0 || preview_->GetWidth() == 0 || preview_->GetHeight() == 0) {
    CDW_Image thumb;
    // Passing false for store matters: a stored import would point imagePath_ at a copy of the
    // thumbnail. If the file can't be read, the previous preview stays.
    if (!thumbnailPath_.GetPosixText().empty() && ImportImageFile(thumbnailPath_, thumb, nullptr, false)) {
      preview_->Release();
      if (preview_->Create(thumb.GetWidth(), thumb.GetHeight(), CDW_DrawContext::kKindImage)) {
        preview_->DrawImage(thumb, 0, 0, false);
      }
    }
  }
  // Reset whatever the outcome, so a failed read is not repeated at each drawing as long as a
  // preview exists.
  refreshCount_ = 0;
}

// The outline is the pixel rectangle from (0, 0) to (pixelWidth_, pixelHeight_), and the matrix
// alone gives it size and place on the page. Set the pixel size before calling.
void CDW_KoltObjectImage::RebuildOutline() {
  ClearGeometry();
  paths_->MoveTo(0, 0, CDW_KoltPathList::kEndCloseIfEndsMeet);
  paths_->LineTo(pixelWidth_, 0);
  paths_->LineTo(pixelWidth_, pixelHeight_);
  paths_->LineTo(0, pixelHeight_);
  paths_->EndPath(CDW_KoltPathList::kEndClose);
  ReapplyMatrix(0);
}

bool CDW_KoltObjectImage::LoadFromFile(const CDW_FilePath& path, const TDW_PixelRect* rect) {
  ++refreshCount_;
  // Released before the numbers and paths change, while imagePath_ still names the old file.
  ReleaseFiles();
  NewFileNumbers();
  CDW_Image image;
  if (!ImportImageFile(path, image, rect, true)) {
    // The old file's use is already given back. With empty paths a later ReleaseFiles does
    // nothing, so the use is not released twice.
    ClearPaths();
    return false;
  }
  const std::string fileName = path.GetFileNameText();
  name_.SetText(fileName.c_str());
  libraryName_.SetText(fileName.c_str());
  pixelWidth_ = image.GetWidth();
  pixelHeight_ = image.GetHeight();
  horizontalResolution_ = image.GetHorizontalResolution() > 0 ? image.GetHorizontalResolution() : 72;
  verticalResolution_ = image.GetVerticalResolution() > 0 ? image.GetVerticalResolution() : 72;
  // Names the user's own file, not a working copy; the working copy is in imagePath_.
  importPath_ = path;
  SaveThumbnail(image);
  RebuildOutline();
  // Turns pixels into internal units through the resolution: 144 pixels at 72 per inch become 2 *
  // UnitsPerInch. The axes are scaled separately, since their resolutions may differ.
  Scale(UnitsPerInch / horizontalResolution_, UnitsPerInch / verticalResolution_, kTransformStore);
  ReapplyMatrix(0);
  // Comes after SaveThumbnail, because the registry takes the thumbnail path together with the
  // image path.
  RegisterFiles();
  return true;
}

bool CDW_KoltObjectImage::SetFromImage(const CDW_Image& source, int flags) {
  CDW_Image image;
  // Converted before anything is changed, so a source that can't be used leaves the object and its
  // files as they were.
  if (!ImageToStraightRgba(source, image)) return false;
  ++refreshCount_;
  ReleaseFiles();
  if ((flags & kSetImageStore) != 0) {
    // New names: undo snapshots still name the old picture's files, which must not be overwritten.
    NewFileNumbers();
    std::size_t length = 0;
    std::unique_ptr<unsigned char[]> png(EncodePng(image, length));
    // A failed store does not end the call: the object goes on with its preview and size but
    // without an image path, and RegisterFiles below then does nothing.
    if (!png || !StorePngData(png.get(), length, true)) ClearPaths();
  } else {
    // The old file no longer shows this picture.
    imagePath_.SetPath(nullptr);
    importPath_.SetPath(nullptr);
  }
  pixelWidth_ = image.GetWidth();
  pixelHeight_ = image.GetHeight();
  horizontalResolution_ = image.GetHorizontalResolution() > 0 ? image.GetHorizontalResolution() : 72;
  verticalResolution_ = image.GetVerticalResolution() > 0 ? image.GetVerticalResolution() : 72;
  // The picture itself becomes the preview, at full size and straight from memory, and no
  // thumbnail file is written.
  if ((flags & kSetImageThumbIsImage) != 0) {
    thumbnailWidth_ = image.GetWidth();
    thumbnailHeight_ = image.GetHeight();
    preview_->Release();
    if (preview_->Create(image.GetWidth(), image.GetHeight(), CDW_DrawContext::kKindImage)) {
      preview_->DrawImage(image, 0, 0, false);
    }
    // Tells the RefreshPreview below that the preview is current. With the count still raised it
    // would read the thumbnail file and draw over the picture just set.
    refreshCount_ = 0;
  } else {
    SaveThumbnail(image);
  }
  // Unlike LoadFromFile there is no scaling by resolution: the new pixel rectangle goes under the
  // matrix the object already has.
  RebuildOutline();
  ReapplyMatrix(0);
  RefreshPreview();
  RegisterFiles();
  return true;
}

// Decodes the working file. The kind comes from the extension in lower case, as AssetPath writes
// it, so "PNG" is refused here, and so is an empty path.
bool CDW_KoltObjectImage::LoadImage(CDW_Image& image) const {
  ImagePictureKind kind = ImagePictureKind::kUnknown;
  if (ImageExtensionIs(imagePath_, "jpg", false)) kind = ImagePictureKind::kJpeg;
  if (ImageExtensionIs(imagePath_, "png", false)) kind = ImagePictureKind::kPng;
  if (kind == ImagePictureKind::kUnknown || !imagePath_.Exists()) return false;
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> data(ReadFile(imagePath_, length));
  if (!data || !ImageDecodeBytes(data.get(), length, kind, image)) return false;
  // The picture measures what the object says, whatever its file states.
  image.SetResolution(horizontalResolution_, verticalResolution_);
  return true;
}

void CDW_KoltObjectImage::SetFileNumbers(std::int32_t seriesNumber, std::int32_t fileNumber) {
  seriesNumber_ = seriesNumber;
  fileNumber_ = fileNumber;
}

// Sets the paths and nothing more: no use is released or added, the preview is not marked stale,
// and the files need not exist yet. An empty image path leaves blank_ as it was.
void CDW_KoltObjectImage::SetFilePaths(const CDW_FilePath& importPath, const CDW_FilePath& thumbnailPath,
                                       const CDW_FilePath& imagePath) {
  importPath_ = importPath;
  thumbnailPath_ = thumbnailPath;
  imagePath_ = imagePath;
  if (!imagePath_.GetPosixText().empty()) blank_ = false;
}

void CDW_KoltObjectImage::SetBlankPicture(double width, double height) {
  // ReleaseFiles needs imagePath_, so it runs before ClearPaths.
  ReleaseFiles();
  ClearPaths();
  preview_->Release();
  imageType_ = kImageTypePng;
  thumbnailWidth_ = thumbnailHeight_ = 1;
  pixelWidth_ = width;
  pixelHeight_ = height;
  refreshCount_ = 0;
  blank_ = true;
}

void CDW_KoltObjectImage::SetPixelSize(double width, double height) {
  pixelWidth_ = width;
  pixelHeight_ = height;
}

void CDW_KoltObjectImage::SetResolution(std::int32_t horizontal, std::int32_t vertical) {
  horizontalResolution_ = horizontal;
  verticalResolution_ = vertical;
}

void CDW_KoltObjectImage::SetThumbnailSize(std::int32_t width, std::int32_t height) {
  thumbnailWidth_ = width;
  thumbnailHeight_ = height;
}

// Both are set together because drawing goes by imageMatrix_ and the outline by matrix_; if they
// differed, the picture would not lie on its outline.
void CDW_KoltObjectImage::SetMatrices(const TDW_Matrix3x3& m) {
  matrix_ = m;
  imageMatrix_ = m;
}

// ---- geometry ---------------------------------------------------------------------------------

void CDW_KoltObjectImage::Transform(const TDW_Matrix3x3& t, int flags) {
  // The outline must stay the pixel rectangle under the matrix: never bake it into the points.
  CDW_KoltObject::Transform(t, flags & ~kTransformCommit);
  // Copied back after the base class has updated matrix_, so the picture follows its outline.
  imageMatrix_ = matrix_;
}

void CDW_KoltObjectImage::ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) {
  TDW_Matrix3x3 q;
  // Worked out before the base class call, which may change matrix_; afterwards t could be counted
  // twice.
  TDW_Matrix3x3::Multiply(matrix_, t, q);
  CDW_KoltObject::ApplyMatrixToPaths(t, flags);
  imageMatrix_ = q;
}

void CDW_KoltObjectImage::ReapplyMatrix(int flags) { ApplyMatrixToPaths(TDW_Matrix3x3(), flags); }

// Goes through ApplyMatrixToPaths so that imageMatrix_ takes part in the change. The caller's
// flags are not used.
void CDW_KoltObjectImage::CommitTransform(const TDW_Matrix3x3& t, int /*flags*/) { ApplyMatrixToPaths(t, 1); }

// Moves the object as a whole and leaves the outline points alone. The arguments are in internal
// units and the position in inches, hence the divisions. With left = 2 * UnitsPerInch, x goes from
// 5 to 3. With flip, y = 1, a span of 10 inches and a height of 3 give 1 + 10 - 3 = 8.
void CDW_KoltObjectImage::RebasePoints(double left, double /*right*/, double top, double bottom, bool flip) {
  double x = 0, y = 0;
  GetPosition(x, y);
  const double h = GetHeight();
  if (flip) {
    SetPosition(x - left / UnitsPerInch, y + (bottom - top) / UnitsPerInch - h);
  } else {
    SetPosition(x - left / UnitsPerInch, y - top / UnitsPerInch);
  }
}

// ---- fixed attributes -------------------------------------------------------------------------

int CDW_KoltObjectImage::GetCutDrawType(std::int32_t& out) const {
  // An image has one cut and draw type whatever is asked for; the constructor, the setter and
  // Clone use the same value.
  out = kCutDrawPrintCutPrint;
  return 0;
}
void CDW_KoltObjectImage::SetCutDrawType(std::int32_t /*type*/) { cutDrawType_ = kCutDrawPrintCutPrint; }
// This setter and those below ignore their value and still return true, so code that sets
// attributes on mixed objects does not see an image as a failure.
bool CDW_KoltObjectImage::SetStyle(std::int32_t /*style*/, bool /*rebuild*/) { return true; }
bool CDW_KoltObjectImage::SetShadowSize(double /*size*/) { return true; }
bool CDW_KoltObjectImage::SetShadowType(std::int32_t /*type*/, bool /*rebuild*/) { return true; }
// Even a request for true leaves the weld off.
void CDW_KoltObjectImage::SetWeld(bool /*weld*/) { weld_ = false; }
void CDW_KoltObjectImage::SetCustomStroke(const TDW_DashStyle* /*style*/, bool /*rebuildDash*/) {}
bool CDW_KoltObjectImage::SetRhinestoneSettings(const TDW_ObjectRecord* /*settings*/, bool /*rebuild*/) { return true; }
bool CDW_KoltObjectImage::SetLatticeSettings(const TDW_ObjectRecord* /*settings*/, bool /*rebuild*/) { return true; }
bool CDW_KoltObjectImage::SetLineFillSettings(const TDW_ObjectRecord* /*settings*/, bool /*rebuild*/) { return true; }
bool CDW_KoltObjectImage::SetPierceSettings(const TDW_ObjectRecord* /*settings*/, bool /*rebuild*/) { return true; }
bool CDW_KoltObjectImage::SetPatternFill(const TDW_ObjectRecord* /*record*/) { return true; }

// ---- copies -----------------------------------------------------------------------------------

CDW_KoltObject* CDW_KoltObjectImage::NewSameKind() const { return new CDW_KoltObjectImage; }

// The copy names the same files as the source; no file is duplicated. Giving one of the two
// another picture through LoadFromFile or SetFromImage takes new numbers before storing, so the
// other keeps its file.
CDW_KoltObject* CDW_KoltObjectImage::Clone(int flags, int attrFlags) const {
  auto* copy = new CDW_KoltObjectImage;
  if ((flags & kCloneKeepId) != 0) copy->id_ = id_;
  copy->SetTags(GetTags());
  CopyAttributesTo(*copy, attrFlags);
  copy->imageType_ = imageType_;
  copy->thumbnailWidth_ = thumbnailWidth_;
  copy->thumbnailHeight_ = thumbnailHeight_;
  copy->pixelWidth_ = pixelWidth_;
  copy->pixelHeight_ = pixelHeight_;
  copy->horizontalResolution_ = horizontalResolution_;
  copy->verticalResolution_ = verticalResolution_;
  copy->seriesNumber_ = seriesNumber_;
  copy->fileNumber_ = fileNumber_;
  copy->libraryName_ = libraryName_;
  copy->name_ = name_;
  copy->importPath_ = importPath_;
  copy->thumbnailPath_ = thumbnailPath_;
  copy->imagePath_ = imagePath_;
  copy->blank_ = blank_;
  // Set after CopyAttributesTo, so the fixed type holds whatever attributes were carried over.
  copy->cutDrawType_ = kCutDrawPrintCutPrint;
  if ((flags & kCloneGeometry) != 0) {
    copy->paths_->AppendCopiesOf(paths_, 0);
    copy->matrix_ = matrix_;
    copy->imageMatrix_ = imageMatrix_;
    copy->bounds_ = bounds_;
    copy->controlBounds_ = controlBounds_;
    copy->ReapplyMatrix(0);
  } else {
    // Without the source's geometry the copy still gets a pixel rectangle, built from the pixel
    // size copied above.
    copy->RebuildOutline();
  }
  // The preview is not copied. A count of 1 makes RefreshPreview read it from the shared thumbnail
  // file.
  copy->refreshCount_ = 1;
  copy->RefreshPreview();
  // Adds the copy's own use of the shared file, which its destructor gives back; the file is then
  // counted once for each object.
  copy->RegisterFiles();
  return copy;
}

// ---- object stream ----------------------------------------------------------------------------

bool CDW_KoltObjectImage::WriteToStream(CDW_BitStream& stream, std::int32_t key) const {
  // Both words are written in plain form and also passed to WritePathsToStream. ReadFromStream
  // hands the same two to ReadPathsFromStream, so their order must match on both sides.
  const std::uint32_t word1 = ImageStreamWord();
  const std::uint32_t word2 = ImageStreamWord();
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> data;
  if (imageType_ != kImageTypeNone && !imagePath_.GetPosixText().empty()) data.reset(ReadFile(imagePath_, length));
  CDW_Image decoded;
  // Decoding serves the width and height written below; the record carries the file's bytes as
  // they are. If decoding fails, both sizes are 0 but the bytes are still written.
  const bool decodes = data && LoadImage(decoded);
  // Without readable data the record says so, rather than naming a type with no bytes.
  const std::int32_t type = data && length > 0 && length <= 0xFFFFFFFFu ? imageType_ : kImageTypeNone;
  stream.WriteUInt32(0);
  stream.WriteUInt32(word1);
  stream.WriteString16(name_);
  stream.WriteUInt32(word2);
  stream.WriteUInt32(decodes ? static_cast<std::uint32_t>(decoded.GetWidth()) : 0u);
  stream.WriteUInt32(decodes ? static_cast<std::uint32_t>(decoded.GetHeight()) : 0u);
  stream.WriteUInt8(static_cast<unsigned char>(type));
  if (type != kImageTypeNone) {
    stream.WriteUInt32(static_cast<std::uint32_t>(length));
    stream.WriteBytes(data.get(), static_cast<int>(length));
  } else {
    // The length field is written even without a picture, because the reader expects it after
    // every type byte.
    stream.WriteUInt32(0);
  }
  WriteMatrixToStream(stream);
  WritePathsToStream(stream, key, word1, word2);
  return true;
}

namespace {
// Makes sure count bytes are available, loading more from a file-backed reader.
bool ImageStreamEnsure(CDW_BitReader& reader, std::uint64_t count) {
  // One read may bring fewer bytes than asked for, so the loop goes on until enough are there. A
  // gap too large for int is refused before the cast, and a read that brings nothing ends the loop
  // with false.
  while (reader.GetRemaining() < count) {
    const std::uint64_t missing = count - reader.GetRemaining();
    if (missing > 0x7FFFFFFF || reader.ReadMoreBytes(static_cast<int>(missing)) <= 0) return false;
  }
  return true;
}
}  // namespace

StreamResult CDW_KoltObjectImage::ReadFromStream(CDW_BitReader& reader, std::int32_t key) {
  ReleaseFiles();
  ClearPaths();
  NewFileNumbers();
  ++refreshCount_;
  // Ten bytes: the leading word, word1 and the 16-bit length of the name.
  if (!ImageStreamEnsure(reader, 4 + 4 + 2)) return StreamResult::kTruncated;
  reader.ReadUInt32();
  const std::uint32_t word1 = reader.ReadUInt32();
  // The length is read ahead to learn how much to load, then the position is put back, since
  // ReadString16 reads the length itself.
  const std::uint32_t position = reader.GetPosition();
  const std::uint16_t nameLength = reader.ReadUInt16();
  reader.Seek(position);
  // The name and the fixed fields up to the data length: a name of 12 bytes needs 2 + 12 + 17 = 31
  // bytes.
  if (!ImageStreamEnsure(reader, 2u + nameLength + 4 + 4 + 4 + 1 + 4)) return StreamResult::kTruncated;
  reader.ReadString16(name_);
  const std::string validName = MakeValidUtf8(name_.GetText(), static_cast<std::size_t>(name_.GetLength()));
  name_.SetText(validName.c_str());
  const std::uint32_t word2 = reader.ReadUInt32();
  const std::uint32_t width = reader.ReadUInt32();
  const std::uint32_t height = reader.ReadUInt32();
  const std::uint8_t type = reader.ReadUInt8();
  const std::uint32_t length = reader.ReadUInt32();
  if (type != kImageTypeNone && length > 0) {
    // Tested before any loading, so a damaged length can't make the reader fetch and allocate a
    // huge block.
    if (static_cast<std::int64_t>(length) > kMaxImageBytes) return StreamResult::kDamaged;
    if (!ImageStreamEnsure(reader, length)) return StreamResult::kTruncated;
    int got = 0;
    std::unique_ptr<char[]> data(reader.ReadBytes(length, &got, false));
    if (!data || static_cast<std::uint32_t>(got) != length) return StreamResult::kTruncated;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.get());
    if (type == kImageTypeJpeg) {
      StoreJpegData(bytes, length, false);
    } else {
      StorePngData(bytes, length, false);
    }
    CDW_Image decoded;
    // The record states the size in pixels but no resolution, so that is taken from the picture.
    // If the picture can't be decoded, reading goes on without a new thumbnail and the matrix and
    // outline are still read.
    if (ImportImageFile(imagePath_, decoded, nullptr, false)) {
      horizontalResolution_ = decoded.GetHorizontalResolution() > 0 ? decoded.GetHorizontalResolution() : 72;
      verticalResolution_ = decoded.GetVerticalResolution() > 0 ? decoded.GetVerticalResolution() : 72;
      SaveThumbnail(decoded);
    }
  } else if (length > 0) {
    // A record without a picture type carries no bytes worth keeping.
    if (!ImageStreamEnsure(reader, length)) return StreamResult::kTruncated;
    reader.Skip(static_cast<int>(std::min<std::uint32_t>(length, 0x7FFFFFFF)));
  }
  // Any type that is neither none nor JPEG counts as PNG, in step with the branch that stored the
  // bytes above.
  imageType_ = type == kImageTypeNone ? kImageTypeNone : (type == kImageTypeJpeg ? kImageTypeJpeg : kImageTypePng);
  pixelWidth_ = width;
  pixelHeight_ = height;
  // Done before the matrix and paths are read: if either fails and the method returns early, the
  // use is already counted and the destructor's release has its match.
  RegisterFiles();
  StreamResult r = ReadMatrixFromStream(reader);
  if (r != StreamResult::kOk) return r;
  ClearGeometry();
  r = ReadPathsFromStream(reader, key, word1, word2);
  if (r != StreamResult::kOk) return r;
  // The picture is drawn through imageMatrix_, so it has to take the matrix just read.
  imageMatrix_ = matrix_;
  ReapplyMatrix(kTransformSkipAncestors);
  RefreshPreview();
  return StreamResult::kOk;
}

// ---- drawing ----------------------------------------------------------------------------------

void CDW_KoltObjectImage::DrawFootprintWhite(CDW_DrawContext& context) {
  cairo_t* cr = context.GetContext();
  if (cr == nullptr) return;
  RefreshPreview();
  if (preview_->GetSurface() == nullptr || thumbnailWidth_ <= 0) return;
  const TDW_Matrix3x3& m = imageMatrix_;
  cairo_matrix_t transform;
  // Cairo takes the two rows of the linear part first and the translation last, which here is the
  // matrix's third row.
  cairo_matrix_init(&transform, m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[2][0], m.m[2][1]);
  cairo_save(cr);
  cairo_transform(cr, &transform);
  // Stretches the thumbnail to the pixel rectangle: 3000 / 720 is about 4.17. One factor serves
  // both axes, which fits a thumbnail with the picture's proportions.
  const double s = pixelWidth_ / thumbnailWidth_;
  cairo_scale(cr, s, s);
  // An opacity outside 0 to 1 is drawn as fully opaque.
  cairo_set_source_rgba(cr, 1, 1, 1, fillAlpha_ >= 0 && fillAlpha_ < 1.0 ? fillAlpha_ : 1.0);
  // The preview's alpha is the mask for the white, so transparent parts of the picture leave the
  // page untouched.
  cairo_mask_surface(cr, preview_->GetSurface(), 0, 0);
  cairo_restore(cr);
}

void CDW_KoltObjectImage::DrawPicture(CDW_DrawContext& context, bool fullResolution) {
  cairo_t* cr = context.GetContext();
  if (cr == nullptr) return;
  const TDW_Matrix3x3& m = imageMatrix_;
  cairo_matrix_t transform;
  cairo_matrix_init(&transform, m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[2][0], m.m[2][1]);
  // Declared outside the branch that fills it, so its surface still exists when cairo paints at
  // the end.
  CDW_DrawContext full;
  cairo_save(cr);
  cairo_transform(cr, &transform);
  if (fullResolution) {
    CDW_Image picture;
    if (!LoadImage(picture) || !full.Create(picture.GetWidth(), picture.GetHeight(), CDW_DrawContext::kKindImage)) {
      // Every return after cairo_save needs its own cairo_restore, or the changed matrix would
      // stay in force for whatever is drawn next.
      cairo_restore(cr);
      return;
    }
    full.DrawImage(picture, 0, 0, false);
    // No scaling here: one pixel of the full picture is one unit of the outline, and the matrix
    // does the rest.
    cairo_set_source_surface(cr, full.GetSurface(), 0, 0);
  } else {
    RefreshPreview();
    if (preview_->GetSurface() == nullptr || thumbnailWidth_ <= 0) {
      cairo_restore(cr);
      return;
    }
    const double s = pixelWidth_ / thumbnailWidth_;
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, preview_->GetSurface(), 0, 0);
  }
  if (fillAlpha_ != 1.0) {
    cairo_paint_with_alpha(cr, fillAlpha_);
  } else {
    cairo_paint(cr);
  }
  cairo_restore(cr);
}
