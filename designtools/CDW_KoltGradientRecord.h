// The linear and radial gradient of the program behind the CDW_KoltGradient interface: a kind,
// colour stops sorted by position (no two at one position) and a geometry kept in three copies:
// base (as set or committed), current (base under the matrix, document coordinates) and drawn
// (current under a live transform).
//
// Points (internal units): start and end are the ends of a linear gradient's colour axis, or the
// centres of a radial gradient's two circles; each circle point lies on its circle, so a radius
// is the distance from centre to circle point.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "document/CDW_KoltGradient.h"

class CDW_DrawContext;
struct TDW_Rect;

class CDW_KoltGradientRecord : public CDW_KoltGradient {
 public:
  // Indices of the four points of each geometry copy.
  enum : int { kStart = 0, kEnd = 1, kStartCircle = 2, kEndCircle = 3 };
  struct Point {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point&) const = default;
  };

  // builtIn: 1 for the built-in presets, 0 otherwise. Linear, all points 0, black-to-white stops.
  explicit CDW_KoltGradientRecord(int builtIn = 0);
  ~CDW_KoltGradientRecord() override = default;

  // ---- CDW_KoltGradient -----------------------------------------------------------------------
  void Assign(const CDW_KoltGradient& other) override;
  bool DiffersFrom(const CDW_KoltGradient& other) const override { return !Equals(other); }
  void FitToRect(const double rect[4]) override { FitToBounds(rect[0], rect[1], rect[2], rect[3]); }
  void SetEndPoints(double x1, double y1, double x2, double y2) override { SetGeometryInches(x1, y1, x2, y2); }
  void SaveGeometry() override { SaveMatrix(); }
  void RestoreGeometry() override { RestoreFromBase(); }
  void ApplyGradientTransform(const TDW_Matrix3x3& matrix, int flags) override;
  void CommitGeometry() override { CommitTransform(); }
  void SetKind(int kind) override { kind_ = kind; }
  int GetKind() const override { return kind_; }
  void SetLinearPoints(double x0, double y0, double x1, double y1) override { SetLinearGeometry(x0, y0, x1, y1); }
  void SetRadialCircles(double x0, double y0, double r0, double x1, double y1, double r1) override {
    SetRadialGeometry(x0, y0, r0, x1, y1, r1);
  }
  void GetLinearPoints(double& x0, double& y0, double& x1, double& y1) const override;
  void GetRadii(double& r0, double& r1) const override;
  void FitToBounds(double left, double top, double right, double bottom) override;
  void ClearStops() override { stops_.clear(); }
  void SetStop(float position, std::uint32_t colour, float opacity) override;
  int GetStopCount() const override { return static_cast<int>(stops_.size()); }
  bool GetStop(int index, TDW_KoltGradientStop& out) const override;
  void GetMatrix(TDW_Matrix3x3& out) const override { out = matrix_; }
  void GetStoredGeometry(TDW_KoltGradientGeometry& out) const override;
  void SetStoredGeometry(const TDW_KoltGradientGeometry& geometry) override;

  // ---- Stops ------------------------------------------------------------------------------------
  // All stops become a stop at 0 and a stop at 1.
  void SetTwoStops(std::uint32_t startColour, float startOpacity, std::uint32_t endColour, float endOpacity);
  // A new stop at x with the colour interpolated between its neighbours (the end colours outside
  // them), opacity 1; its index. A stop already at x is answered as it is, so positions stay unique.
  int AddInterpolatedStop(float x);
  // While more than two stops exist, removes the stop and answers the index of the one before it
  // (0 when it was first); with two stops nothing is removed and 0 is answered. -1 for a bad index.
  int RemoveStop(int index);
  // Moves a stop to the position (clamped to 0..1) and keeps the stops sorted; answers its new
  // index. A position another stop holds leaves the stop where it is, so positions stay unique.
  // -1 for a bad index.
  int MoveStop(int index, float position);
  // Stops in reverse order, every position 1 - position.
  void Reverse();
  const std::vector<TDW_KoltGradientStop>& GetStops() const { return stops_; }

  // ---- Geometry ---------------------------------------------------------------------------------
  void SetLinearGeometry(double x0, double y0, double x1, double y1);
  void SetRadialGeometry(double cx0, double cy0, double r0, double cx1, double cy1, double r1);
  // Inches: linear start and end; radial one circle around the first point through the second.
  void SetGeometryInches(double x0, double y0, double x1, double y1);
  double GetStartRadius() const;
  double GetEndRadius() const;
  void SaveMatrix() { savedMatrix_ = matrix_; }
  void RestoreFromBase();
  void CommitTransform();
  const Point& GetBasePoint(int index) const { return base_[index & 3]; }
  const Point& GetCurrentPoint(int index) const { return current_[index & 3]; }
  const Point& GetDrawnPoint(int index) const { return drawn_[index & 3]; }

  // ---- Identity ---------------------------------------------------------------------------------
  // Same stop count, kind, base start and end (radial: circle points too) and stops.
  bool Equals(const CDW_KoltGradient& other) const;
  // Assign, keeping this gradient's own id, name, built-in flag and file path: a new preset made
  // from a copy of another stays a preset of its own.
  void AssignLook(const CDW_KoltGradient& other);
  void SetName(const CDW_String& name) { name_ = name; }
  const CDW_String& GetName() const { return name_; }
  std::int32_t GetId() const { return id_; }
  int GetBuiltIn() const { return builtIn_; }
  const TDW_Matrix3x3& GetThirdMatrix() const { return thirdMatrix_; }
  void SetThirdMatrix(const TDW_Matrix3x3& m) { thirdMatrix_ = m; }
  const CDW_FilePath& GetFilePath() const { return filePath_; }
  void SetFilePath(const CDW_FilePath& path) { filePath_ = path; }

  // ---- Drawing and files ------------------------------------------------------------------------
  // Fills the rectangle with the gradient; with fit the gradient is laid across the rectangle for
  // this drawing only (geometry and matrices are restored afterwards).
  void DrawInRect(CDW_DrawContext& context, const TDW_Rect& rect, bool fit);
  // Reads a ".grad" file; false (stops and all else unchanged) when it cannot be parsed.
  bool ReadFile(const CDW_FilePath& path);
  // Writes the ".grad" file at path (which becomes the file path) or, for null, at the file path.
  // Written through a temporary renamed over the old file; false when anything failed.
  bool WriteFile(const CDW_FilePath* path);

 private:
  void SetAllCopies(const Point points[4]);

  TDW_Matrix3x3 matrix_;
  TDW_Matrix3x3 savedMatrix_;
  TDW_Matrix3x3 thirdMatrix_;
  std::vector<TDW_KoltGradientStop> stops_;
  int kind_ = kLinear;
  Point current_[4];
  Point drawn_[4];
  Point base_[4];
  CDW_String name_;
  std::int32_t id_ = 0;
  int builtIn_ = 0;
  CDW_FilePath filePath_;
};
