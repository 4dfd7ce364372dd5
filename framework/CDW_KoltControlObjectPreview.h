// The small live picture of a few design objects that effect, device and format dialogs embed: a
// light grey 16-pixel grid on white with the objects fitted into the control, leaving a margin of
// 5 % of the width. The control keeps its own surface of its size, copies it to the screen when its
// view draws (re-rendering first when the view's size changed) and passes clicks to OnClick.
//
// Ownership: a list given by pointer is borrowed and must outlive the next SetObjects, Clear or
// Redraw; the objects always belong to the caller. Units: sizes and origins are inches. Main
// thread only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "document/TDW_ObjectPreview.h"
#include "draw/CDW_DrawContext.h"
#include "framework/CDW_KoltControlSurfaceView.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltObject;

class CDW_KoltControlObjectPreview : public CDW_KoltControlSurfaceView {
 public:
  static constexpr std::uint32_t kWhite = 0x00FFFFFF;
  static constexpr std::uint32_t kGridGrey = 0x00EEEEEE;
  static constexpr int kGridStep = 16;
  // Flag bits of SetObjects.
  static constexpr std::uint32_t kNodeMarks = 1;
  static constexpr std::uint32_t kFilled = 2;


  // A new white surface for the control's current size.
  virtual bool Resize();
  // The objects (every leaf, hidden ones too) or none, drawn now. flags bit 0: node marks;
  // bit 1: filled instead of outlined. The list is borrowed.
  virtual void SetObjects(const std::vector<CDW_KoltObject*>* objects, std::uint32_t flags);
  // The same for a list the control keeps a copy of (null entries dropped); filled by default.
  void SetObjects(const std::vector<CDW_KoltObject*>& objects, std::uint32_t flags = kFilled);
  // White and asks for display. The objects are forgotten too, so that a later redraw never
  // reaches objects their owner has deleted since.
  virtual void Clear();
  // Draws background and objects anew for the current size; does not ask for display (the draw
  // event calling it copies the surface right after).
  bool Redraw() override;
  void Invalidate() override;
  virtual void DrawBackground();
  virtual void DrawObjects(std::uint32_t flags);
  // Extent of the objects in inches (1 x 1 without objects).
  virtual void GetObjectsSize(double& width, double& height) const;
  // Smallest left and top of the objects' positions in inches (0, 0 without objects).
  virtual void GetObjectsOrigin(double& x, double& y) const;

  // Where the objects are fitted for the current width: a margin of 5 % of the width all round.
  TDW_Rect GetTargetRect() const;
  const CDW_DrawContext& GetSurface() const { return surface_; }
  const TDW_ObjectPreview& GetPreview() const { return preview_; }
  // The list shown (empty when none).
  const std::vector<CDW_KoltObject*>& GetObjects() const;
  std::uint32_t GetDrawFlags() const { return drawFlags_; }

 protected:
  // After the objects are drawn by SetObjects; for subclasses that add marks.
  virtual void OnObjectsDrawn() {}
  // A draw at a new size draws everything anew first.
  void Refit() override { Redraw(); }

  TDW_ObjectPreview preview_;
  const std::vector<CDW_KoltObject*>* objects_ = nullptr;
  std::uint32_t drawFlags_ = 0;

 private:
  std::vector<CDW_KoltObject*> ownedList_;
};

// Draws the objects (stroked, filled and with their children, blue given as both colour words),
// fitted and centred into the pixel rectangle of any context (the design library's thumbnails).
// Nothing for an empty list or a rectangle without room.
void DrawObjectsFitted(const std::vector<CDW_KoltObject*>& objects, CDW_DrawContext& context, const TDW_Rect& rect);
// Extent (inches) and origin (inches) of an object list as the previews frame it: one object its
// size and position; several the extent of their bounds and the smallest position; none 1 x 1 at 0, 0.
void GetObjectListExtent(const std::vector<CDW_KoltObject*>& objects, double& width, double& height);
void GetObjectListOrigin(const std::vector<CDW_KoltObject*>& objects, double& x, double& y);

// Small list helpers of the dialogs that fill previews.
inline void InitObjectList(std::vector<CDW_KoltObject*>& list) { list.clear(); }
// Null is not appended.
inline void AppendObject(std::vector<CDW_KoltObject*>& list, CDW_KoltObject* object) {
  if (object != nullptr) list.push_back(object);
}
inline void SetNoIndex(int& index) { index = -1; }
