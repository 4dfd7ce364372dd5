// The pattern_fill element: the pattern fill record of an object, as every generation that stores
// it writes and reads it.
//
// As for image elements, a project file carries the picture's bytes and its paths count for
// nothing: they name files on someone else's machine and are never opened. Only an undo snapshot
// (this program's own copy) names working files, and those count only inside the assets folder.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/CDW_Base64.h"
#include "base/DigiTagFile.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/CDW_ImagePng.h"
#include "base/image/ImageLimits.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/TDW_PatternFill.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunEffectElements.h"
#include "project/VrunXml.h"

namespace {

const char* const kPatternSourceTypes[] = {"library", "file", "koltpat"};
const char* const kPatternOffsetTypes[] = {"none", "row", "column"};

void PatternNext(CDW_XmlWriter& writer, const char* name) {
  writer.WriteRaw("\" ").WriteRaw(name).WriteRaw("=\"");
}

// A working file named in a snapshot counts only when it lies in the assets folder.
bool PatternPathInAssets(const std::string& text) {
  if (text.empty() || text.find("/../") != std::string::npos) return false;
  std::string folder = CDW_KoltObjectImage::GetAssetsFolder().GetPosixText();
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return !folder.empty() && text.size() > folder.size() && text.compare(0, folder.size(), folder) == 0 &&
         text.find('/', folder.size()) == std::string::npos;
}

// Decodes picture bytes (the declared kind first, PNG as the fallback), stores them as the fill's
// stored copy with an import copy and makes the working picture.
bool PatternStoreBytes(TDW_PatternFill& fill, const std::uint8_t* data, std::size_t length, bool jpeg) {
  CDW_Image picture;
  if (jpeg) {
    CDW_ImageJpg decoded;
    if (decoded.DecodeFromMemory(data, length) && picture.CopyFrom(decoded)) {
      if (!fill.StoreJpeg(data, length, true)) return false;
      fill.SetDataType(TDW_PatternFill::kDataJpeg);
      return fill.MakeWorkingImage(picture);
    }
  }
  CDW_ImagePng decoded;
  if (!decoded.DecodePng(data, length, 32) || !picture.CopyFrom(decoded)) return false;
  if (!fill.StorePng(data, length, true)) return false;
  fill.SetDataType(TDW_PatternFill::kDataOther);
  return fill.MakeWorkingImage(picture);
}

// The copy an undo snapshot keeps of a fill's stored picture: named by the fill's numbers in the
// assets folder and counted by no fill, so that the snapshot still finds the picture after the
// last fill using the stored copy is gone.
std::string PatternKeepCopy(std::uint32_t sequence, std::uint32_t random, bool jpeg) {
  char name[64];
  std::snprintf(name, sizeof name, jpeg ? "pat_import_%u_%u.jpg" : "pat_import_%u_%u.png", sequence, random);
  CDW_FilePath path;
  path.SetToFolderTextItem(name, CDW_KoltObjectImage::GetAssetsFolder().GetPosixText().c_str());
  return path.GetPosixText();
}

void PatternPreserveStored(const TDW_PatternFill& fill) {
  const std::string stored = fill.GetStoredPath().GetPosixText();
  if (!PatternPathInAssets(stored)) return;
  const bool jpeg = fill.GetStoredKind() == TDW_PatternFill::kStoredJpeg;
  const std::string keep = PatternKeepCopy(static_cast<std::uint32_t>(fill.GetSequenceId()),
                                           static_cast<std::uint32_t>(fill.GetRandomId()), jpeg);
  std::error_code error;
  if (keep.empty() || keep == stored || std::filesystem::exists(std::filesystem::symlink_status(keep, error)))
    return;
  std::filesystem::copy_file(stored, keep, error);
}

bool PatternDecodeBase64(const CDW_XmlAttributes& attributes, std::int64_t limit, CDW_Base64& codec,
                         bool& tooLarge) {
  tooLarge = false;
  CDW_XmlNode value;
  if (!attributes.Get("img_data", value)) return false;
  const std::string text = value.GetTextString();
  if (text.empty()) return false;
  if (text.size() > (static_cast<std::size_t>(limit) + 2) / 3 * 4) {
    tooLarge = true;
    return false;
  }
  return codec.Decode(text.data(), static_cast<int>(text.size())) && codec.GetLength() > 0;
}

void PatternReadTiling(TDW_PatternFill& fill, const CDW_XmlAttributes& attributes) {
  using namespace vrunxml;
  double value = 0;
  if (GetDouble(attributes, "origin_x", value)) fill.SetOriginX(value);
  if (GetDouble(attributes, "origin_y", value)) fill.SetOriginY(value);
  if (GetDouble(attributes, "width", value)) fill.SetTileWidth(value);
  if (GetDouble(attributes, "height", value)) fill.SetTileHeight(value);
  if (GetDouble(attributes, "rotate", value)) fill.SetRotate(value);
  if (GetDouble(attributes, "skew", value)) fill.SetSkew(value);
  std::string text;
  if (GetText(attributes, "offset_type", text)) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const int index = KeywordIndex(kPatternOffsetTypes, 3, text);
    if (index >= 0) fill.SetOffsetType(index);
  }
  if (GetDouble(attributes, "offset", value)) fill.SetOffset(value);
  bool flag = false;
  if (GetBool(attributes, "transform_sync", flag)) fill.SetTransformSync(flag ? 1 : 0);
  if (GetBool(attributes, "mirror_h", flag)) fill.SetMirrorH(flag ? 1 : 0);
  if (GetBool(attributes, "mirror_v", flag)) fill.SetMirrorV(flag ? 1 : 0);
}

}  // namespace

