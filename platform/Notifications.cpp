#include "platform/Notifications.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <string>

#include "platform/LateLibrary.h"

namespace {

// libdbus is loaded with the first notification instead of at every start. Null when it cannot be
// loaded: no notification is posted.
struct NotificationsDbusCalls {
  decltype(&dbus_bus_get_private) busGetPrivate = nullptr;
  decltype(&dbus_bus_register) busRegister = nullptr;
  decltype(&dbus_connection_close) connectionClose = nullptr;
  decltype(&dbus_connection_open_private) connectionOpenPrivate = nullptr;
  decltype(&dbus_connection_send) connectionSend = nullptr;
  decltype(&dbus_connection_send_with_reply_and_block) connectionSendWithReplyAndBlock = nullptr;
  decltype(&dbus_connection_set_exit_on_disconnect) connectionSetExitOnDisconnect = nullptr;
  decltype(&dbus_connection_unref) connectionUnref = nullptr;
  decltype(&dbus_error_free) errorFree = nullptr;
  decltype(&dbus_error_init) errorInit = nullptr;
  decltype(&dbus_message_new_method_call) messageNewMethodCall = nullptr;
  decltype(&dbus_message_new_signal) messageNewSignal = nullptr;
  decltype(&dbus_message_unref) messageUnref = nullptr;
  decltype(&dbus_validate_interface) validateInterface = nullptr;
  decltype(&dbus_validate_member) validateMember = nullptr;
  decltype(&dbus_validate_path) validatePath = nullptr;
};

const NotificationsDbusCalls* NotificationsDbus() {
  static const NotificationsDbusCalls* calls = []() -> const NotificationsDbusCalls* {
    static NotificationsDbusCalls loaded;
    const bool all = LoadLateLibrary(
        "libdbus-1.so.3", LateCall{"dbus_bus_get_private", loaded.busGetPrivate},
        LateCall{"dbus_bus_register", loaded.busRegister},
        LateCall{"dbus_connection_close", loaded.connectionClose},
        LateCall{"dbus_connection_open_private", loaded.connectionOpenPrivate},
        LateCall{"dbus_connection_send", loaded.connectionSend},
        LateCall{"dbus_connection_send_with_reply_and_block", loaded.connectionSendWithReplyAndBlock},
        LateCall{"dbus_connection_set_exit_on_disconnect", loaded.connectionSetExitOnDisconnect},
        LateCall{"dbus_connection_unref", loaded.connectionUnref},
        LateCall{"dbus_error_free", loaded.errorFree}, LateCall{"dbus_error_init", loaded.errorInit},
        LateCall{"dbus_message_new_method_call", loaded.messageNewMethodCall},
        LateCall{"dbus_message_new_signal", loaded.messageNewSignal},
        LateCall{"dbus_message_unref", loaded.messageUnref},
        LateCall{"dbus_validate_interface", loaded.validateInterface},
        LateCall{"dbus_validate_member", loaded.validateMember},
        LateCall{"dbus_validate_path", loaded.validatePath});
    return all ? &loaded : nullptr;
  }();
  return calls;
}

// A signal is cheap; a bus that takes longer than this to answer is treated as gone.
constexpr int kNotificationsReplyTimeoutMs = 5000;

struct NotificationsSignalName {
  std::string path;
  std::string interfaceName;
  std::string member;
};

bool NotificationsSplitName(const NotificationsDbusCalls& dbus, const char* name,
                            NotificationsSignalName& out) {
  if (name == nullptr) return false;
  const std::string text(name);
  const std::size_t lastDot = text.rfind('.');
  if (lastDot == std::string::npos || lastDot == 0) return false;
  out.interfaceName = text.substr(0, lastDot);
  out.member = text.substr(lastDot + 1);
  out.path = "/" + text;
  for (char& c : out.path)
    if (c == '.') c = '/';
  // The interface rules ask for at least two parts, each not starting with a digit.
  return dbus.validateInterface(out.interfaceName.c_str(), nullptr) &&
         dbus.validateMember(out.member.c_str(), nullptr) && dbus.validatePath(out.path.c_str(), nullptr);
}

// Whether the bus answers a call sent after the signal: messages of one connection are handled in
// order, so by then the signal has been routed.
bool NotificationsBusAnswers(const NotificationsDbusCalls& dbus, DBusConnection* connection) {
  DBusMessage* call = dbus.messageNewMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetId");
  if (call == nullptr) return false;
  DBusError error;
  dbus.errorInit(&error);
  DBusMessage* reply =
      dbus.connectionSendWithReplyAndBlock(connection, call, kNotificationsReplyTimeoutMs, &error);
  dbus.messageUnref(call);
  dbus.errorFree(&error);
  if (reply == nullptr) return false;
  dbus.messageUnref(reply);
  return true;
}

}  // namespace

std::uint32_t notify_post(const char* name) {
  const NotificationsDbusCalls* calls = NotificationsDbus();
  if (calls == nullptr) return kNotifyStatusFailed;
  const NotificationsDbusCalls& dbus = *calls;
  NotificationsSignalName signalName;
  if (!NotificationsSplitName(dbus, name, signalName)) return kNotifyStatusInvalidName;

  DBusError error;
  dbus.errorInit(&error);
  // A private connection of our own: the shared one would be kept open and tied to the bus of the
  // first call. libdbus also remembers the session address it read first, so the address named now
  // is opened directly; only without one does libdbus look for the bus itself.
  DBusConnection* connection = nullptr;
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') {
    connection = dbus.connectionOpenPrivate(address, &error);
    if (connection != nullptr && !dbus.busRegister(connection, &error)) {
      dbus.connectionClose(connection);
      dbus.connectionUnref(connection);
      connection = nullptr;
    }
  } else {
    connection = dbus.busGetPrivate(DBUS_BUS_SESSION, &error);
  }
  dbus.errorFree(&error);
  if (connection == nullptr) return kNotifyStatusFailed;
  // libdbus ends the whole program when a bus connection drops unless told otherwise.
  dbus.connectionSetExitOnDisconnect(connection, FALSE);

  bool posted = false;
  if (DBusMessage* signal = dbus.messageNewSignal(signalName.path.c_str(), signalName.interfaceName.c_str(),
                                                  signalName.member.c_str())) {
    posted = dbus.connectionSend(connection, signal, nullptr) != FALSE;
    dbus.messageUnref(signal);
  }
  if (posted) posted = NotificationsBusAnswers(dbus, connection);
  dbus.connectionClose(connection);
  dbus.connectionUnref(connection);
  return posted ? kNotifyStatusOk : kNotifyStatusFailed;
}
