// A session bus of the test's own: a dbus-daemon with its configuration in a folder of the test,
// named by DBUS_SESSION_BUS_ADDRESS while the bus lives (the former value comes back afterwards),
// and a listener that counts the signals the bus routed to it. Test programs that include this
// link libdbus.
#pragma once

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace kolt::test {

class PrivateSessionBus {
 public:
  explicit PrivateSessionBus(const std::string& folder) {
    if (const char* former = std::getenv("DBUS_SESSION_BUS_ADDRESS")) former_ = std::string(former);
    // The socket has no file: a socket path holds at most 107 bytes, which a folder under a long
    // temporary folder can take up by itself. A random abstract name keeps buses apart instead.
    std::random_device random;
    char name[64];
    std::snprintf(name, sizeof name, "kolt-test-bus-%d-%08x%08x", int(getpid()), unsigned(random()),
                  unsigned(random()));
    const std::string config = folder + "/session-bus.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:abstract=" << name
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // Its complaints about limits it may not raise are no concern of the tests.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string configArgument = "--config-file=" + config;
    char* const arguments[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--nofork"),
                               const_cast<char*>(configArgument.c_str()), const_cast<char*>("--print-address=1"),
                               nullptr};
    if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, arguments, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    // The daemon prints its address once it listens; a daemon that fails closes the pipe instead.
    char c = 0;
    while (pid_ > 0 && read(output[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(output[0]);
    if (!address_.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
  ~PrivateSessionBus() {
    if (former_) setenv("DBUS_SESSION_BUS_ADDRESS", former_->c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  bool running() const { return !address_.empty(); }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
  std::optional<std::string> former_;
};

// One signal as it arrived.
struct SeenSignal {
  std::string path;
  std::string interfaceName;
  std::string member;
  int argumentCount = 0;
};

class SignalListener {
 public:
  SignalListener(const std::string& address, const std::string& matchRule) {
    DBusError error;
    dbus_error_init(&error);
    connection_ = dbus_connection_open_private(address.c_str(), &error);
    if (connection_ != nullptr) {
      dbus_connection_set_exit_on_disconnect(connection_, FALSE);
      // Both calls wait for the bus's answer, so the rule holds when the constructor returns.
      if (dbus_bus_register(connection_, &error)) dbus_bus_add_match(connection_, matchRule.c_str(), &error);
      listening_ = !dbus_error_is_set(&error);
    }
    dbus_error_free(&error);
  }
  ~SignalListener() {
    if (connection_ == nullptr) return;
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
  SignalListener(const SignalListener&) = delete;
  SignalListener& operator=(const SignalListener&) = delete;

  bool listening() const { return listening_; }

  // Every signal matching the rule that the bus routed before this call, in order. A call to the
  // bus comes first: its answer is queued behind everything the bus sent earlier.
  std::vector<SeenSignal> Collect() {
    std::vector<SeenSignal> seen;
    if (!listening_) return seen;
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus", "GetId");
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection_, call, 10000, &error);
    dbus_message_unref(call);
    dbus_error_free(&error);
    if (reply != nullptr) dbus_message_unref(reply);
    while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
      if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_SIGNAL &&
          std::string(dbus_message_get_sender(message) ? dbus_message_get_sender(message) : "") !=
              "org.freedesktop.DBus") {
        SeenSignal signal;
        signal.path = dbus_message_get_path(message) ? dbus_message_get_path(message) : "";
        signal.interfaceName = dbus_message_get_interface(message) ? dbus_message_get_interface(message) : "";
        signal.member = dbus_message_get_member(message) ? dbus_message_get_member(message) : "";
        DBusMessageIter arguments;
        if (dbus_message_iter_init(message, &arguments))
          do ++signal.argumentCount;
          while (dbus_message_iter_next(&arguments));
        seen.push_back(signal);
      }
      dbus_message_unref(message);
    }
    return seen;
  }

 private:
  DBusConnection* connection_ = nullptr;
  bool listening_ = false;
};

}  // namespace kolt::test
