#include "text/CDW_KoltFont.h"

#include <poll.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "draw/FontLookup.h"
#include "platform/FontCatalog.h"
#include "text/TDW_FontFaceCache.h"
#include "text/TDW_FontGlyphTable.h"

namespace {
FT_Library gLibrary = nullptr;
int gLibraryUsers = 0;

// Whether font files are still where they were read from. Every glyph a text loads asks (a
// removed file gives no outline), and even one system call a glyph cost more than the rest of
// loading it: a file found is remembered together with inotify watches on its folder and every
// folder above it, and a thread of its own waits on those watches and counts their reports; an
// answer is looked up again with a stat once the count moved (or every time where watching is not
// possible). A change is seen as soon as that thread has woken to it.
class FontFileWatch {
 public:
  bool StillThere(const std::string& path) {
    if (path.empty()) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    Open();
    if (fd_ >= 0) {
      const std::uint64_t reports = reports_.load(std::memory_order_acquire);
      if (reports != seen_ || broken_.load(std::memory_order_acquire)) Forget(reports);
    }
    for (const std::string& known : found_) {
      if (known == path) return true;
    }
    if (fd_ >= 0 && !broken_.load(std::memory_order_acquire) && found_.size() < kMaxPaths &&
        !IsUnwatchable(path) && Watch(path)) {
      // Watched before the stat: a removal from now on is reported.
      if (!Exists(path)) return false;
      found_.push_back(path);
      return true;
    }
    return Exists(path);
  }

 private:
  static constexpr std::size_t kMaxPaths = 32;
  static constexpr std::uint32_t kFolderEvents = IN_ATTRIB | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                                 IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO;

  static bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
  }

  void Open() {
    if (fd_ != kNotOpened) return;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
      fd_ = kUnavailable;
      return;
    }
    try {
      std::thread([this] { Listen(); }).detach();
    } catch (const std::system_error&) {
      ::close(fd_);
      fd_ = kUnavailable;
    }
  }

  // The listening thread: counts every report but the removal of a watch (which forgetting the
  // answers causes itself); a failed read leaves every later question to a stat.
  void Listen() {
    alignas(inotify_event) char events[4096];
    for (;;) {
      pollfd wait{fd_, POLLIN, 0};
      if (::poll(&wait, 1, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      const ssize_t got = ::read(fd_, events, sizeof events);
      if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        break;
      }
      bool changed = false;
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
        inotify_event event;
        std::memcpy(&event, events + at, sizeof event);
        if ((event.mask & IN_IGNORED) == 0) changed = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      }
      if (changed) reports_.fetch_add(1, std::memory_order_acq_rel);
    }
    broken_.store(true, std::memory_order_release);
  }

  // Every answer and every watch go; watches are made again as files are asked for.
  void Forget(std::uint64_t reports) {
    seen_ = reports;
    found_.clear();
    for (int watch : watches_) inotify_rm_watch(fd_, watch);
    watches_.clear();
  }

  // Watches the folders from the file's own up to the root. False for a relative path, a path
  // through a symbolic link (its target's folders would go unwatched), a file system that may
  // change without telling (network and user space file systems) or a folder that cannot be
  // watched: such a path is asked with a stat every time.
  bool Watch(const std::string& path) {
    struct stat info {};
    bool watched = path.front() == '/' && ::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode);
    std::string folder = path;
    while (watched) {
      const std::size_t slash = folder.find_last_of('/');
      folder.resize(slash == 0 ? 1 : slash);
      watched = ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && IsLocalFileSystem(folder);
      if (watched) {
        const int watch = inotify_add_watch(fd_, folder.c_str(), kFolderEvents | IN_DONT_FOLLOW | IN_ONLYDIR);
        watched = watch >= 0;
        if (watched && std::find(watches_.begin(), watches_.end(), watch) == watches_.end()) {
          watches_.push_back(watch);
        }
      }
      if (folder.size() == 1) break;
    }
    if (!watched && unwatchable_.size() < kMaxPaths) unwatchable_.push_back(path);
    return watched;
  }

  bool IsUnwatchable(const std::string& path) const {
    for (const std::string& known : unwatchable_) {
      if (known == path) return true;
    }
    return false;
  }

  static bool IsLocalFileSystem(const std::string& folder) {
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) return false;
    switch (static_cast<std::uint32_t>(info.f_type)) {
      case 0xEF53u:      // ext2/3/4
      case 0x58465342u:  // xfs
      case 0x9123683Eu:  // btrfs
      case 0x01021994u:  // tmpfs
      case 0x794C7630u:  // overlayfs
      case 0xF2F52010u:  // f2fs
        return true;
      default:
        return false;
    }
  }

  static constexpr int kNotOpened = -2;
  static constexpr int kUnavailable = -1;
  std::mutex mutex_;
  int fd_ = kNotOpened;  // never closed once the thread listens on it
  std::atomic<std::uint64_t> reports_{0};
  std::atomic<bool> broken_{false};
  std::uint64_t seen_ = 0;
  std::vector<std::string> found_;
  std::vector<int> watches_;
  std::vector<std::string> unwatchable_;
};

