// CDW_KoltObjectImage (kind 13): a raster picture placed on a page. The object keeps the picture
// as a file in the assets folder (JPEG bytes as imported, or PNG made from decoded pixels), a small
// PNG thumbnail beside it and a preview surface holding the thumbnail. Its outline is the
// rectangle of the picture's pixel size mapped by the object matrix, so the base class moves,
// scales and rotates it like any other object. Files are shared by clones, undo copies and stream
// copies through TDW_ImageFileRegistry and deleted with their last user.
//
// Pictures handed out (LoadImage, ImportImageFile) are 32-bit straight (not premultiplied) RGBA.
// One thread at a time per object; the series counter, assets folder and registry are shared and
// locked (importers make image objects on worker threads).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"

class CDW_DrawContext;

class CDW_KoltObjectImage : public CDW_KoltObject {
 public:
  enum : std::int32_t { kImageTypeNone = 0, kImageTypeJpeg = 1, kImageTypePng = 2 };
  // SetFromImage flags.
  enum : int {
    kSetImageStore = 1,      // write the picture as the object's own PNG file (and import copy)
    kSetImageThumbIsImage = 2,  // the preview is the whole picture; no thumbnail file
  };

  CDW_KoltObjectImage();
  ~CDW_KoltObjectImage() override;
  // Back to the state after construction (releasing the files' use).
  void Construct();

  // ---- Process-wide state -------------------------------------------------------------------
  // The folder that receives picture, thumbnail and import-copy files (created when missing).
  // Until set, "Assets" in the program's temporary working folder.
  static void SetAssetsFolder(const CDW_FilePath& folder);
  static CDW_FilePath GetAssetsFolder();
  static std::int32_t PeekSeriesCounter();

  // ---- Picture -------------------------------------------------------------------------------
  // Loads a picture file through ImportImageFile (the rectangle of it, or all when null), names the
  // object after the file and scales it so that a pixel measures 1 / resolution inch, at the
  // resolution the file states. False (paths emptied) when the file is missing or cannot be decoded.
  virtual bool LoadFromFile(const CDW_FilePath& path, const TDW_PixelRect* rect);
  // Whether the last LoadFromFile or ImportImageFile failed because the picture is larger than the
  // image limits allow (the file may be sound).
  bool WasTooLarge() const { return tooLarge_; }
  // Takes the picture from pixels (8, 24 or 32 bits; 32-bit pixels may be premultiplied, the
  // image says so). Flags above. The object matrix keeps its scale. Always true for a picture
  // with pixels.
  virtual bool SetFromImage(const CDW_Image& image, int flags);
  // The names the importers use.
  bool SetImage(const CDW_Image& image, int flags) { return SetFromImage(image, flags); }
  bool SetImageFromFile(const CDW_FilePath& path, int /*flags*/) { return LoadFromFile(path, nullptr); }
  // Decodes the image file into a 32-bit straight RGBA picture (JPEG for extension "jpg", PNG for
  // "png") at the object's resolution; false for a missing file, another extension or undecodable
  // data.
  bool LoadImage(CDW_Image& image) const;
  // Decodes a picture file into a 32-bit straight RGBA picture (the rectangle, or all) with the
  // resolution the file states: through the media importers when their service is registered
  // (ObjectServices().readPictureFile), else PNG, JPEG and GIF only, at 72 dots per inch. With
  // store the file becomes this object's image file (JPEG bytes kept, others as PNG carrying the
  // resolution).
  bool ImportImageFile(const CDW_FilePath& path, CDW_Image& image, const TDW_PixelRect* rect, bool store);
  // Write the image file "img_S_N.jpg" / ".png" (and the import copy "img_import_S_N..." when
  // asked); false for null data.
  bool StoreJpegData(const unsigned char* data, std::size_t length, bool withImportCopy);
  bool StorePngData(const unsigned char* data, std::size_t length, bool withImportCopy);
  // Writes the thumbnail file from the picture, reduced to the thumbnail limit when larger.
  bool SaveThumbnail(const CDW_Image& image);
  // Rebuilds the preview from the thumbnail file when the picture changed or it is empty.
  void RefreshPreview();
  // The outline becomes the pixel-size rectangle, mapped by the matrix.
  void RebuildOutline();
  // A blank picture of the given pixel size: no files and no pixels are kept, however large the
  // size, and drawing and export leave it empty (transparent). Any later picture clears it.
  void SetBlankPicture(double width, double height);
  bool IsBlankPicture() const { return blank_; }

  // ---- Project files -------------------------------------------------------------------------
  // The project readers restore these fields as an element names them. They release the files'
  // use before and add it again once paths and files agree.
  void ReleaseFileUse() { ReleaseFiles(); }
  void AddFileUse() { RegisterFiles(); }
  // Fresh numbers, so that the files written next never overwrite another picture's files.
  void DrawNewFileNumbers() { NewFileNumbers(); }
  void SetFileNumbers(std::int32_t seriesNumber, std::int32_t fileNumber);
  void SetFilePaths(const CDW_FilePath& importPath, const CDW_FilePath& thumbnailPath,
                    const CDW_FilePath& imagePath);
  void SetPixelSize(double width, double height);
  void SetResolution(std::int32_t horizontal, std::int32_t vertical);
  void SetImageType(std::int32_t type) { imageType_ = type == kImageTypeJpeg ? kImageTypeJpeg : kImageTypePng; }
  void SetThumbnailSize(std::int32_t width, std::int32_t height);
  // The preview is loaded again from the thumbnail on the next RefreshPreview.
  void MarkPreviewStale() { ++refreshCount_; }
  // The assets-folder path for a name pattern with two %d (series number, file number).
  CDW_FilePath AssetFile(const char* pattern) const { return AssetPath(pattern); }

