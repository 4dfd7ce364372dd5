// TDW_PatternFill: the pattern fill that a design object may carry: where its picture came from,
// the tiling (origin, tile size, rotation, skew, row or column offset, mirroring) and the copies of
// the picture kept in the "Assets" folder: the stored copy of the picture data ("pat_%d_%d.jpg" or
// ".png"), an optional import copy and the working picture "pat_%d_%d_th.png" that drawing uses.
//
// Copies of a fill share the stored copy: PatternImageRegistry() counts the fills using it and the
// last one to go deletes the stored copy and the working picture. Protected (enciphered) patterns
// are not supported: a protected fill stores nothing.
//
// Picture files come through the media importers' service when it is registered
// (ObjectServices().readPictureFile), at the resolution the file states; digital patterns, and
// without that service the kinds the foundation cannot decode itself, come through a loader that
// a higher library registers (SetPictureLoader).
// Main thread only; no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/TDW_ObjectRecord.h"

class CDW_BitReader;
class CDW_BitStream;
class CDW_DrawContext;
class CDW_Image;
class CDW_KoltObject;
struct TDW_DigiKeyStore;
struct TDW_PatternLayout;

class TDW_PatternFill : public TDW_ObjectRecord {
 public:
  enum SourceType : std::int32_t { kSourceLibrary = 0, kSourceFile = 1, kSourceDigital = 2 };
  enum OffsetType : std::int32_t { kOffsetNone = 0, kOffsetRow = 1, kOffsetColumn = 2 };
  enum StoredKind : std::int32_t { kStoredJpeg = 1, kStoredPng = 2, kStoredJpegProtected = 3, kStoredPngProtected = 4 };
  enum DataType : std::int32_t { kDataNone = 0, kDataJpeg = 1, kDataOther = 2 };
  // Largest stored picture read back from a stream or a stored copy.
  static constexpr std::uint32_t kMaxStoredBytes = 64u * 1024 * 1024;

  // Decodes the picture file at path into image (32 bits per pixel); false when it cannot.
  using PictureLoader = bool (*)(const CDW_FilePath& path, CDW_Image& image, const TDW_DigiKeyStore* context);

  TDW_PatternFill();
  TDW_PatternFill(const TDW_PatternFill& other);
  TDW_PatternFill& operator=(const TDW_PatternFill& other);
  ~TDW_PatternFill() override;

  TDW_ObjectRecord* Copy() const override { return new TDW_PatternFill(*this); }
  bool IsDifferent(const TDW_ObjectRecord& other) const override;

  // ---- Values (each setter raises the change counter only when the value changes) -----------
  void SetOriginX(double v);
  void SetOriginY(double v);
  void SetTileWidth(double v);
  void SetTileHeight(double v);
  void SetRotate(double v);
  void SetSkew(double v);
  void SetSourceType(std::int32_t v);
  void SetOffsetType(std::int32_t v);
  void SetOffset(double v);
  void SetMirrorH(std::uint8_t v);
  void SetMirrorV(std::uint8_t v);
  void SetTransformSync(std::uint8_t v);

  double GetOriginX() const { return originX_; }
  double GetOriginY() const { return originY_; }
  double GetTileWidth() const { return tileWidth_; }
  double GetTileHeight() const { return tileHeight_; }
  double GetRotate() const { return rotate_; }
  double GetSkew() const { return skew_; }
  std::int32_t GetSourceType() const { return sourceType_; }
  std::int32_t GetOffsetType() const { return offsetType_; }
  double GetOffset() const { return offset_; }
  std::uint8_t GetMirrorH() const { return mirrorH_; }
  std::uint8_t GetMirrorV() const { return mirrorV_; }
  std::uint8_t GetTransformSync() const { return transformSync_; }
  std::int32_t GetProtected() const { return protected_; }
  std::int32_t GetStoredKind() const { return storedKind_; }
  std::int32_t GetDataType() const { return dataType_; }
  std::int32_t GetWorkingWidth() const { return workingWidth_; }
  std::int32_t GetWorkingHeight() const { return workingHeight_; }
  std::int32_t GetRandomId() const { return randomId_; }
  std::int32_t GetSequenceId() const { return sequenceId_; }
  double GetPictureWidth() const { return pictureWidth_; }
  double GetPictureHeight() const { return pictureHeight_; }
  std::int32_t GetResolutionX() const { return resolutionX_; }
  std::int32_t GetResolutionY() const { return resolutionY_; }
  double GetFillAlpha() const { return fillAlpha_; }
  void SetFillAlpha(double alpha) { fillAlpha_ = alpha; }
  std::int32_t GetChangeCounter() const { return changeCounter_; }
  void ResetChangeCounter() { changeCounter_ = 0; }

  const CDW_FilePath& GetSourcePath() const { return sourcePath_; }
  const CDW_FilePath& GetImportPath() const { return importPath_; }
  const CDW_FilePath& GetWorkingPath() const { return workingPath_; }
  const CDW_FilePath& GetStoredPath() const { return storedPath_; }

  // ---- The project readers' setters: values as stored, without side effects ------------------
  void SetPaths(const CDW_FilePath& source, const CDW_FilePath& import, const CDW_FilePath& working,
                const CDW_FilePath& stored);
  void SetPictureInfo(double width, double height, std::int32_t dpiX, std::int32_t dpiY);
  void SetIds(std::int32_t sequenceId, std::int32_t randomId);
  void SetWorkingSize(std::int32_t width, std::int32_t height);
  void SetDataType(std::int32_t type) { dataType_ = type; }
  // New file ids (a random id and the next sequence id), as taking a new picture does.
  void DrawNewIds();

