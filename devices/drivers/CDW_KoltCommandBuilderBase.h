// The interface through which design objects emit a job as device-neutral commands. The cut order
// emits each object's action and tool, then its contours emit their outlines in this order:
//   SetColor; BeginBlackout (blackout contour); BeginPierce (pierced contour); SetPassCount;
//   per pass: MoveTo(first point) (only the first pass of a closed contour), for a pierced contour
//   a zero-length LineTo and MarkPassStart(pass), then LineTo / CurveTo per segment, and for an
//   open contour EndPath(false); a closed contour ends with one EndPath(true) after all passes;
//   EndBlackout / EndPierce where begun.
//
// Units: every coordinate is device units (doubles), already mapped from the design through the
// cutter model (MapDesignToDevice, then AdjustDevicePoint). Used on the send worker thread only.
// This base does nothing; CDW_KoltHpglCommandBuilder builds the command list.
#pragma once

#include <cstdint>

class CDW_KoltCutter;
class CDW_KoltObject;

class CDW_KoltCommandBuilderBase {
 public:
  // min x, min y, max x, max y of the emitted geometry (device units)
  double bounds[4] = {0, 0, 0, 0};
  std::int32_t boundsCount = 0;  // points added to the bounds
  bool pierce = false;
  std::int32_t toolIndex = 0;

  CDW_KoltCommandBuilderBase() = default;
  virtual ~CDW_KoltCommandBuilderBase() = default;
  CDW_KoltCommandBuilderBase(const CDW_KoltCommandBuilderBase&) = delete;
  CDW_KoltCommandBuilderBase& operator=(const CDW_KoltCommandBuilderBase&) = delete;

  virtual void Clear() {}
  virtual bool Reset() { return true; }
  virtual void BeginBlackout() {}
  virtual void EndBlackout() {}
  virtual void BeginPierce() {}
  virtual void EndPierce() {}
  virtual void SetColor(std::int32_t colour) { (void)colour; }
  // The image object is borrowed; it must outlive the command list.
  virtual void AddEngraveImage(CDW_KoltObject* object, CDW_KoltCutter* cutter) {
    (void)object;
    (void)cutter;
  }
  virtual void SetPassCount(std::int32_t passes) { (void)passes; }
  // Marks the point last created with the pass number (1-based); false when there is none.
  virtual bool MarkPassStart(std::int32_t pass) {
    (void)pass;
    return false;
  }
  virtual void SetZDepth(std::int32_t depth) { (void)depth; }
  virtual void SetToolIndex(std::int32_t index) { (void)index; }
  virtual void ActionDraw() {}
  virtual void ActionCut() {}
  virtual void ActionScore() {}
  virtual void MoveTo(double x, double y) {
    (void)x;
    (void)y;
  }
  virtual void LineTo(double x0, double y0, double x1, double y1) {
    (void)x0;
    (void)y0;
    (void)x1;
    (void)y1;
  }
  virtual void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    (void)x0, (void)y0, (void)x1, (void)y1, (void)x2, (void)y2, (void)x3, (void)y3;
  }
  virtual void EndPath(bool closed) { (void)closed; }
  // Mirrors the job about the centre of its bounds; nothing when neither flag is set.
  virtual void Mirror(bool flipY, bool flipX) {
    (void)flipY;
    (void)flipX;
  }
  virtual void MirrorAbout(bool flipY, bool flipX, double cx, double cy) {
    (void)flipY, (void)flipX, (void)cx, (void)cy;
  }
  virtual int GetCommandCount() const { return 0; }
  virtual const double* GetBounds() const { return bounds; }
};
