/*
 * Moves and stretches registered controls when their window changes size. Resize works from each
 * control's current frame and the last size seen, while ResizeFromOrigin works from the geometry
 * stored at registration and leaves the last size alone. Entries belong to the layout, so the
 * pointers handed out on registration end with Clear.
 */
#include "framework/CDW_ControlLayout.h"

// Without this call the first Resize measures from 0 x 0, so Resize(400, 300) would shift controls
// by the whole 400 and 300.
bool CDW_ControlLayout::SetSize(int width, int height) {
  lastWidth_ = width;
  lastHeight_ = height;
  return true;
}

CDW_ControlLayout::Entry* CDW_ControlLayout::AddControl(CDW_Control* control, bool moveH, bool moveV, bool growH,
                                                        bool growV) {
  if (!control) return nullptr;
  auto* e = new Entry;
  e->control = control;
  control->GetPosition(e->x, e->y);
  control->GetSize(e->width, e->height);
  e->moveH = moveH;
  e->moveV = moveV;
  e->growH = growH;
  e->growV = growV;
  entries_.push_back(e);
  return e;
}

// The factors count only in ResizeFromOrigin; Resize applies the full change to these entries too.
CDW_ControlLayout::Entry* CDW_ControlLayout::AddControlProportional(CDW_Control* control, bool moveH, bool moveV,
                                                                    bool growH, bool growV, double xFactor,
                                                                    double yFactor) {
  Entry* e = AddControl(control, moveH, moveV, growH, growV);
  if (e) {
    e->proportional = true;
    e->xFactor = xFactor;
    e->yFactor = yFactor;
  }
  return e;
}

CDW_ControlLayout::Entry* CDW_ControlLayout::AddView(HIViewRef view, bool moveH, bool moveV, bool growH, bool growV) {
  auto* control = new CDW_Control;
  if (!control->Attach(view)) {
    delete control;
    return nullptr;
  }
  Entry* e = AddControl(control, moveH, moveV, growH, growV);
  // AddControl answers null only for a null control, so the entry needs no check here.
  e->owned = true;
  return e;
}

void CDW_ControlLayout::Resize(int width, int height) {
  const int dx = width - lastWidth_, dy = height - lastHeight_;
  for (Entry* e : entries_) {
    TDW_Rect r;
    e->control->GetFrame(r);
    if (e->moveH) {
      r.left += dx;
      r.right += dx;
    }
    if (e->moveV) {
      r.top += dy;
      r.bottom += dy;
    }
    // Growth adds to a move: with dx = 50, a control that both moves and grows has its left edge
    // shifted by 50 and its right edge by 100.
    if (e->growH) r.right += dx;
    if (e->growV) r.bottom += dy;
    // The frame is in the parent's coordinates; bounds are in the window's: shift by the offset.
    TDW_Rect bounds;
    e->control->GetBoundsRect(bounds);
    TDW_Rect frame;
    e->control->GetFrame(frame);
    const int ox = bounds.left - frame.left, oy = bounds.top - frame.top;
    e->control->SetBounds(TDW_Rect{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy});
  }
  lastWidth_ = width;
  lastHeight_ = height;
}

// Starting from the registered geometry keeps the truncation in int() from piling up over many
// calls. With xFactor 0.5 and dx = 101, a moving control is placed 50 to the right of its
// registered x.
void CDW_ControlLayout::ResizeFromOrigin(int dx, int dy) {
  for (Entry* e : entries_) {
    int left = e->x, top = e->y, right = e->x + e->width, bottom = e->y + e->height;
    if (e->moveH) {
      left = e->proportional ? e->x + int(e->xFactor * dx) : e->x + dx;
      right = left + e->width;
    }
    if (e->moveV) {
      top = e->proportional ? e->y + int(e->yFactor * dy) : e->y + dy;
      bottom = top + e->height;
    }
    if (e->growH) right = e->proportional ? left + e->width + int(e->xFactor * dx) : left + e->width + dx;
    if (e->growV) bottom = e->proportional ? top + e->height + int(e->yFactor * dy) : top + e->height + dy;
    e->control->SetBounds(TDW_Rect{left, top, right, bottom});
    e->control->Redraw();
  }
}

void CDW_ControlLayout::Clear() {
  for (Entry* e : entries_) {
    if (e->owned) delete e->control;
    delete e;
  }
  entries_.clear();
}
