/*
 * Reads and writes typed preference values through Core Foundation for one bound domain. Open
 * chooses the domain and fills the identifiers that later calls pass to the service, so it has to
 * succeed first. Typed getters obtain a reference from CopyValue, which filters by type, and
 * convert it; setters build a Core Foundation object and hand it to Store, which consumes it and
 * sets dirty_. That flag decides whether Close has anything to write. Setter failures reach
 * lastError_ through Fail, while getters leave the code alone.
 */
#include "base/CDW_PreferencesStore.h"

#include <cstring>

#include "base/CDW_String.h"
#include "platform/Preferences.h"

namespace {

// Gives the caller a reference to release, or null for a null key or one that is not valid UTF-8.
CFStringRef MakeKey(const char* key) {
  return key ? CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8) : nullptr;
}

// Length of the longest prefix of text that fits in limit bytes without cutting a UTF-8 sequence.
std::size_t Utf8Prefix(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // text[n] is the first byte left out, so while it is a continuation byte the cut lies inside a
  // sequence and moves back. With the bytes 61 62 C3 A9 and a limit of 3, A9 moves n to 2, C3 is a
  // lead byte, and the prefix is 61 62.
  std::size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

CDW_PreferencesStore::~CDW_PreferencesStore() {
  if (ownedApplicationId_) CFRelease(ownedApplicationId_);
}

bool CDW_PreferencesStore::Open(const char* domain, int scope, int) {
  if (scope != kScopeCurrentUser) return false;
  CFStringRef owned = nullptr;
  if (domain) {
    owned = CFStringCreateWithCString(nullptr, domain, kCFStringEncodingUTF8);
    if (!owned) return false;
  }
  // owned stays null for the application's own domain, because kCFPreferencesCurrentApplication is
  // a constant and not a reference this object has to release.
  CFStringRef id = owned ? owned : kCFPreferencesCurrentApplication;
  if (!CFPreferencesSynchronize(id, kCFPreferencesCurrentUser, kCFPreferencesAnyHost)) {
    CFRelease(owned);
    return false;
  }
  // The old domain is given up only after the new one has synchronized, so a failed Open leaves an
  // earlier binding as it was. As dirty_ is cleared below, call Close first when changes to the
  // old domain still have to be written.
  if (ownedApplicationId_) CFRelease(ownedApplicationId_);
  ownedApplicationId_ = owned;
  applicationId_ = id;
  user_ = kCFPreferencesCurrentUser;
  host_ = kCFPreferencesAnyHost;
  dirty_ = false;
  return true;
}

bool CDW_PreferencesStore::Close() {
  if (!dirty_ || !applicationId_) return false;
  const bool synced = CFPreferencesSynchronize(applicationId_, user_, host_);
  if (!synced) lastError_ = kErrSynchronize;
  // This runs after a failed write as well: the store is then unbound, and another try needs Open
  // first.
  if (ownedApplicationId_) CFRelease(ownedApplicationId_);
  ownedApplicationId_ = nullptr;
  applicationId_ = nullptr;
  dirty_ = false;
  return synced;
}

CFPropertyListRef CDW_PreferencesStore::CopyValue(const char* key, CFTypeID type) const {
  if (!applicationId_) return nullptr;
  CFStringRef k = MakeKey(key);
  if (!k) return nullptr;
  CFPropertyListRef value = CFPreferencesCopyValue(k, applicationId_, user_, host_);
  CFRelease(k);
  // A value of another type counts as missing, so the casts in the getters can rely on the type
  // they asked for.
  if (value && CFGetTypeID(value) != type) {
    CFRelease(value);
    return nullptr;
  }
  return value;
}

// Lets a setter record its code and return false in one statement. A later success does not reset
// the code.
bool CDW_PreferencesStore::Fail(std::int32_t code) {
  lastError_ = code;
  return false;
}

// Takes over the caller's reference to value, on failure as on success, so a setter must not
// release or use it after this call.
bool CDW_PreferencesStore::Store(const char* key, CFPropertyListRef value, std::int32_t keyError) {
  CFStringRef k = MakeKey(key);
  if (!k || !applicationId_) {
    CFRelease(k);
    CFRelease(value);
    return Fail(keyError);
  }
  CFPreferencesSetValue(k, value, applicationId_, user_, host_);
  CFRelease(k);
  CFRelease(value);
  dirty_ = true;
  return true;
}

bool CDW_PreferencesStore::Has(const char* key) const {
  if (!applicationId_) return false;
  CFStringRef k = MakeKey(key);
  if (!k) return false;
  CFPropertyListRef value = CFPreferencesCopyValue(k, applicationId_, user_, host_);
  CFRelease(k);
  CFRelease(value);
  return value != nullptr;
}

bool CDW_PreferencesStore::Remove(const char* key) { return Store(key, nullptr, kErrRemoveKey); }

bool CDW_PreferencesStore::GetBool(const char* key, bool* value) const {
  if (!value) return false;
  CFPropertyListRef v = CopyValue(key, CFBooleanGetTypeID());
  if (!v) return false;
  *value = CFBooleanGetValue(static_cast<CFBooleanRef>(v));
  return true;
}

bool CDW_PreferencesStore::SetBool(const char* key, bool value) {
  // The two Boolean constants live as long as the process, so the release in Store does not
  // destroy them.
  return Store(key, value ? kCFBooleanTrue : kCFBooleanFalse, kErrBoolKey);
}

bool CDW_PreferencesStore::GetInt(const char* key, std::int32_t* value) const {
  if (!value) return false;
  CFPropertyListRef v = CopyValue(key, CFNumberGetTypeID());
  if (!v) return false;
  std::int32_t number = 0;
  const bool exact = CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberLongType, &number);
  CFRelease(v);
  if (exact) *value = number;
  return exact;
}

