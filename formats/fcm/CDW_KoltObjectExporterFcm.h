// Writes design objects as an FCM cut file: every exported top-level object is one piece and every
// contour of it and of its descendants a path record of that piece. The file carries a small BMP
// picture of the page, made for each export in a private folder and removed afterwards; without
// that picture nothing is written.
#pragma once

#include <string>

#include "formats/CDW_KoltObjectExporter.h"

class CDW_KoltObject;
struct TDW_FcmDocument;
struct TDW_FcmPiece;
class TDW_FcmFile;

class CDW_KoltObjectExporterFcm : public CDW_KoltObjectExporter {
 public:
  static constexpr int kThumbnailWidth = 92;
  static constexpr int kThumbnailHeight = 100;

  CDW_KoltObjectExporterFcm() = default;
  ~CDW_KoltObjectExporterFcm() override = default;

  // The cuttable objects of the page, prepared as the cut output prepares them.
  bool Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
              TDW_ExportOptions* options) override;
  // The whole group as one piece. The group stays the caller's; it ends with its top-left corner
  // at (0, 0).
  virtual bool ExportGroup(CDW_KoltObject* group, const CDW_FilePath& path, TDW_ExportOptions* options);

  // Adds the pieces of object (and its descendants) to document; piece null makes a new piece for
  // the object. False for a null or hidden object, or a position the format cannot hold.
  bool AddObjectPieces(CDW_KoltObject* object, TDW_FcmPiece* piece, TDW_FcmDocument& document);
  // The thumbnail of the exporter's document's first page as a BMP file; false when none was made.
  bool WriteThumbnail(const CDW_FilePath& path);

 private:
  bool SaveWithThumbnail(TDW_FcmFile& file, const CDW_FilePath& path);

  TDW_KoltDocument* document_ = nullptr;
  TDW_KoltPage* page_ = nullptr;
  TDW_ExportOptions* options_ = nullptr;
};

// A 24-bit bottom-up BMP of top-down R, G, B, A pixels (alpha dropped); empty for a bad size.
std::string EncodeFcmThumbnailBmp(int width, int height, const unsigned char* rgba);
