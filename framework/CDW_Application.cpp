/*
 * Routes application-wide events from the toolbox to the main dialog. One holder, created on
 * demand, contains the application object, whose address is the handler's user data. Install
 * connects the static handler, SetMainDialog supplies the target, and until then commands and hot
 * keys pass on unhandled.
 */
#include "framework/CDW_Application.h"

#include <cstdlib>
#include <ctime>
#include <memory>

#include "framework/CDW_Dialog.h"

namespace {

std::unique_ptr<TDW_ApplicationHolder> gHolder;

// Install passes the row count as a literal 3, so a new row needs that number changed too.
constexpr EventTypeSpec kApplicationEvents[] = {
    {kEventClassCommand, 1},      // process command
    {kEventClassApplication, 3},  // quit
    {kEventClassKeyboard, 5},     // hot key pressed
};

}  // namespace

CDW_Application::~CDW_Application() { Uninstall(); }

bool CDW_Application::Install() {
  // A second call keeps the present handler, so one event is not delivered twice.
  if (handlerRef) return true;
  handlerProc = NewEventHandlerUPP(ApplicationEventHandler);
  return InstallApplicationEventHandler(handlerProc, 3, kApplicationEvents, this, &handlerRef) == noErr;
}

bool CDW_Application::Uninstall() {
  if (handlerRef) RemoveEventHandler(handlerRef);
  // Clearing the reference lets Install register again and makes a repeated Uninstall harmless.
  handlerRef = nullptr;
  return true;
}

bool CDW_Application::OnCommandEvent(EventRef* event) {
  if (!event || !mainDialog) return false;
  HICommand command;
  if (GetEventParameter(*event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                        &command) != noErr)
    return false;
  return mainDialog->OnCommand(command.commandID, event);
}

TDW_ApplicationHolder* GetApplicationHolder(bool create) {
  if (!gHolder && create) gHolder = std::make_unique<TDW_ApplicationHolder>();
  return gHolder.get();
}

void DeleteApplicationHolder() {
  if (gHolder) gHolder->installed = nullptr;
  gHolder.reset();
}

bool InstallApplicationHandlers(TDW_ApplicationHolder* holder) {
  if (!holder) return false;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // The random generator is seeded on each call, but the handlers are installed only while this
  // pointer is null.
  if (!holder->installed) {
    holder->application.Install();
    holder->installed = &holder->application;
  }
  return true;
}

void SetMainDialog(TDW_ApplicationHolder* holder, CDW_Dialog* dialog) {
  // Ignored until the handlers are installed. RunApplication passes null before it deletes the
  // window, so no event reaches a dead dialog.
  if (holder && holder->installed) holder->installed->mainDialog = dialog;
}

OSStatus ApplicationEventHandler(EventHandlerCallRef next, EventRef event, void* userData) {
  auto* application = static_cast<CDW_Application*>(userData);
  const UInt32 eventClass = GetEventClass(event);
  const UInt32 kind = GetEventKind(event);
  if (eventClass == kEventClassCommand && application) {
    if (application->OnCommandEvent(&event)) return noErr;
  } else if (eventClass == kEventClassApplication && application) {
    application->OnApplicationEvent();
  } else if (eventClass == kEventClassKeyboard && kind == 5 && application && application->mainDialog) {
    EventHotKeyID id;
    if (GetEventParameter(event, kEventParamDirectObject, typeEventHotKeyID, nullptr, sizeof id, nullptr, &id) ==
        noErr)
      application->mainDialog->OnHotKey(&id);
  }
  // Only a command the dialog accepted ends above with noErr. Quit and hot-key events continue to
  // the next handler even after they were delivered here.
  return CallNextEventHandler(next, event);
}
