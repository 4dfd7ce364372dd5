#include "platform/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex& CatalogMutex() {
  static std::mutex mutex;
  return mutex;
}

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
  if (font.fullName.empty()) font.fullName = font.style.empty() ? font.family : font.family + " " + font.style;
  font.path = StringOf(pattern, FC_FILE);
  font.index = IntOf(pattern, FC_INDEX, 0);
  font.bold = IntOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_BOLD;
  font.italic = IntOf(pattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
  return font;
}

// Every scalable face, optionally restricted to one family.
bool ListLocked(const char* family, std::vector<TDW_InstalledFont>& out) {
  static const bool initialised = [] {
    if (FcInit() == FcFalse) return false;
    // fontconfig keeps its configuration until FcFini; release it when the process ends.
    std::atexit([] { FcFini(); });
    return true;
  }();
  if (!initialised) return false;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (family != nullptr) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* objects = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX,
                                          FC_WEIGHT, FC_SLANT, static_cast<char*>(nullptr));
  FcFontSet* set = objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
  FcPatternDestroy(pattern);
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (set == nullptr) return false;
  for (int i = 0; i < set->nfont; ++i) {
    TDW_InstalledFont font = FromPattern(set->fonts[i]);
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
bool gHaveSnapshot = false;

}  // namespace

bool ListInstalledFonts(std::vector<TDW_InstalledFont>& out) {
  std::lock_guard<std::mutex> lock(CatalogMutex());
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

bool FindInstalledFontWithTraits(const TDW_InstalledFont& font, bool bold, bool italic, TDW_InstalledFont& out) {
  std::lock_guard<std::mutex> lock(CatalogMutex());
  std::vector<TDW_InstalledFont> faces;
  if (!ListLocked(font.family.c_str(), faces)) return false;
  // Prefer the exact traits; among several (condensed, light, ...) the shortest style name is the
  // plain one.
  const TDW_InstalledFont* best = nullptr;
  for (const TDW_InstalledFont& face : faces) {
    if (face.bold != bold || face.italic != italic) continue;
    if (best == nullptr || face.style.size() < best->style.size()) best = &face;
  }
  if (best == nullptr) return false;
  out = *best;
  return true;
}
