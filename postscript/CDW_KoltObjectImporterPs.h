// CDW_KoltObjectImporterPs: EPS, PS and Illustrator files become a new group of shapes at their
// true size. The file runs through the PostScript interpreter with this importer as the receiver
// of its paint callbacks; every filled or stroked path becomes one shape (an Illustrator compound
// path one shape with all its contours), coloured with the paint colour. Text, images and clipping
// leave nothing. PDF documents (PDF-based Illustrator files) are not run: Import answers none and
// the status says why, so the caller can take the PDF route.
//
// Units: PostScript points times `scale` (96 / 72) give document units; the finished group has its
// left edge at 0 and y pointing down. One importer serves one import on the calling thread; it keeps
// no state beyond the import and owns nothing it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/CDW_KoltObjectImporter.h"

class CDW_KoltObjectGroup;
class CDW_KoltObjectShape;
class CDW_PostscriptVM_Context;
struct TDW_PsPath;

// How the last Import ended.
enum class TDW_PsImportStatus : std::int32_t {
  kOk = 0,                   // the run ended normally; the group holds everything painted
  kCannotOpen = 1,           // the file could not be opened or read
  kNotPostscript = 2,        // no PostScript header, or a PDF document
  kFailed = 3,               // the run ended with an error before anything was painted
  kFailedAfterPainting = 4,  // the run ended with an error; the group holds what was painted
  kCutShort = 5,             // a limit of the run or a cancel ended it: no group, since a part is
                             // no picture of the file
};

class CDW_KoltObjectImporterPs : public CDW_KoltObjectImporter {
 public:
  // The most shapes and outline points one import makes: far beyond a real drawing, few enough
  // that a program painting in an endless loop ends (cut short, with code 6) in seconds.
  static constexpr std::size_t kMaxShapes = 250000;
  static constexpr std::size_t kMaxPoints = 2500000;

  CDW_KoltObjectImporterPs() = default;
  // Frees shapes of an import that was begun and never finished.
  ~CDW_KoltObjectImporterPs() override;

  // A new group owned by the caller, or none (see GetStatus). A run that fails after painting
  // still gives the group with what it painted, and the status kFailedAfterPainting; a run that
  // its limits or a cancel cut short gives none (kCutShort), so the caller reports a failure.
  CDW_KoltObject* Import(const CDW_FilePath& path, std::uint32_t flags) override;
  // Always true: the caller chooses by extension, and the run decides.
  bool CanImport(const CDW_FilePath& path) override;

  // Lowers (or raises) the shape and point limits of later imports.
  void SetLimits(std::size_t maxShapes, std::size_t maxPoints) {
    maxShapes_ = maxShapes;
    maxPoints_ = maxPoints;
  }

  TDW_PsImportStatus GetStatus() const { return status_; }
  // The interpreter's error code of the last run (0 when it ended normally).
  std::int32_t GetErrorCode() const { return errorCode_; }

  // ---- builder operations, in document units after scaling (not called by a run) ----
  // Hands the current shape to the group under construction; false without one.
  virtual bool HandOverShape();
  virtual void MoveTo(double x, double y);
  virtual void LineTo(double x, double y);
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  virtual void RMoveTo(double dx, double dy);
  virtual void RLineTo(double dx, double dy);
  virtual void RCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3);
  virtual void CurveFromCurrent(double x2, double y2, double x3, double y3);
  // Closes the current contour; false without a current shape.
  virtual bool ClosePath();

  // ---- paint callbacks of a run ----
  // The colour of the next painted path; channels 0..1, clamped.
  virtual void SetRgbColor(double red, double green, double blue);
  // Makes a shape of the path, stroked or filled in the paint colour. A path with no subpaths
  // paints nothing. The path is cleared unless a stroke of the same paint follows.
  virtual void StrokePath(TDW_PsPath* path);
  virtual void FillPath(TDW_PsPath* path);
  virtual void BeginCompound(TDW_PsPath* path);
  // Forgets the compound shape: the next painted path starts a new shape.
  virtual void EndCompound(TDW_PsPath* path);

  // Fills a context's callbacks with this importer and makes it the run that the import's limits
  // stop (tests and fuzzers run text through it).
  void BindContext(CDW_PostscriptVM_Context& context);
  // Starts and finishes an import without a file: a fresh group under construction, then the
  // finished group (or none when `keep` is false and nothing was painted).
  void BeginImport();
  CDW_KoltObject* FinishImport(bool ranToEnd, std::int32_t errorCode);

  std::uint32_t paintColor = 0;  // 0xFFBBGGRR

 private:
  // One shape per painted path; false when nothing was painted.
  bool BuildShape(TDW_PsPath* path);
  CDW_KoltObjectShape* NewShape();
  // Counts a paint against the import's limits; false, and the run stopped with code 6, beyond them.
  bool WithinLimits(std::size_t points);

  std::vector<CDW_KoltObject*> pending_;  // painted shapes in order, owned until the group takes them
  CDW_KoltObjectShape* currentShape_ = nullptr;
  CDW_KoltObjectShape* compoundShape_ = nullptr;
  CDW_KoltObjectShape* builtShape_ = nullptr;  // the shape the last paint made or extended
  CDW_PostscriptVM_Context* context_ = nullptr;
  TDW_PsImportStatus status_ = TDW_PsImportStatus::kOk;
  std::int32_t errorCode_ = 0;
  std::size_t pointCount_ = 0;
  std::size_t maxShapes_ = kMaxShapes;
  std::size_t maxPoints_ = kMaxPoints;
};
