// The footer: the strip below the canvas that shows the option section of the current tool. It
// owns one section per tool family and shows at most one at a time; the window's SelectTool
// chooses the section by its id. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Dialog.h"

class CDW_KoltControlMatUI;
class CDW_KoltFooterHost;
class CDW_KoltFooterSectionUI;
class CDW_KoltMatOwner;
class TDW_ObjectSelection;

class CDW_KoltFooterUI : public CDW_Dialog {
 public:
  // The section slots, in order.
  enum Slot : int {
    kSlotDefault = 0,
    kSlotArrow,
    kSlotNode,
    kSlotZoom,
    kSlotPen,
    kSlotFreehand,
    kSlotBrush,
    kSlotEraser,
    kSlotRuler,
    kSlotStencilBridge,
    kSlotTextArch,
    kSlotTextPath,
    kSlotRoundRect,
    kSlotStar,
    kSlotPolygon,
    kSlotSpiral,
    kSlotCrop,
    kSlotEyeDropper,
    kSlotCount
  };
  // Section ids of SelectSection (0 hides every section; ids without a slot show the default).
  static constexpr int kSectionNone = 0;
  static constexpr int kSectionArrow = 1;
  static constexpr int kSectionNode = 2;
  static constexpr int kSectionZoom = 4;
  static constexpr int kSectionPen = 5;
  static constexpr int kSectionFreehand = 7;
  static constexpr int kSectionBrush = 8;
  static constexpr int kSectionEraser = 9;
  static constexpr int kSectionEyeDropper = 13;
  static constexpr int kSectionRuler = 15;
  static constexpr int kSectionRoundRect = 17;
  static constexpr int kSectionStar = 19;
  static constexpr int kSectionPolygon = 20;
  static constexpr int kSectionSpiral = 23;
  static constexpr int kSectionStencilBridge = 24;
  static constexpr int kSectionCrop = 25;
  static constexpr int kSectionTextArch = 26;
  static constexpr int kSectionTextPath = 27;
  // What SectionForTool answers for tools that leave the footer as it is.
  static constexpr int kSectionUnchanged = -1;
  static constexpr std::uint32_t kFooterViewCode = FourCC("vFot");
  static constexpr std::int32_t kFooterPaneId = 2965;

  // owner: the window (not owned); its document, page and undo entry points serve the sections.
  explicit CDW_KoltFooterUI(CDW_KoltMatOwner* owner);
  ~CDW_KoltFooterUI() override;

  void ShowPane() override {}
  bool BindControls() override;
  // CreateSections, then every section's pane (embedded, not yet shown).
  bool OnInitDialog() override;
  bool OnDraw(CGContextRef* context) override;
  // To the owner window's OnCommand.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;

  // Creates the section objects of the slots (their panes come with OnInitDialog). The base
  // makes the default, arrow, node and zoom sections and those of the stencil bridge and the two
  // text tools; slots already filled are kept.
  virtual void CreateSections();
  virtual void GetFrameRect(std::int32_t frame[4]);
  // Replaces the owner window's placeholder control 'vhFt' by the footer's pane.
  virtual bool AttachToWindow();
  virtual void SelectSection(int id);
  virtual bool HideSection();
  virtual void SelectionChanged(TDW_ObjectSelection* selection);

  // CreateSections the first time only: start-up and OnInitDialog both reach it.
  void CreateSectionsOnce();
  bool HasSections() const { return sectionsCreated_; }

  CDW_KoltMatOwner* GetOwner() const { return owner_; }
  // The owner's canvas and zoom; null when the owner offers none.
  CDW_KoltFooterHost* GetFooterHost() const;
  CDW_KoltControlMatUI* GetCanvas() const;
  int GetSectionId() const { return sectionId_; }
  CDW_KoltFooterSectionUI* GetCurrentSection() const { return current_; }
  CDW_KoltFooterSectionUI* GetSection(int slot) const {
    return slot >= 0 && slot < kSlotCount ? slots_[slot] : nullptr;
  }
  // The slot of a section id; -1 for 0 (none).
  static int SlotOfSection(int id);
  // The section id the window shows for a tool id; kSectionUnchanged for the vertical text and
  // zoom-out tools and for ids without a tool.
  static int SectionForTool(int toolId);
  // Makes every section's pane inside the given parent view (the footer's own pane when null).
  bool CreateSectionPanes(HIViewRef parent);
  void MarkAttached(bool attached) { attached_ = attached; }

 protected:
  std::int32_t sectionId_ = 0;
  CDW_KoltFooterSectionUI* current_ = nullptr;
  CDW_KoltFooterSectionUI* slots_[kSlotCount] = {};  // owned
  CDW_KoltMatOwner* const owner_;
  bool attached_ = false;
  bool sectionsCreated_ = false;
};