bool FontRecordFileStillThere(const CDW_FilePath& path) {
  static FontFileWatch* watch = new FontFileWatch;  // lives to the end (records outlive statics)
  return watch->StillThere(path.GetPosixText());
}
}  // namespace

FT_Library CDW_KoltFont::SharedLibrary() { return gLibrary; }
int CDW_KoltFont::LibraryUsers() { return gLibraryUsers; }

FT_Library CDW_KoltFont::AcquireLibrary() {
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  if (gLibrary == nullptr) {
    if (FT_Init_FreeType(&gLibrary) != 0) {
      gLibrary = nullptr;
      return nullptr;
    }
    gLibraryUsers = 1;
  } else {
    ++gLibraryUsers;
  }
  return gLibrary;
}

void CDW_KoltFont::ReleaseLibrary() {
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  if (gLibrary == nullptr) return;
  if (gLibraryUsers-- <= 1) {
    FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
    gLibraryUsers = 0;
  }
}

CDW_KoltFont::CDW_KoltFont() { AcquireLibrary(); }

CDW_KoltFont::~CDW_KoltFont() {
  glyphTable_.reset();
  {
    std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
    if (faceLink_ != nullptr) faceLink_->RemoveUser(this);
  }
  ReleaseLibrary();
}

TDW_FontCharacterList* CDW_KoltFont::GetCharacterList() {
  if (!characterList_) characterList_ = std::make_unique<TDW_FontCharacterList>();
  return characterList_.get();
}

bool CDW_KoltFont::BuildGlyphTable(const TDW_DigiKeyStore* context, bool coverage) {
  if (glyphTable_) return true;
  glyphTable_ = std::make_unique<TDW_FontGlyphTable>();
  glyphTable_->Fill(*this, context, coverage);
  return true;
}

bool CDW_KoltFont::ReleaseGlyphTable() {
  glyphTable_.reset();
  return true;
}

bool CDW_KoltFont::SetDefault() { return SetSystemFont("ArialMT"); }

std::unique_ptr<TDW_InstalledFont> CDW_KoltFont::FindInstalledFont() {
  auto found = std::make_unique<TDW_InstalledFont>();
  const char* wanted = systemName_.c_str();
  if (!::FindInstalledFont(wanted, *found)) {
    // Like the platform's lookup by name, an unknown name falls back to the closest family.
    TDW_FontFile file;
    if (wanted == nullptr || wanted[0] == '\0' || !FindFontFile(wanted, false, false, file)) return nullptr;
    std::vector<TDW_InstalledFont> all;
    ListInstalledFonts(all);
    bool matched = false;
    for (const TDW_InstalledFont& font : all) {
      if (font.path == file.path && font.index == file.index) {
        *found = font;
        matched = true;
        break;
      }
    }
    if (!matched) {
      found->path = file.path;
      found->index = file.index;
      found->family = file.family;
      found->fullName = file.family;
    }
  }
  name_.SetText(found->fullName.c_str());
  if (bold_ == 0 && italic_ == 0) return found;
  // The traits are added to the plain font's own; the name stays the plain font's.
  TDW_InstalledFont styled;
  if (FindInstalledFontWithTraits(*found, found->bold || bold_ != 0, found->italic || italic_ != 0, styled)) {
    *found = styled;
  }
  return found;
}

void CDW_KoltFont::ClearFileState(std::int32_t newKind) {
  // A table built for the old source would show another font's glyphs.
  glyphTable_.reset();
  filePath_.SetPath(nullptr);
  kind_ = newKind;
  // The old source's face is not this record's any more (metrics and faces read the link).
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  if (faceLink_ != nullptr) faceLink_->RemoveUser(this);
}

