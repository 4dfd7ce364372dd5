// The tool palette beside the canvas: one button per editing tool or family of tools. Pressing a
// button (or picking from a family's pop-up) selects its tool through the main window; whenever
// the main window selects a tool, HighlightTool marks the button that stands for it. Tools the
// canvas does not offer yet leave their buttons disabled. The palette is the pane "IDD_TOOLS2" of
// the main window, embedded in place of the window's placeholder view 'vhTl'. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Dialog.h"
#include "workspace/window/CDW_KoltToolsButton.h"

class CDW_KoltWorkspaceDialog;

class CDW_KoltToolsUI : public CDW_Dialog {
 public:
  static constexpr std::int32_t kSignature = 2101;

  // The window may be null (a palette on its own selects nothing).
  explicit CDW_KoltToolsUI(CDW_KoltWorkspaceDialog* window);
  ~CDW_KoltToolsUI() override;

  // Binds the buttons by control id and gives each bound button its help tag.
  bool OnInitDialog() override;
  // Claims the text button's control ('bTxt'); every other command passes.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // No cursor feedback of its own.
  bool OnMouseMove(int x, int y, std::uint32_t modifiers) override;

  // Asks the main window to select the tool (flag 0).
  virtual void SelectTool(int toolId);
  // The highlighted button is unselected; the given one (null: none) selects its tool through the
  // main window and becomes the highlighted one.
  virtual void SetCurrentButton(CDW_KoltToolsButton* button);
  virtual void PaletteHook() {}
  // The button that stands for the tool becomes the highlighted one (a family button shows the
  // tool); the main window is not called back.
  virtual void HighlightTool(int toolId);
  // Every button, the hidden zoom-out one included; enabling leaves the buttons of tools the canvas
  // does not offer disabled.
  virtual void EnableAll(bool enable);
  // The lowest button edge in the palette (0 before the buttons are bound).
  int ButtonsBottom();

  virtual CDW_KoltToolsButton& GetArrowButton() { return arrow_; }
  virtual CDW_KoltToolsButton& GetNodeButton() { return node_; }
  virtual CDW_KoltToolsButton& GetTextButton() { return text_; }
  virtual CDW_KoltToolsButton& GetZoomButton() { return zoom_; }
  virtual CDW_KoltToolsButton& GetZoomOutButton() { return zoomOut_; }
  virtual CDW_KoltToolsButton& GetHandButton() { return hand_; }
  virtual CDW_KoltToolsButton& GetPenButton() { return pen_; }
  virtual CDW_KoltToolsButton& GetKnifeButton() { return knife_; }
  virtual CDW_KoltToolsButton& GetDistortButton() { return distort_; }
  virtual CDW_KoltToolsButton& GetEyeDropperButton() { return eyeDropper_; }
  virtual CDW_KoltToolsButton& GetGradientButton() { return gradient_; }
  virtual CDW_KoltToolsButton& GetFreehandButton() { return freehand_; }
  virtual CDW_KoltToolsButton& GetBrushButton() { return brush_; }
  virtual CDW_KoltToolsButton& GetLassoButton() { return lasso_; }
  virtual CDW_KoltToolsButton& GetEraserButton() { return eraser_; }
  virtual CDW_KoltToolsButton& GetRulerButton() { return ruler_; }
  virtual CDW_KoltToolsButton& GetStencilBridgeButton() { return stencilBridge_; }
  virtual CDW_KoltToolsButton& GetShapesButton() { return shapes_; }

  // The button that stands for the tool id; the arrow button for ids without one of their own.
  CDW_KoltToolsButton& ButtonForTool(int toolId);
  // The highlighted button; null before any.
  CDW_KoltToolsButton* GetCurrentButton() const { return current_; }
  CDW_KoltWorkspaceDialog* GetMainWindow() const { return mainWindow_; }
  // Whether the canvas offers a tool of the button (one of a family's is enough).
  static bool OffersTool(CDW_KoltToolsButtonUI& button);

 protected:
  // The main window's SelectTool with the flag; nothing without a window.
  void SelectToolInWindow(int toolId, int flag);

  CDW_KoltWorkspaceDialog* mainWindow_;
  CDW_KoltToolsButton* current_ = nullptr;
  // In palette order; the zoom-out button has no control and is never shown.
  CDW_KoltToolsButton arrow_;
  CDW_KoltToolsButton node_;
  CDW_KoltToolsButton text_;
  CDW_KoltToolsButton zoom_;
  CDW_KoltToolsButton zoomOut_;
  CDW_KoltToolsButton hand_;
  CDW_KoltToolsButton pen_;
  CDW_KoltToolsButton knife_;
  CDW_KoltToolsButton distort_;
  CDW_KoltToolsButton eyeDropper_;
  CDW_KoltToolsButton gradient_;
  CDW_KoltToolsButton freehand_;
  CDW_KoltToolsButton brush_;
  CDW_KoltToolsButton lasso_;
  CDW_KoltToolsButton eraser_;
  CDW_KoltToolsButton ruler_;
  CDW_KoltToolsButton stencilBridge_;
  CDW_KoltToolsButton shapes_;
};

class CDW_KoltToolsDialog : public CDW_KoltToolsUI {
 public:
  using CDW_KoltToolsUI::CDW_KoltToolsUI;

  void SetCurrentButton(CDW_KoltToolsButton* button) override { SetCurrentButtonWithFlag(button, 0); }
  // SetCurrentButton with the flag handed to the main window's SelectTool.
  virtual void SetCurrentButtonWithFlag(CDW_KoltToolsButton* button, int flag);
  virtual void ButtonToolHook(CDW_KoltToolsButton* button);
};

class CDW_KoltToolsPanel : public CDW_KoltToolsDialog {
 public:
  static constexpr const char* kPaneName = "IDD_TOOLS2";
  static constexpr std::uint32_t kPlaceholderCode = FourCC("vhTl");
  static constexpr std::uint32_t kRootCode = FourCC("vTol");
  // The pane's greys: background, the bevel's light (top, left) and dark (bottom, right) edges.
  static constexpr double kBackgroundGrey = 0.8, kLightEdgeGrey = 0.5, kDarkEdgeGrey = 0.2;

  using CDW_KoltToolsDialog::CDW_KoltToolsDialog;

  // The pane takes the place and frame of the main window's placeholder view and shows; false
  // (nothing embedded) when the window has no placeholder or the pane cannot be made.
  virtual bool CreateInWindow();
  bool OnDraw(CGContextRef* context) override;
};
