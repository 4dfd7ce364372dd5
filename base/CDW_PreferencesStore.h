// Typed values under text keys in one application's preference domain of the current user.
// Every get and set goes straight to the preferences service (platform/Preferences.h); nothing is
// written to disk before Close. Keys and texts are UTF-8. Use from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/CoreFoundation.h"

class CDW_String;

class CDW_PreferencesStore {
 public:
  // Last-error codes of the setters and of Close.
  enum : std::int32_t {
    kErrRemoveKey = 602,
    kErrSynchronize = 603,
    kErrStringKey = 604,
    kErrStringValue = 605,
    kErrDoubleKey = 606,
    kErrDoubleValue = 607,
    kErrIntKey = 608,
    kErrIntValue = 609,
    kErrBoolKey = 610,
    kErrDataKey = 611,
  };
  // The only scope: the current user on any host.
  static constexpr int kScopeCurrentUser = 1;

  CDW_PreferencesStore() = default;
  ~CDW_PreferencesStore();  // releases the domain; unsaved sets stay with the service, unwritten
  CDW_PreferencesStore(const CDW_PreferencesStore&) = delete;
  CDW_PreferencesStore& operator=(const CDW_PreferencesStore&) = delete;

  // Binds to the domain (null: this application's) and synchronizes; false for another scope, a
  // domain text that fails to convert, or a failed synchronization (the store stays closed then).
  bool Open(const char* domain, int scope, int unused = 0);
  // After a set or remove: writes the changes out and closes (false and code 603 when writing
  // failed). With nothing set: false, nothing written, and the store stays bound.
  bool Close();
  void CloseQuietly() { Close(); }
  bool IsOpen() const { return applicationId_ != nullptr; }
  std::int32_t GetLastError() const { return lastError_; }

  bool Has(const char* key) const;
  bool Remove(const char* key);

  // Getters return false and leave the output untouched when the key is missing, fails to convert
  // or holds another type of value.
  bool GetBool(const char* key, bool* value) const;
  bool SetBool(const char* key, bool value);
  bool GetInt(const char* key, std::int32_t* value) const;  // false when not a whole 32-bit number
  bool SetInt(const char* key, std::int32_t value);
  bool GetInt32(const char* key, std::int32_t* value) const;
  bool SetUInt(const char* key, std::uint32_t value);  // stored as the signed 32-bit pattern
  bool GetDouble(const char* key, double* value) const;  // integers read as doubles too
  bool SetDouble(const char* key, double value);
  bool GetString(const char* key, CDW_String& value) const;
  // The text cut to fit (never inside a UTF-8 sequence) and NUL-terminated; false for a null buffer
  // or a size of 0.
  bool GetText(const char* key, char* buffer, std::size_t size) const;
  bool SetString(const char* key, const char* value);
  // A copy of the bytes (the caller frees it with delete[]) and their count; null when missing.
  std::uint8_t* GetData(const char* key, std::int32_t* length) const;
  bool SetData(const char* key, const void* bytes, std::int32_t length);

 private:
  // A new reference to the key's value when it is of the given type.
  CFPropertyListRef CopyValue(const char* key, CFTypeID type) const;
  bool Store(const char* key, CFPropertyListRef value, std::int32_t keyError);
  bool Fail(std::int32_t code);

  std::int32_t lastError_ = 0;
  CFStringRef applicationId_ = nullptr;
  CFStringRef ownedApplicationId_ = nullptr;
  CFStringRef user_ = nullptr;
  CFStringRef host_ = nullptr;
  bool dirty_ = false;
};
