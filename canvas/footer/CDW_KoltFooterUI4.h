// The main window's footer: the footer with every tool section, the main window's arrow section
// among them. Main thread only.
#pragma once

#include "canvas/footer/CDW_KoltFooterUI.h"

class CDW_KoltFooterUI4 : public CDW_KoltFooterUI {
 public:
  explicit CDW_KoltFooterUI4(CDW_KoltMatOwner* owner) : CDW_KoltFooterUI(owner) {}

  // Fills every slot: default, arrow, node, zoom, pen, freehand, brush, eraser, ruler, rounded
  // rectangle, star, polygon, spiral, crop, eye dropper, stencil bridge, arched text, text on a
  // path (in this order).
  void CreateSections() override;
};
