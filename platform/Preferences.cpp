/*
 * Serves preference values from a cache per application ID, each backed by its own file. The first
 * get or set reads the file; sets then change the cached values at once and are also recorded as
 * pending. CFPreferencesSynchronize reads the file again, lays the pending changes over it, writes
 * the result and makes it the new cache, so until then changes are seen only in this process. Only
 * the current user on any host is served. One mutex guards all domains.
 */
#include "platform/Preferences.h"

#include <map>
#include <mutex>
#include <optional>
#include <utf8.h>

#include "platform/PreferencesFile.h"

namespace {

using kolt::platform::PrefValue;
using kolt::platform::PrefValues;

CFStringObject MakeConstant(const char16_t* text) {
  CFStringObject s;
  s.units = text;
  s.immortal = true;
  return s;
}
const CFStringObject gCurrentApplication = MakeConstant(u"com.tarnwelde.koltbeam");
const CFStringObject gCurrentUser = MakeConstant(u"kCFPreferencesCurrentUser");
const CFStringObject gAnyUser = MakeConstant(u"kCFPreferencesAnyUser");
const CFStringObject gCurrentHost = MakeConstant(u"kCFPreferencesCurrentHost");
const CFStringObject gAnyHost = MakeConstant(u"kCFPreferencesAnyHost");

// The values already include the pending changes. These are kept separately so that synchronizing
// can replay just this process's edits over a newer file.
struct Domain {
  bool loaded = false;
  PrefValues values;                                   // what this process sees
  std::map<std::string, std::optional<PrefValue>> pending;  // changes not yet written; none = removed
};

std::mutex gLock;
// Used with gLock held. A std::map does not move its elements on insertion, so a Domain pointer
// stays good until the map is cleared.
std::map<std::string, Domain>& Domains() {
  static std::map<std::string, Domain> domains;
  return domains;
}

bool ToUtf8(CFStringRef string, std::string& out) {
  if (!string) return false;
  const std::u16string& units = CFStringUnits(string);
  try {
    out.clear();
    utf8::utf16to8(units.begin(), units.end(), std::back_inserter(out));
  } catch (const utf8::exception&) {
    return false;  // unpaired surrogates
  }
  return true;
}

// The domain's cache when the call addresses the current user on any host.
Domain* FindDomain(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName, std::string* name) {
  // Compared by content, so an equal string built by the caller works as well as the constant.
  if (CFStringCompare(userName, kCFPreferencesCurrentUser, 0) != kCFCompareEqualTo ||
      CFStringCompare(hostName, kCFPreferencesAnyHost, 0) != kCFCompareEqualTo)
    return nullptr;
  std::string domain;
  if (!ToUtf8(applicationID, domain) || kolt::platform::PreferencesFilePath(domain).empty()) return nullptr;
  if (name) *name = domain;
  // The first request for a name creates an empty entry that is not yet loaded. Names that cannot
  // form a file path were turned away above and leave no entry.
  return &Domains()[domain];
}

void EnsureLoaded(const std::string& name, Domain& domain) {
  if (domain.loaded) return;
  // An unreadable file reads as empty here; synchronizing reports it.
  kolt::platform::ReadPreferencesFile(kolt::platform::PreferencesFilePath(name), domain.values);
  // Set even when reading failed, so the file is not tried again on every access.
  domain.loaded = true;
}

CFPropertyListRef MakeObject(const PrefValue& v) {
  switch (v.kind) {
    case PrefValue::kBool: return v.boolean ? kCFBooleanTrue : kCFBooleanFalse;
    case PrefValue::kInteger: return CFNumberCreate(nullptr, kCFNumberSInt64Type, &v.integer);
    case PrefValue::kReal: return CFNumberCreate(nullptr, kCFNumberDoubleType, &v.real);
    case PrefValue::kText:
      return CFStringCreateWithBytes(nullptr, reinterpret_cast<const std::uint8_t*>(v.bytes.data()),
                                     static_cast<CFIndex>(v.bytes.size()), kCFStringEncodingUTF8, false);
    case PrefValue::kData:
      return CFDataCreate(nullptr, reinterpret_cast<const std::uint8_t*>(v.bytes.data()),
                          static_cast<CFIndex>(v.bytes.size()));
  }
  return nullptr;
}

// Copies the contents, so the cache keeps no reference to the caller's object. Types other than
// boolean, number, string and data are refused. The object must not be null; CFPreferencesSetValue
// checks that first.
bool FromObject(CFPropertyListRef object, PrefValue& v) {
  const CFTypeID type = CFGetTypeID(object);
  if (type == CFBooleanGetTypeID()) {
    v.kind = PrefValue::kBool;
    v.boolean = CFBooleanGetValue(static_cast<CFBooleanRef>(object));
  } else if (type == CFNumberGetTypeID()) {
    auto number = static_cast<CFNumberRef>(object);
    v.kind = number->isFloat ? PrefValue::kReal : PrefValue::kInteger;
    v.integer = number->integer;
    v.real = number->real;
  } else if (type == CFStringGetTypeID()) {
    v.kind = PrefValue::kText;
    if (!ToUtf8(static_cast<CFStringRef>(object), v.bytes)) return false;
  } else if (type == CFDataGetTypeID()) {
    auto data = static_cast<CFDataRef>(object);
    v.kind = PrefValue::kData;
    v.bytes.assign(data->bytes.begin(), data->bytes.end());
  } else {
    return false;
  }
  return true;
}

}  // namespace

