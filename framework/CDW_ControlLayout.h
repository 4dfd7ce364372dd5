// Anchoring of a resizable window's controls: each registered control moves and/or grows with the
// window's width and height changes. A plain member of its dialog; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/CDW_Control.h"

class CDW_ControlLayout {
 public:
  struct Entry {
    CDW_Control* control = nullptr;
    std::int32_t x = 0, y = 0, width = 0, height = 0;  // as registered
    bool moveH = false, moveV = false, growH = false, growV = false;
    bool proportional = false;
    double xFactor = 1.0, yFactor = 1.0;
    bool owned = false;  // the layout made the control object and deletes it
  };

  CDW_ControlLayout() = default;
  ~CDW_ControlLayout() { Clear(); }
  CDW_ControlLayout(const CDW_ControlLayout&) = delete;
  CDW_ControlLayout& operator=(const CDW_ControlLayout&) = delete;

  // The window size incremental mode starts from.
  bool SetSize(int width, int height);
  // The control's position and size are read now. The control must outlive the layout.
  Entry* AddControl(CDW_Control* control, bool moveH, bool moveV, bool growH, bool growV);
  Entry* AddControlProportional(CDW_Control* control, bool moveH, bool moveV, bool growH, bool growV,
                                double xFactor, double yFactor);
  // Wraps a bare view in a control object the layout owns.
  Entry* AddView(HIViewRef view, bool moveH, bool moveV, bool growH, bool growV);
  // Incremental mode: by the change from the last window size.
  void Resize(int width, int height);
  // Absolute mode: by the growth since the designed size, from the registered geometry.
  void ResizeFromOrigin(int dx, int dy);
  void Clear();
  int GetCount() const { return int(entries_.size()); }

 private:
  std::vector<Entry*> entries_;
  int lastWidth_ = 0, lastHeight_ = 0;
};