  // ---- Matrices --------------------------------------------------------------------------------
  void GetImageMatrix(TDW_Matrix3x3& out) const { out = imageMatrix_; }
  const TDW_Matrix3x3& GetImageMatrix() const { return imageMatrix_; }
  // Object matrix and image matrix both become m.
  virtual void SetMatrices(const TDW_Matrix3x3& m);

  // ---- Fields ----------------------------------------------------------------------------------
  const CDW_FilePath& GetImportPath() const { return importPath_; }
  const CDW_FilePath& GetThumbnailPath() const { return thumbnailPath_; }
  const CDW_FilePath& GetImagePath() const { return imagePath_; }
  std::int32_t GetImageType() const { return imageType_; }
  double GetPixelWidth() const { return pixelWidth_; }
  double GetPixelHeight() const { return pixelHeight_; }
  std::int32_t GetHorizontalResolution() const { return horizontalResolution_; }
  std::int32_t GetVerticalResolution() const { return verticalResolution_; }
  std::int32_t GetThumbnailWidth() const { return thumbnailWidth_; }
  std::int32_t GetThumbnailHeight() const { return thumbnailHeight_; }
  std::int32_t GetSeriesNumber() const { return seriesNumber_; }
  std::int32_t GetFileNumber() const { return fileNumber_; }
  std::int32_t GetRefreshCount() const { return refreshCount_; }
  CDW_DrawContext* GetPreview() const { return preview_; }

  // Paints the preview (or, with full resolution, the decoded picture) through the image matrix
  // onto a context whose transform maps internal units; alpha is the fill alpha.
  void DrawPicture(CDW_DrawContext& context, bool fullResolution);
  // Paints white wherever the preview covers (its alpha, times the fill alpha, as the mask),
  // through the image matrix: the picture's footprint, hiding what lies under it.
  void DrawFootprintWhite(CDW_DrawContext& context);

  // Moves the picture instead of rebasing points: x -= left / 96; with flip the top becomes
  // top + (bottom - top) / 96 - height (inches).
  void RebasePoints(double left, double right, double top, double bottom, bool flip) override;
  void ShiftAndFlipPaths(double xmin, double xmax, double ymin, double ymax, bool flip) {
    RebasePoints(xmin, xmax, ymin, ymax, flip);
  }

  // ---- Overrides of the base -------------------------------------------------------------------
  bool CanBeCut() const override { return false; }
  bool IsPrintable() const override { return true; }
  bool HasStroke() const override { return false; }
  bool HasFill() const override { return IsVisible(); }
  bool IsEditable() const override { return false; }
  CDW_KoltObject* Clone(int flags, int attrFlags) const override;
  CDW_KoltObject* NewSameKind() const override;
  int GetCutDrawType(std::int32_t& out) const override;
  void SetCutDrawType(std::int32_t type) override;
  bool SetStyle(std::int32_t style, bool rebuild) override;
  bool SetShadowSize(double size) override;
  bool SetShadowType(std::int32_t type, bool rebuild) override;
  bool WriteToStream(CDW_BitStream& stream, std::int32_t key) const override;
  StreamResult ReadFromStream(CDW_BitReader& reader, std::int32_t key) override;
  void Transform(const TDW_Matrix3x3& t, int flags) override;
  void ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) override;
  void ReapplyMatrix(int flags) override;
  void CollectIfOutsideArea(double, double, double, double, std::vector<CDW_KoltObject*>&) override {}
  void ApplyMatrixToChildren() override {}
  void SetWeld(bool weld) override;
  void SetCustomStroke(const TDW_DashStyle* style, bool rebuildDash) override;
  bool SetRhinestoneSettings(const TDW_ObjectRecord* settings, bool rebuild) override;
  bool SetLatticeSettings(const TDW_ObjectRecord* settings, bool rebuild) override;
  // A picture keeps no effect: the project files store none for it.
  bool SetLineFillSettings(const TDW_ObjectRecord* settings, bool rebuild) override;
  bool SetPierceSettings(const TDW_ObjectRecord* settings, bool rebuild) override;
  bool SetPatternFill(const TDW_ObjectRecord* record) override;
  void CommitTransform(const TDW_Matrix3x3& t, int flags) override;

 private:
  void ReleaseFiles();
  void RegisterFiles();
  void NewFileNumbers();
  CDW_FilePath AssetPath(const char* pattern) const;
  void ClearPaths();
  bool StoreData(const unsigned char* data, std::size_t length, bool withImportCopy, bool jpeg);

  CDW_FilePath importPath_;
  CDW_FilePath thumbnailPath_;
  CDW_FilePath imagePath_;
  std::int32_t imageType_ = kImageTypePng;
  CDW_DrawContext* preview_ = nullptr;  // owned
  TDW_Matrix3x3 imageMatrix_;
  std::int32_t thumbnailWidth_ = 1;
  std::int32_t thumbnailHeight_ = 1;
  std::int32_t fileNumber_ = 0;
  std::int32_t seriesNumber_ = 0;
  double pixelWidth_ = 1.0;
  double pixelHeight_ = 1.0;
  std::int32_t horizontalResolution_ = 72;
  std::int32_t verticalResolution_ = 72;
  double thumbnailLimit_ = 10.0;  // inches
  std::int32_t refreshCount_ = 0;
  bool blank_ = false;
  bool tooLarge_ = false;
};

// Makes object streams create image objects for kind 13 (ObjectServices().createImageObject).
// Idempotent; the program calls it at start-up.
void RegisterImageObjectService();
