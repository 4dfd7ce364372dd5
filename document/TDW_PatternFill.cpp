/*
 * Holds the values of a tiled picture fill, keeps its picture as files in the assets folder, and
 * writes and reads both as a stream. SetSource and ReadFromStream take in a picture the same way:
 * they draw new ids, store the picture under a name built from those ids, and derive a working
 * image that may be smaller. Copies of a fill share these files by path, and each fill reports its
 * own use of the stored copy to PatternImageRegistry. RegistryRemove therefore has to run before
 * storedPath_ changes, and RegistryAdd once the new file exists. The value setters raise
 * changeCounter_ only when a value really changes.
 */
#include "document/TDW_PatternFill.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "base/DigiTagFile.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltLayerAttributes.h"

namespace {

// Shared by all fills. A new fill only takes over the current number, and DrawNewIds is what
// advances it, so fills that have not drawn yet can carry the same sequenceId_.
std::int32_t gPatternFillSequence = 1;
TDW_PatternFill::PictureLoader gPatternFillLoader = nullptr;

// The engine is seeded once, on the first call. Both bounds are included, so 0 is never drawn.
std::int32_t PatternFillRandomId() {
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<std::int32_t>(1, 999999)(engine);
}

// A double "differs" also when either side is not a number, so a NaN is never taken as unchanged.
bool PatternFillDiffers(double a, double b) { return a != b || std::isnan(a) || std::isnan(b); }

// Writing the value a field already has leaves the counter alone, so repeated calls with the same
// value don't look like edits.
template <typename T>
void PatternFillSet(T& field, T value, std::int32_t& counter) {
  if (field != value) {
    field = value;
    ++counter;
  }
}

void PatternFillSetDouble(double& field, double value, std::int32_t& counter) {
  if (PatternFillDiffers(field, value)) {
    field = value;
    ++counter;
  }
}

std::string PatternFillLowerExtension(const CDW_FilePath& path) {
  std::string ext = path.GetExtensionText(false);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool PatternFillWriteBytes(const CDW_FilePath& path, const std::uint8_t* data, std::size_t length) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.GetPathText().c_str(), "wb"), &std::fclose);
  if (!file) return false;
  // A zero length counts as written and leaves an empty file, without handing fwrite a data
  // pointer that may be null.
  const bool written = length == 0 || std::fwrite(data, 1, length, file.get()) == length;
  // Buffered data may fail to reach the disk only at the close, so its result counts too. fclose
  // stands first so that it also runs after a short write, and release() keeps the unique_ptr from
  // closing the file a second time.
  return std::fclose(file.release()) == 0 && written;
}

// Decodes what the foundation can decode itself: JPEG and PNG files.
bool PatternFillDecodeFile(const CDW_FilePath& path, CDW_Image& image) {
  // The extension alone picks the decoder, so a PNG file named .jpg goes to the JPEG decoder.
  const std::string ext = PatternFillLowerExtension(path);
  if (ext == "jpg" || ext == "jpeg") {
    CDW_ImageJpg jpeg;
    return jpeg.LoadFromFile(path) && image.CopyFrom(jpeg);
  }
  if (ext == "png") {
    CDW_ImagePng png;
    return png.LoadPngFile(path) && image.CopyFrom(png);
  }
  return false;
}

bool PatternFillDecodeBytes(const std::uint8_t* data, std::size_t length, bool jpeg, CDW_Image& image) {
  if (jpeg) {
    CDW_ImageJpg decoded;
    return decoded.DecodeFromMemory(data, length) && image.CopyFrom(decoded);
  }
  CDW_ImagePng decoded;
  return decoded.DecodePng(data, length, 32) && image.CopyFrom(decoded);
}

