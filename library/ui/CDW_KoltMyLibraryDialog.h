// The design library window: the tab strip, the menu button at its right end and the three
// library views (My Library, Fonts, Projects), one shown at a time 40 points below the top. The
// main window creates it from "IDD_MY_LIBRARY" and keeps it for its own lifetime; the window
// creates and owns the three views. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/CDW_String.h"
#include "draw/TDW_Rect.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_KoltMenuButton.h"
#include "framework/CDW_Dialog.h"
#include "library/ui/CDW_KoltControlMyLibraryTabs.h"
#include "library/views/CDW_KoltMyLibraryUI.h"

class CDW_KoltMyLibraryViewUI;

class CDW_KoltMyLibraryDialog : public CDW_KoltMyLibraryUI, public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2165;
  static constexpr const char* kWindowName = "IDD_MY_LIBRARY";
  // Height of the tab strip band above the view shown.
  static constexpr int kTopBarHeight = 40;
  static constexpr std::uint32_t kTabsControl = FourCC("uMyb");
  static constexpr std::uint32_t kMenuButtonControl = FourCC("bMym");
  // The views in tab order: string id of the name, interface-file window and dialog id.
  enum : int { kTabMyLibrary = 0, kTabFonts = 1, kTabProjects = 2, kTabCount = 3 };
  struct ViewPlace {
    int nameId;
    const char* windowName;
    std::int32_t dialogId;
  };
  static constexpr ViewPlace kViewPlaces[kTabCount] = {
      {1241, "IDD_MY_LIBRARY_VIEW", 2181}, {1242, "IDD_FONT_VIEW", 2184}, {1243, "IDD_PROJECTS_VIEW", 2187}};

  // The main window is borrowed; it outlives the library window.
  explicit CDW_KoltMyLibraryDialog(CDW_KoltMyLibraryHost* mainWindow);
  ~CDW_KoltMyLibraryDialog() override;

  // Binds the strip and the menu button, makes and embeds the three views, selects the first.
  virtual bool CreateViews();
  virtual bool OnDialogSize(int width, int height);
  virtual bool OnDialogMouseMove(int x, int y, std::uint32_t modifiers);
  virtual bool DialogHook() { return false; }
  // The close box hides the window (it is kept) and gives the main window the keyboard again.
  virtual bool OnDialogClose();

  // CDW_KoltMyLibraryUI
  void Show(bool visible) override;
  bool IsVisible() override;
  bool SelectView(int index) override;

  // CDW_Dialog
  bool PreTranslateEvent(EventRef* event) override;
  bool OnInitDialog() override;
  bool OnClose() override;
  bool OnSize(int width, int height) override;
  bool OnMouseMove(int x, int y, std::uint32_t modifiers) override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // Creates the window from the interface file (hidden); false when it cannot be made.
  bool Create();
  // The menu button's press: the view shown's button menu; false with no view shown.
  bool PressMenuButton();

  CDW_KoltControlMyLibraryTabs& GetTabs() { return tabs_; }
  CDW_KoltMenuButton& GetMenuButton() { return menuButton_; }
  CDW_KoltMyLibraryViewUI* GetShownView() const { return shownView_; }
  // The view's name as shown on its tab.
  static bool GetViewName(CDW_KoltMyLibraryViewUI* view, CDW_String& out);

 protected:
  // Makes the view of a tab (My Library, Fonts, Projects) with its name; the window owns it.
  virtual std::unique_ptr<CDW_KoltMyLibraryViewUI> NewView(int tab, const CDW_String& name);

 private:
  void EmbedView(CDW_KoltMyLibraryViewUI* view, const char* windowName, std::int32_t dialogId);
  void SizeShownView(int width, int height);

  CDW_KoltControlMyLibraryTabs tabs_;
  CDW_KoltMenuButton menuButton_;
  CDW_ControlLayout layout_;
  CDW_KoltMyLibraryViewUI* shownView_ = nullptr;                    // one of the views below
  std::unique_ptr<CDW_KoltMyLibraryViewUI> ownedViews_[kTabCount];  // My Library, Fonts, Projects
  TDW_Rect createdSize_{};
};
