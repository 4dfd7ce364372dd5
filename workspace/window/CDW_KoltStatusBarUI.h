// The status bar along the bottom of the main window: two text fields the main window writes (the
// pointer position and plain texts in field 0, messages in field 1), each with a saved copy to
// put a message back after a temporary one, and the zoom box: a list of fixed zoom levels with a
// fit-to-window entry, whose text field takes a typed percentage. The pane "IDD_STATUSBAR" takes
// the place of the window's placeholder view 'vhSb'. Numbers are written in the classic locale.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"
#include "framework/CDW_ControlComboBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltWorkspaceUI;

class CDW_KoltStatusBarUI : public CDW_Dialog {
 public:
  static constexpr const char* kPaneName = "IDD_STATUSBAR";
  static constexpr std::uint32_t kPlaceholderCode = FourCC("vhSb");
  static constexpr std::uint32_t kRootCode = FourCC("vStb");
  static constexpr std::int32_t kSignature = 2987;
  static constexpr std::uint32_t kZoomBoxCode = FourCC("mZmm");
  static constexpr int kFieldCount = 2;
  static constexpr int kFitItemText = 1303;
  // The fit entry's zoom is kept within these; a typed percentage within 10% .. 10000%.
  static constexpr double kFitMinZoom = 0.1, kFitMaxZoom = 10.0;
  static constexpr double kTypedMinZoom = 0.1, kTypedMaxZoom = 100.0;

  // The window may be null (a bar on its own zooms nothing).
  explicit CDW_KoltStatusBarUI(CDW_KoltWorkspaceUI* window);
  ~CDW_KoltStatusBarUI() override;

  bool OnDraw(CGContextRef* context) override;
  // 'sSt1', 'sSt2' and the zoom box 'mZmm'. True.
  bool BindControls() override;
  // The zoom list, the digits-only filter and Tab reporting of the box's text field, the current
  // document's zoom in the box, both fields empty. True.
  bool InitControls() override;
  bool OnInitDialog() override;
  // The main window first; then 'mZmm' (a list choice) zooms. False for anything else.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Leaving the zoom box's text field commits a typed percentage.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  // The pane takes the place and frame of the main window's placeholder view and shows; false
  // (nothing embedded) when the window has no placeholder or the pane cannot be made.
  virtual bool Attach();

  // "%d%%" of the zoom x 100 in the box; a zoom that is not a finite positive number changes nothing.
  void SetZoomText(double zoom);
  // Field 0 or 1, redrawn; other indexes change nothing.
  void SetText(int field, const char* text);
  void SetTextString(int field, const CDW_String& text) { SetText(field, text.GetText()); }
  void FormatText(int field, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void SaveText(int field);
  void RestoreText(int field);
  // What field 0 or 1 shows (empty for others).
  const CDW_String& GetText(int field) const;

  // The zoom of a list item (index 0, the fit entry, answers 0: the canvas decides); 1 for an
  // index off the list.
  static double ZoomForItem(int index);
  // A typed percentage as a zoom within kTypedMinZoom .. kTypedMaxZoom; false when the text holds
  // no number.
  static bool ParseTypedZoom(const char* text, double& zoom);
  // The list choice or the typed percentage applied around the view's centre.
  bool ChooseZoomItem(int index);
  bool CommitTypedZoom();

  CDW_ControlComboBox& GetZoomBox() { return zoomBox_; }
  CDW_ControlStaticText& GetField(int field) { return fields_[field == 1 ? 1 : 0]; }
  CDW_KoltWorkspaceUI* GetMainWindow() const { return mainWindow_; }

 private:
  void ApplyZoom(double zoom);

  CDW_KoltWorkspaceUI* mainWindow_;
  CDW_ControlStaticText fields_[kFieldCount];
  CDW_ControlComboBox zoomBox_;
  CDW_String texts_[kFieldCount];
  CDW_String saved_[kFieldCount];
};
