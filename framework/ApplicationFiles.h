// The file and settings steps of start-up and shutdown, behind plain types so that the windowing
// side of start-up can call them. Main thread only.
#pragma once

#include <string>

// Names the working folder "_koltbeam" and makes it; false with the system's error otherwise.
bool PrepareWorkingFolder(int* osError);
// The maker's support folder and its "Import" folder (failures are ignored); the settings' folder
// paths, the import folder being that "Import" folder.
void PrepareSupportFolders();
// Reads "Installer.xml" next to the program; true when it could be read.
bool ReadStartupInstallerFile();
// The language preference, then "Setup_Lang.xml" of the support folder; the settings' code.
std::string LoadStartupLanguage();
// Cutter lists 0 and 100, the latter with the built-in models.
void CreateStartupCutterLists();
// The settings from the preferences, the installer's adjustments when its file was read, and the
// installer's cutter file; false when the preferences could not be opened.
bool LoadStartupSettings(bool installerFileRead);
// Where the update check asks; false when the check is off or no server is set.
bool GetUpdateCheckSettings(std::string& server, std::string& pingHost);
// "ZOL Vadav Help.pdf" next to the program.
bool RegisterProgramHelp();
// The quit command's file steps: the assets folder emptied, the settings saved.
bool SaveSettingsForQuit();
// Clears the settings' lists and frees the cutter lists.
void ShutdownSettingsAndCutters();
