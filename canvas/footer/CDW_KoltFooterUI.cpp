#include "canvas/footer/CDW_KoltFooterUI.h"

#include "canvas/CDW_KoltMatOwner.h"
#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolStencilBridge.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextArch.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextPath.h"
#include "framework/CDW_Control.h"

namespace {

struct FooterPane {
  const char* name;
  std::int32_t id;
};

// Pane name and identifier of each slot (null: the slot has no pane of its own here).
constexpr FooterPane kFooterPanes[CDW_KoltFooterUI::kSlotCount] = {
    {"IDD_FOOTER", 2965},
    {"IDD_FOOTER_TOOL_ARROW4", 2966},
    {"IDD_FOOTER_TOOL_ARROWNODE4", 2967},
    {"IDD_FOOTER_TOOL_ZOOM4", 2968},
    {"IDD_FOOTER_TOOL_DRAW4", 2974},
    {"IDD_FOOTER_TOOL_FREEHAND4", 2979},
    {"IDD_FOOTER_TOOL_BRUSH4", 2978},
    {"IDD_FOOTER_TOOL_ERASE4", 2980},
    {"IDD_FOOTER_TOOL_RULER4", 2981},
    {"IDD_FOOTER_TOOL_STENCIL4", 2988},
    {"IDD_FOOTER_TOOL_TEXTARCH4", 2989},
    {"IDD_FOOTER_TOOL_TEXTPATH4", 2990},
    {"IDD_FOOTER_TOOL_SHAPEROUNDRECT4", 2975},
    {"IDD_FOOTER_TOOL_SHAPESTAR4", 2976},
    {"IDD_FOOTER_TOOL_SHAPEPOLYGON4", 2977},
    {"IDD_FOOTER_TOOL_SHAPESPIRAL4", 2205},
    {"IDD_FOOTER_TOOL_CROP4", 2984},
    {"IDD_FOOTER_TOOL_DROPPER4", 2985},
};

// The order in which the panes are made.
constexpr int kFooterPaneOrder[CDW_KoltFooterUI::kSlotCount] = {
    CDW_KoltFooterUI::kSlotDefault,  CDW_KoltFooterUI::kSlotArrow,    CDW_KoltFooterUI::kSlotNode,
    CDW_KoltFooterUI::kSlotZoom,     CDW_KoltFooterUI::kSlotPen,      CDW_KoltFooterUI::kSlotFreehand,
    CDW_KoltFooterUI::kSlotBrush,    CDW_KoltFooterUI::kSlotEraser,   CDW_KoltFooterUI::kSlotRuler,
    CDW_KoltFooterUI::kSlotRoundRect, CDW_KoltFooterUI::kSlotPolygon, CDW_KoltFooterUI::kSlotSpiral,
    CDW_KoltFooterUI::kSlotStar,     CDW_KoltFooterUI::kSlotCrop,     CDW_KoltFooterUI::kSlotEyeDropper,
    CDW_KoltFooterUI::kSlotStencilBridge, CDW_KoltFooterUI::kSlotTextArch, CDW_KoltFooterUI::kSlotTextPath};

}  // namespace

CDW_KoltFooterUI::CDW_KoltFooterUI(CDW_KoltMatOwner* owner) : owner_(owner) {}

CDW_KoltFooterUI::~CDW_KoltFooterUI() {
  current_ = nullptr;
  for (CDW_KoltFooterSectionUI*& section : slots_) {
    delete section;
    section = nullptr;
  }
}

bool CDW_KoltFooterUI::BindControls() {
  for (CDW_KoltFooterSectionUI* section : slots_)
    if (section != nullptr) section->BindControls();
  return true;
}

void CDW_KoltFooterUI::CreateSections() {
  if (slots_[kSlotDefault] == nullptr) slots_[kSlotDefault] = new CDW_KoltFooterSectionUI(this);
  if (slots_[kSlotTextArch] == nullptr) slots_[kSlotTextArch] = new CDW_KoltFooterSectionUI_ToolTextArch(this);
  if (slots_[kSlotTextPath] == nullptr) slots_[kSlotTextPath] = new CDW_KoltFooterSectionUI_ToolTextPath(this);
  if (slots_[kSlotStencilBridge] == nullptr)
    slots_[kSlotStencilBridge] = new CDW_KoltFooterSectionUI_ToolStencilBridge(this);
}