// Checked little-endian reads: a read past the end marks the reader failed and answers 0.
class PatternFillStreamReader {
 public:
  // Keeps only a reference, so the bit reader has to outlive this object.
  explicit PatternFillStreamReader(CDW_BitReader& reader) : reader_(reader) {}
  bool Ensure(std::uint64_t bytes) {
    // Loops because one refill may bring less than was asked for. With 4 bytes wanted and 1 left
    // it asks for 3, and if 2 arrive it asks for 1 more.
    while (ok_ && reader_.GetRemaining() < bytes) {
      const std::uint64_t missing = bytes - reader_.GetRemaining();
      // The limit keeps the cast to int from overflowing. Once ok_ is false it stays false, so all
      // later reads answer 0 without touching the stream.
      if (missing > 0x7FFFFFFF || reader_.ReadMoreBytes(static_cast<int>(missing)) <= 0) ok_ = false;
    }
    return ok_;
  }
  std::uint8_t U8() { return Ensure(1) ? reader_.ReadUInt8() : 0; }
  std::uint16_t U16() { return Ensure(2) ? reader_.ReadUInt16() : 0; }
  std::uint32_t U32() { return Ensure(4) ? reader_.ReadUInt32() : 0; }
  float F32() { return Ensure(4) ? reader_.ReadFloat() : 0.0f; }
  bool Bytes(std::uint32_t count, std::vector<std::uint8_t>& out) {
    out.clear();
    // Zero bytes are a valid request and give an empty vector, but an earlier failure is still
    // reported.
    if (count == 0) return ok_;
    if (!Ensure(count)) return false;
    int got = 0;
    // The returned array belongs to the caller, and the unique_ptr frees it on each way out.
    std::unique_ptr<char[]> bytes(reader_.ReadBytes(count, &got, false));
    if (!bytes || got != static_cast<int>(count)) return ok_ = false;
    out.assign(bytes.get(), bytes.get() + count);
    return true;
  }
  bool ok() const { return ok_; }

 private:
  CDW_BitReader& reader_;
  bool ok_ = true;
};

}  // namespace

// ---- Lifetime --------------------------------------------------------------------------------

TDW_PatternFill::TDW_PatternFill() : sequenceId_(gPatternFillSequence) {}

// Starts from the defaults through the delegated constructor. CopyFrom marks the fill as changed,
// so the counter is put back to 0 to let a new copy begin without edits.
TDW_PatternFill::TDW_PatternFill(const TDW_PatternFill& other) : TDW_PatternFill() {
  CopyFrom(other);
  changeCounter_ = 0;
}

