// The quick toolbar along the main window: icon buttons for the most used document commands. A
// button's control ID is the menu command it stands for; a click reaches the main window's
// OnCommand exactly as that menu command does, so the bar holds no command logic and the main
// window decides what is enabled. The pane "IDD_QUICKBAR" takes the place of the window's
// placeholder view 'vhQb'. Main thread only.
#pragma once

#include <cstdint>

#include "draw/TDW_Icon.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltWorkspaceUI;
class CDW_KoltQuickbarUI;

class CDW_KoltQuickbarButton : public CDW_ControlButton {
 public:
  static constexpr const char* kHoverImageFile = "tool_hover.icns";
  static constexpr const char* kSelectedImageFile = "tool_selected.icns";
  // The normal icon is drawn inside the bounds inset by this many pixels.
  static constexpr int kIconInset = 2;

  explicit CDW_KoltQuickbarButton(CDW_KoltQuickbarUI* owner = nullptr);
  // Removes the handler; the icon records go with the button.
  ~CDW_KoltQuickbarButton() override;

  virtual void ButtonHook() {}
  // The handler of hits, clicks, drawing and hover with a tracking area over the whole view; the
  // hover and selected images. False when the handler cannot be installed.
  bool OnAttached() override;
  virtual void SetEnabled(bool enable);
  // Each loader answers whether the icon was loaded.
  bool SetIconFile(const char* fileName, std::uint32_t iconId = 0) override;
  bool SetIconResource(int resourceId, std::uint32_t iconId = 0) override;
  virtual bool SetDisabledIconFile(const char* fileName);
  virtual bool SetDisabledIconResource(int resourceId);

  // Pointer entered (ignored while hover is suppressed) or left the button.
  void SetHover(bool hover);
  void SetSelected(bool selected);
  void SetHoverSuppressed(bool suppressed) { hoverSuppressed_ = suppressed; }
  bool IsHovering() const { return hover_; }
  bool IsSelected() const { return selected_; }
  bool HasDisabledIcon() const { return hasDisabledIcon_; }
  CDW_KoltQuickbarUI* GetOwner() const { return owner_; }
  void SetOwner(CDW_KoltQuickbarUI* owner) { owner_ = owner; }

  // What a paint shows, for the drawing and its tests.
  enum class Face { kNormal, kDisabledIcon, kDimmedNormal };
  Face GetFace();
  // Paints into a context whose user space is the button's bounds, y growing downwards.
  void Draw(cairo_t* context);

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* data);
  void RemoveHandler();

  TDW_Icon hoverIcon_{1};
  TDW_Icon selectedIcon_{1};
  TDW_Icon normalIcon_{3};
  TDW_Icon disabledIcon_{1};
  bool hover_ = false;
  bool selected_ = false;
  bool hoverSuppressed_ = false;
  bool hasNormalIcon_ = false;
  bool hasDisabledIcon_ = false;
  CDW_KoltQuickbarUI* owner_;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};

class CDW_KoltQuickbarUI : public CDW_Dialog {
 public:
  static constexpr const char* kPaneName = "IDD_QUICKBAR";
  static constexpr std::uint32_t kPlaceholderCode = FourCC("vhQb");
  static constexpr std::uint32_t kRootCode = FourCC("uTbr");
  static constexpr std::int32_t kSignature = 2972;
  static constexpr std::uint32_t kEngraveCaptionCode = FourCC("sEng");
  static constexpr int kEngraveCaptionText = 1320;
  static constexpr int kButtonCount = 14;
  // The bar's greys: background, the bevel's light (top, left) and dark (bottom, right) edges.
  static constexpr double kBackgroundGrey = 0.6, kLightEdgeGrey = 0.5, kDarkEdgeGrey = 0.2;

  // The window may be null (a bar on its own sends nowhere).
  explicit CDW_KoltQuickbarUI(CDW_KoltWorkspaceUI* window);
  ~CDW_KoltQuickbarUI() override;

  // Icons of the table, the fourteen buttons by control ID, the engrave caption. True.
  bool BindControls() override;
  bool OnInitDialog() override;
  bool OnClose() override { return false; }
  bool PreTranslateEvent(EventRef*) override { return false; }
  bool OnDrawContent() override { return false; }
  bool OnDraw(CGContextRef* context) override;
  // The main window's answer to the same command; false without a window.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Every button but New and Open.
  virtual void SetButtonsEnabled(bool enable);
  // The pane takes the place and frame of the main window's placeholder view and shows; false
  // (nothing embedded) when the window has no placeholder or the pane cannot be made.
  virtual bool Attach();

  CDW_KoltQuickbarButton& GetNewButton() { return buttons_[0]; }
  CDW_KoltQuickbarButton& GetOpenButton() { return buttons_[1]; }
  CDW_KoltQuickbarButton& GetSaveButton() { return buttons_[2]; }
  CDW_KoltQuickbarButton& GetCutButton() { return buttons_[3]; }
  CDW_KoltQuickbarButton& GetCopyButton() { return buttons_[4]; }
  CDW_KoltQuickbarButton& GetPasteButton() { return buttons_[5]; }
  CDW_KoltQuickbarButton& GetUndoButton() { return buttons_[6]; }
  CDW_KoltQuickbarButton& GetRedoButton() { return buttons_[7]; }
  CDW_KoltQuickbarButton& GetImportButton() { return buttons_[8]; }
  CDW_KoltQuickbarButton& GetTraceButton() { return buttons_[9]; }
  CDW_KoltQuickbarButton& GetLibraryButton() { return buttons_[10]; }
  CDW_KoltQuickbarButton& GetStoreButton() { return buttons_[11]; }
  CDW_KoltQuickbarButton& GetPreviewButton() { return buttons_[12]; }
  CDW_KoltQuickbarButton& GetEngraveButton() { return buttons_[13]; }

  // The button at position 0..13 in bar order; its command code.
  CDW_KoltQuickbarButton& GetButton(int index) { return buttons_[index]; }
  static std::uint32_t CommandOf(int index);
  // The button that sends the command; null for other codes.
  CDW_KoltQuickbarButton* ButtonForCommand(std::uint32_t command);
  CDW_ControlStaticText& GetEngraveCaption() { return engraveCaption_; }
  CDW_KoltWorkspaceUI* GetMainWindow() const { return mainWindow_; }

 private:
  CDW_KoltWorkspaceUI* mainWindow_;
  CDW_KoltQuickbarButton buttons_[kButtonCount];
  CDW_ControlStaticText engraveCaption_;
};

// The bar's background: grey fill with a one-pixel bevel, light along the top and left edges,
// dark along the bottom and right ones. Shared with the status bar.
void DrawQuickbarBackground(cairo_t* context, double x, double y, double width, double height);