void WriteVrunPatternFill(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer,
                          bool& tooLarge) {
  if (object == nullptr) return;
  const TDW_ObjectRecord* record = nullptr;
  object->GetPatternFillPtr(record);
  const auto* fill = dynamic_cast<const TDW_PatternFill*>(record);
  if (fill == nullptr) return;
  const bool snapshot = (format.GetLoadContext().writeFlags & kVrunWriteSnapshot) != 0;
  writer.WriteRaw("<pattern_fill img_src2=\"");
  writer.WritePath(fill->GetSourcePath());
  if (snapshot) {
    PatternPreserveStored(*fill);
    PatternNext(writer, "img_srci");
    writer.WritePath(fill->GetImportPath());
    PatternNext(writer, "thumb_src");
    writer.WritePath(fill->GetWorkingPath());
    PatternNext(writer, "img_src_tmp");
    writer.WritePath(fill->GetStoredPath());
  }
  const std::int32_t sourceType = fill->GetSourceType();
  PatternNext(writer, "src_type");
  if (sourceType >= 0 && sourceType <= 2) writer.WriteRaw(kPatternSourceTypes[sourceType]);
  PatternNext(writer, "origin_x");
  writer << fill->GetOriginX();
  PatternNext(writer, "origin_y");
  writer << fill->GetOriginY();
  PatternNext(writer, "width");
  writer << fill->GetTileWidth();
  PatternNext(writer, "height");
  writer << fill->GetTileHeight();
  const std::int32_t offsetType = fill->GetOffsetType();
  PatternNext(writer, "offset_type");
  if (offsetType >= 0 && offsetType <= 2) writer.WriteRaw(kPatternOffsetTypes[offsetType]);
  PatternNext(writer, "offset");
  writer << fill->GetOffset();
  PatternNext(writer, "rotate");
  writer << fill->GetRotate();
  PatternNext(writer, "skew");
  writer << fill->GetSkew();
  PatternNext(writer, "transform_sync");
  writer.WriteRaw(fill->GetTransformSync() != 0 ? "true" : "false");
  PatternNext(writer, "mirror_h");
  writer.WriteRaw(fill->GetMirrorH() != 0 ? "true" : "false");
  PatternNext(writer, "mirror_v");
  writer.WriteRaw(fill->GetMirrorV() != 0 ? "true" : "false");
  PatternNext(writer, "img_w");
  writer << fill->GetPictureWidth();
  PatternNext(writer, "img_h");
  writer << fill->GetPictureHeight();
  PatternNext(writer, "img_dpix");
  writer << static_cast<int>(fill->GetResolutionX());
  PatternNext(writer, "img_dpiy");
  writer << static_cast<int>(fill->GetResolutionY());
  PatternNext(writer, "img_data_id");
  writer << static_cast<unsigned int>(fill->GetSequenceId());
  PatternNext(writer, "img_data_id2");
  writer << static_cast<unsigned int>(fill->GetRandomId());
  PatternNext(writer, "img_th_w");
  writer << static_cast<int>(fill->GetWorkingWidth());
  PatternNext(writer, "img_th_h");
  writer << static_cast<int>(fill->GetWorkingHeight());
  if (!snapshot) {
    // A JPEG copy goes as it is; anything else as PNG of the stored picture.
    std::vector<std::uint8_t> data = fill->ReadStoredData();
    const bool jpeg = !data.empty();
    // A PNG stored copy goes as it is too; other copies as PNG of the decoded picture.
    if (!jpeg && fill->GetStoredKind() == TDW_PatternFill::kStoredPng &&
        !fill->GetStoredPath().GetPosixText().empty() &&
        !ReadDigiFileBytes(fill->GetStoredPath(), TDW_PatternFill::kMaxStoredBytes, data)) {
      data.clear();
    }
    std::unique_ptr<unsigned char[]> png;
    std::size_t length = data.size();
    if (data.empty()) {
      CDW_Image picture;
      if (fill->LoadStoredImage(picture)) png.reset(EncodePng(picture, length));
      if (!png) length = 0;
    }
    if (length > static_cast<std::size_t>(CDW_KoltVrunV4::kMaxEmbeddedImageBytes)) {
      tooLarge = true;
      length = 0;
    }
    PatternNext(writer, "img_data_type");
    writer.WriteRaw(jpeg ? "jpg" : "png");
    if (length > 0) {
      PatternNext(writer, "img_data_sz");
      writer << static_cast<unsigned int>(length);
      PatternNext(writer, "img_data");
      writer.WriteBase64(png ? png.get() : data.data(), static_cast<int>(length));
    }
  }
  writer.WriteRaw("\" />\n");
}

