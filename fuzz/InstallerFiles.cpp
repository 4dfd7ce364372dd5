// The files the installer leaves for the program: "Installer.xml" (the edition and its units, then
// applied to the mat-size limits and a first run's defaults) and "Setup_Lang.xml" (the language
// code, then used to name a localized hint page). The input is both files. The kind and units
// stay among the known codes, the language file is read once, and no language text takes a hint
// page out of its folder.
#include "framework/InstallerFiles.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/CDW_FilePath.h"
#include "framework/TDW_AppSettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetInstallerState();
  const std::string installer = kolt::fuzz::WriteInputFile("Installer.xml", data, size);
  if (installer.empty()) return 0;
  ReadInstallerFile(CDW_FilePath(installer.c_str()));
  kolt::fuzz::Require(GetInstallerKind() >= kInstallerGeneral && GetInstallerKind() <= kInstallerDrefa,
                      "known kind");
  kolt::fuzz::Require(GetInstallerUnits() >= 0 && GetInstallerUnits() <= 2, "known units");
  TDW_AppSettings settings;
  settings.firstRun = size > 0 && (data[0] & 1) != 0;
  ApplyInstallerKind(settings);
  const TDW_MatSizeLimits& limits = GetInstallerMatSizeLimits();
  kolt::fuzz::Require(limits.minWidth <= limits.maxWidth && limits.minHeight <= limits.maxHeight,
                      "limits in order");

  const std::string language = kolt::fuzz::WriteInputFile("Setup_Lang.xml", data, size);
  if (language.empty()) return 0;
  ReadLanguageFile(CDW_FilePath(language.c_str()), settings);
  kolt::fuzz::Require(!std::filesystem::exists(language), "the language file is read once");
  kolt::fuzz::Require(std::strlen(settings.langCode.GetText()) <= 4, "a language code of at most four bytes");
  const std::string hints = kolt::fuzz::FreshFolder("hints");
  CDW_FilePath page;
  GetHintPagePath("intro", CDW_FilePath(hints.c_str()), settings, page);
  const std::filesystem::path pagePath(page.GetPosixText());
  kolt::fuzz::Require(pagePath.parent_path() == std::filesystem::path(hints),
                      "the hint page stays in its folder");
  kolt::fuzz::Require(pagePath.filename().string().rfind("intro", 0) == 0,
                      "the hint page is the one asked for");
  return 0;
}
