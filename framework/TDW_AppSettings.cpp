#include "framework/TDW_AppSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/CDW_PreferencesStore.h"
#include "framework/AppSettingsKeys.h"
#include "framework/SettingsSecrets.h"
#include "framework/TDW_AppData.h"
#include "platform/Preferences.h"
#include "platform/PreferencesFile.h"

namespace {

constexpr const char* kDomain = kolt::platform::kApplicationDomain;
constexpr std::size_t kShortText = 32, kMediumText = 256, kLongText = 512;
// How far behind the list a save looks for the key groups of deleted workspace layouts.
constexpr int kMaxStoredLayouts = 100000;

TDW_SettingsListHooks gCustomMatSizeHooks;
TDW_SettingsListHooks gCutterHooks;

// Text of at most size - 1 bytes; false when the key is missing or not a text.
bool ReadText(const CDW_PreferencesStore& store, const char* key, std::size_t size, CDW_String& out) {
  char buffer[kLongText];
  if (size > sizeof buffer) size = sizeof buffer;
  if (!store.GetText(key, buffer, size)) return false;
  out.SetText(buffer);
  return true;
}

void ToUpperAscii(CDW_String& text) {
  for (char* c = text.GetBuffer(); *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
}

// A text code to its number; false (value unchanged) for any other text.
struct TextCode {
  const char* text;
  std::int32_t value;
};
template <std::size_t N>
bool ReadCode(const CDW_PreferencesStore& store, const char* key, const TextCode (&codes)[N], std::int32_t& value) {
  CDW_String text;
  if (!ReadText(store, key, kMediumText, text)) return false;
  for (const TextCode& code : codes) {
    if (text.EqualsText(code.text, true)) {
      value = code.value;
      return true;
    }
  }
  return false;
}
template <std::size_t N>
const char* CodeText(const TextCode (&codes)[N], std::int32_t value) {
  for (const TextCode& code : codes)
    if (code.value == value) return code.text;
  return codes[0].text;
}

constexpr TextCode kGripCodes[] = {{"basic", 0}, {"adv", 1}};
constexpr TextCode kDropperCodes[] = {{"sf", 0}, {"f", 1}, {"s", 2}};
constexpr TextCode kTraceCodes[] = {{"m", 0}, {"c", 1}, {"cs", 2}};
constexpr TextCode kUnitCodes[] = {{"inch", 0}, {"cm", 2}, {"mm", 1}};

bool ReadPath(const CDW_PreferencesStore& store, const char* key, CDW_FilePath& out) {
  CDW_String text;
  if (!ReadText(store, key, kLongText, text)) return false;
  out.SetPath(text.GetText());
  return true;
}

bool FitsHundredths(std::int32_t units) {
  return units >= INT32_MIN / 100 && units <= INT32_MAX / 100;
}

// The numbers n below count of the keys "<stem>n" that the domain holds, ascending. The key list
// is the domain's file, which opening the store has just synchronized with; walking the keys
// instead of 0 .. count - 1 keeps a damaged count from costing more than the file's own size.
std::vector<std::int32_t> StoredIndexes(const char* stem, std::int32_t count) {
  std::vector<std::int32_t> indexes;
  kolt::platform::PrefValues values;
  const std::string path = kolt::platform::PreferencesFilePath(kDomain);
  if (count <= 0 || path.empty() || !kolt::platform::ReadPreferencesFile(path, values)) return indexes;
  const std::size_t stemLength = std::strlen(stem);
  for (const auto& entry : values) {
    const std::string& key = entry.first;
    if (key.size() <= stemLength || key.compare(0, stemLength, stem) != 0) continue;
    const char* digits = key.c_str() + stemLength;
    const char* end = key.c_str() + key.size();
    std::int32_t n = 0;
    const auto [stop, error] = std::from_chars(digits, end, n);
    // Only the spelling the program writes ("%d": no sign, no leading zero) names the entry.
    if (error != std::errc() || stop != end || *digits == '-' || *digits == '+' || (*digits == '0' && end - digits > 1))
      continue;
    if (n < count) indexes.push_back(n);
  }
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

std::string TokenContext(const CDW_String& userName) { return std::string("stoken:") + userName.GetText(); }

// Writes the secret enciphered, or removes its key when it is empty, so that a cleared secret does
// not come back at the next start.
void StoreSecret(CDW_PreferencesStore& store, const char* key, const std::string& context, const CDW_String& plain) {
  std::vector<std::uint8_t> block;
  if (!plain.IsEmpty() && EncipherSettingValue(context.c_str(), plain, block)) {
    store.SetData(key, block.data(), static_cast<std::int32_t>(block.size()));
  } else if (store.Has(key)) {
    store.Remove(key);
  }
}

bool LoadSecret(const CDW_PreferencesStore& store, const char* key, const std::string& context, CDW_String& plain) {
  std::int32_t length = 0;
  std::unique_ptr<std::uint8_t[]> bytes(store.GetData(key, &length));
  if (!bytes) return false;
  CDW_String value;
  if (!DecipherSettingValue(context.c_str(), bytes.get(), length, value)) return false;
  plain = value;
  return true;
}

}  // namespace

void SetCustomMatSizeSettingsHooks(const TDW_SettingsListHooks& hooks) { gCustomMatSizeHooks = hooks; }
void SetCutterSettingsHooks(const TDW_SettingsListHooks& hooks) { gCutterHooks = hooks; }

namespace {

// In place, so that a reset keeps the record where callers hold it.
std::optional<TDW_AppSettings>& AppSettingsRecord() {
  static std::optional<TDW_AppSettings> settings;
  return settings;
}

}  // namespace

TDW_AppSettings& GetAppSettings() {
  std::optional<TDW_AppSettings>& settings = AppSettingsRecord();
  if (!settings) settings.emplace();
  return *settings;
}

void ResetAppSettings() {
  std::optional<TDW_AppSettings>& settings = AppSettingsRecord();
  settings.reset();
  settings.emplace();
}

TDW_AppSettings::TDW_AppSettings() { ResetValues(); }

TDW_AppSettings::~TDW_AppSettings() { ClearLists(); }

void TDW_AppSettings::ResetValues() {
  for (const TDW_BoolKey& row : GetBoolKeys()) this->*row.member = row.value;
  for (const TDW_BoolKey& row : GetSnapKeys()) this->*row.member = row.value;
  for (const TDW_IntKey& row : GetIntKeys()) this->*row.member = row.value;
  for (const TDW_UIntKey& row : GetUIntKeys()) this->*row.member = row.value;
  for (const TDW_DoubleKey& row : GetDoubleKeys()) this->*row.member = row.value;
  gripMode = kGripBasic;
  dropperSample = kDropperStrokeFill;
  traceMode = kTraceM;
  lastMatUnits = 0;
  updateServer.Clear();
  pingHost.Clear();
  linkPassword.Clear();
  shareUserName.Clear();
  loginToken.Clear();
  favouriteFonts.clear();
  sessionNames.clear();
  currentWorkspace = 1;
}

void TDW_AppSettings::ResetToDefaults() {
  ResetValues();
  ResetFolderPaths();
}

void TDW_AppSettings::ResetFolderPaths() {
  CDW_FilePath user, shared;
  GetApplicationFolder(applicationFolder);
  // The import folder that start-up makes; the working folder's "Import" is never made.
  GetSupportImportFolder(importFolder);
  if (GetSharedFolder(shared)) {
    if (!shared.IsFolder()) shared.CreateFolder();
    libraryFolder.SetToFolderItem("Library", shared);
    artworkFolder.SetToFolderItem("Artwork", shared);
  }
  if (!GetUserFolder(user)) return;
  if (!user.IsFolder()) user.CreateFolder();
  const struct {
    CDW_FilePath* path;
    const char* name;
  } items[] = {
      {&myDesignsFolder, "My Designs"},         {&myPatternsFolder, "My Patterns"},
      {&myMatsFolder, "My Mats"},               {&fontDownloadsFolder, "Font Downloads"},
      {&designDownloadsFolder, "Design Downloads"}, {&patternDownloadsFolder, "Pattern Downloads"},
      {&myProjectsFolder, "My Projects"},       {&projectDownloadsFolder, "Project Downloads"},
  };
  for (const auto& item : items) item.path->SetToFolderItem(item.name, user);
}

bool TDW_AppSettings::OpenStore(CDW_PreferencesStore& store) {
  if (store.Open(kDomain, CDW_PreferencesStore::kScopeCurrentUser)) return true;
  // Only a file that exists and is not a preferences file is set aside; any other failure (an
  // unwritable folder, say) leaves everything as it is.
  const std::string path = kolt::platform::PreferencesFilePath(kDomain);
  struct stat info;
  kolt::platform::PrefValues probe;
  if (path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      kolt::platform::ReadPreferencesFile(path, probe))
    return false;
  std::string aside = path + ".damaged";
  for (int n = 2; lstat(aside.c_str(), &info) == 0 && n < 1000; ++n) aside = path + ".damaged-" + std::to_string(n);
  if (std::rename(path.c_str(), aside.c_str()) != 0) return false;
  setAsidePath_ = aside;
  std::fprintf(stderr, "koltbeam: the preferences file %s could not be read; it was kept as %s and the defaults apply\n",
               path.c_str(), aside.c_str());
  return store.Open(kDomain, CDW_PreferencesStore::kScopeCurrentUser);
}

bool TDW_AppSettings::LoadLanguagePreference() {
  CDW_PreferencesStore store;
  if (!OpenStore(store)) return false;
  if (ReadText(store, "lang_code", kShortText, langCode)) ToUpperAscii(langCode);
  return true;
}

bool TDW_AppSettings::Load() {
  CDW_PreferencesStore store;
  if (!OpenStore(store)) return false;
  store.GetBool("first_run", &firstRun);
  for (const TDW_BoolKey& row : GetBoolKeys()) store.GetBool(row.key, &(this->*row.member));
  for (const TDW_IntKey& row : GetIntKeys()) store.GetInt(row.key, &(this->*row.member));
  for (const TDW_UIntKey& row : GetUIntKeys()) {
    std::int32_t pattern = 0;
    if (store.GetInt32(row.key, &pattern)) this->*row.member = static_cast<std::uint32_t>(pattern);
  }
  for (const TDW_DoubleKey& row : GetDoubleKeys()) store.GetDouble(row.key, &(this->*row.member));
  if (ReadText(store, "lang_code", kShortText, langCode)) ToUpperAscii(langCode);
  recentProjects.Load(store, "recent_projects");
  ReadCode(store, "grip_mode", kGripCodes, gripMode);
  ReadCode(store, "dropper_sample", kDropperCodes, dropperSample);
  ReadText(store, "update_server", kLongText, updateServer);
  ReadText(store, "ping_host", kMediumText, pingHost);
  LoadMat(store);
  LoadSecrets(store);
  CDW_String trace;
  if (ReadText(store, "trace_m", kMediumText, trace)) {
    traceMode = kTraceM;
    ReadCode(store, "trace_m", kTraceCodes, traceMode);
  }
  snapGrid = false;
  for (const TDW_BoolKey& row : GetSnapKeys()) store.GetBool(row.key, &(this->*row.member));
  if (gCutterHooks.load) gCutterHooks.load(store);
  LoadFavouriteFonts(store);
  LoadLayouts(store);
  store.GetInt("current_workspace", &currentWorkspace);
  CDW_FilePath storedApp, storedImport;
  ReadPath(store, "app_path", storedApp);
  ReadPath(store, "import_path", storedImport);
  ReadPath(store, "user_library_path", libraryFolder);
  ReadPath(store, "user_art_path", artworkFolder);
  store.CloseQuietly();
  if (storedApp.GetPosixText() != applicationFolder.GetPosixText() ||
      storedImport.GetPosixText() != importFolder.GetPosixText())
    SaveFolderPaths();
  return true;
}

void TDW_AppSettings::LoadMat(const CDW_PreferencesStore& store) {
  std::int32_t oldWidth = 0, oldHeight = 0;
  // Whole units become hundredths; a size whose hundredths do not fit is no size.
  if (store.GetInt("last_mat_x", &oldWidth) && store.GetInt("last_mat_y", &oldHeight) &&
      FitsHundredths(oldWidth) && FitsHundredths(oldHeight)) {
    lastMatXu = oldWidth * 100;
    lastMatYu = oldHeight * 100;
  }
  // The newer keys win over the older whole-unit ones.
  store.GetInt("last_mat_xu", &lastMatXu);
  store.GetInt("last_mat_yu", &lastMatYu);
  ReadText(store, "last_mat_custom", kLongText, lastMatCustom);
  if (gCustomMatSizeHooks.load) gCustomMatSizeHooks.load(store);
  ReadCode(store, "last_mat_units", kUnitCodes, lastMatUnits);
}

void TDW_AppSettings::LoadSecrets(const CDW_PreferencesStore& store) {
  if (store.Has("wi_val")) {
    linkPassword.Clear();
    LoadSecret(store, "wi_val", "wi_val", linkPassword);
  }
  ReadText(store, "share_username", kMediumText, shareUserName);
  if (store.Has("stoken")) {
    loginToken.Clear();
    LoadSecret(store, "stoken", TokenContext(shareUserName), loginToken);
  }
}

void TDW_AppSettings::LoadFavouriteFonts(const CDW_PreferencesStore& store) {
  favouriteFonts.clear();
  std::int32_t count = 0;
  store.GetInt("favorite_fonts", &count);
  for (std::int32_t i : StoredIndexes("favfont", count)) {
    char key[32];
    std::snprintf(key, sizeof key, "favfont%d", i);
    CDW_String name;
    if (ReadText(store, key, kLongText, name)) favouriteFonts.push_back(name);
  }
}

void TDW_AppSettings::LoadLayouts(const CDW_PreferencesStore& store) {
  std::int32_t total = 0;
  store.GetInt("total_workspaces", &total);
  for (std::int32_t i = 0; i < total; ++i) {
    auto layout = std::make_unique<TDW_WorkspaceLayout>();
    if (!layout->Load(store, i)) break;
    layouts_.push_back(std::move(layout));
  }
}

bool TDW_AppSettings::Save() {
  CDW_PreferencesStore store;
  if (!OpenStore(store)) return false;
  store.SetBool("first_run", firstRun);
  for (const TDW_BoolKey& row : GetBoolKeys()) store.SetBool(row.key, this->*row.member);
  for (const TDW_BoolKey& row : GetSnapKeys()) store.SetBool(row.key, this->*row.member);
  for (const TDW_IntKey& row : GetIntKeys()) store.SetInt(row.key, this->*row.member);
  for (const TDW_UIntKey& row : GetUIntKeys()) store.SetUInt(row.key, this->*row.member);
  for (const TDW_DoubleKey& row : GetDoubleKeys()) store.SetDouble(row.key, this->*row.member);
  store.SetString("lang_code", langCode.GetText());
  store.SetString("update_server", updateServer.GetText());
  store.SetString("ping_host", pingHost.GetText());
  SaveCodedTexts(store);
  store.SetString("last_mat_custom", lastMatCustom.GetText());
  if (gCustomMatSizeHooks.save) gCustomMatSizeHooks.save(store);
  SaveSecrets(store);
  if (gCutterHooks.save) gCutterHooks.save(store);
  SaveListsAndPaths(store);
  return store.Close();
}

void TDW_AppSettings::SaveCodedTexts(CDW_PreferencesStore& store) const {
  store.SetString("grip_mode", CodeText(kGripCodes, gripMode));
  store.SetString("dropper_sample", CodeText(kDropperCodes, dropperSample));
  store.SetString("trace_m", CodeText(kTraceCodes, traceMode));
  store.SetString("last_mat_units", CodeText(kUnitCodes, lastMatUnits));
}

void TDW_AppSettings::SaveSecrets(CDW_PreferencesStore& store) const {
  StoreSecret(store, "wi_val", "wi_val", linkPassword);
  store.SetString("share_username", shareUserName.GetText());
  StoreSecret(store, "stoken", TokenContext(shareUserName), loginToken);
}

void TDW_AppSettings::SaveListsAndPaths(CDW_PreferencesStore& store) {
  recentProjects.Save(store, "recent_projects");
  store.SetInt("favorite_fonts", static_cast<std::int32_t>(favouriteFonts.size()));
  char key[32];
  for (std::size_t i = 0; i < favouriteFonts.size(); ++i) {
    std::snprintf(key, sizeof key, "favfont%zu", i);
    store.SetString(key, favouriteFonts[i].GetText());
  }
  store.SetInt("total_workspaces", static_cast<std::int32_t>(layouts_.size()));
  for (std::size_t i = 0; i < layouts_.size(); ++i) {
    if (!layouts_[i]->modified) continue;
    layouts_[i]->modified = false;
    layouts_[i]->Save(store, static_cast<int>(i));
  }
  // Groups behind the list are what deleted layouts left; without them no stale layout can come
  // back when the list grows again.
  for (int i = static_cast<int>(layouts_.size()); i < kMaxStoredLayouts; ++i) {
    char idKey[32];
    std::snprintf(idKey, sizeof idKey, "w%d_id", i);
    if (!store.Has(idKey)) break;
    TDW_WorkspaceLayout::Remove(store, i);
  }
  store.SetInt("current_workspace", currentWorkspace);
  store.SetString("app_path", applicationFolder.GetPosixText().c_str());
  store.SetString("import_path", importFolder.GetPosixText().c_str());
  store.SetString("user_library_path", libraryFolder.GetPosixText().c_str());
  store.SetString("user_art_path", artworkFolder.GetPosixText().c_str());
}

bool TDW_AppSettings::SaveFolderPaths() {
  CDW_PreferencesStore store;
  if (!OpenStore(store)) return false;
  store.SetString("app_path", applicationFolder.GetPosixText().c_str());
  store.SetString("import_path", importFolder.GetPosixText().c_str());
  return store.Close();
}

bool TDW_AppSettings::StoreAccountCredentials(const char* userName, const char* token, const char* loginAnswer) {
  CDW_PreferencesStore store;
  if (!OpenStore(store)) return false;
  if (loginAnswer && userName && *userName && token && *token) {
    shareUserName.SetText(userName);
    loginToken.SetText(token);
    store.SetString("share_username", userName);
    StoreSecret(store, "stoken", TokenContext(shareUserName), loginToken);
  } else {
    shareUserName.Clear();
    loginToken.Clear();
    store.Remove("share_username");
    store.Remove("stoken");
  }
  return store.Close();
}

void TDW_AppSettings::ClearLists() {
  recentProjects.Clear();
  layouts_.clear();
  favouriteFonts.clear();
  sessionNames.clear();
}

void TDW_AppSettings::AddFavouriteFont(const char* name) { favouriteFonts.emplace_back(name ? name : ""); }

TDW_WorkspaceLayout* TDW_AppSettings::FindWorkspaceLayout(const char* name) const {
  if (!name) return nullptr;
  for (const auto& layout : layouts_)
    if (layout->name.EqualsText(name, false)) return layout.get();
  return nullptr;
}

bool TDW_AppSettings::AddOrReplaceWorkspaceLayout(TDW_WorkspaceLayout* layout) {
  if (!layout) return false;
  // A layout that was just given must reach the next save.
  if (TDW_WorkspaceLayout* existing = FindWorkspaceLayout(layout->name.GetText())) {
    if (existing != layout) *existing = *layout;
    existing->modified = true;
    return true;
  }
  layout->modified = true;
  layouts_.emplace_back(layout);
  currentWorkspace = 99 + static_cast<std::int32_t>(layouts_.size());
  return true;
}

bool TDW_AppSettings::RemoveWorkspaceLayout(TDW_WorkspaceLayout* layout) {
  for (auto it = layouts_.begin(); it != layouts_.end(); ++it) {
    if (it->get() != layout) continue;
    // The layouts behind move up one place: their keys are written again under the new
    // positions, and the current workspace number keeps naming the same layout.
    const std::int32_t position = static_cast<std::int32_t>(it - layouts_.begin());
    for (auto behind = layouts_.erase(it); behind != layouts_.end(); ++behind) (*behind)->modified = true;
    if (currentWorkspace == 100 + position)
      currentWorkspace = 1;
    else if (currentWorkspace > 100 + position)
      --currentWorkspace;
    return true;
  }
  return false;
}

TDW_WorkspaceLayout* TDW_AppSettings::GetWorkspaceLayout(int index) const {
  if (index < 0 || index >= static_cast<int>(layouts_.size())) return nullptr;
  return layouts_[static_cast<std::size_t>(index)].get();
}

int TDW_AppSettings::GetSvgDpi() const {
  constexpr int kDpi[] = {72, 90, 96, 100, 300};
  return svgDpi >= 0 && svgDpi < 5 ? kDpi[svgDpi] : 72;
}

double TDW_AppSettings::GetGridStep() const {
  // A stored subdivision count of 0 would divide by zero; one step of the whole distance then.
  return userGridHSubdivisions > 0 ? userGridHDistance / userGridHSubdivisions : userGridHDistance;
}
