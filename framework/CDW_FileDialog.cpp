/*
 * Turns "*.ext" patterns into named filters and runs a modal Navigation Services dialog with them.
 * Run stores the settings pointer, CreateNavDialog fills the format popup from the filter list,
 * and the static callbacks reach the object again through their user data. A popup choice arrives
 * in OnNavEvent, which updates the typed name in save dialogs and keeps the index that FilterItem
 * uses to show or hide files. After the loop, ReadReply copies the chosen paths into the result
 * before the dialog is disposed. Filter positions matter throughout: the popup, the filter list
 * and the reported index all count in the same order.
 */
#include "framework/CDW_FileDialog.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/CDW_CFString.h"
#include "base/FilePathList.h"

namespace {
// Pairs a pattern with the text used as its filter's name; the pattern is the lookup key and must
// be spelled exactly as callers pass it.
struct Description {
  const char* pattern;
  const char* text;
};
// The standard descriptions; the formats named by their extension in upper case come first.
constexpr Description kDescriptions[] = {
    {"*.aiff", "AIFF (*.aiff)"}, {"*.avi", "AVI (*.avi)"}, {"*.css", "CSS (*.css)"}, {"*.dvc", "DVC (*.dvc)"},
    {"*.dxf", "DXF (*.dxf)"}, {"*.dwg", "DWG (*.dwg)"}, {"*.eps", "EPS (*.eps)"}, {"*.flc", "FLC (*.flc)"},
    {"*.flv", "FLV (*.flv)"}, {"*.gif", "GIF (*.gif)"}, {"*.gsd", "GSD (*.gsd)"}, {"*.html", "HTML (*.html)"},
    {"*.ini", "INI (*.ini)"}, {"*.mp3", "MP3 (*.mp3)"}, {"*.pdf", "PDF (*.pdf)"}, {"*.png", "PNG (*.png)"},
    {"*.svg", "SVG (*.svg)"}, {"*.tiff", "TIFF (*.tiff)"}, {"*.xml", "XML (*.xml)"},
    {"*.kolt", "KOLT (*.kolt)"}, {"*.koltproj", "KOLT Publish Project (*.koltproj)"},
    {"*.vrun", "Koltwerk (*.vrun)"}, {"*.vrun2", "Koltwerk 2 (*.vrun2)"}, {"*.vrun3", "Koltwerk 3 (*.vrun3)"},
    {"*.vrun4", "Koltwerk 4 (*.vrun4)"}, {"*.vrun5", "Koltwerk 5 (*.vrun5)"}, {"*.jaxo", "Koltwerk Lib (*.jaxo)"},
    {"*.jaxo2", "Koltwerk 2 Lib (*.jaxo2)"},
    {"*.ai", "Adobe Illustrator (*.ai)"}, {"*.script", "Apple Script (*.script)"}, {"*.bin", "Binary (*.bin)"},
    {"*.bmp", "Bitmap (*.bmp)"}, {"*.doc", "Microsoft Word Document (*.doc)"}, {"*.fcm", "ScanNCut (*.fcm)"},
    {"*.fla", "Flash Movie (*.fla)"}, {"*.ico", "Windows Icon (*.ico)"}, {"*.icns", "Icon (*.icns)"},
    {"*.jpg", "JPEG (*.jpg)"}, {"*.midi", "Midi (*.midi)"}, {"*.mov", "QuickTime Movie (*.mov)"},
    {"*.mpg", "MPEG (*.mpg)"}, {"*.mp4", "MPEG-4 (*.mp4)"}, {"*.otf", "Open Type Font (*.otf)"},
    {"*.opf", "Single Line Font (*.opf)"}, {"*.pct", "PICT (*.pict)"}, {"*.plt", "HPGL Plotter (*.plt)"},
    {"*.psd", "Photoshop (*.psd)"}, {"*.strings", "Strings (*.strings)"}, {"*.svgz", "SVG Compressed (*.svgz)"},
    {"*.swf", "Flash Animation (*.swf)"}, {"*.exe", "Flash Projector (*.exe)"}, {"*.tga", "Targa (*.tga)"},
    {"*.txt", "Text (*.txt)"}, {"*.ttf", "True Type Font (*.ttf)"}, {"*.wav", "Wave (*.wav)"},
    {"*.wmv", "Windows Media Video (*.wmv)"}, {"*.wpc", "Zeverov (*.wpc)"},
};

// The extensions one pattern stands for. A null ends the members early; a row that uses all three
// places, such as "*.mpg", has no null and is bounded by the array size.
struct Family {
  const char* pattern;
  const char* members[3];
};
// The order of members matters: the first one becomes the extension a save dialog writes, so
// "*.html" saves as "htm" and "*.tiff" as "tif".
constexpr Family kFamilies[] = {
    {"*.aiff", {"aiff", "aif", nullptr}}, {"*.html", {"htm", "html", nullptr}}, {"*.jpg", {"jpg", "jpeg", nullptr}},
    {"*.mpg", {"mpg", "mpeg", "mp3"}},    {"*.pct", {"pct", "pict", nullptr}},  {"*.tiff", {"tif", "tiff", nullptr}},
    {"*.tga", {"tga", "targa", nullptr}},
};

// Also the name under which every filter made by AddAllFilesFilter appears in the popup.
constexpr char kAllFilesName[] = "All Files";
}  // namespace

