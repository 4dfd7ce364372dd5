// The weeding dialog "IDD_WEED" and its preview: the selection and a working weed box around it
// on a grid, where a click places a line of the current tool's kind (pressing on a line picks it
// up, releasing outside the box drops it). The margin box sets the box's margin in the document's
// unit. The dialog ends with 'ok  ' or 'not!'; the caller then builds the shape from the box.
//
// Ownership: the dialog owns the weed box (unless it is taken with TakeWeedBox(true)); the
// objects belong to the caller and must outlive the dialog. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/TDW_ObjectPreview.h"
#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_Dialog.h"
#include "printcut/CDW_KoltObjectWeedBox.h"
#include "windowing/CDW_WebBrowserControl.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltObject;
class CDW_KoltWeedDialog;

class CDW_KoltControlWeedPreview : public CDW_Control {
 public:
  enum : int { kTrackIdle = 0, kTrackPlacing = 1 };
  static constexpr std::uint32_t kGridColor = 0xffeeeeee;
  static constexpr int kGridStep = 16;

  explicit CDW_KoltControlWeedPreview(CDW_KoltWeedDialog* owner) : owner_(owner) {}
  ~CDW_KoltControlWeedPreview() override;

  bool OnAttached() override;
  bool DestroyControl() override;
  // Redraws the picture from the current list and box.
  void Invalidate() override;

  // Paints the picture into the view's cairo context, with the placing guide while a line is held.
  virtual void OnDraw(CGContextRef context);
  // The objects' leaves and the box become the picture (null objects: an empty picture).
  virtual void SetContent(const std::vector<CDW_KoltObject*>* objects, CDW_KoltObjectWeedBox* weedBox);
  virtual void DrawGrid();
  virtual void DrawDesign();

  // One press at the control point (pixels), held through the points of moves, released at the
  // last one: what a mouse press in the view does.
  void Press(int x, int y);
  void MoveTo(int x, int y);
  void Release(int x, int y);

  // Lets go of the objects and the box without drawing (the window may be gone already).
  void Forget();

  const CDW_DrawContext& GetSurface() const { return offscreen_; }
  const TDW_ObjectPreview& GetPreview() const { return preview_; }
  int GetTrackingState() const { return trackingState_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  void Repaint();
  bool SyncSurface();
  void TrackPress();

  CDW_DrawContext offscreen_;
  TDW_ObjectPreview preview_;
  const std::vector<CDW_KoltObject*>* objects_ = nullptr;
  CDW_KoltObjectWeedBox* weedBox_ = nullptr;
  int trackingState_ = kTrackIdle;
  int mouseX_ = 0;
  int mouseY_ = 0;
  CDW_KoltWeedDialog* owner_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};

class CDW_KoltWeedDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2913;
  static constexpr const char* kNibName = "IDD_WEED";
  static constexpr double kDefaultMargin = 0.2;  // inches
  // Tools: 0..3 horizontal normal, invert, detail, short; 4..7 the same vertical.
  static constexpr int kToolCount = 8;

  // objects: the selection the box surrounds; unitKind: the document's unit (0 inch, 1 mm, 2 cm).
  CDW_KoltWeedDialog(CDW_Dialog* mainWindow, const std::vector<CDW_KoltObject*>* objects, std::int32_t unitKind);
  ~CDW_KoltWeedDialog() override;

  bool OnInitDialog() override;
  bool BindControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  bool OnSize(int width, int height) override;
  // 0 inch, 1 mm, 2 cm: the margin box's range, step and unit and the factor it shows.
  virtual void SetUnits(std::int32_t unitKind);

  // The box; with release the caller owns it from then on and the dialog forgets it.
  CDW_KoltObjectWeedBox* TakeWeedBox(bool release = false);
  int GetTool() const { return tool_; }
  double GetMargin() const { return margin_; }
  double GetUnitFactor() const { return unitFactor_; }
  // The line kind and direction of the current tool.
  std::int32_t GetToolKind() const;
  bool IsToolHorizontal() const { return tool_ < 4; }
  // Reads the margin box: an unreadable box is ignored, else the box takes the margin.
  void ApplyMarginBox();

  CDW_KoltControlWeedPreview& Preview() { return preview_; }
  CDW_ControlEditBoxMeasure& MarginBox() { return marginBox_; }
  CDW_ControlButtonSticky& ToolButton(int index) { return toolButtons_[index]; }
  CDW_WebBrowserControl& HintView() { return hintView_; }

 private:
  void SelectTool(int index);
  void ShowMargin();
  void OnMarginStepped(CDW_ControlEditBox* box);

  CDW_ControlEditBoxMeasure marginBox_;
  CDW_KoltControlWeedPreview preview_;
  CDW_ControlButton okButton_;
  CDW_ControlButton cancelButton_;
  CDW_ControlButton resetButton_;
  CDW_ControlButtonSticky toolButtons_[kToolCount];
  CDW_Control hintArea_;
  CDW_WebBrowserControl hintView_;
  CDW_ControlButton removeButton_;
  CDW_ControlLayout layout_;
  [[maybe_unused]] CDW_Dialog* mainWindow_ = nullptr;  // kept in the field order; nothing reads it
  const std::vector<CDW_KoltObject*>* objects_ = nullptr;
  std::unique_ptr<CDW_KoltObjectWeedBox> weedBox_;
  int tool_ = 0;
  double margin_ = kDefaultMargin;
  double unitFactor_ = 1.0;
  std::int32_t unitKind_ = 0;
  int initialWidth_ = 0;
  int initialHeight_ = 0;
};
