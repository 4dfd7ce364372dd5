// The application object: receives the process-wide command, quit and hot-key events and hands
// them to the main window once it exists. Main thread only.
#pragma once

#include "windowing/CarbonEvents.h"

class CDW_Dialog;

class CDW_Application {
 public:
  CDW_Application() = default;
  CDW_Application(const CDW_Application&) = delete;
  CDW_Application& operator=(const CDW_Application&) = delete;
  virtual ~CDW_Application();  // removes the handler when one is installed

  // Installs the handler for process commands, application quit and hot keys; true when installed.
  virtual bool Install();
  virtual bool Uninstall();
  // The command goes to the main window; false without one.
  virtual bool OnCommandEvent(EventRef* event);
  virtual bool OnApplicationEvent() { return false; }

  CDW_Dialog* mainDialog = nullptr;  // not owned
  EventHandlerUPP handlerProc = nullptr;
  EventHandlerRef handlerRef = nullptr;
};

struct TDW_ApplicationHolder {
  CDW_Application* installed = nullptr;  // set once the handlers were installed
  CDW_Application application;
};

// The process-wide holder; created when missing and create is set.
TDW_ApplicationHolder* GetApplicationHolder(bool create);
void DeleteApplicationHolder();
// Seeds the random generator and installs the handlers once; true.
bool InstallApplicationHandlers(TDW_ApplicationHolder* holder);
void SetMainDialog(TDW_ApplicationHolder* holder, CDW_Dialog* dialog);
OSStatus ApplicationEventHandler(EventHandlerCallRef next, EventRef event, void* userData);
