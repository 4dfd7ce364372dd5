// The node of every library tree (designs, fonts, projects, fill patterns, mat templates): a file or
// folder on disk with the metadata the library shows and searches, its parent and, for folders, two
// child lists. The views draw entries through the entry's own preview, thumbnail and icon operations
// and never read library files themselves. Main thread only.
//
// Ownership: an entry owns its keywords, whatever its subclass loads, and the children it holds as
// their parent. A child added with AddChild flag 1 is borrowed (favourites, recent downloads,
// search results): the borrowing folder lists it but never deletes it.
//
// Lifetime of borrowed references: an entry that is destroyed (or handed to LeaveBorrowingLists
// before it leaves the tree) first leaves every folder list borrowing it and then tells every
// registered TDW_KoltFileEntryListener, so that lists outside the tree (selections, drag lists,
// catalogue results) drop the pointer before it dangles. A listener is told with the entry still
// allocated but possibly half destroyed: it may compare and drop the pointer, nothing more.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "draw/TDW_Rect.h"

class CDW_DrawContext;
class CDW_Image;
class CDW_KoltDigiFile_TagHeader;
class CDW_KoltObject;
class CDW_KoltMyLibraryManager;
struct TDW_DigiKeyStore;
struct TDW_Icon;

// The entry kinds; the kind picks the catalogue's type word (GetCatalogueTypeWord).
enum : std::int32_t {
  kKoltEntryRoot = 1,
  kKoltEntryFolder = 2,
  kKoltEntrySvg = 3,
  kKoltEntryVrun = 4,
  kKoltEntryKolt = 5,  // digital design and part of a digital bundle
  kKoltEntryPattern = 10,
  kKoltEntryKoltPattern = 11,
  kKoltEntryKoltCanvas = 12,  // mat/canvas template and part of a canvas bundle
};

// The folder types (0 for a plain folder made from a disk folder, and for every file entry).
enum : std::int32_t {
  kKoltFolderPlain = 0,
  kKoltFolderKoltLibrary = 1,
  kKoltFolderMyLibrary = 2,
  kKoltFolderFavorites = 4,
  kKoltFolderSearchResults = 5,  // borrowed entries of a catalogue search
  kKoltFolderDownloads = 6,
  kKoltFolderDownloadsChild = 7,  // any folder added under a folder of type 6 or 7
  kKoltFolderRecentDownloads = 8,
  kKoltFolderSvgCuts = 9,
  kKoltFolderTest = 10,
  kKoltFolderShortcut = 11,
  kKoltFolderKoltBundle = 12,
  kKoltFolderFont = 14,
  kKoltFolderMyPatterns = 15,
  kKoltFolderKoltBundleCanvas = 19,
};

// AddChild / RemoveChild flags.
enum : std::int32_t {
  kKoltChildBorrowed = 1,  // AddChild: a borrowed entry, its parent unchanged
};
// ClearChildren flags.
enum : std::int32_t { kKoltClearFiles = 1, kKoltClearFolders = 2, kKoltClearAll = 3 };
// FindOrCreateEntry flag: ask the manager to make an entry that is not in the tree yet.
enum : std::int32_t { kKoltFindCreate = 1 };

class CDW_KoltFileEntry;

// Told when an entry goes away (see the header comment). Register with
// CDW_KoltFileEntry::AddRemovalListener and unregister before the listener is destroyed.
class TDW_KoltFileEntryListener {
 public:
  virtual ~TDW_KoltFileEntryListener() = default;
  virtual void OnFileEntryRemoved(CDW_KoltFileEntry* entry) = 0;
};

class CDW_KoltFileEntry {
 public:
  CDW_KoltFileEntry();
  CDW_KoltFileEntry(const CDW_KoltFileEntry&) = delete;
  CDW_KoltFileEntry& operator=(const CDW_KoltFileEntry&) = delete;
  // Leaves the borrowing lists and its parent, tells the listeners, then deletes its own children
  // (ClearChildren with all flags) and keywords.
  virtual ~CDW_KoltFileEntry();