bool CDW_KoltFont::SetSystemFont(const char* name) {
  ClearFileState(kKindSystem);
  systemName_.SetText(name);
  name_.SetText(name);
  installed_ = FindInstalledFont();
  return true;
}

bool CDW_KoltFont::SetSystemFontByPostScriptName(const char* name) {
  if (name == nullptr) return false;
  SetSystemFont(name);
  return installed_ != nullptr;
}

void CDW_KoltFont::CopyFaceValues(TDW_FontFaceEntry* entry) {
  // The name made once per face: every glyph's copy of a text's font takes it.
  if (entry->name.IsEmpty()) {
    CopyFaceValues(entry->face);
    entry->name = name_;
    return;
  }
  name_ = entry->name;
  FT_Face face = entry->face;
  unitsPerEm_ = face->units_per_EM;
  ascender_ = face->ascender;
  descender_ = face->descender;
  lineHeight_ = face->height;
}

void CDW_KoltFont::CopyFaceValues(FT_Face face) {
  CDW_String name;
  name.SetText(face->family_name != nullptr ? face->family_name : "");
  if (face->style_name != nullptr && face->style_name[0] != '\0') {
    name.Append(" ");
    name.Append(face->style_name);
  }
  name_.SetText(MakeValidUtf8(name.c_str(), static_cast<std::size_t>(name.GetLength())).c_str());
  unitsPerEm_ = face->units_per_EM;
  ascender_ = face->ascender;
  descender_ = face->descender;
  lineHeight_ = face->height;
}

bool CDW_KoltFont::SetFileFont(const CDW_FilePath& path) {
  ClearFileState(kKindNone);
  if (!path.Exists()) return false;
  kind_ = kKindFile;
  filePath_ = path;
  if (strcasecmp(path.GetExtensionText(false).c_str(), "opf") == 0) singleLine_ = 1;
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  TDW_FontFaceEntry* entry =
      GetFontFaceCache().Find(*this, TDW_FontFaceCache::kMoveToFront | TDW_FontFaceCache::kCreate, nullptr);
  if (entry == nullptr || entry->face == nullptr) return false;
  CopyFaceValues(entry->face);
  // Copies of this record (every glyph loaded in it) take the entry from the link.
  LinkTo(entry);
  return true;
}

bool CDW_KoltFont::SetDigitalFont(const CDW_FilePath& path) {
  ClearFileState(kKindNone);
  if (!path.Exists()) return false;
  filePath_ = path;
  kind_ = kKindDigital;
  return true;
}

CDW_KoltFont& CDW_KoltFont::Assign(const CDW_KoltFont& other) {
  if (&other == this) return *this;
  AssignWithSize(other, 0);
  size_ = kDefaultSize;
  return *this;
}

bool CDW_KoltFont::AssignWithSize(const CDW_KoltFont& other, std::int32_t size) {
  if (&other == this) return true;
  systemName_ = other.systemName_;
  if (other.kind_ == kKindFile && other.faceLink_ != nullptr && other.faceLink_->face != nullptr &&
      FontRecordFileStillThere(other.filePath_)) {
    // The source's face is open in the cache: its values are this file's, no need to look again.
    std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
    glyphTable_.reset();
    kind_ = kKindFile;
    filePath_ = other.filePath_;
    if (other.singleLine_ != 0) singleLine_ = 1;  // the source read the same file's extension
    CopyFaceValues(other.faceLink_);
    LinkTo(other.faceLink_);
    if (faceLink_->cache != nullptr) faceLink_->cache->MoveToFront(faceLink_);
  } else if (other.kind_ == kKindFile) {
    SetFileFont(other.filePath_);
  } else if (other.kind_ == kKindDigital) {
    ClearFileState(kKindNone);
    if (other.filePath_.Exists()) {
      filePath_ = other.filePath_;
      kind_ = kKindDigital;
    }
    name_ = other.name_;
  } else {
    size_ = size > 0 ? size : other.size_;
    name_ = other.name_;
    bold_ = other.bold_;
    italic_ = other.italic_;
    filePath_.SetPath(nullptr);
    {
      std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
      if (faceLink_ != nullptr) faceLink_->RemoveUser(this);
    }
    installed_.reset();
    if (other.kind_ == kKindSystem) installed_ = FindInstalledFont();
  }
  tag_ = other.tag_;
  CopyInfoText(other.infoText1_, infoText1_);
  CopyInfoText(other.infoText2_, infoText2_);
  bold_ = other.bold_;
  italic_ = other.italic_;
  kind_ = other.kind_;
  return true;
}

