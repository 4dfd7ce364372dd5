// The image element of every project layout: a placed picture with its working files.
//
// A project file embeds the picture's bytes and nothing else of the files counts: paths in it
// name files on someone else's machine. An undo snapshot or autosave names the working files of
// this program instead; those paths count only inside the assets folder.
#include "project/VrunImageElement.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "base/CDW_Base64.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/CDW_ImagePng.h"
#include "base/image/ImageLimits.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObjectImage.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrun.h"
#include "project/VrunObjectTree.h"
#include "project/VrunXml.h"

namespace {

namespace fs = std::filesystem;

// Continues the attribute run of the image element: closes the previous value, opens the next.
void ImageNext(CDW_XmlWriter& writer, const char* name) {
  writer.WriteRaw("\" ").WriteRaw(name).WriteRaw("=\"");
}

bool ImageExtensionIsJpg(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  const std::string ext = path.substr(dot + 1);
  return ext.size() == 3 && std::tolower(static_cast<unsigned char>(ext[0])) == 'j' &&
         std::tolower(static_cast<unsigned char>(ext[1])) == 'p' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'g';
}

// True for an existing regular file (not a link) directly inside the assets folder.
bool ImageIsWorkingFile(const std::string& text) {
  if (text.empty() || text[0] != '/') return false;
  std::error_code error;
  const fs::path path(text);
  if (!fs::is_regular_file(fs::symlink_status(path, error)) || error) return false;
  const fs::path folder = fs::canonical(CDW_KoltObjectImage::GetAssetsFolder().GetPosixText(), error);
  if (error) return false;
  const fs::path parent = fs::canonical(path.parent_path(), error);
  return !error && parent == folder;
}

bool ImageDecodesAsJpeg(const unsigned char* data, std::size_t length) {
  CDW_ImageJpg jpeg;
  return length > 0 && jpeg.DecodeFromMemory(data, length);
}

bool ImageDecodesAsPng(const unsigned char* data, std::size_t length) {
  CDW_ImagePng png;
  return length >= 8 && png.DecodePngStraight(data, length);
}

// Decodes the image's working file and makes its thumbnail from it.
bool ImageMakeThumbnail(CDW_KoltObjectImage* image) {
  CDW_Image picture;
  return image->LoadImage(picture) && image->SaveThumbnail(picture);
}

// Picture bytes, unchanged, as the image's working file (JPEG when declared so and they decode
// as JPEG, else PNG when they decode as PNG) with its thumbnail; false for anything else.
bool ImageStoreBytes(CDW_KoltObjectImage* image, const unsigned char* bytes, std::size_t length, bool jpeg,
                     bool withImportCopy) {
  bool stored = false;
  if (jpeg && ImageDecodesAsJpeg(bytes, length)) {
    stored = image->StoreJpegData(bytes, length, withImportCopy);
  } else if (ImageDecodesAsPng(bytes, length)) {
    stored = image->StorePngData(bytes, length, withImportCopy);
  }
  return stored && ImageMakeThumbnail(image);
}

// Stores a blank 1 x 1 picture as the image's PNG working file.
void ImageStoreBlank(CDW_KoltObjectImage* image) {
  CDW_Image blank;
  if (!blank.Create(1, 1, 32, nullptr, false)) return;
  std::memset(blank.GetPixels(), 0, 4);
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> png(EncodePng(blank, length));
  if (png && image->StorePngData(png.get(), length, false)) image->SaveThumbnail(blank);
}

// A raw pixel run of an older file as a picture; grey levels (depth 8) and bits (depth 1, set
// bits black) become RGB.
bool ImageFromRawPixels(const std::string& data, std::int64_t width, std::int64_t height, std::int32_t depth,
                        CDW_Image& out) {
  if (depth != 1 && depth != 8 && depth != 24 && depth != 32) return false;
  const int outDepth = depth < 24 ? 24 : depth;
  if (!IsImageSizeAllowed(width, height, outDepth)) return false;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::size_t needed = (pixels * static_cast<std::size_t>(depth) + 7) / 8;
  if (data.size() != needed) return false;
  if (!out.Create(static_cast<int>(width), static_cast<int>(height), outDepth, nullptr, false)) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  unsigned char* target = out.GetPixels();
  if (depth < 24) {
    for (std::size_t i = 0; i < pixels; ++i) {
      const unsigned char grey = depth == 8 ? bytes[i] : ((bytes[i / 8] & (0x80u >> (i % 8))) != 0 ? 0 : 255);
      target[3 * i] = target[3 * i + 1] = target[3 * i + 2] = grey;
    }
  } else {
    std::memcpy(target, bytes, needed);
  }
  out.SetResolution(72, 72);
  return true;
}

}  // namespace
namespace {

// Base64 text longer than this cannot hold a picture under the cap.
constexpr std::size_t kImageMaxBase64 = (static_cast<std::size_t>(kVrunMaxEmbeddedBytes) + 2) / 3 * 4;

// Undo snapshots name the working file, which goes with the last object that uses it (a deleted
// image, a picture replaced by an effect). A copy under the import name, which no object deletes,
// lets the snapshot bring the picture back.
void ImagePreserveData(CDW_KoltObjectImage* image) {
  const std::string working = image->GetImagePath().GetPosixText();
  if (!ImageIsWorkingFile(working)) return;
  const bool jpeg = image->GetImageType() == CDW_KoltObjectImage::kImageTypeJpeg;
  const std::string keep =
      image->AssetFile(jpeg ? "img_import_%d_%d.jpg" : "img_import_%d_%d.png").GetPosixText();
  std::error_code error;
  if (keep.empty() || keep == working || fs::exists(fs::symlink_status(keep, error))) return;
  fs::copy_file(working, keep, error);
}

// img_data as a JPEG or PNG working file with its imported copy and thumbnail; false when there
// is none or it is not a picture of the declared kind (nor PNG).
bool ImageReadEmbedded(TDW_VrunLoadContext& context, CDW_KoltObjectImage* image,
                       const CDW_XmlAttributes& attributes, bool jpeg) {
  CDW_XmlNode value;
  if (!attributes.Get("img_data", value)) return false;
  const std::string text = value.GetTextString();
  if (text.empty()) return false;
  if (text.size() > kImageMaxBase64) {
    context.MarkDamaged("an embedded picture is larger than the project reader accepts");
    return false;
  }
  CDW_Base64 codec;
  if (!codec.Decode(text.data(), static_cast<int>(text.size())) || codec.GetLength() <= 0) return false;
  return ImageStoreBytes(image, codec.GetData(), static_cast<std::size_t>(codec.GetLength()), jpeg, true);
}

// Sizes, kind and numbers, then the picture: embedded data, or (snapshot reads only) the working
// files this program still has. Ends with the files' use registered.
void ImageReadData(TDW_VrunLoadContext& context, CDW_KoltObjectImage* image, const CDW_XmlAttributes& attributes) {
  const bool snapshot = !context.projectFileRead;
  std::string source, thumbnail, working, kind;
  vrunxml::GetText(attributes, "img_src2", source);
  vrunxml::GetText(attributes, "thumb_src", thumbnail);
  vrunxml::GetText(attributes, "img_src_tmp", working);

  double width = image->GetPixelWidth(), height = image->GetPixelHeight();
  vrunxml::GetDouble(attributes, "img_w", width);
  vrunxml::GetDouble(attributes, "img_h", height);
  if (!(width >= 1 && width <= kMaxImageDimension) || !(height >= 1 && height <= kMaxImageDimension)) {
    context.MarkDamaged("an image has an impossible pixel size");
    width = height = 1;
  }
  image->SetPixelSize(width, height);
  std::int32_t dpix = image->GetHorizontalResolution(), dpiy = image->GetVerticalResolution();
  vrunxml::GetInt(attributes, "img_dpix", dpix);
  vrunxml::GetInt(attributes, "img_dpiy", dpiy);
  if (dpix <= 0 || dpix > kVrunMaxImageResolution || dpiy <= 0 || dpiy > kVrunMaxImageResolution) {
    context.MarkDamaged("an image has an impossible resolution");
    dpix = dpiy = 72;
  }
  image->SetResolution(dpix, dpiy);

  bool jpeg = false;
  if (vrunxml::GetText(attributes, "img_data_type", kind)) jpeg = kind == "jpg" || ImageExtensionIsJpg(source);
  image->SetImageType(jpeg ? CDW_KoltObjectImage::kImageTypeJpeg : CDW_KoltObjectImage::kImageTypePng);

  std::uint32_t series = 0, number = 0;
  if (snapshot && vrunxml::GetUInt(attributes, "img_data_id", series) &&
      vrunxml::GetUInt(attributes, "img_data_id2", number) && series <= 0x7FFFFFFFu && number <= 0x7FFFFFFFu) {
    image->SetFileNumbers(static_cast<std::int32_t>(series), static_cast<std::int32_t>(number));
  } else {
    // Two images read from a file never share a working file.
    image->DrawNewFileNumbers();
  }
  std::uint32_t thumbWidth = 1, thumbHeight = 1;
  if (snapshot && vrunxml::GetUInt(attributes, "img_th_w", thumbWidth) &&
      vrunxml::GetUInt(attributes, "img_th_h", thumbHeight) && thumbWidth <= kMaxImageDimension &&
      thumbHeight <= kMaxImageDimension) {
    image->SetThumbnailSize(static_cast<std::int32_t>(thumbWidth), static_cast<std::int32_t>(thumbHeight));
  }
  image->SetFilePaths(CDW_FilePath(), CDW_FilePath(), CDW_FilePath());

  bool stored = ImageReadEmbedded(context, image, attributes, jpeg);
  if (!stored && snapshot) {
    image->SetFilePaths(CDW_FilePath(source.c_str()), CDW_FilePath(), CDW_FilePath());
    if (ImageIsWorkingFile(working)) {
      // Taken while the program runs: the files are still there and nothing is loaded.
      image->SetImageType(ImageExtensionIsJpg(working) ? CDW_KoltObjectImage::kImageTypeJpeg
                                                       : CDW_KoltObjectImage::kImageTypePng);
      const bool haveThumbnail = ImageIsWorkingFile(thumbnail);
      image->SetFilePaths(CDW_FilePath(source.c_str()),
                          CDW_FilePath(haveThumbnail ? thumbnail.c_str() : nullptr),
                          CDW_FilePath(working.c_str()));
      stored = haveThumbnail || ImageMakeThumbnail(image);
    } else {
      // The working file went with its last user: the kept copy, else the source when it is ours.
      for (const std::string& candidate : {image->AssetFile("img_import_%d_%d.jpg").GetPosixText(),
                                           image->AssetFile("img_import_%d_%d.png").GetPosixText(), source}) {
        if (!ImageIsWorkingFile(candidate)) continue;
        std::size_t length = 0;
        std::unique_ptr<unsigned char[]> bytes(ReadFile(CDW_FilePath(candidate.c_str()), length));
        if (bytes && length <= static_cast<std::size_t>(kVrunMaxEmbeddedBytes) &&
            ImageStoreBytes(image, bytes.get(), length, ImageExtensionIsJpg(candidate), false)) {
          stored = true;
          break;
        }
      }
    }
  }
  if (!stored) {
    context.MarkDamaged("an image's picture could not be read; a blank picture stands in");
    ++context.blankPictures;
    image->SetFilePaths(CDW_FilePath(), CDW_FilePath(), CDW_FilePath());
    ImageStoreBlank(image);
  }
  image->AddFileUse();
}

}  // namespace

