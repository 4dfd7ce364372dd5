/*
 * Asks fontconfig for the file that best fits a family and style, and turns it into a cairo face.
 * AcquireFontFace looks in a process-wide cache first and only on a miss matches and loads a file.
 * One mutex covers both the cache and the matching.
 */
#include "draw/FontLookup.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace {

std::mutex& LookupMutex() {
  static std::mutex mutex;
  return mutex;
}

// Faces per "family|bold|italic"; each entry holds one reference for the life of the process.
std::map<std::string, cairo_font_face_t*>& FaceCache() {
  // Allocated and never deleted, so the cache stays usable while other static objects are
  // destroyed at exit.
  static auto* cache = new std::map<std::string, cairo_font_face_t*>();
  return *cache;
}

// The caller must hold LookupMutex, which is not recursive; locking again here would deadlock.
bool MatchLocked(const char* family, bool bold, bool italic, TDW_FontFile& out) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  if (family != nullptr && family[0] != '\0') {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  }
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Fontconfig requires both substitutions before FcFontMatch; they apply the configured aliases
  // and fill in unset properties.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  FcChar8* matchedFamily = nullptr;
  int index = 0;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
  if (found) {
    // The strings belong to match, so they are copied before it is destroyed.
    out.path = reinterpret_cast<const char*>(file);
    out.index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
    out.family = FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch
                     ? reinterpret_cast<const char*>(matchedFamily)
                     : "";
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

bool FindFontFile(const char* family, bool bold, bool italic, TDW_FontFile& out) {
  std::lock_guard<std::mutex> lock(LookupMutex());
  return MatchLocked(family, bold, italic, out);
}

// Takes no lock itself, so AcquireFontFace can call it while holding the mutex.
cairo_font_face_t* CreateFontFaceFromFile(const char* path, int index) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path));
  FcPatternAddInteger(pattern, FC_INDEX, index);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);  // the face keeps its own reference
  // Cairo returns an error face instead of null, so failure shows only in the status.
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  return face;
}

cairo_font_face_t* AcquireFontFace(const char* family, bool bold, bool italic) {
  // Bold, upright Helvetica gives "Helvetica|b-".
  const std::string key =
      std::string(family != nullptr ? family : "") + (bold ? "|b" : "|-") + (italic ? "i" : "-");
  // Held through loading, so two threads missing the same key cannot both create a face.
  std::lock_guard<std::mutex> lock(LookupMutex());
  auto& cache = FaceCache();
  auto found = cache.find(key);
  if (found != cache.end()) return cairo_font_face_reference(found->second);
  TDW_FontFile file;
  if (!MatchLocked(family, bold, italic, file)) return nullptr;
  cairo_font_face_t* face = CreateFontFaceFromFile(file.path.c_str(), file.index);
  // Failures are not cached; the next request tries again.
  if (face == nullptr) return nullptr;
  // The creation reference goes to the cache and the caller gets another, so a caller's destroy
  // never frees a cached face.
  cache.emplace(key, face);
  return cairo_font_face_reference(face);
}

void ApplyTextRenderingOptions(cairo_t* context) {
  if (context == nullptr) return;
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(context, options);
  // The context has its own copy of the options by now.
  cairo_font_options_destroy(options);
}
