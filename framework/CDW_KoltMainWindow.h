// The main window as far as start-up and shutdown need it: the window "IDD_WORKSPACE4" with the
// menu bar, the quit command (settings saved, event loop ended), the Preferences and About
// commands. Its panels and the rest of its commands belong to the workspace window that takes its
// place.
#pragma once

#include "framework/CDW_Dialog.h"

class CDW_KoltMainWindow : public CDW_Dialog {
 public:
  // The window's start-up; its last step ends the first run ("first_run" is saved on quit).
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Closing the window quits the program.
  bool OnClose() override;

  // Saves the settings and ends the event loop; false when the settings could not be written.
  bool Quit();
  bool ShowAbout();
  // The preferences window on the settings record; the drawing preference follows it.
  bool ShowPreferences();
  bool WereSettingsSaved() const { return settingsSaved_; }

 private:
  bool settingsSaved_ = false;
  bool quitting_ = false;
};
