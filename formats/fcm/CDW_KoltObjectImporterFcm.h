// Reads an FCM cut file into a group of shapes: one shape per piece, one contour per path record.
// Contours keep the closedness the file records, and a piece whose records all share one line
// kind (drawn, print-and-cut) takes that cut type.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_String.h"
#include "formats/CDW_KoltObjectImporter.h"

class CDW_KoltObject;
class CDW_KoltObjectGroup_Base;

class CDW_KoltObjectImporterFcm : public CDW_KoltObjectImporter {
 public:
  CDW_KoltObjectImporterFcm() = default;
  ~CDW_KoltObjectImporterFcm() override;

  // A new group (empty for a file without pieces), or null when the file cannot be read.
  CDW_KoltObject* Import(const CDW_FilePath& path, std::uint32_t flags) override;

  // Builder operations the reader calls; coordinates in 1/100 mm, multiplied by scale.
  virtual void AddCircle(double radius, double x, double y);
  virtual void MoveTo(double x, double y);
  virtual void LineTo(double x, double y);
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x, double y);
  // Measures the distance from the current point to (x, y) and changes nothing.
  virtual void ClosePath(double x, double y);
  virtual void BeginShape();
  // Ends the contour under construction (left open unless its record said closed) and gives the
  // shape the line kind its records share.
  virtual void EndShape();
  // Ends one path record's contour: closed when the file marks it so.
  virtual void EndContour(std::int32_t flags, bool closed);

 private:
  std::vector<CDW_KoltObjectGroup_Base*> groupStack_;  // not owned
  CDW_KoltObjectGroup_Base* currentGroup_ = nullptr;
  CDW_KoltObject* currentShape_ = nullptr;
  CDW_String sourceName_;
  std::int32_t objectCounter_ = 0;
  // Line kind shared by the current piece's records: -1 none yet, -2 mixed.
  std::int32_t pieceKind_ = -1;
  CDW_KoltObject* root_ = nullptr;  // owned until returned
};
