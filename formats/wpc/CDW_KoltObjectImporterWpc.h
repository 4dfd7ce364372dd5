// Importer of WPC drawings: runs the WPC reader with callbacks that forward to the builder
// operations below and returns one group of groups, shapes, placed images and glyph outlines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "formats/wpc/TDW_WpcReader.h"

class CDW_Image;
class CDW_KoltObject;

class CDW_KoltObjectImporterWpc : public CDW_KoltObjectImporter {
 public:
  CDW_KoltObjectImporterWpc() = default;
  ~CDW_KoltObjectImporterWpc() override;

  // A new group, or null when the file cannot be read; flags are ignored.
  CDW_KoltObject* Import(const CDW_FilePath& path, std::uint32_t flags) override;

  // Builder operations; coordinates in inches as the file stores them.
  virtual void MoveTo(double x, double y);
  virtual void LineTo(double x, double y);
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  virtual void ArcTo(double px, double py, double direction, double unused, double x, double y);
  virtual void AddImage(const CDW_Image& image, const double* bounds);
  virtual void AddCircle(const double* bounds, double v1, double v2, double v3, double v4);
  virtual void AddEllipse(const double* bounds, double v1, double v2, double v3, double v4);
  virtual void AddDrillPoint(const double* bounds);
  virtual void BeginGroup();
  virtual void EndGroup();
  virtual void BeginShape();
  virtual void EndShape();
  virtual void SetStroke(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  virtual void SetFill(std::uint32_t kind, std::uint32_t color);
  virtual void SetPatternImage(const CDW_Image& image, std::uint32_t word);
  virtual void AddTextLine(const std::vector<TDW_WpcTextRun>& runs);

  // The folder of this import's temporary pictures (empty until the first is written).
  const std::string& GetPictureFolder() const { return pictureFolder_; }

 protected:
  // The path of a new temporary picture of this import, the file written; empty on failure.
  std::string WritePicture(const CDW_Image& image, const char* format);

  std::vector<CDW_KoltObject*> groupStack_;
  CDW_KoltObject* currentGroup_ = nullptr;
  CDW_KoltObject* currentShape_ = nullptr;
  CDW_String sourceName_;
  int objectCounter_ = 0;
  std::string pictureFolder_;
};