// Both prefixes are optional, so "*.png", ".png" and "png" all give "png", and "*.*" gives "*",
// which Matches takes as any file. A null pattern gives "*." or an empty string.
std::string StripFilePattern(const char* pattern, bool withStars) {
  if (!pattern) return withStars ? "*." : "";
  const char* p = pattern;
  if (*p == '*') ++p;
  if (*p == '.') ++p;
  return withStars ? std::string("*.") + p : std::string(p);
}

// With stars "*.jpg" becomes "*.jpg;*.jpeg". Only the pattern listed in the family table expands:
// "*.jpeg" is no key there and stays a single extension. A null pattern falls through to
// StripFilePattern.
std::string ExpandFilePattern(const char* pattern, bool withStars) {
  if (pattern)
    for (const Family& f : kFamilies) {
      if (strcasecmp(pattern, f.pattern) != 0) continue;
      std::string out;
      for (const char* m : f.members) {
        if (!m) break;
        // The separator goes before each member but the first, so the text never ends in ';',
        // which TDW_FilePatternGroup would read as one more, empty extension.
        if (!out.empty()) out += ';';
        if (withStars) out += "*.";
        out += m;
      }
      return out;
    }
  return StripFilePattern(pattern, withStars);
}

bool DescribeFilePattern(const char* pattern, CDW_String& out) {
  if (!pattern) return false;
  for (const Description& d : kDescriptions)
    if (std::strcmp(pattern, d.pattern) == 0) {
      out.Set(d.text);
      return true;
    }
  return false;
}

// Only the last dot counts: "a.b.txt" with "png" gives "a.b.png", and with an empty extension
// "a.b".
std::string ReplaceFileNameExtension(const std::string& name, const std::string& extension) {
  const std::size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  if (extension.empty()) return base;
  return base + "." + extension;
}

// Takes the starred text apart again and stores bare extensions. Text beyond 256 characters is cut
// off before splitting.
TDW_FilePatternGroup::TDW_FilePatternGroup(const char* expanded, const char* patternText) {
  std::string text = expanded ? std::string(expanded).substr(0, 256) : std::string();
  std::size_t start = 0;
  // The test is <= so that empty text still yields one empty extension, which Matches accepts for
  // any file. For "*.jpg;*.jpeg" (12 characters) the parts are 0 to 5 and 6 to 12; start then
  // becomes 13 and the loop ends.
  while (start <= text.size()) {
    // Without another ';' find answers npos, and the minimum turns that into the end of the text.
    const std::size_t end = std::min(text.find(';', start), text.size());
    extensions.push_back(StripFilePattern(text.substr(start, end - start).c_str(), false));
    start = end + 1;
  }
  // The array starts zeroed and its last byte is never written, so a pattern longer than 31
  // characters is cut but still terminated.
  if (patternText) std::strncpy(pattern, patternText, sizeof pattern - 1);
}

