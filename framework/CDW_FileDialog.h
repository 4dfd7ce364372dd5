// Open, save, choose-file and choose-folder dialogs: the caller fills a settings record (texts,
// start folder, default name, named filters of "*.ext" patterns), runs the dialog modally against
// a parent window and reads the chosen paths from a result record. In open dialogs the chosen
// filter hides files whose extension it does not list (folders always show); in save dialogs
// choosing a format puts that format's extension on the typed name. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "windowing/NavServices.h"

// TDW_FileDialogSettings::flags.
enum : std::uint32_t {
  kFileDialogStartFolder = 0x002,
  kFileDialogDefaultName = 0x004,
  kFileDialogTitle = 0x008,
  kFileDialogActionLabel = 0x010,
  kFileDialogCancelLabel = 0x020,
  kFileDialogMessage = 0x040,
  kFileDialogFilters = 0x080,
  kFileDialogMultiple = 0x100,
  kFileDialogDefaultExtension = 0x200,
};

// One "*.ext" pattern and the extensions it stands for (without "*" and ".").
struct TDW_FilePatternGroup {
  // expanded: the ';'-separated family (ExpandFilePattern); pattern: the text it was made from.
  TDW_FilePatternGroup(const char* expanded, const char* pattern);
  std::vector<std::string> extensions;
  char pattern[32] = {};
};

struct TDW_FileFilter {
  std::string name;
  std::uint32_t unused = 0;
  std::vector<TDW_FilePatternGroup> groups;
  // The extension a save dialog gives a name when this filter is chosen: the first one of its
  // first pattern; empty for a filter of any file ("*.*").
  std::string GetSaveExtension() const;
};

class TDW_FileFilterList {
 public:
  static constexpr int kMaxPendingPatterns = 512;
  TDW_FileFilterList() = default;
  TDW_FileFilterList(const TDW_FileFilterList&) = delete;
  TDW_FileFilterList& operator=(const TDW_FileFilterList&) = delete;

  // Position: negative puts the filter first, inside the list before the filter there, any other
  // value (callers pass 65535) appends it.
  void AddFilter(const char* name, int count, const char* const* patterns, int position);
  void AddKnownFilter(const char* pattern, bool noDescription, int reserved, int position);
  void AddAllFilesFilter(int position);
  // Collects a filter pattern by pattern; a null pattern ends it (appended).
  void BeginFilter(const char* name);
  void AddFilterPattern(const char* pattern);
  const TDW_FileFilter* GetFilter(int index) const;
  int GetCount() const { return int(filters_.size()); }
  void Clear() { filters_.clear(); }
  // The filter names in order.
  void CopyNamesTo(std::vector<std::string>& names) const;

 private:
  void Insert(TDW_FileFilter filter, int position);

  std::vector<TDW_FileFilter> filters_;
  CDW_String pendingName_;
  int pendingCount_ = 0;
  std::vector<std::string> pending_;
};

// True when one of the filter's extensions is empty, "*", or equal to the extension ignoring case.
bool Matches(const TDW_FileFilter& filter, const char* extension);
// Skips one leading "*" and then one "."; with stars the result is "*." and the rest.
std::string StripFilePattern(const char* pattern, bool withStars);
// Seven patterns stand for families ("*.jpg" -> "jpg;jpeg"); any other gives StripFilePattern.
std::string ExpandFilePattern(const char* pattern, bool withStars);
// The standard description of a pattern ("PNG (*.png)"), compared case-sensitively; false and out
// unchanged when the table has none.
bool DescribeFilePattern(const char* pattern, CDW_String& out);
// The text after the last "." replaced by the extension (empty: the dot goes too); a name without
// a dot gets "." and the extension.
std::string ReplaceFileNameExtension(const std::string& name, const std::string& extension);

struct TDW_FileDialogResult;

struct TDW_FileDialogSettings {
  std::uint32_t flags = 0;
  CDW_String defaultExtension;
  TDW_FileFilterList filters;
  std::int32_t reservedNumber = 0;
  CDW_String reservedText;
  CDW_FilePath startFolder;
  std::uint32_t creator = FourCC("****");
  std::uint32_t fileType = FourCC("****");
  CDW_String defaultName;
  CDW_String title;
  CDW_String actionLabel;
  CDW_String cancelLabel;
  CDW_String message;
  // Called with the chosen paths once the dialog has closed, before it is deleted: work on them
  // can start while the dialog is taken down.
  std::function<void(const TDW_FileDialogResult&)> whenChosen;
};

