/*
 * Finds windows, menus and the menu bar by name in up to two open interface files, a language copy
 * and the English one. OpenInterfaceBundle supplies the English file and SetInterfaceLanguage
 * loads or drops the language copy; the lookups read both through shared globals, so these must be
 * set up before the first lookup. Small resource files are loaded here too, straight from the
 * resources folder.
 */
#include "framework/InterfaceBundle.h"

#include <cstring>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/LanguageBundles.h"
#include "windowing/InterfaceBuilder.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"

namespace {
CFBundleRef gEnglishBundle = nullptr;  // our own reference
IBNibRef gEnglishNib = nullptr;
TDW_LanguageBundle* gLanguage = nullptr;

struct LanguageFolder {
  const char* code;
  const char* folder;
};
constexpr LanguageFolder kLanguageFolders[] = {
    {"FR", "French.lproj"},  {"DE", "German.lproj"},     {"ES", "Spanish.lproj"}, {"IT", "Italian.lproj"},
    {"NL", "Dutch.lproj"},   {"PT", "Portuguese.lproj"}, {"ZH", "Chinese.lproj"},
};

OSStatus OpenMainNib(CFBundleRef bundle, IBNibRef* out) {
  CFStringRef name = CFStringCreateWithCString(nullptr, "main", kCFStringEncodingUTF8);
  const OSStatus status = CreateNibReferenceWithCFBundle(bundle, name, out);
  CFRelease(name);
  return status;
}

// Language file first, then English; the last status when both fail.
template <typename Call>
OSStatus Lookup(const char* name, Call call) {
  if (!name) return paramErr;
  CFStringRef cfName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  if (!cfName) return paramErr;
  // This status is what a caller gets when neither file is open. Otherwise any language error, not
  // just a missing name, leads to the English try, whose status then replaces it.
  OSStatus status = kIBCarbonRuntimeCantFindNibFile;
  if (gLanguage && gLanguage->nib) status = call(gLanguage->nib, cfName);
  if (status != noErr && gEnglishNib) status = call(gEnglishNib, cfName);
  CFRelease(cfName);
  return status;
}
}  // namespace

bool TDW_NibRef::OpenMain(int kind) {
  if (kind != 0) return false;
  // An open reference is kept, so repeated calls neither leak it nor open a second one.
  if (nib) return true;
  CFStringRef name = CFStringCreateWithCString(nullptr, "main", kCFStringEncodingMacRoman);
  const OSStatus status = CreateNibReference(name, &nib);
  CFRelease(name);
  if (status != noErr) nib = nullptr;
  return status == noErr;
}

bool OpenInterfaceBundle() {
  if (gEnglishNib) return true;
  if (!gEnglishBundle) {
    gEnglishBundle = GetEnglishBundle();
    if (!gEnglishBundle) return false;
    // GetEnglishBundle's result is retained to match the release in CloseInterfaceBundle. If the
    // nib then fails to open, the bundle stays held and the next call retries only the nib.
    CFRetain(gEnglishBundle);
  }
  if (OpenMainNib(gEnglishBundle, &gEnglishNib) != noErr) {
    gEnglishNib = nullptr;
    return false;
  }
  return true;
}

bool CloseInterfaceBundle() {
  if (gEnglishNib) DisposeNibReference(gEnglishNib);
  gEnglishNib = nullptr;
  if (gEnglishBundle) CFRelease(gEnglishBundle);
  gEnglishBundle = nullptr;
  return true;
}

bool LoadLanguageBundle(const char* folderPath) {
  if (!folderPath || !*folderPath || !CDW_FilePath(folderPath).IsFolder()) return false;
  // The new bundle is made before the old one is released, so a bad folder returns false with the
  // previous language still working.
  CFBundleRef bundle = CFBundleCreateWithPath(folderPath);
  if (!bundle) return false;
  ReleaseLanguageBundle();
  gLanguage = new TDW_LanguageBundle;
  gLanguage->bundle = bundle;
  // Creation gave one reference and this adds a second: one for gLanguage, dropped in
  // ReleaseLanguageBundle, and one handed to SetLanguageBundle.
  CFRetain(bundle);
  SetLanguageBundle(bundle);  // localized strings look here first; takes the other reference
  if (OpenMainNib(bundle, &gLanguage->nib) != noErr) gLanguage->nib = nullptr;
  return true;
}

