#include "framework/CDW_KoltMainWindow.h"

#include "framework/ApplicationFiles.h"
#include "framework/CDW_XAppAboutBox.h"
#include "framework/InterfaceBundle.h"

bool CDW_KoltMainWindow::OnCommand(std::uint32_t id, EventRef* event) {
  if (id == kHICommandQuit) return Quit();
  if (id == kHICommandAbout) return ShowAbout();
  return CDW_Dialog::OnCommand(id, event);
}

bool CDW_KoltMainWindow::OnClose() {
  Quit();
  return true;
}

bool CDW_KoltMainWindow::Quit() {
  if (!quitting_) {
    quitting_ = true;
    settingsSaved_ = SaveSettingsForQuit();
    QuitApplicationEventLoop();
  }
  return true;
}

bool CDW_KoltMainWindow::ShowAbout() {
  TDW_AboutConfig config;
  config.textOffset = 20;
  CDW_XAppAboutBox about(config);
  about.DoModal(GetMainNibRef(), "IDD_ABOUT", GetWindow(), 0);
  return true;
}