void WriteVrunImage(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  auto* image = dynamic_cast<CDW_KoltObjectImage*>(object);
  if (image == nullptr) return;
  TDW_VrunLoadContext& context = format.GetLoadContext();
  const bool snapshot = (context.writeFlags & kVrunWriteSnapshot) != 0;
  const bool jpeg = image->GetImageType() == CDW_KoltObjectImage::kImageTypeJpeg;
  writer.WriteRaw("<image img_src2=\"");
  writer.WritePath(image->GetImportPath());
  ImageNext(writer, "thumb_src");
  writer.WritePath(image->GetThumbnailPath());
  ImageNext(writer, "img_src_tmp");
  writer.WritePath(image->GetImagePath());
  ImageNext(writer, "img_w");
  writer << image->GetPixelWidth();
  ImageNext(writer, "img_h");
  writer << image->GetPixelHeight();
  ImageNext(writer, "img_dpix");
  writer << static_cast<int>(image->GetHorizontalResolution());
  ImageNext(writer, "img_dpiy");
  writer << static_cast<int>(image->GetVerticalResolution());
  if (snapshot) {
    ImagePreserveData(image);
    ImageNext(writer, "img_data_id");
    writer << static_cast<unsigned int>(image->GetSeriesNumber());
    ImageNext(writer, "img_data_id2");
    writer << static_cast<unsigned int>(image->GetFileNumber());
    ImageNext(writer, "img_th_w");
    writer << static_cast<int>(image->GetThumbnailWidth());
    ImageNext(writer, "img_th_h");
    writer << static_cast<int>(image->GetThumbnailHeight());
  } else {
    ImageNext(writer, "img_data_type");
    writer.WriteRaw(jpeg ? "jpg" : "png");
    std::size_t length = 0;
    std::unique_ptr<unsigned char[]> data;
    const std::string working = image->GetImagePath().GetPosixText();
    std::error_code error;
    const std::uintmax_t size = working.empty() ? 0 : fs::file_size(working, error);
    if (!error && size > static_cast<std::uintmax_t>(kVrunMaxEmbeddedBytes)) {
      // A picture that no read would accept fails the save instead of vanishing from it.
      context.embeddedDataTooLarge = true;
    } else if (!working.empty()) {
      data.reset(ReadFile(image->GetImagePath(), length));
    }
    if (!data || length > static_cast<std::size_t>(kVrunMaxEmbeddedBytes)) length = 0;
    ImageNext(writer, "img_data_sz");
    writer << static_cast<unsigned int>(length);
    if (length > 0) {
      ImageNext(writer, "img_data");
      writer.WriteBase64(data.get(), static_cast<int>(length));
    }
  }
  writer.WriteRaw("\"");
  WriteVrunOutlineElementRest(format, "image", object, writer);
}

