// The project view's shell: the button menu's account commands and projects chosen outside the
// panes, which open through the save-changes question. Main thread only.
#pragma once

#include <cstdint>

#include "library/views/CDW_KoltMyLibraryViewUI.h"

class CDW_KoltMyLibraryManager_Projects;

class CDW_KoltMyLibraryViewUI_Projects : public CDW_KoltMyLibraryViewUI {
 public:
  static constexpr std::uint32_t kCommandDownloads = FourCC("mDWM");
  static constexpr std::uint32_t kCommandLogin = FourCC("mLgI");

  CDW_KoltMyLibraryViewUI_Projects(CDW_KoltMyLibraryUI* libraryWindow, CDW_KoltMyLibraryHost* mainWindow,
                                   const CDW_String& viewName);
  ~CDW_KoltMyLibraryViewUI_Projects() override;

  CDW_KoltMyLibraryManager* GetManager() override;
  bool OnMenuCommand(std::uint32_t code) override;
  // A project entry (kind 4) opens as a document after the save-changes question.
  void OpenEntry(CDW_KoltFileEntry* entry) override;

  CDW_KoltMyLibraryManager_Projects* GetProjectManager();
};
