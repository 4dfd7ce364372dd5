// The system clipboard for the program: UTF-8 text, and bytes under flavours that the program
// registers with a four-character format code (the main window registers "com.tarnwelde.kolt.obj"
// as 'Kot4' for copied design objects). Use from the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CDW_String;

class CDW_Clipboard {
 public:
  // Kinds asked of HasData, and its answers.
  enum : std::uint32_t { kWantText = 1, kWantRegistered = 4 };
  enum : int { kHasNothing = 0, kHasText = 1, kHasRegistered = 3 };

  CDW_Clipboard() = default;
  virtual ~CDW_Clipboard() = default;

  virtual bool Open() { return true; }
  virtual bool Close() { return true; }
  virtual bool Clear() { return true; }
  // Replaces the clipboard's content with the text; false (the clipboard left empty) for a text
  // that is not valid UTF-8.
  virtual bool SetText(const char* text);
  virtual bool SetString(const CDW_String& text, bool flag);
  // The first text flavour of the first item that has one, read up to an embedded NUL.
  virtual bool GetText(CDW_String& text, int unused);
  // kHasText, kHasRegistered (with the flavour's code in formatCode) or kHasNothing, from the first
  // flavour in item and flavour order that matches the wanted kinds.
  virtual int HasData(std::uint32_t wantedKinds, std::uint32_t* formatCode);
  // Stores or replaces the code of a flavour name.
  virtual bool RegisterFormat(const char* flavorName, std::uint32_t formatCode);

  // Replaces the clipboard's content with the bytes under a registered flavour, kept private to
  // this program; false, with the content untouched, for a name that was never registered.
  bool SetData(const char* flavorName, const void* bytes, std::size_t length);

 private:
  std::map<std::string, std::uint32_t> formats_;
};