bool ReleaseLanguageBundle() {
  if (gLanguage) {
    if (gLanguage->nib) DisposeNibReference(gLanguage->nib);
    if (gLanguage->bundle) CFRelease(gLanguage->bundle);
    delete gLanguage;
    gLanguage = nullptr;
  }
  SetLanguageBundle(nullptr);
  return true;
}

// The pointer is borrowed and dangles after the next successful load or release of a language, so
// fetch it again rather than storing it.
TDW_LanguageBundle* GetLanguageNibHolder() { return gLanguage; }
IBNibRef GetEnglishNib() { return gEnglishNib; }

TDW_NibRef* GetMainNibRef() {
  // The initializer runs once. If opening fails, the holder is still returned, with a null nib,
  // and later calls do not try again.
  static TDW_NibRef* holder = [] {
    auto* h = new TDW_NibRef;
    h->OpenMain(0);
    return h;
  }();
  return holder;
}

const char* LanguageFolderForCode(const char* code) {
  if (!code) return nullptr;
  for (const LanguageFolder& l : kLanguageFolders)
    if (std::strcmp(code, l.code) == 0) return l.folder;
  return nullptr;
}

bool SetInterfaceLanguage(const char* code) {
  const char* folder = LanguageFolderForCode(code);
  // "EN" is not in the table, so it lands here like a null or unknown code, and lookups use
  // English alone. "DE" goes on to load "German.lproj".
  if (!folder) return ReleaseLanguageBundle();
  CDW_FilePath resources, path;
  resources.SetToResourcesFolder();
  path.SetToFolderItem(folder, resources);
  return LoadLanguageBundle(path.GetPathText().c_str());
}

OSStatus CreateWindowByName(const char* name, WindowRef* outWindow) {
  // Checked here because Lookup knows nothing of the output pointer that the lambda captures.
  if (!outWindow) return paramErr;
  return Lookup(name, [outWindow](IBNibRef nib, CFStringRef n) { return CreateWindowFromNib(nib, n, outWindow); });
}

OSStatus CreateMenuByName(const char* name, MenuRef* outMenu) {
  if (!outMenu) return paramErr;
  return Lookup(name, [outMenu](IBNibRef nib, CFStringRef n) { return CreateMenuFromNib(nib, n, outMenu); });
}

OSStatus SetMenuBarByName(const char* name) {
  return Lookup(name, [](IBNibRef nib, CFStringRef n) { return SetMenuBarFromNib(nib, n); });
}

bool TDW_ResourceData::Release() {
  // Clearing the fields after the delete lets the destructor run safely after an explicit Release.
  delete[] data;
  data = nullptr;
  handle = nullptr;
  size = 0;
  return true;
}

void TDW_ResourceFile::Close() {
  if (nib) DisposeNibReference(nib);
  nib = nullptr;
}

bool OpenResourceFile() { return false; }
bool ReleaseResourceHandle(void*) { return true; }

bool LoadBundleResource(TDW_ResourceFile*, std::uint32_t, const char* name, TDW_ResourceData& data) {
  // Only a plain name of the resources folder: no folder parts that could lead out of it.
  if (!name || !*name || std::strchr(name, '/') || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
    return false;
  CDW_FilePath resources, path;
  if (!resources.SetToResourcesFolder() || !path.SetToFolderItem(name, resources)) return false;
  std::size_t length = 0;
  // The file is read before the old bytes are freed, which is what keeps data intact on failure.
  // The new array then belongs to data, whose Release frees it with delete[].
  unsigned char* bytes = ReadFile(path, length);
  if (!bytes) return false;
  delete[] data.data;
  data.data = bytes;
  data.size = length;
  return true;
}