const CDW_String& CDW_KoltFont::InfoText(const std::unique_ptr<CDW_String>& text) {
  static const CDW_String* const empty = new CDW_String;  // lives to the end: records outlive statics
  return text ? *text : *empty;
}

void CDW_KoltFont::SetInfoText(std::unique_ptr<CDW_String>& slot, const char* text) {
  if (!slot) slot = std::make_unique<CDW_String>();
  slot->SetText(text);
}

void CDW_KoltFont::CopyInfoText(const std::unique_ptr<CDW_String>& from, std::unique_ptr<CDW_String>& to) {
  if (from) {
    if (!to) to = std::make_unique<CDW_String>();
    *to = *from;
  } else if (to) {
    to->Clear();
  }
}

void CDW_KoltFont::LinkTo(TDW_FontFaceEntry* entry) {
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  if (entry == faceLink_) return;
  if (faceLink_ != nullptr) faceLink_->RemoveUser(this);
  entry->AddUser(this);
}

FT_Face CDW_KoltFont::GetFace(const TDW_DigiKeyStore* context) {
  if (!IsFontFile()) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  if (faceLink_ != nullptr && faceLink_->face != nullptr && faceLink_->kind == kind_) {
    // Linked to its file's entry already (a glyph's copy of its text's font): no key lookup.
    if (faceLink_->cache != nullptr) faceLink_->cache->MoveToFront(faceLink_);
    return faceLink_->face;
  }
  TDW_FontFaceEntry* entry =
      GetFontFaceCache().Find(*this, TDW_FontFaceCache::kMoveToFront | TDW_FontFaceCache::kCreate, context);
  if (entry == nullptr) return nullptr;
  LinkTo(entry);
  return entry->face;
}

FT_Face CDW_KoltFont::GetSystemFace() {
  if (kind_ != kKindSystem || installed_ == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  TDW_FontFaceEntry* entry =
      GetFontFaceCache().Find(*this, TDW_FontFaceCache::kMoveToFront | TDW_FontFaceCache::kCreate, nullptr);
  if (entry == nullptr) return nullptr;
  LinkTo(entry);
  return entry->face;
}

bool CDW_KoltFont::GetMetrics(double& ascent, double& descent, double& leading, const TDW_DigiKeyStore* context) {
  ascent = 96;
  descent = 0;
  leading = 0;
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  FT_Face face = nullptr;
  if (IsFontFile()) {
    TDW_FontFaceEntry* entry = faceLink_;
    if (entry == nullptr) entry = GetFontFaceCache().Find(*this, TDW_FontFaceCache::kMoveToFront, context);
    if (entry == nullptr || entry->face == nullptr || entry->face->units_per_EM == 0) return false;
    face = entry->face;
    const double s = size_ / static_cast<double>(face->units_per_EM);
    ascent = face->ascender * s;
    descent = face->descender * s;
    leading = face->height * s;
    return true;
  }
  face = GetSystemFace();
  if (face == nullptr || face->units_per_EM == 0) return false;
  // An installed font reports like the platform's font objects: descent positive, the leading as
  // the gap between lines.
  const double s = size_ / static_cast<double>(face->units_per_EM);
  ascent = face->ascender * s;
  descent = -face->descender * s;
  const double gap = face->height - (face->ascender - face->descender);
  leading = gap > 0 ? gap * s : 0;
  return true;
}

bool CDW_KoltFont::IsSameFont(const CDW_KoltFont& other) const {
  if (kind_ != other.kind_) return false;
  if (IsFontFile()) return filePath_.IsSame(other.filePath_);
  if (installed_ != nullptr && other.installed_ != nullptr && installed_->path == other.installed_->path &&
      installed_->index == other.installed_->index) {
    return true;
  }
  return name_.Equals(other.name_, true);
}

bool CDW_KoltFont::DiffersFrom(const CDW_KoltFont& other) const {
  if (kind_ != other.kind_) return true;
  if (IsFontFile()) return filePath_.IsDifferent(other.filePath_);
  return !name_.Equals(other.name_, true);
}
