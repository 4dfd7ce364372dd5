// The file and settings steps of start-up and shutdown, behind plain types so that the windowing
// side of start-up can call them. Main thread only.
#pragma once

#include <string>

// Names the working folder "_koltbeam" and makes it; false with the system's error otherwise.
bool PrepareWorkingFolder(int* osError);
// The maker's support folder and its "Import" folder (failures are ignored); the settings' folder
// paths, the import folder being that "Import" folder.
void PrepareSupportFolders();
// Reads "Installer.xml" beside the program, else from its resources; true when it could be read.
bool ReadStartupInstallerFile();
// The language preference, then "Setup_Lang.xml" of the support folder; the settings' code.
std::string LoadStartupLanguage();
// The configured cutter list (0) and the defaults list (100) with the families of the installer
// kind; from now on the settings load and save read and write the configured list.
void CreateStartupCutterLists();
// The settings from the preferences (the configured cutters among them) and the installer's
// adjustments when its file was read; false when the preferences could not be opened.
bool LoadStartupSettings(bool installerFileRead);
// "Init_Cutter.xml" of the shared Setup folder into the configured list, once (the file is
// deleted); false when there is none or it could not be read.
bool LoadStartupCutterFile();
// As the main window starts: the presets of every family and model from the presets folder.
bool LoadCutterPresetsAtStart();
// At quit, before the settings are saved: the configured cutters' presets into that folder.
bool SaveCutterPresetsAtQuit();
// Where the update check asks; false when the check is off or no server is set.
bool GetUpdateCheckSettings(std::string& server, std::string& pingHost);
// "ZOL Vadav Help.pdf" beside the program, else from its resources.
bool RegisterProgramHelp();
// The quit command's file steps: the assets folder emptied, the settings saved.
bool SaveSettingsForQuit();
// Clears the settings' lists, destroys the cutter families and frees the cutter lists.
void ShutdownSettingsAndCutters();
