// Importer of GSD print-and-cut drawings: runs the GSD reader with callbacks that forward to the
// builder operations below, gathers shapes, outline texts and placed images in a folder named
// after the file, joins nested shapes into compound shapes and returns the folder or its only
// child.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_String.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "formats/gsd/TDW_GsdReader.h"

class CDW_KoltObject;

class CDW_KoltObjectImporterGsd : public CDW_KoltObjectImporter {
 public:
  CDW_KoltObjectImporterGsd() = default;
  ~CDW_KoltObjectImporterGsd() override;

  // A new object, or null when the file cannot be read; flags are ignored.
  CDW_KoltObject* Import(const CDW_FilePath& path, std::uint32_t flags) override;

  // Builder operations; lengths in millimetres, y already turned over.
  virtual void MoveTo(double x, double y);
  virtual void LineTo(double x, double y);
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  virtual void BeginShape();
  virtual void EndShape();
  virtual void ClosePath();
  virtual void SetStrokeColor(std::uint32_t color);
  virtual void SetFillColor(std::uint32_t color);
  virtual void AddEllipse(double cx, double cy, double rx, double ry);
  // An elliptical arc of radii rx, ry about the centre; ratio is already in ry.
  virtual void AddArc(double cx, double cy, double rx, double ry, double start, double end, double ratio);
  virtual void AddText(const CDW_FileGraphtecGsd_Text* text);
  virtual void AddImage(const CDW_FileGraphtecGsd_Image* image);

  // The Unicode character of a text byte: Windows Latin 1 (0 where that leaves a byte undefined).
  static char32_t TextByteToCharacter(unsigned char byte);

 protected:
  std::vector<CDW_KoltObject*> groupStack_;
  CDW_KoltObject* currentGroup_ = nullptr;
  CDW_KoltObject* currentShape_ = nullptr;
  CDW_String sourceName_;
  int objectCounter_ = 0;
};