TDW_PatternFill& TDW_PatternFill::operator=(const TDW_PatternFill& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// Gives back this fill's use of the stored copy, which would otherwise stay counted after the fill
// is gone.
TDW_PatternFill::~TDW_PatternFill() { RegistryRemove(); }

void TDW_PatternFill::SetPictureLoader(PictureLoader loader) { gPatternFillLoader = loader; }
std::int32_t TDW_PatternFill::PeekSequenceCounter() { return gPatternFillSequence; }

// ---- Values ----------------------------------------------------------------------------------

void TDW_PatternFill::SetOriginX(double v) { PatternFillSetDouble(originX_, v, changeCounter_); }
void TDW_PatternFill::SetOriginY(double v) { PatternFillSetDouble(originY_, v, changeCounter_); }
void TDW_PatternFill::SetTileWidth(double v) { PatternFillSetDouble(tileWidth_, v, changeCounter_); }
void TDW_PatternFill::SetTileHeight(double v) { PatternFillSetDouble(tileHeight_, v, changeCounter_); }
void TDW_PatternFill::SetRotate(double v) { PatternFillSetDouble(rotate_, v, changeCounter_); }
void TDW_PatternFill::SetSkew(double v) { PatternFillSetDouble(skew_, v, changeCounter_); }
void TDW_PatternFill::SetSourceType(std::int32_t v) { PatternFillSet(sourceType_, v, changeCounter_); }
void TDW_PatternFill::SetOffsetType(std::int32_t v) { PatternFillSet(offsetType_, v, changeCounter_); }
void TDW_PatternFill::SetOffset(double v) { PatternFillSetDouble(offset_, v, changeCounter_); }
void TDW_PatternFill::SetMirrorH(std::uint8_t v) { PatternFillSet(mirrorH_, v, changeCounter_); }
void TDW_PatternFill::SetMirrorV(std::uint8_t v) { PatternFillSet(mirrorV_, v, changeCounter_); }
void TDW_PatternFill::SetTransformSync(std::uint8_t v) { PatternFillSet(transformSync_, v, changeCounter_); }

// The old use is given back first, because RegistryRemove names the file through storedPath_. The
// new stored path is not registered here.
void TDW_PatternFill::SetPaths(const CDW_FilePath& source, const CDW_FilePath& import, const CDW_FilePath& working,
                               const CDW_FilePath& stored) {
  RegistryRemove();
  sourcePath_ = source;
  importPath_ = import;
  workingPath_ = working;
  storedPath_ = stored;
  // Compared with case, and any other extension leaves storedKind_ as it was.
  const std::string ext = stored.GetExtensionText(false);
  if (ext == "jpg") storedKind_ = kStoredJpeg;
  if (ext == "png") storedKind_ = kStoredPng;
}

// Unlike the value setters, this method, SetIds and SetWorkingSize store what they get without
// raising changeCounter_.
void TDW_PatternFill::SetPictureInfo(double width, double height, std::int32_t dpiX, std::int32_t dpiY) {
  pictureWidth_ = width;
  pictureHeight_ = height;
  resolutionX_ = dpiX;
  resolutionY_ = dpiY;
}

// Changes only the numbers that later file names are built from. Files already written keep their
// names, and the shared sequence counter doesn't move.
void TDW_PatternFill::SetIds(std::int32_t sequenceId, std::int32_t randomId) {
  sequenceId_ = sequenceId;
  randomId_ = randomId;
}

void TDW_PatternFill::SetWorkingSize(std::int32_t width, std::int32_t height) {
  workingWidth_ = width;
  workingHeight_ = height;
}

void TDW_PatternFill::DrawNewIds() {
  // The sequence starts at 1 again in each run, so the random part is what keeps names apart from
  // files left by earlier runs. With the counter at 7 this fill gets 7 and the next one to draw
  // gets 8.
  randomId_ = PatternFillRandomId();
  sequenceId_ = gPatternFillSequence++;
}

// ---- Registry ----------------------------------------------------------------------------------

void TDW_PatternFill::RegistryAdd() const {
  // The flag limits a fill to one counted use however often this is called. A missing file is not
  // registered and leaves the flag unset, so a later call can still succeed.
  if (registered_ || storedPath_.GetPosixText().empty() || !storedPath_.Exists()) return;
  PatternImageRegistry().Add(storedPath_, workingPath_);
  registered_ = true;
}

// Must run while storedPath_ is still the path that RegistryAdd reported. Without a registered use
// it does nothing, so calling it twice is harmless.
void TDW_PatternFill::RegistryRemove() const {
  if (!registered_) return;
  registered_ = false;
  PatternImageRegistry().Remove(storedPath_);
}

// ---- The picture -------------------------------------------------------------------------------

CDW_FilePath TDW_PatternFill::AssetPath(const char* pattern) const {
  // The pattern must hold exactly two %d, for the sequence and the random id in that order: ids 12
  // and 345 turn pat_%d_%d.jpg into pat_12_345.jpg. The longest pattern used needs 38 characters
  // even with two full-length negative numbers, so 64 is enough.
  char name[64];
  std::snprintf(name, sizeof name, pattern, static_cast<int>(sequenceId_), static_cast<int>(randomId_));
  CDW_FilePath path;
  const CDW_FilePath folder = CDW_KoltObjectImage::GetAssetsFolder();
  path.SetToFolderTextItem(name, folder.GetPosixText().c_str());
  return path;
}

bool TDW_PatternFill::SetSource(const CDW_FilePath& path, const TDW_DigiKeyStore* context) {
  // Choosing the current source again is a success without rereading the file, so new contents
  // under the same path are not picked up here.
  if (!sourcePath_.GetPosixText().empty() && path.IsSame(sourcePath_)) return true;
  Changed();
  RegistryRemove();
  // The ids come before LoadImage because storing the picture already names its file after them.
  DrawNewIds();
  CDW_Image picture;
  if (!LoadImage(path, picture, context, true)) {
    const CDW_FilePath empty;
    // After a failed load the fill has no picture at all, while its tiling values stay as they
    // were.
    sourcePath_ = importPath_ = workingPath_ = storedPath_ = empty;
    return false;
  }
  sourcePath_ = path;
  pictureWidth_ = picture.GetWidth();
  pictureHeight_ = picture.GetHeight();
  resolutionX_ = picture.GetHorizontalResolution();
  resolutionY_ = picture.GetVerticalResolution();
  importPath_ = path;
  MakeWorkingImage(picture);
  // Registered only now, as LoadImage has set storedPath_ and written the file by this point.
  RegistryAdd();
  return true;
}

// Always decodes into image. With store set it also writes the stored copy, and a failure there
// makes the whole call fail although image is already filled.
bool TDW_PatternFill::LoadImage(const CDW_FilePath& path, CDW_Image& image, const TDW_DigiKeyStore* context,
                                bool store) {
  if (path.GetPosixText().empty() || !path.Exists() || path.IsFolder()) return false;
  const std::string ext = PatternFillLowerExtension(path);
  const bool jpeg = ext == "jpg" || ext == "jpeg";
  // This kind is refused outright without a key store, before any loader is tried.
  if (ext == "koltpat" && context == nullptr) return false;
  bool decoded = false;
  // When the importer service is present it alone decides: if it fails, the decoders below are not
  // tried. A koltpat file never goes to it and always takes the other branch.
  if (auto read = ObjectServices().readPictureFile; read != nullptr && ext != "koltpat") {
    // The media importers read every kind they know, at the resolution the file states.
    decoded = read(path, image, nullptr, nullptr);
  } else {
    decoded = (jpeg || ext == "png") ? PatternFillDecodeFile(path, image) : false;
    // The registered loader is the last resort for JPEG and PNG files that failed to decode, and
    // the only way for all other kinds in this branch.
    if (!decoded && gPatternFillLoader != nullptr) decoded = gPatternFillLoader(path, image, context);
  }
  if (!decoded) return false;
  if (!store) return true;
  if (jpeg) {
    dataType_ = kDataJpeg;
    std::vector<std::uint8_t> bytes;
    // A JPEG is stored with its original bytes, since encoding it again would lose quality.
    // Everything else is encoded as PNG from the decoded pixels.
    if (!ReadDigiFileBytes(path, kMaxStoredBytes, bytes)) return false;
    return StoreJpeg(bytes.data(), bytes.size(), false);
  }
  if (ext != "koltpat") dataType_ = kDataOther;
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> png(EncodePng(image, length));
  if (!png) return false;
  return StorePng(png.get(), length, false);
}

// Reads the picture at workingPath_, not the one at sourcePath_, and stores nothing.
bool TDW_PatternFill::LoadSourceImage(CDW_Image& image, const TDW_DigiKeyStore* context) {
  return LoadImage(workingPath_, image, context, false);
}

bool TDW_PatternFill::LoadStoredImage(CDW_Image& image) const {
  if (storedPath_.GetPosixText().empty() || !storedPath_.Exists()) return false;
  // Compared with case: the program names its stored copies itself.
  const std::string ext = storedPath_.GetExtensionText(false);
  if (ext != "jpg" && ext != "png") return false;  // enciphered copies are not supported
  std::vector<std::uint8_t> bytes;
  if (!ReadDigiFileBytes(storedPath_, kMaxStoredBytes, bytes)) return false;
  return PatternFillDecodeBytes(bytes.data(), bytes.size(), ext == "jpg", image);
}

// Answers bytes for JPEG copies only. An empty vector can mean a PNG copy, no stored path or a
// failed read.
std::vector<std::uint8_t> TDW_PatternFill::ReadStoredData() const {
  std::vector<std::uint8_t> bytes;
  if (storedKind_ != kStoredJpeg || storedPath_.GetPosixText().empty()) return bytes;
  if (!ReadDigiFileBytes(storedPath_, kMaxStoredBytes, bytes)) bytes.clear();
  return bytes;
}

bool TDW_PatternFill::StoreJpeg(const std::uint8_t* data, std::size_t length, bool import) {
  return StoreData(data, length, import, true);
}

bool TDW_PatternFill::StorePng(const std::uint8_t* data, std::size_t length, bool import) {
  return StoreData(data, length, import, false);
}

bool TDW_PatternFill::StoreData(const std::uint8_t* data, std::size_t length, bool import, bool jpeg) {
  if (data == nullptr || length == 0) return false;
  // An enciphered copy cannot be made here; never write protected picture data in the clear.
  if (protected_ != 0) return false;
  RegistryRemove();  // the stored path changes: a use of the old copy is given back first
  const CDW_FilePath stored = AssetPath(jpeg ? "pat_%d_%d.jpg" : "pat_%d_%d.png");
  // storedPath_ and storedKind_ are set only after the write has succeeded, so they never name a
  // file that could not be written.
  if (!PatternFillWriteBytes(stored, data, length)) return false;
  storedPath_ = stored;
  if (import) {
    const CDW_FilePath copy = AssetPath(jpeg ? "pat_import_%d_%d.jpg" : "pat_import_%d_%d.png");
    // The import copy is an extra: if it can't be written, importPath_ keeps its value and the
    // call still succeeds.
    if (PatternFillWriteBytes(copy, data, length)) importPath_ = copy;
  }
  storedKind_ = jpeg ? kStoredJpeg : kStoredPng;
  return true;
}

// Writes a PNG for working use, reduced if the picture is too large, and points workingPath_ at it
// once the file is written.
bool TDW_PatternFill::MakeWorkingImage(const CDW_Image& image) {
  if (image.GetWidth() <= 0 || image.GetHeight() <= 0) return false;
  CDW_Image working;
  if (!working.CopyFrom(image)) return false;
  // A picture without a stated resolution is taken as 72, which also keeps the divisions below
  // from dividing by zero.
  const double rx = image.GetHorizontalResolution() > 0 ? image.GetHorizontalResolution() : 72;
  const double ry = image.GetVerticalResolution() > 0 ? image.GetVerticalResolution() : 72;
  // The limit applies to the physical size, pixels divided by resolution, and one side over it is
  // enough. If the limit were 4 and the working resolution 100, a side of 3000 pixels at 300 would
  // measure 10 and Resize would get 400 for both sides.
  if (image.GetWidth() / rx > workingSizeLimit_ || image.GetHeight() / ry > workingSizeLimit_) {
    const int limit = static_cast<int>(workingSizeLimit_ * workingResolution_);
    if (!working.Resize(limit, limit, true)) return false;
  }
  workingWidth_ = working.GetWidth();
  workingHeight_ = working.GetHeight();
  const CDW_FilePath path = AssetPath("pat_%d_%d_th.png");
  if (!WritePngFile(working.GetWidth(), working.GetHeight(), working.GetBitsPerPixel(), working.GetPixels(), path)) {
    return false;
  }
  workingPath_ = path;
  return true;
}

// ---- Copies and comparison -----------------------------------------------------------------------

void TDW_PatternFill::CopyValues(const TDW_PatternFill& o) {
  // registered_ and changeCounter_ are left out because they describe this object and not the
  // fill's look. The ids do come along, so both fills go on naming the same files. A new field of
  // the fill has to be added here as well, or copies lose it.
  sourcePath_ = o.sourcePath_;
  importPath_ = o.importPath_;
  workingPath_ = o.workingPath_;
  storedPath_ = o.storedPath_;
  originX_ = o.originX_;
  originY_ = o.originY_;
  tileWidth_ = o.tileWidth_;
  tileHeight_ = o.tileHeight_;
  rotate_ = o.rotate_;
  skew_ = o.skew_;
  protected_ = o.protected_;
  sourceType_ = o.sourceType_;
  offsetType_ = o.offsetType_;
  offset_ = o.offset_;
  transformSync_ = o.transformSync_;
  mirrorH_ = o.mirrorH_;
  mirrorV_ = o.mirrorV_;
  storedKind_ = o.storedKind_;
  dataType_ = o.dataType_;
  workingResolution_ = o.workingResolution_;
  workingWidth_ = o.workingWidth_;
  workingHeight_ = o.workingHeight_;
  randomId_ = o.randomId_;
  sequenceId_ = o.sequenceId_;
  pictureWidth_ = o.pictureWidth_;
  pictureHeight_ = o.pictureHeight_;
  resolutionX_ = o.resolutionX_;
  resolutionY_ = o.resolutionY_;
}

void TDW_PatternFill::CopyFrom(const TDW_PatternFill& other) {
  if (this == &other) return;
  // The other fill still holds its use of the stored copy while this one lets go of its own, so
  // a copy shared by both is never deleted in between.
  RegistryRemove();
  CopyValues(other);
  // The copy registers its own use of the shared file, so either fill can be destroyed first.
  RegistryAdd();
  Changed();
}

// Checks go from cheap to costly: plain values, stored paths, file bytes and finally pixels. Ids
// and the source, import and working paths don't count, so the same picture loaded twice can still
// compare as equal.
bool TDW_PatternFill::IsDifferent(const TDW_ObjectRecord& record) const {
  const auto* other = dynamic_cast<const TDW_PatternFill*>(&record);
  if (other == nullptr) return true;
  const TDW_PatternFill& o = *other;
  if (protected_ != o.protected_ || offsetType_ != o.offsetType_ || sourceType_ != o.sourceType_ ||
      transformSync_ != o.transformSync_ || mirrorH_ != o.mirrorH_ || mirrorV_ != o.mirrorV_) {
    return true;
  }
  // A NaN in one of these values makes the fills differ, even when both hold it.
  if (PatternFillDiffers(originX_, o.originX_) || PatternFillDiffers(originY_, o.originY_) ||
      PatternFillDiffers(tileWidth_, o.tileWidth_) || PatternFillDiffers(tileHeight_, o.tileHeight_) ||
      PatternFillDiffers(rotate_, o.rotate_) || PatternFillDiffers(skew_, o.skew_) ||
      PatternFillDiffers(offset_, o.offset_)) {
    return true;
  }
  // Two fills with the same tiling but other pictures are not the same fill: compare the stored
  // pictures' bytes unless both point at the very same stored copy.
  if (storedPath_.GetPosixText() == o.storedPath_.GetPosixText()) return false;
  // Two empty paths were already answered as equal above, so here exactly one fill lacks a
  // picture.
  if (storedPath_.GetPosixText().empty() || o.storedPath_.GetPosixText().empty()) return true;
  std::vector<std::uint8_t> mine, theirs;
  const bool readMine = ReadDigiFileBytes(storedPath_, kMaxStoredBytes, mine);
  const bool readTheirs = ReadDigiFileBytes(o.storedPath_, kMaxStoredBytes, theirs);
  // A copy that can't be read counts as different, since equality can't be shown.
  if (!readMine || !readTheirs) return true;
  if (mine == theirs) return false;
  // Other bytes may still be the same picture (another encoder's PNG): compare the pixels.
  CDW_Image a, b;
  if (!LoadStoredImage(a) || !o.LoadStoredImage(b)) return true;
  // Size and depth have to match first, because memcmp below uses the length of a for both
  // buffers.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBitsPerPixel() != b.GetBitsPerPixel()) {
    return true;
  }
  return std::memcmp(a.GetPixels(), b.GetPixels(), static_cast<std::size_t>(a.GetByteLength())) != 0;
}

