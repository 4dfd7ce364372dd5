// CDW_KoltFontManager: the lists of font records the program offers: every usable font (installed
// fonts, font files of the font folders, digital fonts), the user's favourites, a fourth list
// nothing fills, and the fonts of the current document. Each list owns its records; favourites and
// document fonts are copies of all-fonts records. Names are compared exactly and ordered with
// strcasecmp.
//
// The process-wide current font manager is the one whose all-fonts list was filled last (the
// project readers resolve stored font names through it). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_FilePath.h"

class CDW_KoltFont;
class FilePathList;
struct TDW_DigiKeyStore;

using TDW_FontList = std::vector<CDW_KoltFont*>;

class CDW_KoltFontManager {
 public:
  enum : int { kListAll = 0, kListFavorites = 1, kListDocument = 2, kListFourth = 3 };
  static constexpr int kAppend = 1;  // fill flag: keep the all-fonts list's records

  CDW_KoltFontManager();
  ~CDW_KoltFontManager();
  CDW_KoltFontManager(const CDW_KoltFontManager&) = delete;
  CDW_KoltFontManager& operator=(const CDW_KoltFontManager&) = delete;

  // The manager whose all-fonts list was filled last, or null.
  static CDW_KoltFontManager* GetCurrent();

  // kind: 1 favourites, 2 document fonts, 3 fourth list, any other all fonts.
  TDW_FontList& GetFontList(int kind);
  int GetFontCount(int kind);
  CDW_KoltFont* FindFontByName(const char* name, int kind);
  CDW_KoltFont* GetFontAt(int index, int kind);
  // Index and record access on the current list (the all-fonts list).
  CDW_KoltFont* GetAt(int index);
  int IndexOfFont(const CDW_KoltFont* record);
  int GetShownKind() const { return shownKind_; }
  void SetShownKind(int kind) { shownKind_ = kind; }

  // Copies (size 96) are added unless a record of the same name is there; the list stays sorted.
  bool AddFavorite(const CDW_KoltFont* record);
  // The former index of the removed favourite of that name, or -1.
  int RemoveFavorite(const CDW_KoltFont* record);
  bool AddDocumentFont(const CDW_KoltFont* record);
  void ClearDocumentFonts();

  // Fill operations (flag kAppend keeps the list's records); each makes this the current manager.
  // The folder is scanned one level deep for "ttf", "otf", "opf" and "koltfont" items.
  bool ScanFolder(const CDW_FilePath& folder, const TDW_DigiKeyStore* context, int flags);
  bool LoadFontFiles(const FilePathList& paths, int flags);
  bool ScanInstalledFonts(int flags);
  bool SortAndRemoveDuplicates();

 private:
  void BeginFill(int flags);
  void AddFolderFonts(const CDW_FilePath& folder, const TDW_DigiKeyStore* context);
  void AddFontFiles(const std::vector<CDW_FilePath>& paths);
  void AddInstalledFonts();
  static bool AddCopy(TDW_FontList& list, const CDW_KoltFont* record);
  static void DeleteAll(TDW_FontList& list);

  TDW_FontList* current_;
  TDW_FontList all_;
  TDW_FontList favorites_;
  TDW_FontList fourth_;
  TDW_FontList documentFonts_;
  int shownKind_ = 0;
};

// The first index of a record with that name (exact), or -1.
int IndexOfFontName(const TDW_FontList& list, const char* name);
// Sorts by strcasecmp of the names (unstable).
void SortFontListByName(TDW_FontList& list);

// Where the manager's progress lines go ("Font: %s", "remove", ...): the start-up log when the
// program opened one. Null (the default) writes nothing.
using TDW_FontLogFunction = void (*)(const char* line);
void SetFontManagerLog(TDW_FontLogFunction log);
