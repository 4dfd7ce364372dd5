/*
 * Turns the installer's leftover files into program state and settings. ReadInstallerFile stores
 * the edition and units in one process-wide state, and ApplyInstallerKind then derives size limits
 * and defaults from it, so reading has to come first. The language file is consumed once and sets
 * the language code, which GetHintPagePath later uses to choose a localized page.
 */
#include "framework/InstallerFiles.h"

#include <cstring>
#include <memory>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"
#include "framework/TDW_AppSettings.h"

// From framework/InterfaceBundle.h, whose Carbon status constants clash with the file layer's in
// one translation unit.
const char* LanguageFolderForCode(const char* code);

namespace {

struct InstallerState {
  std::int32_t kind = 0;
  std::int32_t units = 0;
  TDW_MatSizeLimits limits;
};

InstallerState& State() {
  static InstallerState state;
  return state;
}

struct Code {
  const char* text;
  std::int32_t value;
};
constexpr Code kBundles[] = {{"qel", 1}, {"marvid", 2}, {"tollent", 3}, {"praskon", 4}, {"drefa", 5}};
constexpr Code kUnits[] = {{"in", 0}, {"cm", 2}, {"mm", 1}};

// The attribute's value when present and not empty, compared exactly against the codes.
template <std::size_t N>
void ReadCodedAttribute(const CDW_XmlAttributes& attributes, const char* name, const Code (&codes)[N],
                        std::int32_t& value) {
  CDW_XmlNode holder;
  CDW_String text;
  if (!attributes.Get(name, holder) || !holder.GetText(text, nullptr) || text.IsEmpty()) return;
  for (const Code& code : codes) {
    if (text.EqualsText(code.text, true)) {
      value = code.value;
      return;
    }
  }
}

// A3 landscape in hundredths of an inch: 420 x 297 mm is 16.54 x 11.69 inches. The numbers are the
// same whatever units are shown.
void SetA3(TDW_AppSettings& settings) {
  settings.lastMatXu = settings.lastMaterialWu = 1654;
  settings.lastMatYu = settings.lastMaterialHu = 1169;
}

void SetGridDefaults(TDW_AppSettings& settings) {
  // The distance is held in inches: 100 / 25.4 = 3.937.
  settings.userGridHDistance = 3.937007874015748;  // 100 mm
  settings.userGridHSubdivisions = 5;
}

}  // namespace

std::int32_t GetInstallerKind() { return State().kind; }
std::int32_t GetInstallerUnits() { return State().units; }
const TDW_MatSizeLimits& GetInstallerMatSizeLimits() { return State().limits; }
void ResetInstallerState() { State() = InstallerState(); }

bool ReadInstallerFile(const CDW_FilePath& path) {
  InstallerState& state = State();
  // Cleared before any check, so each failing exit leaves the general edition; units and limits
  // keep their earlier values.
  state.kind = 0;
  if (!path.Exists()) return false;
  CDW_XmlReader reader;
  CDW_XmlNode root;
  CDW_XmlNodeList children;
  if (!reader.LoadFile(path) || !reader.GetRoot(root) || !root.GetChildren(children)) return false;
  for (int i = 0; i < children.GetCount(); ++i) {
    CDW_XmlNode child;
    CDW_String name;
    CDW_XmlAttributes attributes;
    // Other children are skipped without failing the read, so a well-formed file with no matching
    // element still returns true with kind 0.
    if (!children.GetAt(i, child) || !child.GetName(name) || !name.EqualsText("kolt_install", true)) continue;
    if (!child.GetAttributes(attributes)) continue;
    ReadCodedAttribute(attributes, "bundle", kBundles, state.kind);
    ReadCodedAttribute(attributes, "units", kUnits, state.units);
  }
  return true;
}

void ApplyInstallerKind(TDW_AppSettings& settings) {
  InstallerState& state = State();
  const bool first = settings.firstRun;
  switch (state.kind) {
    case kInstallerQel:
      // Limits live in the process state, not in the settings, so they are set on each call; the
      // settings below change only on a first run, to keep the user's later choices.
      state.limits.maxWidth = 72050;
      state.limits.maxHeight = 590560;
      if (first) {
        settings.lastMatUnits = state.units;
        settings.simplifyThresh = 10;
      }
      break;
    case kInstallerTollent:
      state.limits.maxWidth = 72000;
      state.limits.maxHeight = 196850;
      if (first) {
        SetA3(settings);
        settings.lastMatUnits = state.units;
        SetGridDefaults(settings);
      }
      break;
    case kInstallerDrefa:
      SetA3(settings);
      settings.lastMatUnits = state.units;
      if (first) SetGridDefaults(settings);
      break;
    // The remaining kinds leave both limits and settings untouched.
    default:
      break;
  }
}

void ReadLanguageFile(const CDW_FilePath& path, TDW_AppSettings& settings) {
  if (!path.Exists()) return;
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadFile(path, length));
  if (bytes) {
    // Five zeroed bytes for at most four characters keep the text terminated. "de;x" gives "DE";
    // the upper-casing matters because the language table is compared exactly.
    char code[5] = {};
    for (std::size_t i = 0; i < length && i < 4 && bytes[i] != ';' && bytes[i] != '\0'; ++i) {
      const unsigned char c = bytes[i];
      code[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    settings.langCode.SetText(code);
  }
  CDW_FilePath file(path);
  // Deleting the file makes the installer's choice apply once, so it cannot override a language
  // chosen later.
  file.DeleteFile(false);
}

void GetHintPagePath(const char* pageName, const CDW_FilePath& folder, const TDW_AppSettings& settings,
                     CDW_FilePath& out) {
  const std::string page = pageName ? pageName : "";
  std::string name = page + ".html";
  const char* code = settings.langCode.GetText();
  // Only a code of the language table names a localized page; any other text stays out of the path.
  if (LanguageFolderForCode(code)) {
    // Page "grid" with code "DE" looks for "grid_DE.html" and falls back to "grid.html", whose
    // existence is not checked.
    CDW_FilePath localized;
    localized.SetToFolderItem((page + "_" + code + ".html").c_str(), folder);
    if (localized.Exists()) name = page + "_" + code + ".html";
  }
  // Built in a local first, so out may be the same object as folder.
  CDW_FilePath result;
  result.SetToFolderTextItem(name.c_str(), folder.GetPosixText().c_str());
  out = result;
}