  // ---- The picture -------------------------------------------------------------------------
  bool SetSource(const CDW_FilePath& path, const TDW_DigiKeyStore* context);
  bool LoadImage(const CDW_FilePath& path, CDW_Image& image, const TDW_DigiKeyStore* context, bool store);
  bool LoadSourceImage(CDW_Image& image, const TDW_DigiKeyStore* context);
  bool LoadStoredImage(CDW_Image& image) const;
  // The stored copy's bytes for the project writers (JPEG copies only); empty otherwise.
  std::vector<std::uint8_t> ReadStoredData() const;
  bool StoreJpeg(const std::uint8_t* data, std::size_t length, bool import);
  bool StorePng(const std::uint8_t* data, std::size_t length, bool import);
  bool MakeWorkingImage(const CDW_Image& image);

  // ---- Drawing -----------------------------------------------------------------------------
  enum DrawFlags : int { kDrawFromStored = 1, kDrawForce = 2 };
  // Fills context with the tiling for object (null: a 1 x 1 inch object) at the resolution in
  // pixels per inch; the context becomes a cleared 32-bit image of the tiling area first. Skipped
  // (true, context untouched) when nothing changed since the last draw of the same size, unless
  // kDrawForce. keys reads protected working pictures. False, with the context cleared or
  // untouched, for values that give no drawable tiling, an area too large to hold, or a picture
  // that cannot be read.
  bool Draw(CDW_DrawContext& context, const CDW_KoltObject* object, int flags,
            const TDW_DigiKeyStore* keys = nullptr, double resolutionX = 96.0, double resolutionY = 96.0);
  // Paints the same tiling straight onto context through its current transform, whose origin is
  // the tiling area's top left and whose unit is one tiling pixel at the resolution, inside the
  // context's clip, with alpha times the object's fill alpha and the context's operator. Only the
  // repeating cell is drawn into a surface (cell, kept by the caller for the next paint; made
  // again when rebuild is set, when it does not fit or after a change), so no surface of the
  // area's size is made whatever the resolution. False, nothing painted, where Draw fails or
  // would draw nothing.
  bool PaintRepeating(CDW_DrawContext& context, const CDW_KoltObject* object, int flags, CDW_DrawContext& cell,
                      bool rebuild, double resolutionX, double resolutionY, double alpha);

  // ---- Copies and the stream form ------------------------------------------------------------
  void CopyFrom(const TDW_PatternFill& other);
  void Assign(const TDW_PatternFill& other) { CopyFrom(other); }
  bool WriteToStream(CDW_BitStream& stream) const;
  // False for a damaged or truncated record or a stored picture above kMaxStoredBytes.
  bool ReadFromStream(CDW_BitReader& reader);

  // ---- The shared registry of stored copies ---------------------------------------------------
  void RegistryAdd() const;
  void RegistryRemove() const;

  // Process-wide: the loader of pictures the foundation cannot decode, and the sequence counter.
  static void SetPictureLoader(PictureLoader loader);
  static std::int32_t PeekSequenceCounter();

 private:
  // Where the tiles lie over the tiling area at the resolution; notes the object's fill alpha.
  // False for values that give no drawable tiling.
  bool Layout(const CDW_KoltObject* object, double resolutionX, double resolutionY, TDW_PatternLayout& out);
  // The repeating cell of the layout from the picture; false when the picture cannot be read.
  bool MakeCell(const TDW_PatternLayout& layout, int flags, const TDW_DigiKeyStore* keys, CDW_DrawContext& cell);
  // The cell repeated over the whole clip of context, in tiling-area pixels.
  static bool PaintCell(CDW_DrawContext& context, const TDW_PatternLayout& layout, const CDW_DrawContext& cell,
                        bool replace, double alpha);
  bool StoreData(const std::uint8_t* data, std::size_t length, bool import, bool jpeg);
  CDW_FilePath AssetPath(const char* pattern) const;
  void Changed() { ++changeCounter_; }
  void CopyValues(const TDW_PatternFill& other);

  CDW_FilePath sourcePath_;
  CDW_FilePath importPath_;
  CDW_FilePath workingPath_;
  CDW_FilePath storedPath_;
  double originX_ = 0;
  double originY_ = 0;
  double tileWidth_ = 1.0;
  double tileHeight_ = 1.0;
  double rotate_ = 0;
  double skew_ = 0;
  std::int32_t protected_ = 0;
  std::int32_t sourceType_ = kSourceLibrary;
  std::int32_t offsetType_ = kOffsetNone;
  double offset_ = 0;
  std::uint8_t transformSync_ = 0;
  std::uint8_t mirrorH_ = 0;
  std::uint8_t mirrorV_ = 0;
  std::int32_t storedKind_ = kStoredPng;
  std::int32_t dataType_ = kDataNone;
  std::int32_t workingResolution_ = 72;
  std::int32_t workingWidth_ = 1;
  std::int32_t workingHeight_ = 1;
  std::int32_t randomId_ = 0;
  std::int32_t sequenceId_;
  double pictureWidth_ = 1.0;
  double pictureHeight_ = 1.0;
  std::int32_t resolutionX_ = 72;
  std::int32_t resolutionY_ = 72;
  double workingSizeLimit_ = 10.0;
  double fillAlpha_ = 1.0;
  std::int32_t changeCounter_ = 0;
  // Whether this fill holds a use of its stored copy in the registry (a missing copy is never
  // registered, so it never counts another fill's use down).
  mutable bool registered_ = false;
};
