// Window and pane geometry of CDW_Dialog.
#include "framework/CDW_Dialog.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"

namespace {
// Rect stores top, left, bottom, right, while TDW_Rect takes left, top, right, bottom, so the
// edges are passed by name and not by position.
TDW_Rect ToInt(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
}  // namespace

// Global coordinates of the content, without title bar and frame. rect keeps its value when the
// call fails.
bool CDW_Dialog::GetContentBounds(TDW_Rect& rect) {
  Rect r;
  if (GetWindowBounds(window_, kWindowContentRgn, &r) != noErr) return false;
  rect = ToInt(r);
  return true;
}

bool CDW_Dialog::GetContentRect(Rect* rect) {
  return rect && GetWindowBounds(window_, kWindowContentRgn, rect) == noErr;
}

bool CDW_Dialog::GetStructureBounds(TDW_Rect& rect) {
  Rect r;
  if (GetWindowBounds(window_, kWindowStructureRgn, &r) != noErr) return false;
  rect = ToInt(r);
  return true;
}

bool CDW_Dialog::GetStructureRect(Rect* rect) {
  return rect && GetWindowBounds(window_, kWindowStructureRgn, rect) == noErr;
}

bool CDW_Dialog::SetStructureBounds(const TDW_Rect& rect) {
  // Rect edges are 16 bits wide, so coordinates must lie within -32768 to 32767.
  const Rect r{SInt16(rect.top), SInt16(rect.left), SInt16(rect.bottom), SInt16(rect.right)};
  return SetWindowBounds(window_, kWindowStructureRgn, &r) == noErr;
}

// Answers the top left corner of the content, the same point that MoveWindow sets. SetLeft relies
// on this to keep the top edge where it is.
bool CDW_Dialog::GetPosition(int& x, int& y) {
  TDW_Rect r;
  if (!GetContentBounds(r)) return false;
  x = r.left;
  y = r.top;
  return true;
}

bool CDW_Dialog::Move(int x, int y) {
  // The false leaves the window's place in the front-to-back order alone.
  MoveWindow(window_, SInt16(x), SInt16(y), false);
  return true;
}

bool CDW_Dialog::SetLeft(int x) {
  int left = 0, top = 0;
  GetPosition(left, top);
  return Move(x, top);
}

// A pane answers its frame size with the origin at 0, 0, fractions cut off. A window answers its
// content bounds in global coordinates, so left and top are usually not zero and the width is
// right minus left.
bool CDW_Dialog::GetSize(TDW_Rect& rect) {
  if (rootView_ && embedded_) {
    HIRect f;
    if (HIViewGetFrame(rootView_, &f) != noErr) return false;
    rect = {0, 0, int(f.size.width), int(f.size.height)};
    return true;
  }
  return GetContentBounds(rect);
}

bool CDW_Dialog::GetSizeRect(Rect* rect) {
  if (!rect) return false;
  TDW_Rect r;
  if (!GetSize(r)) return false;
  *rect = {SInt16(r.top), SInt16(r.left), SInt16(r.bottom), SInt16(r.right)};
  return true;
}

bool CDW_Dialog::GetWidthHeight(int& width, int& height) {
  TDW_Rect r;
  if (!GetSize(r)) return false;
  width = r.Width();
  height = r.Height();
  return true;
}

// 0 when the size cannot be read.
int CDW_Dialog::GetWidth() {
  int w = 0, h = 0;
  GetWidthHeight(w, h);
  return w;
}

int CDW_Dialog::GetHeight() {
  int w = 0, h = 0;
  GetWidthHeight(w, h);
  return h;
}

bool CDW_Dialog::SetWidth(int width) {
  if (rootView_ && embedded_) return SetSize(width, GetHeight());
  // SizeWindow sets the content size, which is also what GetHeight reads for a window, so the
  // other dimension stays as it was.
  SizeWindow(window_, SInt16(width), SInt16(GetHeight()), true);
  return true;
}

bool CDW_Dialog::SetHeight(int height) {
  if (rootView_ && embedded_) return SetSize(GetWidth(), height);
  SizeWindow(window_, SInt16(GetWidth()), SInt16(height), true);
  return true;
}

// For a window, width and height are the outer size including title bar and frame, whereas
// SetWidth, SetHeight and GetSize go by the content. The top left corner stays in place in both
// branches.
bool CDW_Dialog::SetSize(int width, int height) {
  if (rootView_ && embedded_) {
    HIRect f;
    if (HIViewGetFrame(rootView_, &f) != noErr) return false;
    f.size = {double(width), double(height)};
    return HIViewSetFrame(rootView_, &f) == noErr;
  }
  Rect r;
  if (GetWindowBounds(window_, kWindowStructureRgn, &r) != noErr) return false;
  r.right = SInt16(r.left + width);
  r.bottom = SInt16(r.top + height);
  return SetWindowBounds(window_, kWindowStructureRgn, &r) == noErr;
}
