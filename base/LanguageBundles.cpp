/*
 * Holds the two string bundles in file-wide references, one handed in by the caller and one loaded
 * on demand. The getters lend these references without retaining them.
 */
#include "base/LanguageBundles.h"

#include <string>

namespace {
CFBundleRef gLanguageBundle = nullptr;
CFBundleRef gEnglishBundle = nullptr;
}  // namespace

CFBundleRef GetLanguageBundle() { return gLanguageBundle; }

void SetLanguageBundle(CFBundleRef bundle) {
  if (gLanguageBundle) CFRelease(gLanguageBundle);
  gLanguageBundle = bundle;
}

bool LoadEnglishBundle() {
  // Only success is remembered; after a failed load the next call tries again.
  if (gEnglishBundle) return true;
  const std::string path = KoltResourcesPath() + "/English.lproj";
  gEnglishBundle = CFBundleCreateWithPath(path.c_str());
  return gEnglishBundle != nullptr;
}

CFBundleRef GetEnglishBundle() {
  LoadEnglishBundle();
  return gEnglishBundle;
}

void ReleaseLanguageBundles() {
  SetLanguageBundle(nullptr);
  if (gEnglishBundle) CFRelease(gEnglishBundle);
  // Nulling the reference lets a later GetEnglishBundle load it anew.
  gEnglishBundle = nullptr;
}
