// A main window for the library views' tests: hands out the managers and font lists it is given
// and records what the views ask of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/FilePathList.h"
#include "document/CDW_KoltObject.h"
#include "library/views/CDW_KoltMyLibraryHost.h"

namespace kolt::test {

// A main window that has nothing: every request answers no; tests override what they watch.
class NullLibraryHost : public CDW_KoltMyLibraryHost {
 public:
  bool AddLibraryObject(CDW_KoltObject*, std::uint32_t) override { return false; }
  bool OpenProjectAskingToSave(const CDW_FilePath&) override { return false; }
  bool ShowHelpPage(const CDW_FilePath&) override { return false; }
  const TDW_DigiKeyStore* GetDigiKeyStore() override { return nullptr; }
  WindowRef GetOwnerWindow() override { return nullptr; }
  CDW_KoltMyLibraryManager_MyLibrary* GetDesignLibraryManager() override { return nullptr; }
  CDW_KoltMyLibraryManager_Fonts* GetFontLibraryManager() override { return nullptr; }
  CDW_KoltMyLibraryManager_Projects* GetProjectLibraryManager() override { return nullptr; }
  CDW_KoltFontManager* GetFontManager() override { return nullptr; }
  bool ApplyFont(CDW_KoltFont*, int, std::uint32_t) override { return false; }
  bool InsertGlyph(const CDW_KoltObjectGlyph*) override { return false; }
  bool ChooseFiles(FilePathList&, std::uint32_t) override { return false; }
  void RefreshMenus() override {}
  void AddFontFiles() override {}
  void ShowDownloadManager() override {}
  void OpenMissingDesigns(int) override {}
  bool IsLoggedIn() override { return false; }
  std::string GetAccountUserName() override { return ""; }
  void ShowLogin(WindowRef) override {}
  void Logout() override {}
};

// Tests fill the first group of fields before the views ask for them and read the second group
// afterwards. The manager and font list pointers are borrowed, so a test whose manager dies before
// the host sets the field back to null.
class LibraryViewTestHost : public CDW_KoltMyLibraryHost {
 public:
  // One ApplyFont call as it came in. The font is borrowed and serves for comparing with the font
  // the test expects.
  struct AppliedFont {
    CDW_KoltFont* font;
    int row;
    std::uint32_t flags;
  };

  // Takes ownership of the object, which then lives as long as this host. A null object is
  // recorded too, as an empty entry, but answered with false.
  bool AddLibraryObject(CDW_KoltObject* object, std::uint32_t placementFlags) override {
    placed.emplace_back(std::unique_ptr<CDW_KoltObject>(object), placementFlags);
    return object != nullptr;
  }
  // Answers as if the project had been opened, though nothing is. The path is copied as text, so
  // the caller's path need not live on.
  bool OpenProjectAskingToSave(const CDW_FilePath& path) override {
    projectsAsked.push_back(path.GetPosixText());
    return true;
  }
  bool ShowHelpPage(const CDW_FilePath&) override { return false; }
  const TDW_DigiKeyStore* GetDigiKeyStore() override { return nullptr; }
  WindowRef GetOwnerWindow() override { return nullptr; }

  // These four getters return null until the test sets the matching field, which stands for a
  // window without that library or font list.
  CDW_KoltMyLibraryManager_MyLibrary* GetDesignLibraryManager() override { return designs; }
  CDW_KoltMyLibraryManager_Fonts* GetFontLibraryManager() override { return fontLibrary; }
  CDW_KoltMyLibraryManager_Projects* GetProjectLibraryManager() override { return projects; }
  CDW_KoltFontManager* GetFontManager() override { return fonts; }

  bool ApplyFont(CDW_KoltFont* font, int rowIndex, std::uint32_t flags) override {
    applied.push_back({font, rowIndex, flags});
    return true;
  }
  // Keeps the bare pointer, so a recorded glyph can be looked into only while its owner still
  // holds it.
  bool InsertGlyph(const CDW_KoltObjectGlyph* glyph) override {
    glyphs.push_back(glyph);
    return true;
  }
  // Appends the prepared files to the caller's list, which the caller has to free. With no files
  // prepared it acts like a cancelled chooser: the list is left as it was and the answer is false.
  // The flags are recorded in both cases.
  bool ChooseFiles(FilePathList& paths, std::uint32_t flags) override {
    chooseFlags.push_back(flags);
    for (const std::string& path : filesToChoose) AddToFilePathList(paths, CDW_FilePath(path.c_str()));
    return !filesToChoose.empty();
  }
  void RefreshMenus() override { ++menuRefreshes; }
  void AddFontFiles() override { ++fontFileRequests; }
  void ShowDownloadManager() override { ++downloadManagerShown; }
  void OpenMissingDesigns(int kind) override { missingDesignKinds.push_back(kind); }
  bool IsLoggedIn() override { return loggedIn; }
  std::string GetAccountUserName() override { return userName; }
  // Showing the dialog logs nobody in; a test that wants a login sets loggedIn itself.
  void ShowLogin(WindowRef) override { ++loginShown; }
  // Drops the login state as a real logout would, so a later question gets the new answer. The
  // user name is left in place.
  void Logout() override {
    ++logouts;
    loggedIn = false;
  }

  // Given by the test.
  CDW_KoltMyLibraryManager_MyLibrary* designs = nullptr;
  CDW_KoltMyLibraryManager_Fonts* fontLibrary = nullptr;
  CDW_KoltMyLibraryManager_Projects* projects = nullptr;
  CDW_KoltFontManager* fonts = nullptr;
  // Handed out again on each ChooseFiles call, since choosing does not empty it.
  std::vector<std::string> filesToChoose;
  bool loggedIn = false;
  std::string userName;

  // Recorded.
  std::vector<std::pair<std::unique_ptr<CDW_KoltObject>, std::uint32_t>> placed;
  // The requests in the order they came, one text for each, repeats included.
  std::vector<std::string> projectsAsked;
  std::vector<AppliedFont> applied;
  std::vector<const CDW_KoltObjectGlyph*> glyphs;
  std::vector<std::uint32_t> chooseFlags;
  std::vector<int> missingDesignKinds;
  int menuRefreshes = 0;
  int fontFileRequests = 0;
  int downloadManagerShown = 0;
  int loginShown = 0;
  int logouts = 0;
};

}  // namespace kolt::test
