// The small files the installer leaves for the program: "Installer.xml" next to the program (which
// edition this is), "Setup_Lang.xml" (the language chosen in the installer, plain text despite its
// name) and the paths of the localized hint pages. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"

class TDW_AppSettings;

enum : std::int32_t {
  kInstallerGeneral = 0,
  kInstallerQel = 1,
  kInstallerMarvid = 2,
  kInstallerTollent = 3,
  kInstallerPraskon = 4,
  kInstallerDrefa = 5,
};

// The installer state of the process (0 until an installer file was read). Units: 0 inch, 1 mm, 2 cm.
std::int32_t GetInstallerKind();
std::int32_t GetInstallerUnits();
void ResetInstallerState();  // tests

// The mat-size limits the installer edition allows, in thousandths of the unit.
struct TDW_MatSizeLimits {
  std::int32_t minWidth = 1000, minHeight = 1000;
  std::int32_t maxWidth = 72000, maxHeight = 72000;
};
const TDW_MatSizeLimits& GetInstallerMatSizeLimits();

// Reads the kind and units from the "kolt_install" children of the root (a later one wins); false
// when the file is missing or not well-formed XML (the kind is then 0).
bool ReadInstallerFile(const CDW_FilePath& path);
// Applies the installer kind to the mat-size limits and, on a first run, to the settings' defaults.
void ApplyInstallerKind(TDW_AppSettings& settings);

// Takes the text before the first ';' (at most 4 bytes, upper-cased) as the settings' language code
// and deletes the file, also when it cannot be read. Nothing happens when the file is missing.
void ReadLanguageFile(const CDW_FilePath& path, TDW_AppSettings& settings);

// folder + "/" + the page's file name in the settings' language ("<page>_<code>.html") when the
// code is one of the known languages and that file exists, else "<page>.html".
void GetHintPagePath(const char* pageName, const CDW_FilePath& folder, const TDW_AppSettings& settings,
                     CDW_FilePath& out);
