// The preferences service: typed values under text keys in one domain per application and user.
//
// Each domain lives in its own file, $XDG_CONFIG_HOME/koltbeam/<domain>.prefs (~/.config when the
// variable is unset or not absolute), a line-based typed text format of this program's own. Values
// are booleans, numbers (64-bit integers or doubles), texts and byte blocks. The service keeps a
// copy of every domain it has read; changes stay in that copy until CFPreferencesSynchronize merges
// them into the file as it is on disk then and rewrites it atomically (temporary file, fsync,
// rename; created 0600). Only the current user on any host is served. Calls may come from any
// thread; the copies are guarded by one lock.
#pragma once

#include <string>

#include "platform/CoreFoundation.h"

extern const CFStringRef kCFPreferencesCurrentApplication;  // the domain "com.tarnwelde.koltbeam"
extern const CFStringRef kCFPreferencesCurrentUser;
extern const CFStringRef kCFPreferencesAnyUser;
extern const CFStringRef kCFPreferencesCurrentHost;
extern const CFStringRef kCFPreferencesAnyHost;

// A new reference to the key's value (a CFString, CFNumber, CFBoolean or CFData), or null.
CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                         CFStringRef hostName);
// Sets the key's value (copied), or removes it when value is null. Other kinds of value are ignored.
void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID,
                           CFStringRef userName, CFStringRef hostName);
// Reads the domain's file again and writes the changes made since the last synchronization into it;
// false when the file cannot be read, is not a preferences file, or cannot be written.
Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName);

namespace kolt::platform {

inline constexpr const char* kApplicationDomain = "com.tarnwelde.koltbeam";

// The file of a domain; empty when the domain is not a plain name ([A-Za-z0-9._-], no leading dot).
std::string PreferencesFilePath(const std::string& domain);
// Drops every cached domain and its unsaved changes (tests, and a changed configuration folder).
void ResetPreferencesCache();

}  // namespace kolt::platform
