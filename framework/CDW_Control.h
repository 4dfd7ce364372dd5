// The base of every widget: wraps one view of a window, either bound from the interface file by
// {four-character control ID, dialog ID} or created in code inside a dialog's window. Main thread
// only.
#pragma once

#include <cstdint>

#include "draw/TDW_Rect.h"
#include "windowing/CarbonEvents.h"  // widget classes install their handlers in OnAttached

class CDW_Dialog;

class CDW_Control {
 public:
  CDW_Control();
  CDW_Control(const CDW_Control&) = delete;
  CDW_Control& operator=(const CDW_Control&) = delete;
  // Disposes the view only when this object created it; a bound view belongs to its window.
  virtual ~CDW_Control();

  virtual bool CanCreate();
  // Widget classes call these first: true while no view is held (the base creates nothing).
  virtual bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text);
  virtual bool CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, int stringId);
  virtual void Hook1() {}
  virtual std::intptr_t Hook2() { return 0; }
  virtual bool Hook3() { return false; }
  // Binding: finds {controlId, dialogId} under the pane's root view or in the window. False (and no
  // change) when it is not there; otherwise the answer of OnAttached.
  virtual bool AttachByViewId(std::uint32_t controlId, HIViewRef* rootView, std::int32_t dialogId);
  virtual bool AttachByControlId(std::uint32_t controlId, WindowRef* window, std::int32_t dialogId);
  // Disposes a view this object created; always true.
  virtual bool DestroyControl();
  // Widget classes install their handlers here; the base answers true.
  virtual bool OnAttached() { return true; }
  virtual void Hook4() {}
  virtual void Hook5() {}

  // Geometry: bounds in the window's content coordinates.
  virtual bool GetBounds(Rect* bounds);
  virtual bool GetBoundsRect(TDW_Rect& rect);
  virtual bool GetPosition(int& x, int& y);
  virtual bool Move(int x, int y);
  virtual int GetX();
  virtual bool SetX(int x);
  virtual int GetY();
  virtual bool SetY(int y);
  virtual bool GetSize(int& width, int& height);
  virtual bool SetSize(int width, int height);
  virtual int GetWidth();
  virtual bool SetWidth(int width);
  virtual int GetHeight();
  virtual bool SetHeight(int height);
  virtual bool Redraw();
  virtual bool Enable(bool enable);
  virtual bool IsEnabled();
  virtual bool Show(bool show);
  virtual bool IsVisible();
  virtual bool GetClientRect(TDW_Rect& rect);
  virtual Rect* GetControlBounds(Rect* bounds);
  virtual void GetScreenBounds(Rect* bounds);
  virtual void GetScreenRect(TDW_Rect& rect);
  // Frame in the parent view's coordinates as (x, y, x + width, y + height).
  virtual void GetFrame(TDW_Rect& rect);
  virtual void SetBounds(const TDW_Rect& rect);
  virtual void GetMouseInView(Point* point);
  virtual void GetMousePosition(int& x, int& y);
  virtual void GetMousePosition(double& x, double& y);
  virtual void GetScrollOffset(int& x, int& y);
  virtual void ScrollTo(int x, int y) {
    (void)x;
    (void)y;
  }
  virtual bool SelectAllText() { return false; }
  virtual bool Hook6() { return false; }
  virtual int GetKindMetric1() { return 16; }
  virtual int GetKindMetric2() { return 8; }
  virtual int GetKindMetric3() { return 8; }
  virtual bool Hook7() { return false; }
  virtual void Hook8() {}
  virtual void Invalidate();

  // Completes a creation in code: stores this object as the view's reference, sets its command ID
  // and control ID {controlId, dialog ID}, embeds it in the dialog's root view when it has one and
  // takes ownership. False when no view is held.
  bool AttachToDialog(CDW_Dialog* dialog, std::uint32_t controlId);
  // Adopts an existing view without binding by ID; false for null.
  bool Attach(ControlRef control);
  std::uint32_t GetControlId() const { return controlId_; }
  std::int32_t GetDialogId() const { return dialogId_; }
  // Takes the view out of its parent and forgets it.
  bool RemoveFromSuperview();

  ControlRef GetControl() const { return control_; }
  WindowRef GetWindow() const { return window_; }
  OSStatus GetLastError() const { return lastError_; }
  bool IsOwning() const { return owning_; }

  // Values of the wrapped view (check boxes, radios, pop-ups, sliders, progress bars, tabs).
  std::int32_t GetValue() const;
  void SetValue(std::int32_t value);
  std::int32_t GetMinimum() const;
  void SetMinimum(std::int32_t value);
  std::int32_t GetMaximum() const;
  void SetMaximum(std::int32_t value);
  // The title (the text of edit and static text views), UTF-8.
  bool SetTitle(const char* text);
  bool GetTitle(class CDW_String& out) const;

 protected:
  OSStatus lastError_ = 0;
  std::uint32_t controlId_ = 0;
  std::int32_t dialogId_ = 0;
  ControlRef control_ = nullptr;
  WindowRef window_ = nullptr;
  HIViewRef rootView_ = nullptr;
  bool owning_ = false;
};
