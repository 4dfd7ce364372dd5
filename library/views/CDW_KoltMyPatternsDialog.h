// The fill-pattern chooser: a modal window with a tab strip over two pattern views (My Patterns,
// the pattern library; Images, loose picture files), the chosen pattern's title and picture, an
// add-to-favourites button and OK and Cancel. The chooser only remembers what was chosen (the
// picture's path, kind and title, never the entry, which the views may replace while browsing);
// the main window makes the fill and the undo step from it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "document/TDW_PatternFill.h"
#include "draw/CDW_OffscreenContext.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlImage.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "framework/CDW_KoltMenuButton.h"
#include "library/ui/CDW_KoltControlMyLibraryTabs.h"
#include "library/views/CDW_KoltMyLibraryUI.h"

class CDW_KoltFileEntry;
class CDW_KoltFileEntryFolder;
class CDW_KoltMyLibraryManager_Patterns;
class CDW_KoltMyPatternsDialog;
class CDW_KoltMyPatternsViewUI;
class CDW_KoltMyPatternsView_Image;
class CDW_KoltMyPatternsView_MyLibrary;

// The tab strip over the chooser's views: grey bands, the current view's tab light, the others
// framed; a click on a tab makes its view current.
// The chooser's tab strip: the library window's, over the chooser's views.
class CDW_KoltControlMyPatternsTabs : public CDW_KoltControlMyLibraryTabs {
 public:
  // The rightmost points of the strip take no clicks.
  static constexpr int kDeadArea = kMenuButtonArea;

  explicit CDW_KoltControlMyPatternsTabs(CDW_KoltMyPatternsDialog* chooser = nullptr);
};

// What the chooser hands back: the chosen pattern's picture and how the fill names its source.
struct TDW_KoltChosenPattern {
  bool chosen = false;
  CDW_FilePath path;
  std::int32_t entryKind = 0;   // 10 image pattern, 11 digital pattern
  std::int32_t sourceType = 0;  // TDW_PatternFill::SourceType
  CDW_String title;
};

class CDW_KoltMyPatternsDialog : public CDW_KoltMyLibraryUI, public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2923;
  static constexpr const char* kWindowName = "IDD_MY_PATTERNS";
  static constexpr std::uint32_t kTabsControl = FourCC("uTab");
  static constexpr std::uint32_t kViewArea = FourCC("vVew");
  static constexpr std::uint32_t kPatternTitle = FourCC("sPat");
  static constexpr std::uint32_t kPatternImage = FourCC("uPat");
  static constexpr std::uint32_t kFavoriteButton = FourCC("bFav");
  static constexpr std::uint32_t kMenuButtonControl = FourCC("bMym");
  static constexpr int kTopBarHeight = 30;
  // Below the views: the chosen pattern, the buttons.
  static constexpr int kBottomBarHeight = 70;
  enum : int { kTabMyPatterns = 0, kTabImages = 1, kTabCount = 2 };
  // The views: name string id, interface-file window and dialog id.
  struct ViewPlace {
    int nameId;
    const char* windowName;
    std::int32_t dialogId;
  };
  static constexpr ViewPlace kViewPlaces[kTabCount] = {{1322, "IDD_MY_PATTERNS_VIEW", 2926},
                                                       {1321, "IDD_MY_PATTERNSIMG_VIEW", 2930}};

  // All borrowed: the main window, its pattern library manager and its images folder (the
  // latter two may be null).
  CDW_KoltMyPatternsDialog(CDW_KoltMyLibraryHost* mainWindow, CDW_KoltMyLibraryManager_Patterns* manager,
                           CDW_KoltFileEntryFolder* imagesFolder);
  ~CDW_KoltMyPatternsDialog() override;

  // The fill the chooser opens on (copied); null: none.
  void SetStartFill(const TDW_PatternFill* fill);
  // Remembers the entry as the chosen pattern and shows its title and picture; an entry that is
  // no pattern (or null) clears the shown title and chooses nothing.
  void SelectPattern(CDW_KoltFileEntry* entry);
  const TDW_KoltChosenPattern& GetChosenPattern() const { return chosen_; }
  // Hides the current view and shows the indexed one; false for a bad index, true when current.
  bool SelectView(int index) override;
  int GetCurrentIndex() const;
  // Reload on every view; the chosen pattern is kept (it holds no entry).
  void ReloadViews() { CDW_KoltMyLibraryUI::ReloadViews(); }
  // A ".koltpat" file goes to the My Patterns view's downloads; false for anything else.
  bool AddDownloadedPattern(const CDW_FilePath& path);
  // The menu button's press: the shown view's button menu; false with no view shown.
  bool PressMenuButton();

  CDW_KoltMyLibraryManager_Patterns* GetPatternManager() const { return manager_; }
  CDW_KoltFileEntryFolder* GetImagesFolder() const { return images_; }
  CDW_KoltMyPatternsView_MyLibrary* GetMyPatternsView() const { return myPatterns_.get(); }
  CDW_KoltMyPatternsView_Image* GetImagesView() const { return images_view_.get(); }
  CDW_KoltControlMyPatternsTabs& GetTabs() { return tabs_; }
  CDW_ControlStaticText& PatternTitle() { return title_; }
  // The views' names as their tabs show them.
  static bool GetViewName(CDW_KoltMyLibraryViewUI* view, CDW_String& out);

  // CDW_Dialog
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  bool OnMouseMove(int x, int y, std::uint32_t modifiers) override;

 private:
  // Selects what the start fill names in the views (the Images list takes a picture that no view
  // holds).
  void ShowStartFill();
  void SizeView(CDW_KoltMyLibraryViewUI* view);
  // The live entry of the chosen pattern in the My Patterns tree, for the favourites button.
  CDW_KoltFileEntry* FindChosenLibraryEntry();

  CDW_KoltMyLibraryManager_Patterns* manager_;  // not owned
  CDW_KoltFileEntryFolder* images_;             // not owned
  std::unique_ptr<CDW_KoltMyPatternsView_MyLibrary> myPatterns_;
  std::unique_ptr<CDW_KoltMyPatternsView_Image> images_view_;
  CDW_KoltControlMyPatternsTabs tabs_{this};
  CDW_ControlStaticText title_;
  CDW_ControlImage picture_;
  CDW_ControlButton favoriteButton_;
  CDW_KoltMenuButton menuButton_;
  std::unique_ptr<TDW_PatternFill> startFill_;
  TDW_KoltChosenPattern chosen_;
  CDW_KoltMyLibraryViewUI* shownView_ = nullptr;
};
