// CDW_CricutObjectLivarot: a legacy outline held in the forms of the Livarot polygon engine. It
// computes the shadow outline of the shadow styles: the temporary one loads an object's outline
// and offsets it, and a second one keeps the offset outline as the object's shadow object.
//
// Ownership: owns its engine path and polygon (only while it serves as the temporary one). Lives
// during one read on its thread.
#pragma once

#include <memory>

#include "project/legacy/CDW_CricutObject.h"

class LivarotGraph;
class LivarotPath;

class CDW_CricutObjectLivarot : public CDW_CricutObject {
 public:
  CDW_CricutObjectLivarot();
  ~CDW_CricutObjectLivarot() override;

  // Mode 1 loads the object's em positions, mode 0 its transformed positions plus 56 times its
  // ancestors' positions. The cleaned and simplified polygon becomes this object's contours.
  // False when the outline holds coordinates the engine cannot take.
  bool LoadOutline(CDW_CricutObject* object, std::int32_t mode);
  // The cleaned (even-odd) polygon of the object's effective outlines; inner contours are left
  // out for the blackout styles. Empty for an object without contours or unusable coordinates.
  std::unique_ptr<LivarotGraph> BuildShape(CDW_CricutObject* object);
  void AppendEmContour(const TDW_CricutPath& contour);
  void AppendPlacedContour(const TDW_CricutPath& contour);
  void SetOutlineFromPath(const LivarotPath& path);
  bool SetOutlineFromShape(LivarotGraph* shape);
  // The loaded outline moved outwards by distance (em units), tried with coarser flattening until
  // the result holds a point (at most 100 times). Null without a loaded outline or for a distance
  // the engine cannot take.
  std::unique_ptr<LivarotGraph> OffsetOutline(double distance);

  std::int32_t GetMode() const { return mode_; }

 private:
  void AppendContour(const TDW_CricutPath& contour, bool placed);

  std::unique_ptr<LivarotPath> path_;
  std::unique_ptr<LivarotGraph> shape_;
  double offsetX_ = 0;
  double offsetY_ = 0;
  std::int32_t mode_ = 0;
};