bool ReadVrunPatternFill(CDW_KoltVrun& format, TDW_ObjectRecord* record, const CDW_XmlNode& element,
                         bool snapshotRead, bool markEmpty) {
  using namespace vrunxml;
  auto* fill = dynamic_cast<TDW_PatternFill*>(record);
  if (fill == nullptr) return false;
  fill->RegistryRemove();
  CDW_XmlAttributes attributes;
  if (CountAttributes(element) == 0 || !element.GetAttributes(attributes)) {
    if (markEmpty) format.GetLoadContext().MarkDamaged("a pattern fill without attributes");
    return false;
  }
  std::string text;
  if (GetText(attributes, "img_src", text)) return format.ReadPatternFillLegacy(record, element);

  const bool snapshot = snapshotRead;
  std::string source, import, working, stored;
  GetText(attributes, "img_src2", source);
  if (snapshot) {
    GetText(attributes, "img_srci", import);
    GetText(attributes, "thumb_src", working);
    GetText(attributes, "img_src_tmp", stored);
  } else {
    import = source;
  }
  fill->SetPaths(CDW_FilePath(source.c_str()), CDW_FilePath(import.c_str()), CDW_FilePath(), CDW_FilePath());
  if (GetText(attributes, "src_type", text)) {
    const int index = KeywordIndex(kPatternSourceTypes, 3, text);
    if (index >= 0) fill->SetSourceType(index);
  }
  std::int32_t width = 1, height = 1, dpix = 72, dpiy = 72;
  GetInt(attributes, "img_w", width);
  GetInt(attributes, "img_h", height);
  GetInt(attributes, "img_dpix", dpix);
  GetInt(attributes, "img_dpiy", dpiy);
  if (width < 1 || width > kMaxImageDimension || height < 1 || height > kMaxImageDimension)
    width = height = 1;
  if (dpix <= 0 || dpix > CDW_KoltVrunV4::kMaxImageResolution || dpiy <= 0 ||
      dpiy > CDW_KoltVrunV4::kMaxImageResolution)
    dpix = dpiy = 72;
  fill->SetPictureInfo(width, height, dpix, dpiy);
  const bool jpeg = GetText(attributes, "img_data_type", text) && text == "jpg";

  std::uint32_t series = 0, number = 0, thumbWidth = 1, thumbHeight = 1;
  const bool haveIds = GetUInt(attributes, "img_data_id", series) &&
                       GetUInt(attributes, "img_data_id2", number) && series <= 0x7FFFFFFFu &&
                       number <= 0x7FFFFFFFu;
  // The picture the user chose may lie anywhere: as a project read does, the snapshot keeps it as
  // the import path when it is the fill's own source. Any other path counts only in the assets.
  const bool importKept = PatternPathInAssets(import) || (!import.empty() && import == source);
  bool ready = false;
  if (snapshot && haveIds && PatternPathInAssets(stored) && CDW_FilePath(stored.c_str()).Exists()) {
    // An undo snapshot taken while the program runs: the working files are still there.
    fill->SetIds(static_cast<std::int32_t>(series), static_cast<std::int32_t>(number));
    fill->SetPaths(
        CDW_FilePath(source.c_str()), CDW_FilePath(importKept ? import.c_str() : ""),
        CDW_FilePath(PatternPathInAssets(working) ? working.c_str() : ""), CDW_FilePath(stored.c_str()));
    fill->SetDataType(jpeg ? TDW_PatternFill::kDataJpeg : TDW_PatternFill::kDataOther);
    if (GetUInt(attributes, "img_th_w", thumbWidth) && GetUInt(attributes, "img_th_h", thumbHeight) &&
        thumbWidth <= 0xFFFF && thumbHeight <= 0xFFFF) {
      fill->SetWorkingSize(static_cast<std::int32_t>(thumbWidth), static_cast<std::int32_t>(thumbHeight));
    }
    ready = true;
  }
  if (!ready && snapshot && haveIds) {
    // The stored copy is gone with the last fill that used it: the snapshot's kept copy (never a
    // path the element names) brings the picture back under the same numbers.
    for (const bool keptJpeg : {true, false}) {
      const std::string keep = PatternKeepCopy(series, number, keptJpeg);
      std::vector<std::uint8_t> bytes;
      if (!ReadDigiFileBytes(CDW_FilePath(keep.c_str()), TDW_PatternFill::kMaxStoredBytes, bytes)) continue;
      fill->SetIds(static_cast<std::int32_t>(series), static_cast<std::int32_t>(number));
      ready = PatternStoreBytes(*fill, bytes.data(), bytes.size(), keptJpeg);
      if (ready && importKept) {
        fill->SetPaths(fill->GetSourcePath(), CDW_FilePath(import.c_str()), fill->GetWorkingPath(),
                       fill->GetStoredPath());
      }
      if (ready) break;
    }
  }
  if (!ready) {
    // Files read from elsewhere never share working files: fresh numbers, then the data.
    fill->DrawNewIds();
    CDW_Base64 codec;
    bool tooLarge = false;
    if (PatternDecodeBase64(attributes, CDW_KoltVrunV4::kMaxEmbeddedImageBytes, codec, tooLarge)) {
      if (!PatternStoreBytes(*fill, codec.GetData(), static_cast<std::size_t>(codec.GetLength()), jpeg)) {
        format.GetLoadContext().MarkDamaged("a pattern fill's picture could not be decoded");
      }
    } else if (tooLarge) {
      format.GetLoadContext().MarkDamaged(
          "an embedded pattern picture is larger than the project reader accepts");
    }
  }
  fill->RegistryAdd();
  PatternReadTiling(*fill, attributes);
  return true;
}

