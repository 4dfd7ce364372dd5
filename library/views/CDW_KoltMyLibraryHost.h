// What the library views need of the main window beyond what its panes ask
// (CDW_KoltLibraryWindowOwner): its managers and font lists, the font and glyph operations of the
// font view, the file chooser, and the account and window commands of the views' button menus.
// The main window implements it. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "library/ui/CDW_KoltLibraryWindowOwner.h"
#include "windowing/CarbonTypes.h"

class CDW_FilePath;
class CDW_KoltFont;
class CDW_KoltFontManager;
class CDW_KoltMyLibraryManager_Fonts;
class CDW_KoltMyLibraryManager_MyLibrary;
class CDW_KoltMyLibraryManager_Projects;
class CDW_KoltObjectGlyph;
class FilePathList;

class CDW_KoltMyLibraryHost : public CDW_KoltLibraryWindowOwner {
 public:
  // Placement flags of AddLibraryObject.
  enum : std::uint32_t { kPlaceProject = 1, kPlaceDesign = 64, kPlaceSvg = 65 };
  // Flags of ApplyFont: 8 one undo step on an all-text selection, 2 the font menu's mark,
  // 1, 4 and 16 refresh the properties panel.
  enum : std::uint32_t { kApplyFontFromLibrary = 12 };
  // File kinds of ChooseFiles.
  enum : std::uint32_t { kChooseSeveral = 1, kChooseSvg = 2, kChooseProjects = 4 };

  ~CDW_KoltMyLibraryHost() override = default;

  // Library members of the main window; not owned by the views, null when missing.
  virtual CDW_KoltMyLibraryManager_MyLibrary* GetDesignLibraryManager() = 0;
  virtual CDW_KoltMyLibraryManager_Fonts* GetFontLibraryManager() = 0;
  virtual CDW_KoltMyLibraryManager_Projects* GetProjectLibraryManager() = 0;
  // The program's font lists (installed, file and digital fonts).
  virtual CDW_KoltFontManager* GetFontManager() = 0;

  // Applies the font at rowIndex of the all-fonts list to the selected text (see the flags).
  virtual bool ApplyFont(CDW_KoltFont* font, int rowIndex, std::uint32_t flags) = 0;
  // Places a new glyph object of the glyph's character in the current font; the glyph stays the
  // caller's.
  virtual bool InsertGlyph(const CDW_KoltObjectGlyph* glyph) = 0;
  // Runs an open dialog for the file kinds and appends the chosen paths; false when cancelled.
  virtual bool ChooseFiles(FilePathList& paths, std::uint32_t flags) = 0;
  // Asks the main window to re-evaluate its menu enabling.
  virtual void RefreshMenus() = 0;

  // Button-menu commands of the views.
  virtual void AddFontFiles() = 0;
  virtual void ShowDownloadManager() = 0;
  virtual void OpenMissingDesigns(int kind) = 0;
  virtual bool IsLoggedIn() = 0;
  virtual std::string GetAccountUserName() = 0;
  // Opens the login dialog over the parent window.
  virtual void ShowLogin(WindowRef parent) = 0;
  virtual void Logout() = 0;
};
