// Construction, texts and names of CDW_FilePath; the file-system operations are in
// CDW_FilePathOps.cpp, the special folders in SpecialFolders.cpp.
#include "base/CDW_FilePath.h"

#include <cstring>

std::int16_t LastFileError = 0;
CDW_String ProgramFolderName;

int GetLastFileError() { return LastFileError; }

void InitFileCreateInfo(TDW_FileCreateInfo& info) {
  info.fileType = 0x3F3F3F3F;  // '????'
  info.creator = 0x3F3F3F3F;
  info.invisible = 0;
  info.locked = 0;
}

namespace {

template <typename T>
void AssignOwned(std::unique_ptr<T>& target, const std::unique_ptr<T>& source) {
  if (!source) return;
  if (!target) target = std::make_unique<T>();
  *target = *source;
}

// The last path component of a text, a trailing "/" ignored.
std::string LastComponent(const std::string& text) {
  std::string t = text;
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  if (t == "/") return std::string();
  const std::size_t slash = t.rfind('/');
  return slash == std::string::npos ? t : t.substr(slash + 1);
}

// The platform's path-extension rule: the last "." of the last component and what follows, unless
// the dot starts the name or ends it.
std::size_t ExtensionDot(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return std::string::npos;
  return dot;
}

bool IEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::vector<std::string> SplitFolders(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t slash = text.find('/', start);
    if (slash == std::string::npos) slash = text.size();
    if (slash > start) parts.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

}  // namespace

TDW_DownloadInfo& TDW_DownloadInfo::Assign(const TDW_DownloadInfo& other) {
  if (this == &other) return *this;
  number = other.number;
  AssignOwned(firstText, other.firstText);
  AssignOwned(secondText, other.secondText);
  AssignOwned(thirdText, other.thirdText);
  AssignOwned(texts, other.texts);
  return *this;
}

bool AppendPathSeparator(std::string& text) {
  if (text.empty()) return false;
  while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  text += '/';
  return true;
}

CDW_FilePath::CDW_FilePath(const char* path) : path_(path ? path : "") {}

CDW_FilePath::CDW_FilePath(const CDW_FilePath& other) { Assign(other); }

CDW_FilePath::CDW_FilePath(CFURLRef url) { SetFromCFURL(url); }

CDW_FilePath::CDW_FilePath(const FSRef& ref) { SetFromFSRef(ref); }

CDW_FilePath::~CDW_FilePath() = default;

CDW_FilePath& CDW_FilePath::Assign(const CDW_FilePath& other) {
  if (this == &other) return *this;
  kind = other.kind;
  path_ = other.path_;
  AssignOwned(linkedPath, other.linkedPath);
  AssignOwned(firstText, other.firstText);
  AssignOwned(secondText, other.secondText);
  AssignOwned(downloadInfo, other.downloadInfo);
  return *this;
}

void CDW_FilePath::SetPath(const char* path) { path_ = path ? path : ""; }

void CDW_FilePath::SetFromCFString(CFStringRef string) {
  CDW_String text;
  text.SetFromCFString(string);
  path_ = text.GetText();
}

void CDW_FilePath::SetFromCFURL(CFURLRef url) {
  if (!url) return;
  path_ = CFURLGetPathText(url);
  if (CFURLHasDirectoryPath(url) && path_ != "/") path_ += '/';
}

void CDW_FilePath::SetFromFSRef(const FSRef& ref) {
  FSCatalogInfo info;
  path_ = ref.path;
  // The alias test (is it a link?) comes with the catalog query here.
  const OSErr err = FSGetCatalogInfo(ref, &info, nullptr, nullptr);
  LastFileError = err;
  if (err == noErr && (info.nodeFlags & kFSNodeIsDirectoryMask) && path_ != "/") path_ += '/';
}

std::string CDW_FilePath::GetPathText(int style) const {
  if (style == kPathStylePOSIX || path_.empty()) return path_;
  CFURLRef url = CreateCFURL();
  if (!url) return std::string();
  std::string text = ConvertPathText(CFURLGetPathText(url), style);
  CFRelease(url);
  return text;
}

bool CDW_FilePath::GetPath(CDW_String& out) const { return out.SetText(path_.c_str()); }

void CDW_FilePath::EnsureTrailingSeparator() { AppendPathSeparator(path_); }

bool IsHFSPathText(const std::string& text) {
  return !text.empty() && text.find(':') != std::string::npos && text.find('/') == std::string::npos &&
         text.find("://") == std::string::npos;
}

CFURLRef CDW_FilePath::CreateCFURL() const {
  if (path_.empty()) return nullptr;
  return CFURLCreateWithPathText(path_, IsHFSPathText(path_) ? kCFURLHFSPathStyle : kCFURLPOSIXPathStyle,
                                 false);
}

std::string CDW_FilePath::GetFileNameText(bool withoutExtension) const {
  if (path_.empty()) return std::string();
  std::string name;
  FSRef ref;
  if (GetFSRef(ref)) FSGetCatalogInfo(ref, nullptr, &name, nullptr);
  if (name.empty()) name = IsHFSPathText(path_) ? LastComponent(PosixPathFromHFS(path_)) : LastComponent(path_);
  if (withoutExtension) {
    const std::size_t dot = ExtensionDot(name);
    if (dot != std::string::npos) name.erase(dot);
  }
  return name;
}

bool CDW_FilePath::GetFileName(CDW_String& out, bool withoutExtension) const {
  out.SetText(GetFileNameText(withoutExtension).c_str());
  return true;
}

std::string CDW_FilePath::GetExtensionText(bool withDot) const {
  const std::string name = GetFileNameText(false);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string();
  return name.substr(withDot ? dot : dot + 1);
}

bool CDW_FilePath::GetExtension(CDW_String& out) const {
  const std::string ext = GetExtensionText(false);
  out.SetText(ext.c_str());
  return !ext.empty();
}

void CDW_FilePath::SetExtension(const char* extensionWithDot) {
  if (path_.empty()) return;
  bool folder = false;
  while (path_.size() > 1 && path_.back() == '/') {
    path_.pop_back();
    folder = true;
  }
  const std::size_t slash = path_.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = ExtensionDot(path_.substr(nameStart));
  if (dot != std::string::npos) path_.erase(nameStart + dot);
  if (extensionWithDot) path_ += extensionWithDot;
  if (folder) path_ += '/';
}

std::string CDW_FilePath::GetParentPathText(bool withSeparator) const {
  std::string t = path_;
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  if (t.empty() || t == "/") return std::string();
  const std::size_t slash = t.rfind('/');
  std::string parent;
  if (slash == std::string::npos) parent = std::string();
  else if (slash == 0) parent = "/";
  else parent = t.substr(0, slash);
  if (withSeparator && !parent.empty() && parent != "/") parent += '/';
  return parent;
}

bool CDW_FilePath::GetParentFolder(CDW_FilePath& parent) const {
  parent.SetPath(GetParentPathText(false).c_str());
  return parent.Exists();
}

bool CDW_FilePath::GetParentFSRef(FSRef& ref) const {
  ref = FSRef();
  const std::string parent = GetParentPathText(false);
  if (parent.empty()) return false;
  return CDW_FilePath(parent.c_str()).GetFSRef(ref);
}

std::string CDW_FilePath::GetRelativePathText(const CDW_FilePath& target) const {
  if (target.path_.empty()) return std::string();
  std::vector<std::string> base = SplitFolders(path_);
  std::vector<std::string> dest = SplitFolders(target.path_);
  if (!base.empty()) base.pop_back();  // the base file's own name
  std::string name;
  if (!dest.empty()) {
    name = dest.back();
    dest.pop_back();
  }
  std::size_t common = 0;
  while (common < base.size() && common < dest.size() && base[common] == dest[common]) ++common;
  std::string rest;
  for (std::size_t i = common; i < dest.size(); ++i) rest += dest[i] + "/";
  rest += name;
  const std::size_t up = base.size() - common;
  std::string result;
  if (up == 0) {
    result = rest.empty() ? "." : "./" + rest;
  } else {
    for (std::size_t i = 0; i < up; ++i) result += "../";
    result += rest;
  }
  return result.empty() ? "." : result;
}

bool CDW_FilePath::SetToFolderItem(const char* name, const CDW_FilePath& folder) {
  return SetToFolderTextItem(name, folder.path_.c_str());
}

bool CDW_FilePath::SetToFolderTextItem(const char* name, const char* folderText) {
  std::string folder = folderText ? folderText : "";
  const std::string item = name ? name : "";
  if (folder.empty()) {
    path_ = item;
    return true;
  }
  if (folder.back() != '/') folder += '/';
  path_ = folder + item;
  return true;
}

bool CDW_FilePath::SetToFolderRefItem(const char* name, const FSRef& folder) {
  return SetToFolderTextItem(name, folder.path.c_str());
}

void CDW_FilePath::ReplaceFileName(const char* name) {
  const std::string item = name ? name : "";
  if (path_.empty()) {
    path_ = item;
    return;
  }
  std::string folder = path_.back() == '/' ? path_ : GetParentPathText(false);
  if (folder.empty()) {
    path_ = item;
    return;
  }
  if (folder.back() != '/') folder += '/';
  path_ = folder + item;
}

bool CDW_FilePath::IsSame(const CDW_FilePath& other) const {
  std::string a = path_, b = other.path_;
  if (!a.empty() && a.back() == '/') a.pop_back();
  if (!b.empty() && b.back() == '/') b.pop_back();
  return IEquals(a, b);
}