std::string TDW_FileFilter::GetSaveExtension() const {
  if (groups.empty() || groups.front().extensions.empty()) return {};
  const std::string& e = groups.front().extensions.front();
  // "*.*" is stored as "*", which is no usable extension; the empty answer tells OnFilterSelected
  // to leave the name alone.
  return e == "*" ? std::string() : e;
}

// A null extension counts as empty and so passes only an empty or "*" entry. A filter without
// groups matches nothing.
bool Matches(const TDW_FileFilter& filter, const char* extension) {
  const char* ext = extension ? extension : "";
  for (const TDW_FilePatternGroup& g : filter.groups)
    for (const std::string& e : g.extensions)
      if (e.empty() || e == "*" || strcasecmp(e.c_str(), ext) == 0) return true;
  return false;
}

// With three filters, position 1 inserts before the second, while 3 or more appends. Inserting in
// front of existing filters shifts their indexes, and those indexes are what the popup and the
// result report.
void TDW_FileFilterList::Insert(TDW_FileFilter filter, int position) {
  if (position < 0)
    filters_.insert(filters_.begin(), std::move(filter));
  else if (position < int(filters_.size()))
    filters_.insert(filters_.begin() + position, std::move(filter));
  else
    filters_.push_back(std::move(filter));
}

// Null entries in the pattern array are skipped, and a null array gives a filter with a name but
// no groups.
void TDW_FileFilterList::AddFilter(const char* name, int count, const char* const* patterns, int position) {
  TDW_FileFilter filter;
  filter.name = name ? name : "";
  for (int i = 0; patterns && i < count; ++i) {
    if (!patterns[i]) continue;
    // Expanded with stars here; the group's constructor strips them again while splitting.
    const std::string expanded = ExpandFilePattern(patterns[i], true);
    filter.groups.emplace_back(expanded.c_str(), patterns[i]);
  }
  Insert(std::move(filter), position);
}

// A pattern without a standard description is still added, only without descriptive text. The
// third parameter is ignored.
void TDW_FileFilterList::AddKnownFilter(const char* pattern, bool noDescription, int, int position) {
  CDW_String description;
  if (noDescription || !DescribeFilePattern(pattern, description)) description.Clear();
  AddFilter(description.GetText(), 1, &pattern, position);
}

void TDW_FileFilterList::AddAllFilesFilter(int position) {
  const char* pattern = "*.*";
  AddFilter(kAllFilesName, 1, &pattern, position);
}

// Discards patterns collected earlier but not yet ended by a null pattern.
void TDW_FileFilterList::BeginFilter(const char* name) {
  pendingName_.SetText(name);
  pendingCount_ = 0;
  pending_.clear();
}

void TDW_FileFilterList::AddFilterPattern(const char* pattern) {
  if (pattern) {
    // Patterns beyond the limit are dropped silently; the filter is still completed by the closing
    // null with those already collected.
    if (pendingCount_ >= kMaxPendingPatterns) return;
    pending_.push_back(std::string(pattern).substr(0, 255));
    ++pendingCount_;
    return;
  }
  // The pointers refer to the strings in pending_, so that vector may be cleared only after
  // AddFilter has copied them.
  std::vector<const char*> patterns;
  for (const std::string& p : pending_) patterns.push_back(p.c_str());
  AddFilter(pendingName_.GetText(), pendingCount_, patterns.data(), 65535);
  pending_.clear();
  pendingCount_ = 0;
}

// Null for an index outside the list, including the -1 that OnNavEvent uses for other menu items.
// The pointer is good only until the list changes.
const TDW_FileFilter* TDW_FileFilterList::GetFilter(int index) const {
  return index >= 0 && index < int(filters_.size()) ? &filters_[std::size_t(index)] : nullptr;
}

// Walks backwards and inserts at the front, so the names keep their order and stand before
// anything already in the vector: filters A, B with an existing X give A, B, X.
void TDW_FileFilterList::CopyNamesTo(std::vector<std::string>& names) const {
  for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) names.insert(names.begin(), it->name);
}

