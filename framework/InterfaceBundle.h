// Where windows, menus and the menu bar come from: the English interface file "main" (required)
// and an optional language copy tried first; the shared nib holder; and small data files of the
// application's resources. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/CoreFoundation.h"
#include "windowing/CarbonTypes.h"

// The loaded language: its string bundle and its interface file (null when that failed to open).
struct TDW_LanguageBundle {
  CFBundleRef bundle = nullptr;
  IBNibRef nib = nullptr;
};

// Holder of a nib reference that dialog launches pass along (not consulted by the lookups).
struct TDW_NibRef {
  TDW_NibRef() = default;
  // Kind 0 opens the English "main"; any other kind opens nothing and answers false.
  bool OpenMain(int kind);
  IBNibRef nib = nullptr;
  std::uint32_t word = 0;
};

// Opens the English bundle and its "main" interface file; false when either is missing.
bool OpenInterfaceBundle();
bool CloseInterfaceBundle();
// Loads a language folder: false when it does not exist; true otherwise, with or without an
// interface file (lookups then fall back to English). Replaces the previous language.
bool LoadLanguageBundle(const char* folderPath);
bool ReleaseLanguageBundle();
TDW_LanguageBundle* GetLanguageNibHolder();
IBNibRef GetEnglishNib();
// The shared holder, opened on first use and kept for the life of the process.
TDW_NibRef* GetMainNibRef();

// The interface language from a two-letter code: "EN" and unknown codes release the language
// bundle (true); "FR" "DE" "ES" "IT" "NL" "PT" "ZH" load their fixed folder from the resources
// folder. The code never becomes part of a path.
bool SetInterfaceLanguage(const char* code);
// The folder name of a language code from the fixed table, or null.
const char* LanguageFolderForCode(const char* code);

// Lookups by name: the language interface file first, then the English one.
OSStatus CreateWindowByName(const char* name, WindowRef* outWindow);
OSStatus CreateMenuByName(const char* name, MenuRef* outMenu);
OSStatus SetMenuBarByName(const char* name);

// The bytes of one resource file.
struct TDW_ResourceData {
  TDW_ResourceData() = default;
  ~TDW_ResourceData() { Release(); }
  TDW_ResourceData(const TDW_ResourceData&) = delete;
  TDW_ResourceData& operator=(const TDW_ResourceData&) = delete;
  bool Release();
  bool Lock() { return true; }
  bool Unlock() { return true; }
  unsigned char* GetData() { return data; }
  unsigned char* data = nullptr;  // new[]
  void* handle = nullptr;          // no resource handles on this platform
  std::size_t size = 0;
};

struct TDW_ResourceFile {
  TDW_ResourceFile() = default;
  ~TDW_ResourceFile() { Close(); }
  void Close();
  std::uint32_t word1 = 0;
  std::uint32_t word2 = 0;
  IBNibRef nib = nullptr;
};

// There is no resource fork here: answers false and leaves no state.
bool OpenResourceFile();
bool ReleaseResourceHandle(void* handle);
// Reads the named file of the resources folder into data (previous bytes freed); false, data
// unchanged, when it cannot be read. The name must be a plain file name (no folder parts).
bool LoadBundleResource(TDW_ResourceFile* source, std::uint32_t type, const char* name, TDW_ResourceData& data);
