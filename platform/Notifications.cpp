#include "platform/Notifications.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <string>

namespace {

// A signal is cheap; a bus that takes longer than this to answer is treated as gone.
constexpr int kNotificationsReplyTimeoutMs = 5000;

struct NotificationsSignalName {
  std::string path;
  std::string interfaceName;
  std::string member;
};

bool NotificationsSplitName(const char* name, NotificationsSignalName& out) {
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
  return dbus_validate_interface(out.interfaceName.c_str(), nullptr) &&
         dbus_validate_member(out.member.c_str(), nullptr) && dbus_validate_path(out.path.c_str(), nullptr);
}

// Whether the bus answers a call sent after the signal: messages of one connection are handled in
// order, so by then the signal has been routed.
bool NotificationsBusAnswers(DBusConnection* connection) {
  DBusMessage* call = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "GetId");
  if (call == nullptr) return false;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(connection, call, kNotificationsReplyTimeoutMs, &error);
  dbus_message_unref(call);
  dbus_error_free(&error);
  if (reply == nullptr) return false;
  dbus_message_unref(reply);
  return true;
}

}  // namespace

std::uint32_t notify_post(const char* name) {
  NotificationsSignalName signalName;
  if (!NotificationsSplitName(name, signalName)) return kNotifyStatusInvalidName;

  DBusError error;
  dbus_error_init(&error);
  // A private connection of our own: the shared one would be kept open and tied to the bus of the
  // first call. libdbus also remembers the session address it read first, so the address named now
  // is opened directly; only without one does libdbus look for the bus itself.
  DBusConnection* connection = nullptr;
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') {
    connection = dbus_connection_open_private(address, &error);
    if (connection != nullptr && !dbus_bus_register(connection, &error)) {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
      connection = nullptr;
    }
  } else {
    connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  }
  dbus_error_free(&error);
  if (connection == nullptr) return kNotifyStatusFailed;
  // libdbus ends the whole program when a bus connection drops unless told otherwise.
  dbus_connection_set_exit_on_disconnect(connection, FALSE);

  bool posted = false;
  if (DBusMessage* signal = dbus_message_new_signal(signalName.path.c_str(), signalName.interfaceName.c_str(),
                                                    signalName.member.c_str())) {
    posted = dbus_connection_send(connection, signal, nullptr) != FALSE;
    dbus_message_unref(signal);
  }
  if (posted) posted = NotificationsBusAnswers(connection);
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
  return posted ? kNotifyStatusOk : kNotifyStatusFailed;
}
