// The base of every editing tool: the input operations the canvas calls on its current tool, the
// reference count of the canvas's tool stack, and the defaults (Backspace acts as Delete, Select All
// selects the page's visible, unlocked top-level objects).
//
// Points are view pixels of the canvas, the cursor's hot-spot offset already added; modifiers are
// the event's mask (Command 0x0100, Shift 0x0200, Option 0x0800, Control 0x1000). Operations that
// answer a boolean answer true when the tool took the input.
//
// Ownership: every tool is a member of its canvas, built with it and destroyed with it; the canvas
// is not owned. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Control.h"
#include "windowing/CarbonEvents.h"

class CDW_KoltControlMatUI;
class CDW_KoltToolHost;
class CDW_UndoAction_Kolt;
class TDW_KoltDocument;
class TDW_KoltPage;

// Tool ids.
enum TDW_KoltToolId : int {
  kToolArrow = 0,
  kToolArrowNode = 1,
  kToolText = 2,
  kToolTextVert = 3,
  kToolTextPath = 4,
  kToolZoom = 6,
  kToolZoomOut = 7,
  kToolHand = 8,
  kToolDraw = 9,
  kToolDistort = 10,
  kToolCut = 11,
  kToolEyeDropper = 13,
  kToolDrawFreehand = 14,
  kToolSelectLasso = 15,
  kToolDrawBrush = 16,
  kToolErase = 17,
  kToolGradient = 18,
  kToolRuler = 19,
  kToolCrop = 20,
  kToolShapeRect = 21,
  kToolShapeCircle = 22,
  kToolShapeStar = 23,
  kToolShapeTriangle = 25,
  kToolShapeRectRounded = 26,
  kToolShapePolygon = 27,
  kToolStencilBridge = 28,
  kToolTextArch = 29,
  kToolShapeSpiral = 30,
  kToolIdCount = 31
};

class CDW_KoltToolUI {
 public:
  explicit CDW_KoltToolUI(CDW_KoltControlMatUI* canvas) : canvas_(canvas) {}
  CDW_KoltToolUI(const CDW_KoltToolUI&) = delete;
  CDW_KoltToolUI& operator=(const CDW_KoltToolUI&) = delete;

  // Before another tool id becomes current (also on a parked tool), and before Undo and Redo.
  virtual void Reset() {}
  // The tool's footer section changed an option.
  virtual void OptionsChanged() {}
  // A click in the view. A tool that tracks a drag returns only after the release, having called
  // its own MouseUp with the last tracked point (the canvas never delivers releases).
  virtual bool MouseDown(int x, int y, std::uint32_t modifiers);
  virtual bool MouseUp(int x, int y, std::uint32_t modifiers);
  // The pointer moved over the view with no button down.
  virtual bool MouseMoved(int x, int y, std::uint32_t modifiers);
  // Inside the view only; false offers the double click to the page bar.
  virtual bool DoubleClick(int x, int y, std::uint32_t modifiers);
  // True stops the canvas's own modifier handling.
  virtual bool ModifiersChanged(std::uint32_t modifiers);
  // A typed key (the raw keyboard event); true consumes it, else the canvas tries its shortcuts.
  virtual bool KeyDown(EventRef event);
  virtual bool EnterKey();
  virtual bool ReturnKey();
  // Esc, or a tracking loop that the system reports cancelled.
  virtual bool Cancel();
  // Forward Delete.
  virtual bool DeleteKey();
  // Backspace: DeleteKey's answer.
  virtual bool BackspaceKey();
  virtual bool ArrowLeft();
  virtual bool ArrowRight();
  virtual bool ArrowUp();
  virtual bool ArrowDown();
  // Clears the current page's selection and selects its visible, unlocked top-level objects.
  virtual void SelectAll();
  // The canvas's PushTool on the tool below a new temporary tool; PopTemporaryTool on the tool that
  // becomes current again.
  virtual void Suspend() {}
  virtual void Resume() {}
  // Release, when the count drops from 1 to 0. Frees nothing.
  virtual void Dispose() {}
  // PopTemporaryTool on the temporary tool before it is released.
  virtual void ClearState() { state_ = 0; }
  // After Undo, when the document's tool data holds a pending drawing.
  virtual void AfterUndo() {}
  // Adds 1 to the count; answers this tool.
  virtual CDW_KoltToolUI* Retain();
  // Subtracts 1; Dispose when the count was 1; never leaves the count below 0.
  virtual void Release();

  virtual ~CDW_KoltToolUI() = default;

  CDW_KoltControlMatUI* GetCanvas() const { return canvas_; }
  std::uint32_t GetState() const { return state_; }
  void SetState(std::uint32_t state) { state_ = state; }
  std::int32_t GetRefCount() const { return refCount_; }

  // The canvas's window: the document, the current page, the undo entry points. Null accessors
  // mean "none" and the callers do nothing.
  TDW_KoltDocument* GetDocument() const;
  TDW_KoltPage* GetCurrentPage() const;
  // The window's entry points when it offers them (see CDW_KoltToolHost), else null.
  CDW_KoltToolHost* GetHost() const;
  // A new undo step labelled with the text id's text; null without a document. Owned by the
  // caller until CommitUndoAction (or deleted).
  CDW_UndoAction_Kolt* CreateUndoAction(int labelId);
  void CommitUndoAction(CDW_UndoAction_Kolt* step);
  // Tells the window that the selection changed (properties, footer, menus, layers list).
  void SelectionChanged(bool fromCanvas);
  // The window's canvas refresh (the canvas's own Refresh without a window that offers one).
  void RefreshCanvas();
  void RefreshLayersList();

  // One step of a drag's tracking loop: waits for the next pointer result (the system's mouse
  // tracking on the canvas's window) and answers it; the pointer is then read with the canvas's
  // GetMouseInView. Ends with kMouseTrackingMouseReleased or kMouseTrackingUserCancelled.
  MouseTrackingResult TrackMouse();

  // Where tracking results come from instead of the system (scripted drags); null restores the
  // system's tracking. Not owned.
  class TrackingSource {
   public:
    virtual ~TrackingSource() = default;
    virtual MouseTrackingResult NextResult(CDW_KoltControlMatUI& canvas) = 0;
  };
  static void SetTrackingSource(TrackingSource* source);

 protected:
  std::uint32_t state_ = 0;
  CDW_KoltControlMatUI* const canvas_;
  std::int32_t refCount_ = 0;
};