bool CDW_KoltFooterUI::CreateSectionPanes(HIViewRef) {
  for (int slot : kFooterPaneOrder) {
    CDW_KoltFooterSectionUI* section = slots_[slot];
    if (section == nullptr || section->GetRootView() != nullptr) continue;
    const std::uint32_t code = slot == kSlotDefault ? kFooterViewCode : CDW_KoltFooterSectionUI::kSectionViewCode;
    section->CreateEmbeddedIn(nullptr, kFooterPanes[slot].name, code, nullptr, this, kFooterPanes[slot].id, false);
  }
  return true;
}

bool CDW_KoltFooterUI::OnInitDialog() {
  CreateSections();
  CreateSectionPanes(nullptr);
  return true;
}

bool CDW_KoltFooterUI::OnDraw(CGContextRef*) { return false; }

bool CDW_KoltFooterUI::OnCommand(std::uint32_t id, EventRef* event) {
  auto* window = dynamic_cast<CDW_Dialog*>(owner_);
  return window != nullptr && window != this && window->OnCommand(id, event);
}

bool CDW_KoltFooterUI::OnSize(int width, int height) {
  if (current_ != nullptr) current_->SetSize(width, height);
  return false;
}

void CDW_KoltFooterUI::GetFrameRect(std::int32_t frame[4]) {
  HIRect rect{};
  if (GetRootView() != nullptr) HIViewGetFrame(GetRootView(), &rect);
  frame[0] = static_cast<std::int32_t>(rect.origin.x);
  frame[1] = static_cast<std::int32_t>(rect.origin.y);
  frame[2] = static_cast<std::int32_t>(rect.origin.x + rect.size.width);
  frame[3] = static_cast<std::int32_t>(rect.origin.y + rect.size.height);
}

bool CDW_KoltFooterUI::AttachToWindow() {
  auto* window = dynamic_cast<CDW_Dialog*>(owner_);
  if (window == nullptr) return false;
  CDW_Control placeholder;
  if (!window->BindControl(FourCC("vhFt"), placeholder) || placeholder.GetControl() == nullptr) return false;
  HIViewRef view = placeholder.GetControl();
  HIViewRef parent = HIViewGetSuperview(view);
  HIRect frame{};
  HIViewGetFrame(view, &frame);
  if (parent == nullptr) return false;
  HIViewRemoveFromSuperview(view);
  const TDW_Rect rect{static_cast<int>(frame.origin.x), static_cast<int>(frame.origin.y),
                      static_cast<int>(frame.origin.x + frame.size.width),
                      static_cast<int>(frame.origin.y + frame.size.height)};
  if (!CreateEmbedded(nullptr, "IDD_FOOTER", kFooterViewCode, &rect, window, parent, kFooterPaneId)) return false;
  HIViewSetVisible(GetRootView(), true);
  return true;
}

int CDW_KoltFooterUI::SlotOfSection(int id) {
  switch (id) {
    case 0:
      return -1;
    case 1:
      return kSlotArrow;
    case 2:
      return kSlotNode;
    case 4:
      return kSlotZoom;
    case 5:
      return kSlotPen;
    case 7:
      return kSlotFreehand;
    case 8:
      return kSlotBrush;
    case 9:
      return kSlotEraser;
    case 13:
      return kSlotEyeDropper;
    case 15:
      return kSlotRuler;
    case 17:
      return kSlotRoundRect;
    case 19:
      return kSlotStar;
    case 20:
      return kSlotPolygon;
    case 23:
      return kSlotSpiral;
    case 24:
      return kSlotStencilBridge;
    case 25:
      return kSlotCrop;
    case kSectionTextArch:
      return kSlotTextArch;
    case kSectionTextPath:
      return kSlotTextPath;
    default:
      return kSlotDefault;
  }
}

bool CDW_KoltFooterUI::HideSection() {
  if (current_ == nullptr) return false;
  current_->OnShow(false);
  const bool removed = current_->RemoveFromSuperview();
  current_ = nullptr;
  return removed;
}

void CDW_KoltFooterUI::SelectSection(int id) {
  if (id == sectionId_) return;
  CDW_KoltFooterSectionUI* before = current_;
  HideSection();
  sectionId_ = id;
  const int slot = SlotOfSection(id);
  if (slot < 0) return;
  CDW_KoltFooterSectionUI* section = slots_[slot];
  if (section == nullptr || section == before || GetRootView() == nullptr) return;
  if (!AddSubview(section, nullptr)) return;
  section->UpdateFromSettings();
  section->OnShow(true);
  current_ = section;
}

void CDW_KoltFooterUI::SelectionChanged(TDW_ObjectSelection* selection) {
  if (current_ != nullptr) current_->SelectionChanged(selection);
}