bool CDW_PreferencesStore::GetInt32(const char* key, std::int32_t* value) const {
  if (!value) return false;
  CFPropertyListRef v = CopyValue(key, CFNumberGetTypeID());
  if (!v) return false;
  std::int32_t number = 0;
  // CFNumberGetValue returns false for a number that does not fit, such as 3.5 or 3000000000, yet
  // may still write an approximation. The local variable keeps that away from the caller.
  const bool exact = CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt32Type, &number);
  CFRelease(v);
  if (exact) *value = number;
  return exact;
}

bool CDW_PreferencesStore::SetInt(const char* key, std::int32_t value) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberLongType, &value);
  if (!number) return Fail(kErrIntValue);
  return Store(key, number, kErrIntKey);
}

bool CDW_PreferencesStore::SetUInt(const char* key, std::uint32_t value) {
  // The cast keeps the 32 bits and changes their reading: 4000000000 is passed on as -294967296.
  return SetInt(key, static_cast<std::int32_t>(value));
}

bool CDW_PreferencesStore::GetDouble(const char* key, double* value) const {
  if (!value) return false;
  CFPropertyListRef v = CopyValue(key, CFNumberGetTypeID());
  if (!v) return false;
  double number = 0;
  // The result is not tested, so a 64-bit integer beyond 2^53 is accepted as a nearby double
  // instead of being refused.
  CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberDoubleType, &number);
  CFRelease(v);
  *value = number;
  return true;
}

bool CDW_PreferencesStore::SetDouble(const char* key, double value) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberDoubleType, &value);
  if (!number) return Fail(kErrDoubleValue);
  return Store(key, number, kErrDoubleKey);
}

bool CDW_PreferencesStore::GetString(const char* key, CDW_String& value) const {
  CFPropertyListRef v = CopyValue(key, CFStringGetTypeID());
  if (!v) return false;
  const bool ok = value.SetFromCFString(static_cast<CFStringRef>(v));
  CFRelease(v);
  return ok;
}

bool CDW_PreferencesStore::GetText(const char* key, char* buffer, std::size_t size) const {
  if (!buffer || size == 0) return false;
  CDW_String text;
  if (!GetString(key, text)) return false;
  const std::string bytes = text.ToStdString();
  // One byte is kept back for the terminator, so a size of 1 gives an empty text and true.
  const std::size_t n = Utf8Prefix(bytes, size - 1);
  std::memcpy(buffer, bytes.data(), n);
  buffer[n] = '\0';
  return true;
}

bool CDW_PreferencesStore::SetString(const char* key, const char* value) {
  // This key is made only to test it, so that a bad key is reported as such before the value is
  // looked at. Store makes its own.
  CFStringRef k = MakeKey(key);
  if (!k) return Fail(kErrStringKey);
  CFRelease(k);
  CFStringRef text = value ? CFStringCreateWithCString(nullptr, value, kCFStringEncodingUTF8) : nullptr;
  if (!text) return Fail(kErrStringValue);
  return Store(key, text, kErrStringKey);
}

std::uint8_t* CDW_PreferencesStore::GetData(const char* key, std::int32_t* length) const {
  CFPropertyListRef v = CopyValue(key, CFDataGetTypeID());
  if (!v) return nullptr;
  auto data = static_cast<CFDataRef>(v);
  const CFIndex n = CFDataGetLength(data);
  // An empty value still gives a non-null array, which tells it from a missing one; the caller
  // frees it in both cases.
  auto* copy = new std::uint8_t[static_cast<std::size_t>(n)];
  if (n > 0) std::memcpy(copy, CFDataGetBytePtr(data), static_cast<std::size_t>(n));
  CFRelease(v);
  if (length) *length = static_cast<std::int32_t>(n);
  return copy;
}

bool CDW_PreferencesStore::SetData(const char* key, const void* bytes, std::int32_t length) {
  // Null bytes are accepted with length 0, which stores an empty value.
  if (length < 0 || (!bytes && length > 0)) return Fail(kErrDataKey);
  CFDataRef data = CFDataCreate(nullptr, static_cast<const std::uint8_t*>(bytes), length);
  if (!data) return Fail(kErrDataKey);
  return Store(key, data, kErrDataKey);
}
