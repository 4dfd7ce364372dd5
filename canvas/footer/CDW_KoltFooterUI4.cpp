/*
 * Supplies the section classes for a footer in which every slot is filled. The inherited code
 * decides when CreateSections runs, makes the panes and does the switching; only the choice of
 * classes differs here.
 */
#include "canvas/footer/CDW_KoltFooterUI4.h"

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolArrow.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolDraw.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolModes.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolRuler.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolShape.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolStencilBridge.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolStroke.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextArch.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextPath.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolZoom.h"

namespace {

// Creates a Section only in an empty slot, so a repeated call neither leaks nor replaces one. The
// slot is taken by reference because the new pointer is stored in slots_ itself, whose owner, the
// base class, deletes it.
template <typename Section>
void FillSlot(CDW_KoltFooterSectionUI*& slot, CDW_KoltFooterUI* footer) {
  if (slot == nullptr) slot = new Section(footer);
}

}  // namespace

// Does not call the base version: the arrow slot takes CDW_KoltFooterSectionUI4_ToolArrow, and the
// base would have put its own arrow section there. The 18 calls match kSlotCount; a slot added to
// the enum needs a line here, or it stays null and selecting it shows nothing.
void CDW_KoltFooterUI4::CreateSections() {
  FillSlot<CDW_KoltFooterSectionUI>(slots_[kSlotDefault], this);
  FillSlot<CDW_KoltFooterSectionUI4_ToolArrow>(slots_[kSlotArrow], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolArrowNode>(slots_[kSlotNode], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolZoom>(slots_[kSlotZoom], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolDraw>(slots_[kSlotPen], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolFreehand>(slots_[kSlotFreehand], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolBrush>(slots_[kSlotBrush], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolErase>(slots_[kSlotEraser], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolRuler>(slots_[kSlotRuler], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolShapeRoundRect>(slots_[kSlotRoundRect], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolShapeStar>(slots_[kSlotStar], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolShapePolygon>(slots_[kSlotPolygon], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolShapeSpiral>(slots_[kSlotSpiral], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolCrop>(slots_[kSlotCrop], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolEyeDropper>(slots_[kSlotEyeDropper], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolStencilBridge>(slots_[kSlotStencilBridge], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolTextArch>(slots_[kSlotTextArch], this);
  FillSlot<CDW_KoltFooterSectionUI_ToolTextPath>(slots_[kSlotTextPath], this);
}
