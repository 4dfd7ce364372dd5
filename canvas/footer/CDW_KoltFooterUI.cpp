/*
 * Keeps one option section per slot and swaps the section in view as the section id changes.
 * Section objects are created once, get their panes in OnInitDialog, and stay alive until the
 * footer dies; showing and hiding adds them to or removes them from the footer's root view.
 * SectionForTool turns a tool id into a section id, SlotOfSection turns that into a slot, and
 * SelectSection puts the slot's section in view. current_ points at an entry of slots_, and
 * resizes and selection changes are passed to that section alone. The footer needs its own root
 * view before a section can appear.
 */
#include "canvas/footer/CDW_KoltFooterUI.h"

#include "canvas/CDW_KoltMatOwner.h"
#include "canvas/footer/CDW_KoltFooterHost.h"
#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolArrow.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolStencilBridge.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextArch.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextPath.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolZoom.h"
#include "framework/CDW_Control.h"
#include "framework/EmbeddedPane.h"

namespace {

// A row is looked up by slot number, so the rows of kFooterPanes must stay in the order of the
// Slot enum. Several rows share one view signature; the pane name and the id tell them apart.
struct FooterPane {
  const char* name;
  std::uint32_t view;  // the root view's signature
  std::int32_t id;
};

// Pane name, root view and identifier of each slot.
constexpr FooterPane kFooterPanes[CDW_KoltFooterUI::kSlotCount] = {
    {"IDD_FOOTER", FourCC("vFot"), 2965},
    {"IDD_FOOTER_TOOL_ARROW4", FourCC("vFta"), 2966},
    {"IDD_FOOTER_TOOL_ARROWNODE4", FourCC("vFtn"), 2967},
    {"IDD_FOOTER_TOOL_ZOOM4", FourCC("vFtz"), 2968},
    {"IDD_FOOTER_TOOL_DRAW4", FourCC("vFtn"), 2974},
    {"IDD_FOOTER_TOOL_FREEHAND4", FourCC("vFtn"), 2979},
    {"IDD_FOOTER_TOOL_BRUSH4", FourCC("vFtn"), 2978},
    {"IDD_FOOTER_TOOL_ERASE4", FourCC("vFtn"), 2980},
    {"IDD_FOOTER_TOOL_RULER4", FourCC("vFtn"), 2981},
    {"IDD_FOOTER_TOOL_STENCIL4", FourCC("vFtn"), 2988},
    {"IDD_FOOTER_TOOL_TEXTARCH4", FourCC("vFtn"), 2989},
    {"IDD_FOOTER_TOOL_TEXTPATH4", FourCC("vFtn"), 2990},
    {"IDD_FOOTER_TOOL_SHAPEROUNDRECT4", FourCC("vFtn"), 2975},
    {"IDD_FOOTER_TOOL_SHAPESTAR4", FourCC("vFtn"), 2976},
    {"IDD_FOOTER_TOOL_SHAPEPOLYGON4", FourCC("vFtn"), 2977},
    {"IDD_FOOTER_TOOL_SHAPESPIRAL4", FourCC("vFtn"), 2205},
    {"IDD_FOOTER_TOOL_CROP4", FourCC("vFtn"), 2984},
    {"IDD_FOOTER_TOOL_DROPPER4", FourCC("vFtn"), 2985},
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
  // The shown section lets go of what it registered with the canvas's tools.
  if (current_ != nullptr) current_->OnShow(false);
  // current_ borrows a pointer that slots_ owns, so it is cleared before the deletes and never
  // points at a dead section.
  current_ = nullptr;
  for (CDW_KoltFooterSectionUI*& section : slots_) {
    delete section;
    section = nullptr;
  }
}

// Slots that a footer leaves empty are passed over, and a section's own failure to bind does not
// change the result.
bool CDW_KoltFooterUI::BindControls() {
  for (CDW_KoltFooterSectionUI* section : slots_)
    if (section != nullptr) section->BindControls();
  return true;
}

// Fills 7 of the 18 slots; the others stay null, and selecting one of those leaves the footer
// empty. Because each slot is tested first, a subclass can put its own section in a slot before
// calling this.
void CDW_KoltFooterUI::CreateSections() {
  if (slots_[kSlotDefault] == nullptr) slots_[kSlotDefault] = new CDW_KoltFooterSectionUI(this);
  if (slots_[kSlotArrow] == nullptr) slots_[kSlotArrow] = new CDW_KoltFooterSectionUI_ToolArrow(this);
  if (slots_[kSlotNode] == nullptr) slots_[kSlotNode] = new CDW_KoltFooterSectionUI_ToolArrowNode(this);
  if (slots_[kSlotZoom] == nullptr) slots_[kSlotZoom] = new CDW_KoltFooterSectionUI_ToolZoom(this);
  if (slots_[kSlotTextArch] == nullptr) slots_[kSlotTextArch] = new CDW_KoltFooterSectionUI_ToolTextArch(this);
  if (slots_[kSlotTextPath] == nullptr) slots_[kSlotTextPath] = new CDW_KoltFooterSectionUI_ToolTextPath(this);
  if (slots_[kSlotStencilBridge] == nullptr)
    slots_[kSlotStencilBridge] = new CDW_KoltFooterSectionUI_ToolStencilBridge(this);
}

bool CDW_KoltFooterUI::CreateSectionPanes(HIViewRef) {
  for (int slot : kFooterPaneOrder) {
    CDW_KoltFooterSectionUI* section = slots_[slot];
    // Sections that already have a root view are left alone, so a repeated call makes just the
    // panes still lacking.
    if (section == nullptr || section->GetRootView() != nullptr) continue;
    const FooterPane& pane = kFooterPanes[slot];
    section->CreateEmbeddedIn(nullptr, pane.name, pane.view, nullptr, this, pane.id, false);
  }
  return true;
}

void CDW_KoltFooterUI::CreateSectionsOnce() {
  if (sectionsCreated_) return;
  // Set before the virtual call, so that a nested call made while sections are being built returns
  // at once instead of starting over.
  sectionsCreated_ = true;
  CreateSections();
}

// A cast across to another interface of the owner: it gives null when the owner does not implement
// CDW_KoltFooterHost, and GetCanvas passes that null on.
CDW_KoltFooterHost* CDW_KoltFooterUI::GetFooterHost() const { return dynamic_cast<CDW_KoltFooterHost*>(owner_); }

CDW_KoltControlMatUI* CDW_KoltFooterUI::GetCanvas() const {
  CDW_KoltFooterHost* host = GetFooterHost();
  return host != nullptr ? host->GetCanvas() : nullptr;
}

// The sections must exist before the panes, since CreateSectionPanes skips empty slots.
bool CDW_KoltFooterUI::OnInitDialog() {
  CreateSectionsOnce();
  CreateSectionPanes(nullptr);
  return true;
}

bool CDW_KoltFooterUI::OnDraw(CGContextRef*) { return false; }

bool CDW_KoltFooterUI::OnCommand(std::uint32_t id, EventRef* event) {
  auto* window = dynamic_cast<CDW_Dialog*>(owner_);
  // The comparison with this stops a footer that is its own owner from calling itself without end.
  return window != nullptr && window != this && window->OnCommand(id, event);
}

bool CDW_KoltFooterUI::OnSize(int width, int height) {
  if (current_ != nullptr) current_->SetSize(width, height);
  return false;
}

// Answers left, top, right, bottom rather than a size, each cut to a whole number after the
// addition: x 10.5 with width 100.7 gives 10 and 111. Without a root view all four are 0.
void CDW_KoltFooterUI::GetFrameRect(std::int32_t frame[4]) {
  HIRect rect{};
  if (GetRootView() != nullptr) HIViewGetFrame(GetRootView(), &rect);
  frame[0] = static_cast<std::int32_t>(rect.origin.x);
  frame[1] = static_cast<std::int32_t>(rect.origin.y);
  frame[2] = static_cast<std::int32_t>(rect.origin.x + rect.size.width);
  frame[3] = static_cast<std::int32_t>(rect.origin.y + rect.size.height);
}

// False when the owner is no dialog, true without further work when the pane is already in place,
// otherwise the outcome of the embedding.
bool CDW_KoltFooterUI::AttachToWindow() {
  auto* window = dynamic_cast<CDW_Dialog*>(owner_);
  if (window == nullptr) return false;
  // Once: the placeholder is gone after the first time.
  if (GetRootView() != nullptr) return true;
  return EmbedPaneInPlaceOf(*this, *window, FourCC("vhFt"), "IDD_FOOTER", kFooterViewCode, kFooterPaneId);
}

// -1 means that nothing is to be shown, which differs from an unlisted id: 3 or 6 falls through to
// the default section. A new section needs its case here as well as its slot, or it shows the
// default one.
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

// Tool 6 gives kSectionZoom, and tool 2 gives 3, which SlotOfSection sends to the default slot.
// The caller must test for kSectionUnchanged before calling SelectSection: -1 is an unlisted id
// there and would bring up the default section.
int CDW_KoltFooterUI::SectionForTool(int toolId) {
  // Indexed by tool id; kSectionUnchanged where the footer stays as it is.
  static constexpr int kSections[] = {
      kSectionArrow, kSectionNode,       3,                 kSectionUnchanged,  kSectionTextPath,
      kSectionUnchanged, kSectionZoom,   kSectionUnchanged, 6,                  kSectionPen,
      12,                11,             kSectionUnchanged, kSectionEyeDropper, kSectionFreehand,
      14,                kSectionBrush,  kSectionEraser,    10,                 kSectionRuler,
      kSectionCrop,      16,             18,                kSectionStar,       22,
      21,                kSectionRoundRect, kSectionPolygon, kSectionStencilBridge, kSectionTextArch,
      kSectionSpiral};
  // The bound comes from the table itself, so adding a tool at its end needs no change here.
  if (toolId < 0 || toolId >= static_cast<int>(sizeof kSections / sizeof kSections[0])) return kSectionUnchanged;
  return kSections[toolId];
}

bool CDW_KoltFooterUI::HideSection() {
  if (current_ == nullptr) return false;
  // The section is told while its view is still embedded, and current_ is cleared only after the
  // removal that uses it.
  current_->OnShow(false);
  const bool removed = current_->RemoveFromSuperview();
  current_ = nullptr;
  return removed;
}

// Selecting the id already recorded does nothing, so the shown section is not refreshed that way.
// Otherwise the old section leaves first, even when the new id is 0 and nothing follows it.
void CDW_KoltFooterUI::SelectSection(int id) {
  if (id == sectionId_) return;
  HideSection();
  sectionId_ = id;
  const int slot = SlotOfSection(id);
  if (slot < 0) return;
  // The section hidden just now comes back too: two tools without options of their own share
  // the default section, and the second must not leave the footer blank.
  CDW_KoltFooterSectionUI* section = slots_[slot];
  if (section == nullptr || GetRootView() == nullptr) return;
  if (!AddSubview(section, nullptr)) return;
  // The controls take their values before the section is told that it is shown. current_ is set
  // last, so during both calls GetCurrentSection still answers null.
  section->UpdateFromSettings();
  section->OnShow(true);
  current_ = section;
}

void CDW_KoltFooterUI::SelectionChanged(TDW_ObjectSelection* selection) {
  if (current_ != nullptr) current_->SelectionChanged(selection);
}