struct TDW_FileDialogResult {
  std::int32_t filterIndex = 0;
  std::int32_t count = 0;
  CDW_FilePath first;
  std::vector<CDW_FilePath> further;
  bool hasPaths = false;
  // Empties the list, then appends the first path and every further path.
  void GetPaths(FilePathList& list) const;
};

class CDW_FileDialog {
 public:
  enum Kind : std::int32_t { kSave = 0, kOpen = 1, kChooseFile = 2, kChooseFolder = 3 };
  static CDW_FileDialog InitSave() { return CDW_FileDialog(kSave); }
  static CDW_FileDialog InitOpen() { return CDW_FileDialog(kOpen); }
  static CDW_FileDialog InitChooseFile() { return CDW_FileDialog(kChooseFile); }
  static CDW_FileDialog InitChooseFolder() { return CDW_FileDialog(kChooseFolder); }
  explicit CDW_FileDialog(Kind kind) : kind_(kind) {}

  // True when the user confirmed and every chosen item gave a path; the result's has-paths flag
  // tells whether any path was stored.
  bool Run(TDW_FileDialogSettings& settings, TDW_FileDialogResult& result, WindowRef parentWindow);

  std::int32_t GetCurrentFilterIndex() const { return filterIndex_; }
  Kind GetKind() const { return kind_; }

 private:
  static void OnNavEvent(NavEventCallbackMessage message, NavCBRec* params, void* userData);
  static Boolean FilterItem(const char* path, Boolean isFolder, void* userData);
  void OnFilterSelected(int index);
  bool CreateNavDialog(NavDialogCreationOptions& options);
  bool ReadReply(TDW_FileDialogResult& result);

  std::int32_t filterIndex_ = 0;
  NavDialogRef dialog_ = nullptr;
  Kind kind_;
  TDW_FileDialogSettings* settings_ = nullptr;
};

// A plain list of extensions (without the dot), matched without regard to case.
class TDW_FileTypeList {
 public:
  TDW_FileTypeList() = default;
  TDW_FileTypeList(const TDW_FileTypeList& other) : extensions_(other.extensions_) {}
  TDW_FileTypeList& operator=(const TDW_FileTypeList& other) {
    extensions_ = other.extensions_;
    name_.clear();
    return *this;
  }
  void Add(const char* extension);
  bool SetFromPath(const CDW_FilePath& path);
  bool MatchesAny(const TDW_FileTypeList& other) const;
  int GetCount() const { return int(extensions_.size()); }
  std::string name_;

 private:
  std::vector<std::string> extensions_;
};

class CDW_KoltWorkspaceUI;

// Ready-made settings of the main window's open and import dialogs.
class CDW_KoltChooseFileUI {
 public:
  explicit CDW_KoltChooseFileUI(CDW_KoltWorkspaceUI* owner = nullptr) : owner_(owner) {}
  virtual ~CDW_KoltChooseFileUI() = default;
  virtual void SetProjectFilters();
  virtual void SetReadableFilters();
  virtual void SetImageFilters();
  TDW_FileDialogSettings settings;

 private:
  [[maybe_unused]] CDW_KoltWorkspaceUI* owner_;  // the main window; nothing reads it
};

// Ready-made settings of the main window's save and export dialogs.
class CDW_KoltSaveFileUI {
 public:
  explicit CDW_KoltSaveFileUI(CDW_KoltWorkspaceUI* owner = nullptr)
      : owner_(owner), settings_(new TDW_FileDialogSettings) {}
  virtual ~CDW_KoltSaveFileUI() { delete settings_; }
  CDW_KoltSaveFileUI(const CDW_KoltSaveFileUI&) = delete;
  CDW_KoltSaveFileUI& operator=(const CDW_KoltSaveFileUI&) = delete;
  virtual void SetProjectFilter();
  virtual void SetExportFilters();
  TDW_FileDialogSettings& Settings() { return *settings_; }

 private:
  [[maybe_unused]] CDW_KoltWorkspaceUI* owner_;  // the main window; nothing reads it
  TDW_FileDialogSettings* settings_;
};