const CFStringRef kCFPreferencesCurrentApplication = &gCurrentApplication;
const CFStringRef kCFPreferencesCurrentUser = &gCurrentUser;
const CFStringRef kCFPreferencesAnyUser = &gAnyUser;
const CFStringRef kCFPreferencesCurrentHost = &gCurrentHost;
const CFStringRef kCFPreferencesAnyHost = &gAnyHost;

CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                         CFStringRef hostName) {
  std::string keyText;
  if (!ToUtf8(key, keyText)) return nullptr;
  std::lock_guard<std::mutex> hold(gLock);
  std::string name;
  Domain* domain = FindDomain(applicationID, userName, hostName, &name);
  if (!domain) return nullptr;
  EnsureLoaded(name, *domain);
  auto it = domain->values.find(keyText);
  // The object is built from the cached value for this call, and the caller releases it under the
  // Copy rule.
  return it == domain->values.end() ? nullptr : MakeObject(it->second);
}

void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID,
                           CFStringRef userName, CFStringRef hostName) {
  std::string keyText;
  if (!ToUtf8(key, keyText)) return;
  PrefValue v;
  // A null value means removal. A value that cannot be converted ends the call here, with the
  // stored one unchanged.
  if (value && !FromObject(value, v)) return;
  std::lock_guard<std::mutex> hold(gLock);
  std::string name;
  Domain* domain = FindDomain(applicationID, userName, hostName, &name);
  if (!domain) return;
  // Must come before the edit, because the first load fills the values from the file.
  EnsureLoaded(name, *domain);
  if (value) {
    domain->values[keyText] = v;
    domain->pending[keyText] = v;
  } else {
    domain->values.erase(keyText);
    // The removal has to be recorded. Merely dropping the pending entry would bring the key back
    // from the file at the next synchronization.
    domain->pending[keyText] = std::nullopt;
  }
}

Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName) {
  std::lock_guard<std::mutex> hold(gLock);
  std::string name;
  Domain* domain = FindDomain(applicationID, userName, hostName, &name);
  if (!domain) return false;
  const std::string path = kolt::platform::PreferencesFilePath(name);
  // Start from the file as it is now, so that other instances' changes to other keys survive.
  PrefValues merged;
  // On failure here or in the write below, cache and pending changes stay as they were, so a later
  // call can try again.
  if (!kolt::platform::ReadPreferencesFile(path, merged)) return false;
  for (const auto& [key, change] : domain->pending) {
    // If the file holds A=1 and B=2 and the pending changes set A to 5, the result is A=5 and B=2.
    if (change) merged[key] = *change;
    else merged.erase(key);
  }
  // With nothing pending the file is not written, and the call only refreshes the cache from it.
  if (!domain->pending.empty() && !kolt::platform::WritePreferencesFile(path, merged)) return false;
  domain->values = std::move(merged);
  domain->pending.clear();
  domain->loaded = true;
  return true;
}

namespace kolt::platform {

std::string PreferencesFilePath(const std::string& domain) {
  // At most 200 characters plus ".prefs" make 206, below the usual limit of 255 for a file name.
  // As "/" is not among the permitted characters, the name cannot lead into another folder.
  if (domain.empty() || domain.size() > 200 || domain[0] == '.') return {};
  for (unsigned char c : domain) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && c != '.' && c != '_' && c != '-') return {};
  }
  return PreferencesFolder() + "/" + domain + ".prefs";
}

// Pending changes that were not synchronized are dropped as well; the next access reads the file
// again.
void ResetPreferencesCache() {
  std::lock_guard<std::mutex> hold(gLock);
  Domains().clear();
}

}  // namespace kolt::platform