// The list is emptied even when the result holds no paths, so earlier entries never survive.
void TDW_FileDialogResult::GetPaths(FilePathList& list) const {
  ClearFilePathList(list);
  if (!hasPaths) return;
  AddToFilePathList(list, first);
  for (const CDW_FilePath& p : further) AddToFilePathList(list, p);
}

namespace {
// Null when the flag is not set, whatever the text holds. A string that is returned belongs to the
// caller; Run releases it.
CFStringRef TextIf(const TDW_FileDialogSettings& s, std::uint32_t flag, const CDW_String& text) {
  return (s.flags & flag) ? CreateCFStringFromUtf8(text.GetText()) : nullptr;
}
}  // namespace

// Creates the dialog of this object's kind and leaves dialog_ null on failure.
bool CDW_FileDialog::CreateNavDialog(NavDialogCreationOptions& options) {
  const TDW_FileDialogSettings& s = *settings_;
  if (kind_ == kSave) options.optionFlags |= kNavPreserveSaveFileExtension;
  const bool filters = (s.flags & kFileDialogFilters) && s.filters.GetCount() > 0;
  // Names go into the popup in list order, so a menu index can be used directly with GetFilter.
  // Folder choosers get no popup, and they get no item filter below either.
  if (filters && kind_ != kChooseFolder) {
    s.filters.CopyNamesTo(options.popupExtension);
    if (kind_ != kSave) options.optionFlags &= ~UInt32(kNavNoTypePopup);
  }
  OSStatus status;
  switch (kind_) {
    case kSave:
      status = NavCreatePutFileDialog(&options, s.fileType, s.creator, OnNavEvent, this, &dialog_);
      break;
    case kOpen: status = NavCreateGetFileDialog(&options, OnNavEvent, FilterItem, this, &dialog_); break;
    case kChooseFile: status = NavCreateChooseFileDialog(&options, OnNavEvent, FilterItem, this, &dialog_); break;
    case kChooseFolder: status = NavCreateChooseFolderDialog(&options, OnNavEvent, nullptr, this, &dialog_); break;
    default: status = paramErr;
  }
  if (status != noErr) dialog_ = nullptr;
  return status == noErr;
}

// The settings must outlive the call, since the callbacks read them through settings_ while the
// dialog runs.
bool CDW_FileDialog::Run(TDW_FileDialogSettings& settings, TDW_FileDialogResult& result, WindowRef parentWindow) {
  // Cleared first so that no early return leaves the result claiming paths from a previous run.
  result.hasPaths = false;
  settings_ = &settings;
  NavDialogCreationOptions options;
  if (NavGetDefaultDialogCreationOptions(&options) != noErr) return false;
  if (settings.flags & kFileDialogMultiple)
    options.optionFlags |= kNavAllowMultipleFiles;
  else
    options.optionFlags &= ~UInt32(kNavAllowMultipleFiles);
  options.parentWindow = parentWindow;
  options.windowTitle = TextIf(settings, kFileDialogTitle, settings.title);
  options.message = TextIf(settings, kFileDialogMessage, settings.message);
  options.actionButtonLabel = TextIf(settings, kFileDialogActionLabel, settings.actionLabel);
  options.cancelButtonLabel = TextIf(settings, kFileDialogCancelLabel, settings.cancelLabel);
  options.saveFileName = TextIf(settings, kFileDialogDefaultName, settings.defaultName);
  const bool created = CreateNavDialog(options);
  // The strings are released whether or not the dialog could be created, which is why the outcome
  // is checked only afterwards.
  for (CFStringRef s : {options.windowTitle, options.message, options.actionButtonLabel, options.cancelButtonLabel,
                        options.saveFileName})
    if (s) CFRelease(s);
  if (!created) return false;
  if (NavDialogRun(dialog_) != noErr) {
    NavDialogDispose(dialog_);
    dialog_ = nullptr;
    return false;
  }
  // The reply is read from the dialog, so this must come before the dispose. If some items gave no
  // path, ok is false and whenChosen is not called, though the result may hold the other paths.
  const bool ok = ReadReply(result);
  if (ok && result.hasPaths && settings.whenChosen) settings.whenChosen(result);
  NavDialogDispose(dialog_);
  dialog_ = nullptr;
  return ok;
}

