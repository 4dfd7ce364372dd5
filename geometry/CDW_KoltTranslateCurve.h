// The base of the curve warps: maps every contour of an outline through a point function and
// rebuilds it from the mapped points. Lines are halved until each piece is shorter than the
// tolerance in the source; cubics are halved until their mapped end points lie closer than the
// tolerance, and also while a mapped control point lies the tolerance or more from both mapped
// ends (a loop whose ends meet is still followed). A warp class overrides TranslatePoint and, where it needs to, the hooks and the
// output operations.
//
// Units: path coordinates are document units (1/96 inch); the source bounds a caller passes are
// inches. Ownership: the output list (or shape) of a translation belongs to the caller; the warp
// keeps no reference to it after returning. Main thread only; one translation at a time.
//
// Bounds on the work: a piece is halved at most kMaxSplitDepth times and is written as it maps at
// that depth. A mapped point that is not finite, or lies beyond kMaxCoordinate, is never written:
// the piece ending there is dropped and the contour goes on from the next point that maps well.
// Source pieces with such points are not halved at all, nor are cubics whose mapped ends are both
// unusable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CDW_KoltObject;
class CDW_KoltObjectShape;
class CDW_KoltPath;
class CDW_KoltPathList;
class CDW_KoltPathNode;

// What TranslateObject needs of design objects, which live above this library: the library that
// holds the objects fills it in (see SetObjectAccess). Unset, TranslateObject yields null.
struct TDW_TranslateObjectAccess {
  // The object's effective path list with every effect flag, or null.
  const CDW_KoltPathList* (*effectivePathList)(CDW_KoltObject& object) = nullptr;
  // A new plain shape (owned by the caller); ownList receives the shape's own path list.
  CDW_KoltObjectShape* (*newShape)(CDW_KoltPathList*& ownList) = nullptr;
};

class CDW_KoltTranslateCurve {
 public:
  static constexpr double kTolerance = 2.0;
  static constexpr int kMaxSplitDepth = 24;
  // Coordinates beyond this magnitude count as unusable (the polygon engine's limit as well).
  static constexpr double kMaxCoordinate = 262144.0;
  static constexpr double kBoundsReset = 99999999.0;

  CDW_KoltTranslateCurve();
  virtual ~CDW_KoltTranslateCurve();
  CDW_KoltTranslateCurve(const CDW_KoltTranslateCurve&) = delete;
  CDW_KoltTranslateCurve& operator=(const CDW_KoltTranslateCurve&) = delete;

  // bounds: left, top, right, bottom in inches. A new list with no owner (caller owns it), or
  // null for a null source.
  virtual CDW_KoltPathList* TranslatePathList(const CDW_KoltPathList* source, const double bounds[4]);
  // The object's effective path list translated into a new shape without the object's
  // attributes (caller owns it); null for a null object or without object access.
  virtual CDW_KoltObjectShape* TranslateObject(CDW_KoltObject* object, const double bounds[4]);
  // Nothing in the base; the extrusion translates into its own lists here.
  virtual bool TranslateObjectToList(CDW_KoltObject* object);
  // The point function: identity in the base. Must not touch the translation's state.
  virtual void TranslatePoint(double x, double y, double& outX, double& outY);
  // One contour into MoveTo, LineTo and CurveTo; false for null.
  virtual bool TranslatePath(const CDW_KoltPath* contour);
  virtual void MoveTo(double x, double y);
  virtual void LineTo(double x, double y);
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x, double y);
  virtual void ComputeCenter();
  virtual bool Prepare();
  virtual bool Finish();
  virtual void OutputMoveTo(double x, double y);
  virtual void OutputLineTo(double x, double y);
  virtual void OutputCurveTo(double x1, double y1, double x2, double y2, double x, double y);

  static void SetObjectAccess(const TDW_TranslateObjectAccess& access);
  static const TDW_TranslateObjectAccess& GetObjectAccess();
  // Finite and within kMaxCoordinate in both coordinates.
  static bool IsUsablePoint(double x, double y);

  // Spare nodes (of an earlier result) the base output operations build from before allocating:
  // a live preview writes outlines of the same size again and again. Null for none; not owned,
  // and the nodes taken from it belong to the output from then on.
  void SetNodeStock(std::vector<CDW_KoltPathNode*>* stock) { nodeStock_ = stock; }

  double startPoint[2] = {0, 0};
  double currentSource[2] = {0, 0};
  double currentMapped[2] = {0, 0};
  double tolerance = kTolerance;
  double unionBounds[4] = {0, 0, 0, 0};  // min x, max x, min y, max y of the source curve bounds
  CDW_KoltPathList* outputList = nullptr;  // not owned
  double sourceBounds[4] = {0, 0, 0, 0};   // left, top, right, bottom, inches
  double center[2] = {0, 0};               // document units

 protected:
  // The base cubic step: not virtual, so a warp's CurveTo override sees each source curve once.
  void CurveToPiece(double x1, double y1, double x2, double y2, double x, double y, int depth);
  void ResetUnionBounds();
  void TranslateContours(const CDW_KoltPathList* source);

 private:
  // Writes a piece ending at source (x, y) that maps to m; controls are null for a line.
  void WritePiece(double x, double y, const double m[2], const double* m1, const double* m2);
  // A node from the stock made new as (x, y) of the kind, or null when the stock has too few.
  CDW_KoltPathNode* TakeStockNode(double x, double y, int32_t kind);
  bool StockHolds(std::size_t count) const { return nodeStock_ != nullptr && nodeStock_->size() >= count; }

  std::vector<CDW_KoltPathNode*>* nodeStock_ = nullptr;
  std::size_t contourNodes_ = 0;  // nodes of the source contour being translated
  int lineDepth_ = 0;
  bool mappedWritten_ = false;   // the current mapped point is the output's current point
  bool contourStarted_ = false;  // the contour being translated has written a point
};