// ---- Stream form --------------------------------------------------------------------------------

bool TDW_PatternFill::WriteToStream(CDW_BitStream& stream) const {
  std::vector<std::uint8_t> bytes;
  std::int32_t width = 0, height = 0;
  if (!storedPath_.GetPosixText().empty() && (storedKind_ == kStoredJpeg || storedKind_ == kStoredPng)) {
    // A failed read is treated like a fill without a picture: the tiling values are still written
    // and the method answers true.
    if (!ReadDigiFileBytes(storedPath_, kMaxStoredBytes, bytes)) bytes.clear();
    CDW_Image picture;
    if (!bytes.empty() && LoadStoredImage(picture)) {
      width = picture.GetWidth();
      height = picture.GetHeight();
    }
  }
  // The order and width of the fields from here on must match ReadFromStream exactly, including
  // mirrorV before mirrorH, as the stream carries no field names.
  stream.WriteUInt32(0);
  // The values are doubles in memory but floats in the stream, so 0.1 comes back as about
  // 0.1000000015.
  stream.WriteFloat(static_cast<float>(originX_));
  stream.WriteFloat(static_cast<float>(originY_));
  stream.WriteFloat(static_cast<float>(tileWidth_));
  stream.WriteFloat(static_cast<float>(tileHeight_));
  stream.WriteUInt8(static_cast<unsigned char>(offsetType_));
  stream.WriteFloat(static_cast<float>(offset_));
  stream.WriteFloat(static_cast<float>(rotate_));
  stream.WriteFloat(static_cast<float>(skew_));
  stream.WriteUInt8(transformSync_);
  stream.WriteUInt8(mirrorV_);
  stream.WriteUInt8(mirrorH_);
  // Capped because a plain cast would wrap: 70000 is written as 65535 and not as 4464.
  stream.WriteUInt16(static_cast<unsigned short>(width > 0xFFFF ? 0xFFFF : width));
  stream.WriteUInt16(static_cast<unsigned short>(height > 0xFFFF ? 0xFFFF : height));
  // Without picture data the kind is 0 so that the reader stores nothing.
  stream.WriteUInt8(static_cast<unsigned char>(bytes.empty() ? 0 : storedKind_));
  stream.WriteUInt32(static_cast<unsigned>(bytes.size()));
  if (!bytes.empty()) stream.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

// The old picture is let go before the first read, so even a refused stream leaves the fill
// without its former paths. The tiling values are replaced only after the whole record has been
// read.
bool TDW_PatternFill::ReadFromStream(CDW_BitReader& reader) {
  PatternFillStreamReader in(reader);
  Changed();
  RegistryRemove();
  const CDW_FilePath empty;
  sourcePath_ = importPath_ = workingPath_ = storedPath_ = empty;
  DrawNewIds();
  in.U32();
  // Each declarator is completed before the next begins, so the reads follow the stream order. As
  // arguments of one function call they would have no fixed order.
  const float originX = in.F32(), originY = in.F32(), tileWidth = in.F32(), tileHeight = in.F32();
  const std::uint8_t offsetType = in.U8();
  const float offset = in.F32(), rotate = in.F32(), skew = in.F32();
  const std::uint8_t sync = in.U8(), mirrorV = in.U8(), mirrorH = in.U8();
  // The two picture sizes are read past to stay in step. The decoded picture supplies the real
  // ones below.
  in.U16();
  in.U16();
  const std::uint8_t kind = in.U8();
  const std::uint32_t length = in.U32();
  // One test covers all reads so far, since a failed reader keeps answering 0.
  if (!in.ok() || offsetType > kOffsetColumn) return false;
  // The length is checked before anything is allocated for it.
  if (length > kMaxStoredBytes || (kind == 0 && length != 0)) return false;
  std::vector<std::uint8_t> bytes;
  if (!in.Bytes(length, bytes)) return false;
  originX_ = originX;
  originY_ = originY;
  tileWidth_ = tileWidth;
  tileHeight_ = tileHeight;
  offsetType_ = offsetType;
  offset_ = offset;
  rotate_ = rotate;
  skew_ = skew;
  // Any nonzero byte becomes 1, so a 7 in the stream can't make two equal flags compare as
  // different later.
  transformSync_ = sync != 0 ? 1 : 0;
  mirrorV_ = mirrorV != 0 ? 1 : 0;
  mirrorH_ = mirrorH != 0 ? 1 : 0;
  if (kind != 0) {
    // Every kind other than 0 and kStoredJpeg is decoded as PNG, and a wrong one fails there.
    const bool jpeg = kind == kStoredJpeg;
    CDW_Image picture;
    // Decoding comes before storing, so bytes that are no picture are never written to the assets
    // folder.
    if (!PatternFillDecodeBytes(bytes.data(), bytes.size(), jpeg, picture)) return false;
    dataType_ = jpeg ? kDataJpeg : kDataOther;
    if (!(jpeg ? StoreJpeg(bytes.data(), bytes.size(), false) : StorePng(bytes.data(), bytes.size(), false))) {
      return false;
    }
    pictureWidth_ = picture.GetWidth();
    pictureHeight_ = picture.GetHeight();
    MakeWorkingImage(picture);
  }
  // Runs last, when storedPath_ is final. Without a picture the path is empty and the call returns
  // at once.
  RegistryAdd();
  return true;
}