// Adds up all selected items: the first path goes to first, the others to further, so count is one
// more than the size of further once there is a path. One item without a path makes the answer
// false but does not stop the rest.
bool CDW_FileDialog::ReadReply(TDW_FileDialogResult& result) {
  NavReplyRecord reply;
  NavDialogGetReply(dialog_, &reply);
  if (!reply.validRecord) return false;
  result.filterIndex = filterIndex_;
  result.count = 0;
  result.further.clear();
  // An empty selection counts as failure from the start.
  bool everyItem = !reply.selection.empty();
  for (const std::string& item : reply.selection) {
    std::string path = item;
    // In a save dialog the selection is the folder and the name comes separately: "/work" and
    // "plan.vrun4" give "/work/plan.vrun4". The slash is added only if missing, so "/" gives
    // "/plan.vrun4".
    if (kind_ == kSave) {
      // An empty name would yield the folder itself, and a name containing '/' would point into a
      // different folder, so neither gives a path.
      if (reply.saveFileName.empty() || reply.saveFileName.find('/') != std::string::npos) {
        everyItem = false;
        continue;
      }
      if (path.empty() || path.back() != '/') path += '/';
      path += reply.saveFileName;
    }
    if (path.empty()) {
      everyItem = false;
      continue;
    }
    if (result.count == 0)
      result.first = CDW_FilePath(path.c_str());
    else
      result.further.emplace_back(path.c_str());
    ++result.count;
    result.hasPaths = true;
  }
  NavDisposeReply(&reply);
  return everyItem;
}

// Static because it is passed as a plain callback; userData is the CDW_FileDialog given at
// creation.
void CDW_FileDialog::OnNavEvent(NavEventCallbackMessage message, NavCBRec* params, void* userData) {
  auto* self = static_cast<CDW_FileDialog*>(userData);
  if (!self || !self->settings_) return;
  if (message == kNavCBStart) {
    // The start folder is applied only if it exists as a folder; otherwise the dialog keeps its
    // own location.
    if ((self->settings_->flags & kFileDialogStartFolder) && self->settings_->startFolder.IsFolder()) {
      const std::string folder = self->settings_->startFolder.GetPathText();
      NavCustomControl(params->context, kNavCtlSetLocation, const_cast<char*>(folder.c_str()));
    }
  } else if (message == kNavCBPopupMenuSelect && params && params->menuItem) {
    // Filter entries carry the creator "extn" and their filter index as the menu type. Other
    // entries become -1.
    const int index = params->menuItem->menuCreator == FourCC("extn") ? int(params->menuItem->menuType) : -1;
    self->OnFilterSelected(index);
    self->filterIndex_ = index;
  }
}

// Rewrites the typed name in save dialogs only. With a JPEG filter "plan.svg" becomes "plan.jpg";
// index -1 uses the default extension from the settings instead, if its flag is set.
void CDW_FileDialog::OnFilterSelected(int index) {
  if (kind_ != kSave || !dialog_) return;
  std::string name;
  if (NavCustomControl(dialog_, kNavCtlGetEditFileName, &name) != noErr) return;
  std::string extension;
  if (index == -1) {
    if (!(settings_->flags & kFileDialogDefaultExtension)) return;
    extension = settings_->defaultExtension.GetText();
  } else {
    if (!(settings_->flags & kFileDialogFilters)) return;
    const TDW_FileFilter* filter = settings_->filters.GetFilter(index);
    if (!filter) return;
    // The chosen format's extension replaces the typed one; a filter of any file leaves it.
    extension = filter->GetSaveExtension();
    if (extension.empty()) return;
  }
  // An empty name stays empty; otherwise it would turn into a bare ".jpg".
  if (name.empty()) return;
  name = ReplaceFileNameExtension(name, extension);
  NavCustomControl(dialog_, kNavCtlSetEditFileName, &name);
}

