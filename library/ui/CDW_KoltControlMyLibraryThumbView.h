// What every presentation of a library folder's files (thumbnail grid or list) shares: the two
// file context menus and the file commands on one entry (rename, move to the Trash, reveal in the
// file manager, move, favourites, tags, instructions). The grid and the list derive from it.
// Entries and folders belong to the library trees; this class never owns them. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Menu.h"
#include "windowing/CarbonTypes.h"

class CDW_FilePath;
class CDW_KoltFileEntry;
class CDW_KoltFileEntryFolder;
class CDW_KoltFileEntryKolt;
class CDW_KoltMyLibraryViewUI;
class CDW_KoltObject;

class CDW_KoltControlMyLibraryThumbView {
 public:
  // Commands of the file context menus.
  static constexpr std::uint32_t kCommandDelete = FourCC("mDel");
  static constexpr std::uint32_t kCommandEditTags = FourCC("mEtg");
  static constexpr std::uint32_t kCommandAddFavorite = FourCC("mFav");
  static constexpr std::uint32_t kCommandRemoveFavorite = FourCC("mFvX");
  static constexpr std::uint32_t kCommandHelp = FourCC("mHlp");
  static constexpr std::uint32_t kCommandMove = FourCC("mMov");
  static constexpr std::uint32_t kCommandRename = FourCC("mRen");
  static constexpr std::uint32_t kCommandReveal = FourCC("mRvl");
  // Dialog ids of the modal dialogs the commands run.
  static constexpr std::int32_t kRenameDialogId = 2125;
  static constexpr std::int32_t kTagsDialogId = 2173;
  // Alerts: title and texts.
  static constexpr int kAlertTitleFileError = 10000;
  static constexpr int kAlertTrashFailed = 3149;
  static constexpr int kAlertMoveFailed = 3034;
  static constexpr int kChooseFolderMessage = 1031;

  CDW_KoltControlMyLibraryThumbView() = default;
  CDW_KoltControlMyLibraryThumbView(const CDW_KoltControlMyLibraryThumbView&) = delete;
  CDW_KoltControlMyLibraryThumbView& operator=(const CDW_KoltControlMyLibraryThumbView&) = delete;
  virtual ~CDW_KoltControlMyLibraryThumbView();

  // Loads "IDR_CMENU_SVG_THUMB" (plain) and "IDR_CMENU_SVG_THUMB_FAVORITES" from the main
  // interface file and removes edit tags and rename from the plain menu; false when a menu is
  // missing.
  virtual bool Init();
  // Shows the folder's files (none: nothing); the base remembers the folder.
  virtual bool SetFolder(CDW_KoltFileEntryFolder* folder);
  virtual bool Relayout() { return true; }
  // The file at the index of the shown folder's file list; null for a negative index, one past
  // the end, or no folder.
  virtual CDW_KoltFileEntry* GetEntryAt(int index);
  // The design of a part of the digital bundle at bundleIndex in the shown folder, read through
  // the main window's reading context; the caller owns it. Null for anything but a digital design
  // with a digital file, or a part that does not exist.
  virtual CDW_KoltObject* GetBundlePartObject(int bundleIndex, int partIndex, bool load);
  // The file commands; each answers whether it changed something.
  virtual bool RenameFile(CDW_KoltFileEntry* entry);
  virtual bool DeleteFile(CDW_KoltFileEntry* entry);
  virtual bool RevealFile(CDW_KoltFileEntry* entry);
  virtual bool MoveFile(CDW_KoltFileEntry* entry);
  virtual bool AddToFavorites(CDW_KoltFileEntry* entry);
  virtual bool RemoveFromFavorites(CDW_KoltFileEntry* entry);
  virtual bool EditTags(CDW_KoltFileEntry* entry);
  virtual bool ShowHelp(CDW_KoltFileEntry* entry);
  // Pops the file menu up at the pointer (the favourites menu inside the Favorites folder) with
  // the items set for the entry, and runs the chosen command; answers the command, -1 when the
  // menu was dismissed.
  virtual std::int32_t ShowContextMenu(CDW_KoltFileEntry* entry);

  // Enables the entry's items in the menu that ShowContextMenu would use and answers that menu.
  CDW_Menu& PrepareContextMenu(CDW_KoltFileEntry* entry);
  // Runs one command of the file menus for the entry; false for a command it does not know.
  bool RunFileCommand(std::uint32_t command, CDW_KoltFileEntry* entry);

  // The folder name in the program's working folder inside the temporary-items folder, created
  // (with the working folder) when missing; false when it cannot be made.
  static bool MakeTemporaryFolder(const char* name, CDW_FilePath& folder);

  void SetOwnerView(CDW_KoltMyLibraryViewUI* view) { ownerView_ = view; }
  CDW_KoltMyLibraryViewUI* GetOwnerView() const { return ownerView_; }
  CDW_KoltFileEntryFolder* GetFolder() const { return folder_; }
  CDW_Menu& GetFileMenu() { return fileMenu_; }
  CDW_Menu& GetFavoritesMenu() { return favoritesMenu_; }

 protected:
  CDW_Menu fileMenu_;
  CDW_Menu favoritesMenu_;
  CDW_KoltMyLibraryViewUI* ownerView_ = nullptr;     // not owned
  CDW_KoltFileEntryFolder* folder_ = nullptr;        // not owned
  CDW_KoltFileEntryKolt* expandedBundle_ = nullptr;  // the bundle whose extras strip is open
  std::int32_t expandedBundleIndex_ = -1;
};
