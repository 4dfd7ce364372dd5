// The design view's shell: library kind 1, the button menu's account item and commands, the store
// ids of the design catalogue, and the entries and objects chosen outside the panes. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "library/views/CDW_KoltMyLibraryViewUI.h"

class CDW_KoltMyLibraryManager_MyLibrary;

class CDW_KoltMyLibraryViewUI_MyLibrary : public CDW_KoltMyLibraryViewUI {
 public:
  // Button-menu commands.
  static constexpr std::uint32_t kCommandDownloads = FourCC("mDWM");
  static constexpr std::uint32_t kCommandImportShapes = FourCC("mLIm");
  static constexpr std::uint32_t kCommandReload = FourCC("mLRl");
  static constexpr std::uint32_t kCommandLogin = FourCC("mLgI");
  static constexpr std::uint32_t kCommandMissingDesigns = FourCC("mSMy");

  CDW_KoltMyLibraryViewUI_MyLibrary(CDW_KoltMyLibraryUI* libraryWindow, CDW_KoltMyLibraryHost* mainWindow,
                                    const CDW_String& viewName);
  ~CDW_KoltMyLibraryViewUI_MyLibrary() override;

  CDW_KoltMyLibraryManager* GetManager() override;
  bool OnMenuCommand(std::uint32_t code) override;
  // Places the object on the page (placement flags 64); the object is handed over.
  void OpenObject(CDW_KoltObject* object) override;
  // Opens a library entry by kind: digital designs and SVG files go on the page, projects through
  // the save-changes question.
  void OpenEntry(CDW_KoltFileEntry* entry) override;

  // Appends the store ids of the digital designs of the design catalogue.
  virtual bool CollectStoreIds(std::vector<std::uint32_t>& ids);
  // Forgets the shown folder and refills the tree pane's items of the outside design-site folder
  // (index 0 or 1).
  virtual bool ReloadSiteFolder(int index);
  virtual void ImportShapes() {}

  CDW_KoltMyLibraryManager_MyLibrary* GetDesignManager();
};