// True shows the item. Until the user picks another format, a new dialog object filters by index
// 0, so the first filter added is the initial one.
Boolean CDW_FileDialog::FilterItem(const char* path, Boolean isFolder, void* userData) {
  auto* self = static_cast<CDW_FileDialog*>(userData);
  if (!self || !self->settings_ || !(self->settings_->flags & kFileDialogFilters)) return true;
  if (!path) return true;
  // Folders stay visible so that the user can move through them to matching files.
  if (isFolder) return true;
  const TDW_FileFilter* filter = self->settings_->filters.GetFilter(self->filterIndex_);
  // With filtering on but no filter at the current index, files are hidden rather than all shown.
  if (!filter) return false;
  const std::string extension = CDW_FilePath(path).GetExtensionText(false);
  return Matches(*filter, extension.c_str());
}

// Null and empty extensions are ignored, so a stored entry is never empty.
void TDW_FileTypeList::Add(const char* extension) {
  if (extension && *extension) extensions_.emplace_back(extension);
}

// Replaces the whole list. A path without an extension leaves it empty, and the answer is still
// true.
bool TDW_FileTypeList::SetFromPath(const CDW_FilePath& path) {
  extensions_.clear();
  Add(path.GetExtensionText(false).c_str());
  return true;
}

// Compares every pair, ignoring case. An empty list on either side matches nothing, and "*" has no
// special meaning here, unlike in Matches.
bool TDW_FileTypeList::MatchesAny(const TDW_FileTypeList& other) const {
  for (const std::string& a : extensions_)
    for (const std::string& b : other.extensions_)
      if (strcasecmp(a.c_str(), b.c_str()) == 0) return true;
  return false;
}

// The combined filter goes first so that index 0, the initial choice, shows every project format.
// The single formats follow as 1 to 4 and all files as 5. Filters are appended, so a second call
// adds them again.
void CDW_KoltChooseFileUI::SetProjectFilters() {
  settings.flags |= kFileDialogFilters;
  const char* patterns[] = {"*.vrun4", "*.vrun3", "*.vrun2", "*.vrun"};
  settings.filters.AddFilter("All Koltwerk Projects (*.vrun4, *.vrun3, *.vrun2, *.vrun)", 4, patterns, 65535);
  for (const char* p : patterns) settings.filters.AddKnownFilter(p, false, 0, 65535);
  settings.filters.AddAllFilesFilter(65535);
}

// Here the combined filter is index 0 and the thirteen single formats are 1 to 13; there is no
// entry for all files.
void CDW_KoltChooseFileUI::SetReadableFilters() {
  settings.flags |= kFileDialogFilters;
  const char* patterns[] = {"*.vrun", "*.vrun2", "*.vrun3", "*.vrun4", "*.svg", "*.svgz", "*.pdf",
                            "*.png",  "*.eps",   "*.fcm",   "*.gsd",   "*.ai",  "*.wpc"};
  settings.filters.AddFilter("All Readable Files", int(std::size(patterns)), patterns, 65535);
  for (const char* p : patterns) settings.filters.AddKnownFilter(p, false, 0, 65535);
}

// "*.jpg" and "*.tiff" expand to their families, so files ending in "jpeg" and "tif" show as well,
// though the name lists only the patterns.
void CDW_KoltChooseFileUI::SetImageFilters() {
  settings.flags |= kFileDialogFilters;
  const char* patterns[] = {"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"};
  settings.filters.AddFilter("Readable Files (*.bmp, *.gif, *.jpg, *.png, *.tiff)", 5, patterns, 65535);
  for (const char* p : patterns) settings.filters.AddKnownFilter(p, false, 0, 65535);
  settings.filters.AddAllFilesFilter(65535);
}

void CDW_KoltSaveFileUI::SetProjectFilter() {
  settings_->flags |= kFileDialogFilters;
  settings_->filters.AddKnownFilter("*.vrun4", false, 0, 65535);
}

// There is no combined filter, because in a save dialog each choice must give one extension.
// Indexes run from 0 for SVG to 5 for TIFF, so reordering the patterns changes the filterIndex
// that callers receive.
void CDW_KoltSaveFileUI::SetExportFilters() {
  settings_->flags |= kFileDialogFilters;
  for (const char* p : {"*.svg", "*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"})
    settings_->filters.AddKnownFilter(p, false, 0, 65535);
}