bool ReadVrunPatternFillLegacy(CDW_KoltVrun& format, TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  using namespace vrunxml;
  auto* fill = dynamic_cast<TDW_PatternFill*>(record);
  if (fill == nullptr) return false;
  fill->RegistryRemove();
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return false;
  std::string source, text;
  GetText(attributes, "img_src", source);
  fill->SetPaths(CDW_FilePath(source.c_str()), CDW_FilePath(source.c_str()), CDW_FilePath(), CDW_FilePath());
  if (GetText(attributes, "src_type", text)) {
    const int index = KeywordIndex(kPatternSourceTypes, 3, text);
    if (index >= 0) fill->SetSourceType(index);
  }
  std::int32_t width = 1, height = 1, depth = 1;
  GetInt(attributes, "img_w", width);
  GetInt(attributes, "img_h", height);
  GetInt(attributes, "img_d", depth);
  if (width < 1 || width > kMaxImageDimension || height < 1 || height > kMaxImageDimension) {
    format.GetLoadContext().MarkDamaged("a pattern picture has an impossible size");
    width = height = 1;
  }
  fill->SetPictureInfo(width, height, 72, 72);
  fill->SetDataType(TDW_PatternFill::kDataOther);
  fill->DrawNewIds();
  CDW_Image picture;
  CDW_Base64 codec;
  bool tooLarge = false;
  // Rows are packed without a gap, so the byte count comes from the bits (1-bit data included).
  const bool depthOk = depth == 1 || depth == 8 || depth == 24 || depth == 32;
  const std::uint64_t bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
                             static_cast<std::uint64_t>(depthOk ? depth : 0);
  const std::uint64_t expected = (bits + 7) / 8;
  bool built = false;
  if (depthOk && IsImageSizeAllowed(width, height, 32) &&
      expected <= static_cast<std::uint64_t>(CDW_KoltVrunV4::kMaxEmbeddedImageBytes) &&
      PatternDecodeBase64(attributes, CDW_KoltVrunV4::kMaxEmbeddedImageBytes, codec, tooLarge) &&
      static_cast<std::uint64_t>(codec.GetLength()) == expected) {
    if (depth == 1 || depth == 8) {
      // Grey levels (one bit: most significant first, a set bit black) as RGBA, the form the
      // PNG encoder takes.
      const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
      std::unique_ptr<unsigned char[]> rgba(new unsigned char[count * 4]);
      const unsigned char* packed = codec.GetData();
      for (std::size_t i = 0; i < count; ++i) {
        const unsigned char grey =
            depth == 8 ? packed[i] : ((packed[i / 8] & (0x80u >> (i % 8))) != 0 ? 0 : 0xFF);
        unsigned char* pixel = rgba.get() + i * 4;
        pixel[0] = pixel[1] = pixel[2] = grey;
        pixel[3] = 0xFF;
      }
      built = picture.Create(width, height, 32, rgba.release(), false);
    } else {
      built = picture.Create(width, height, depth, const_cast<unsigned char*>(codec.GetData()), true);
    }
  }
  if (!built) {
    // Missing or short data: a blank picture of the stated size keeps the object usable.
    if (!IsImageSizeAllowed(width, height, 32)) {
      format.GetLoadContext().MarkDamaged("a pattern picture is larger than a picture may be");
      width = height = 1;
      fill->SetPictureInfo(width, height, 72, 72);
    }
    built = picture.Create(width, height, 32, nullptr, false);
    if (built) {
      std::fill(picture.GetPixels(),
                picture.GetPixels() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                0xFF);
    }
  }
  if (built) {
    std::size_t length = 0;
    std::unique_ptr<unsigned char[]> png(EncodePng(picture, length));
    if (png && fill->StorePng(png.get(), length, true)) fill->MakeWorkingImage(picture);
  }
  fill->RegistryAdd();
  PatternReadTiling(*fill, attributes);
  return true;
}