  // Fills path, name, extension, title (= name) and date from a path; true, also for a path that
  // does not exist (the date is then today). Subclasses read their metadata after calling it; the
  // flags mean what each subclass says (255 asks for everything).
  virtual bool SetFromPath(const CDW_FilePath& path, std::int32_t flags);
  // Only SVG entries write their metadata back; false here.
  virtual bool SaveMetadata(const CDW_FilePath& target);
  // False for a null entry; else copies path, name, extension, title and date; true.
  virtual bool CopyFrom(CDW_KoltFileEntry* entry, const TDW_DigiKeyStore* context);
  virtual bool IsLoaded();
  virtual bool Load(const TDW_DigiKeyStore* context);
  virtual bool Unload();
  // True for folders of types 4, 5, 8, 12 and 19.
  virtual bool IsSpecialFolder();
  // The store id of a digital item, 0 otherwise.
  virtual std::uint32_t GetDesignId();
  // Draw into the rectangle (pixels of the context); true, drawing nothing here.
  virtual bool DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect);
  virtual bool DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect);
  // Folders go to the folder list, every other kind to the file list. False for a null entry or
  // one already in that list. Without kKoltChildBorrowed this folder becomes the entry's parent
  // (and owner); a folder added under a folder of type 6 or 7 gets type 7.
  virtual bool AddChild(CDW_KoltFileEntry* entry, std::int32_t flags);
  // Removes the entry from the file list, else the folder list. The parent is cleared when it is
  // this folder (whatever the flags) and never when the entry was borrowed. Never deletes it.
  // False for null or an entry not listed.
  virtual bool RemoveChild(CDW_KoltFileEntry* entry, std::int32_t flags);
  // kKoltClearFiles deletes the file children, kKoltClearFolders the folder children; each list is
  // left empty. Borrowed children are only unlisted, never deleted.
  virtual bool ClearChildren(std::int32_t flags);
  // A new icon of size x size pixels (16: size class 1, 32: class 3, other: class 6) drawn by the
  // entry; the caller owns it. Null here.
  virtual TDW_Icon* CreateIcon(int size);
  virtual bool HasExtras();
  virtual bool HasHelp();
  // Writes the entry's help pages into the folder; false here.
  virtual bool ExtractHelp(const CDW_FilePath& folder);
  // The design object the entry holds (loaded first when a context is given); the entry keeps it.
  virtual CDW_KoltObject* GetObject(const TDW_DigiKeyStore* context);

  // Metadata setters: false, nothing changed, for an empty text or one over 64 bytes (255 for the
  // description).
  bool SetTitle(const char* text);
  bool SetArtist(const char* text);
  bool SetCategory(const char* text);
  bool SetDescription(const char* text);
  // Takes the string; false (and deletes it) for null or an empty text.
  bool AddKeyword(CDW_String* keyword);
  const CDW_String* GetKeyword(int index) const;  // null outside 0..count-1
  int GetKeywordCount() const { return static_cast<int>(keywords_.size()); }
  void GetKeywordsText(CDW_String& out) const;  // joined by one space
  void ClearKeywords();
  // The text of a catalogue row's path column: "<pat>" (kinds 10, 11), "<mat>" (12) or "<lib>"
  // (5) for a built-in entry, else the folder holding the file without a trailing '/'.
  void GetCatalogueFolder(CDW_String& out) const;
  // The catalogue's type word of the kind: "bin", "kolt", "koltfont", "svg", "vrun", "koltpat",
  // "koltmat".
  const char* GetCatalogueTypeWord() const;
  bool IsBundleFolder() const;  // folder of type 12 or 19
  // Kinds 3 and 4; kind 5 unless its parent is a digital bundle.
  bool CanMove() const;
  // RemoveChild from the parent with flags 0; true.
  bool Detach();
  CDW_KoltFileEntry* GetRoot();

  // Tree searches; null when none. FindFolderByPath never answers folders of types 4, 5 and 8
  // but searches below them; each level checks its own folders before descending.
  CDW_KoltFileEntry* FindFolderByPath(const CDW_FilePath& path);
  CDW_KoltFileEntry* FindEntryByPath(const CDW_FilePath& path);
  CDW_KoltFileEntry* FindChildFolder(const CDW_FilePath& path);
  // Turns a catalogue row (path, and the title of a bundle part, may be null or empty) into the
  // tree's entry; with kKoltFindCreate an entry missing from the tree is made by the manager
  // (CreateFileEntry with flags 0) and added to its folder.
  CDW_KoltFileEntry* FindOrCreateEntry(const CDW_FilePath& path, const char* title,
                                       CDW_KoltMyLibraryManager* manager, std::int32_t flags);

  // Leaves every folder list that borrows this entry and tells the listeners; run by the
  // destructor. Call it when an entry leaves the tree but lives on (moved to the Trash, replaced).
  void LeaveBorrowingLists();
  static void AddRemovalListener(TDW_KoltFileEntryListener* listener);
  static void RemoveRemovalListener(TDW_KoltFileEntryListener* listener);
  // Whether the folder lists this entry as a borrowed child.
  bool IsBorrowedBy(const CDW_KoltFileEntry* folder) const;

  // Field access.
  const CDW_String& GetName() const { return name_; }
  const CDW_FilePath& GetPath() const { return path_; }
  std::int32_t GetKind() const { return kind_; }
  std::int32_t GetFolderType() const { return folderType_; }
  bool IsFolder() const { return kind_ == kKoltEntryFolder; }
  const CDW_String& GetTitle() const { return title_; }
  const CDW_String& GetArtist() const { return artist_; }
  const CDW_String& GetCategory() const { return category_; }
  const CDW_String& GetDate() const { return date_; }
  const CDW_String& GetExtension() const { return extension_; }
  const CDW_String& GetDescription() const { return description_; }
  const std::vector<CDW_KoltFileEntry*>& GetFiles() const { return files_; }
  const std::vector<CDW_KoltFileEntry*>& GetFolders() const { return folders_; }
  CDW_KoltFileEntry* GetParent() const { return parent_; }
  void SetParent(CDW_KoltFileEntry* parent) { parent_ = parent; }
  std::int32_t GetLoadError() const { return loadError_; }
  void SetLoadError(std::int32_t error) { loadError_ = error; }
  bool IsReadOnly() const { return readOnly_ != 0; }
  void SetReadOnly(bool value) { readOnly_ = value ? 1 : 0; }
  bool IsBuiltIn() const { return builtIn_ != 0; }
  void SetBuiltIn(bool value) { builtIn_ = value ? 1 : 0; }
  void SetPath(const CDW_FilePath& path) { path_ = path; }
  void SetName(const char* name) { name_.SetText(name); }
  void SetExtension(const char* extension) { extension_.SetText(extension); }
  void SetDate(const char* date) { date_.SetText(date); }
  void SetFolderType(std::int32_t type) { folderType_ = type; }

 protected:
  // The icon algorithm: draws the entry into a white size x size context with draw and wraps the
  // pixels in a new icon of the size's class. For subclasses' CreateIcon.
  using TDW_IconDrawer = bool (CDW_KoltFileEntry::*)(CDW_DrawContext&, const TDW_Rect&);
  TDW_Icon* CreateIconWith(int size, TDW_IconDrawer draw);
  // ClearChildren for folders that hold borrowed files: empties the file list without deleting.
  void UnlistFiles();
  // The start of reading a digital file: clears the load error and fills the entry from the path;
  // false, with load error "missing", when there is no such file or it is a folder.
  bool BeginDigitalRead(const CDW_FilePath& path);
  // Takes the header's title, artist, category, description (the setters keep the entry's own
  // for empty or over-long texts) and keywords.
  void TakeHeaderTexts(const CDW_KoltDigiFile_TagHeader& header);
  // Resamples the picture into the rectangle and draws it at the rectangle's corner, then frees
  // it; false without a picture.
  static bool DrawPictureInRect(CDW_Image* picture, CDW_DrawContext& context, const TDW_Rect& rect);
  // A loaded design fitted and centred in the rectangle (nothing without one); true.
  static bool DrawDesignPreview(CDW_KoltObject* design, CDW_DrawContext& context, const TDW_Rect& rect);

  std::vector<std::unique_ptr<CDW_String>> keywords_;  // never an empty keyword
  CDW_String name_;
  CDW_FilePath path_;  // for a bundle part, the bundle file
  std::int32_t kind_ = 0;
  std::int32_t folderType_ = kKoltFolderPlain;
  CDW_String title_;
  CDW_String artist_;
  CDW_String category_;
  CDW_String date_;       // "%04d-%02d-%02d", the content modification date
  CDW_String extension_;  // without the dot, lower-cased
  CDW_String description_;
  std::vector<CDW_KoltFileEntry*> files_;
  std::vector<CDW_KoltFileEntry*> folders_;
  CDW_KoltFileEntry* parent_ = nullptr;
  std::int32_t loadError_ = 0;
  std::uint8_t readOnly_ = 0;
  std::uint8_t builtIn_ = 0;

 private:
  // Unlists the child from whichever list holds it; true when it was listed.
  bool UnlistChild(CDW_KoltFileEntry* entry);

  std::vector<CDW_KoltFileEntry*> borrowers_;  // folders listing this entry as borrowed
};

// The date text of a time, "%04d-%02d-%02d" in the system time zone.
void FormatKoltEntryDate(std::int64_t secondsSinceEpoch, CDW_String& out);
