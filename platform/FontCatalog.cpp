/*
 * Lists the scalable fonts fontconfig knows, finds one by exact name or by family and traits, and
 * copies new font files into the user's font folder. Full listings are kept in a snapshot that
 * name lookups search, while trait lookups ask fontconfig again. Installing or forgetting files
 * marks the snapshot stale, so the next name lookup lists afresh. One mutex guards the snapshot,
 * its flag and the fontconfig calls.
 */
#include "platform/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

namespace {

// A function-local static, so it exists on first use even during another file's static
// initialisation. It is not recursive: ListLocked runs with it already held and must not take it.
std::mutex& CatalogMutex() {
  static std::mutex mutex;
  return mutex;
}

// Index 0 picks the first value when a font carries several, such as family names in more than one
// language. The text belongs to the pattern, so it is copied before the font set is destroyed.
std::string StringOf(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

int IntOf(FcPattern* pattern, const char* object, int fallback) {
  int value = fallback;
  return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

TDW_InstalledFont FromPattern(FcPattern* pattern) {
  TDW_InstalledFont font;
  font.postScriptName = StringOf(pattern, FC_POSTSCRIPT_NAME);
  font.family = StringOf(pattern, FC_FAMILY);
  font.style = StringOf(pattern, FC_STYLE);
  font.fullName = StringOf(pattern, FC_FULLNAME);
  // Family "DejaVu Sans" with style "Bold" gives "DejaVu Sans Bold"; without a style the family
  // stands alone, with no trailing space.
  if (font.fullName.empty()) font.fullName = font.style.empty() ? font.family : font.family + " " + font.style;
  font.path = StringOf(pattern, FC_FILE);
  font.index = IntOf(pattern, FC_INDEX, 0);
  // A missing weight counts as regular. Demibold lies below the threshold and so is not bold,
  // while black lies above it and is.
  font.bold = IntOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_BOLD;
  font.italic = IntOf(pattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
  return font;
}

// FcInit runs once per process and its result is kept, so a failure is not retried by later calls.
bool EnsureFontconfig() {
  // No FcFini at exit: fontconfig's configuration is shared with Qt and cairo, whose font caches
  // keep its patterns (and through them its font caches) to the very end of the process, and
  // finalising it under them fails fontconfig's own check. The end of the process releases it.
  static const bool initialised = FcInit() != FcFalse;
  return initialised;
}

// Every scalable face, optionally restricted to one family.
bool ListLocked(const char* family, std::vector<TDW_InstalledFont>& out) {
  // The caller holds CatalogMutex. A null family lists everything; faces are appended to out,
  // which stays untouched on failure.
  if (!EnsureFontconfig()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (family != nullptr) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // The returned patterns carry just the properties named here, so a property that FromPattern
  // reads must be in this set too, or it would come back as missing. The null pointer ends the
  // argument list.
  FcObjectSet* objects = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX,
                                          FC_WEIGHT, FC_SLANT, static_cast<char*>(nullptr));
  FcFontSet* set = objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
  FcPatternDestroy(pattern);
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (set == nullptr) return false;
  for (int i = 0; i < set->nfont; ++i) {
    TDW_InstalledFont font = FromPattern(set->fonts[i]);
    // A face without a file path is dropped, since users of the catalogue open fonts by path.
    if (!font.path.empty()) out.push_back(std::move(font));
  }
  FcFontSetDestroy(set);
  return true;
}

// The last full listing; name lookups search it instead of asking fontconfig every time.
std::vector<TDW_InstalledFont>& Snapshot() {
  static std::vector<TDW_InstalledFont> fonts;
  return fonts;
}
// Kept apart from the vector, because an empty listing is a valid result and must not look like
// one never made.
bool gHaveSnapshot = false;

}  // namespace

bool ListInstalledFonts(std::vector<TDW_InstalledFont>& out) {
  std::lock_guard<std::mutex> lock(CatalogMutex());
  // Gathered in a local list first, so that a failure changes neither out nor the snapshot.
  std::vector<TDW_InstalledFont> found;
  if (!ListLocked(nullptr, found)) return false;
  Snapshot() = found;
  gHaveSnapshot = true;
  out.insert(out.end(), found.begin(), found.end());
  return true;
}

bool FindInstalledFont(const char* name, TDW_InstalledFont& out) {
  if (name == nullptr || name[0] == '\0') return false;
  std::lock_guard<std::mutex> lock(CatalogMutex());
  if (!gHaveSnapshot) {
    std::vector<TDW_InstalledFont> found;
    if (!ListLocked(nullptr, found)) return false;
    Snapshot() = std::move(found);
    gHaveSnapshot = true;
  }
  // Two full passes instead of one combined test: a PostScript name match late in the list must
  // win over a full name match earlier in it.
  const std::vector<TDW_InstalledFont>& fonts = Snapshot();
  for (const TDW_InstalledFont& font : fonts) {
    if (font.postScriptName == name) {
      out = font;
      return true;
    }
  }
  for (const TDW_InstalledFont& font : fonts) {
    if (font.fullName == name) {
      out = font;
      return true;
    }
  }
  return false;
}

// Asks fontconfig for the one family and leaves the snapshot as it is. Only the family of the
// given font matters; its own traits and style play no part.
bool FindInstalledFontWithTraits(const TDW_InstalledFont& font, bool bold, bool italic, TDW_InstalledFont& out) {
  std::lock_guard<std::mutex> lock(CatalogMutex());
  std::vector<TDW_InstalledFont> faces;
  if (!ListLocked(font.family.c_str(), faces)) return false;
  // Prefer the exact traits; among several (condensed, light, ...) the shortest style name is the
  // plain one.
  const TDW_InstalledFont* best = nullptr;
  for (const TDW_InstalledFont& face : faces) {
    if (face.bold != bold || face.italic != italic) continue;
    // "Bold" (4 characters) beats "Condensed Bold" (14). The strict comparison keeps the face
    // listed first when lengths are equal.
    if (best == nullptr || face.style.size() < best->style.size()) best = &face;
  }
  if (best == nullptr) return false;
  out = *best;
  return true;
}

namespace {

// Sizes are compared first, so files of different length are never read. A file that cannot be
// measured or opened counts as different.
bool SameFileBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  const auto sizeA = std::filesystem::file_size(a, error);
  if (error) return false;
  const auto sizeB = std::filesystem::file_size(b, error);
  if (error || sizeA != sizeB) return false;
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  if (!first || !second) return false;
  return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

}  // namespace

bool GetUserFontFolder(std::string& out) {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored as if unset, and the search goes on to HOME.
  if (data != nullptr && data[0] == '/') {
    out = (std::filesystem::path(data) / "fonts").string();
    return true;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return false;
  out = (std::filesystem::path(home) / ".local" / "share" / "fonts").string();
  return true;
}

bool InstallUserFontFile(const std::string& path, std::string& installedPath) {
  std::error_code error;
  const std::filesystem::path source(path);
  if (path.empty() || !std::filesystem::is_regular_file(source, error)) return false;
  std::string folderText;
  if (!GetUserFontFolder(folderText)) return false;
  const std::filesystem::path folder(folderText);
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) return false;

  // The file's own name, or the identical copy already there, else a free numbered name.
  const std::filesystem::path name = source.filename();
  std::filesystem::path target;
  bool present = false;
  // For "Foo.ttf" this tries "Foo.ttf", "Foo 2.ttf" and so on up to "Foo 999.ttf", stopping at the
  // first name that is free or holds the same bytes. If other files hold them all, target stays
  // empty and the install fails.
  for (int n = 1; n < 1000 && target.empty(); ++n) {
    const std::filesystem::path candidate =
        n == 1 ? folder / name : folder / (name.stem().string() + " " + std::to_string(n) + name.extension().string());
    if (!std::filesystem::exists(candidate, error)) {
      target = candidate;
    } else if (SameFileBytes(source, candidate)) {
      target = candidate;
      present = true;
    }
  }
  if (target.empty()) return false;
  if (!present && !std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, error)) {
    std::filesystem::remove(target, error);
    return false;
  }

  std::lock_guard<std::mutex> lock(CatalogMutex());
  // The configuration read at start knows the folder but not the new file; it joins the listing
  // now. Reinitialising fontconfig instead would pull the configuration from under other users.
  const bool added = EnsureFontconfig() &&
                     FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(target.c_str())) == FcTrue;
  if (!added) {
    // A file that was there before this call is kept; only the copy made here is taken back.
    if (!present) std::filesystem::remove(target, error);
    return false;
  }
  // The snapshot predates the new file, so the next FindInstalledFont must list again to see it.
  gHaveSnapshot = false;
  installedPath = target.string();
  return true;
}

void ForgetInstalledUserFontFiles() {
  std::lock_guard<std::mutex> lock(CatalogMutex());
  if (!EnsureFontconfig()) return;
  // Only InstallUserFontFile adds application fonts.
  FcConfigAppFontClear(nullptr);
  // The snapshot may still name the faces just taken out.
  gHaveSnapshot = false;
}