CDW_KoltObject* ReadVrunImageElement(CDW_KoltVrun& format, const CDW_XmlNode& element) {
  auto image = std::make_unique<CDW_KoltObjectImage>();
  if (!ReadVrunImage(format, image.get(), element) || format.GetLoadContext().IsRefused()) return nullptr;
  return image.release();
}

bool ReadVrunImage(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element) {
  auto* image = dynamic_cast<CDW_KoltObjectImage*>(object);
  if (image == nullptr) return false;
  TDW_VrunLoadContext& context = format.GetLoadContext();
  image->ReleaseFileUse();
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) {
    std::string legacySource;
    if (vrunxml::GetText(attributes, "img_src", legacySource)) return format.ReadImageLegacy(object, element);
    ImageReadData(context, image, attributes);
    format.ReadObjectAttributes(object, element, attributes);
  }
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "transform") format.ReadTransform(object, child);
    return !context.IsRefused();
  });
  // The outline is always the picture's rectangle under the matrix, whatever the outline child
  // holds.
  image->SetMatrices(object->GetObjectMatrix());
  image->RebuildOutline();
  image->MarkPreviewStale();
  image->RefreshPreview();
  return !context.IsRefused();
}

bool ReadVrunImageLegacy(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element) {
  auto* image = dynamic_cast<CDW_KoltObjectImage*>(object);
  if (image == nullptr) return false;
  TDW_VrunLoadContext& context = format.GetLoadContext();
  image->ReleaseFileUse();
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return false;
  std::int32_t width = 1, height = 1, depth = 1;
  vrunxml::GetInt(attributes, "img_w", width);
  vrunxml::GetInt(attributes, "img_h", height);
  vrunxml::GetInt(attributes, "img_d", depth);
  image->SetPixelSize(1, 1);
  image->SetResolution(72, 72);
  image->SetImageType(CDW_KoltObjectImage::kImageTypePng);
  image->SetFilePaths(CDW_FilePath(), CDW_FilePath(), CDW_FilePath());
  image->MarkPreviewStale();
  image->DrawNewFileNumbers();

  CDW_Image picture;
  CDW_XmlNode value;
  std::string data;
  if (attributes.Get("img_data", value)) {
    const std::string text = value.GetTextString();
    CDW_Base64 codec;
    if (text.size() <= kImageMaxBase64 && codec.Decode(text.data(), static_cast<int>(text.size())))
      data.assign(reinterpret_cast<const char*>(codec.GetData()), static_cast<std::size_t>(codec.GetLength()));
  }
  if (ImageFromRawPixels(data, width, height, depth, picture)) {
    image->SetPixelSize(picture.GetWidth(), picture.GetHeight());
    std::size_t length = 0;
    std::unique_ptr<unsigned char[]> png(EncodePng(picture, length));
    if (png) {
      image->StorePngData(png.get(), length, true);
      ImageMakeThumbnail(image);
    }
  } else {
    context.MarkDamaged("an image's pixels do not match its size; a blank picture stands in");
    ++context.blankPictures;
    // A blank picture holds no pixels, so the stated size costs nothing; only an impossible one
    // becomes a single pixel.
    const bool sizeOk = width >= 1 && width <= kMaxImageDimension && height >= 1 && height <= kMaxImageDimension;
    image->SetBlankPicture(sizeOk ? width : 1, sizeOk ? height : 1);
  }
  image->AddFileUse();
  format.ReadObjectAttributes(object, element, attributes);

  object->ClearGeometry();
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "transform") format.ReadTransform(object, child);
    if (name == "outlines") format.ReadPathList(object, child);
    return !context.IsRefused();
  });
  const TDW_Matrix3x3 matrix = object->GetObjectMatrix();
  // The rectangle is rebuilt under the matrix and the object keeps the place its outline had.
  const bool hadOutline = object->GetPathList()->PathCount() > 0;
  double left = 0, top = 0;
  if (hadOutline) {
    object->SetMatrix(matrix, kTransformStore);
    object->GetPosition(left, top);
  }
  image->SetMatrices(matrix);
  image->RebuildOutline();
  if (hadOutline) object->SetPosition(left, top);
  image->MarkPreviewStale();
  image->RefreshPreview();
  return !context.IsRefused();
}
