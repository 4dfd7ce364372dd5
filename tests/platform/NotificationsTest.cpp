// Notifications posted to the session bus: the names that can be posted, what a listener on the bus
// receives, and a post without a bus.
#include <gtest/gtest.h>

#include <string>

#include "platform/Notifications.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TempDir.h"

TEST(Notifications, NamesThatCannotBeSignalsAreRefusedBeforeAnyBusIsAsked) {
  // No bus at all: a refused name must not depend on reaching one.
  kolt::test::TempDir folder;
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder.File("no-bus")).c_str(), 1);
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {nullptr, "no name"},
      {"", "empty"},
      {"sendimport", "one part: no interface"},
      {"kolt2.sendimport", "two parts: an interface of one part"},
      {"com..kolt2.sendimport", "an empty part"},
      {"com.tarnwelde.kolt2.", "an empty last part"},
      {".com.tarnwelde.kolt2", "an empty first part"},
      {"com.2tarnwelde.kolt2.sendimport", "a part starting with a digit"},
      {"com.tarnwelde.kolt2.2send", "a member starting with a digit"},
      {"com.tarn-welde.kolt2.sendimport", "a hyphen"},
      {"com.tarnwelde.kolt 2.sendimport", "a blank"},
      {"com.tarnwelde.költ2.sendimport", "a letter outside ASCII"},
  };
  for (const auto& c : cases) EXPECT_EQ(notify_post(c.name), kNotifyStatusInvalidName) << c.why;
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(Notifications, APostReachesAListenerAsOneSignalWithoutArguments) {
  kolt::test::TempDir folder;
  kolt::test::PrivateSessionBus bus(folder.path());
  ASSERT_TRUE(bus.running());
  kolt::test::SignalListener listener(bus.address(), "type='signal',interface='com.tarnwelde.kolt2'");
  ASSERT_TRUE(listener.listening());

  EXPECT_EQ(notify_post("com.tarnwelde.kolt2.sendimport"), kNotifyStatusOk);
  // A name under another interface does not reach this listener.
  EXPECT_EQ(notify_post("com.tarnwelde.other.sendimport"), kNotifyStatusOk);

  const std::vector<kolt::test::SeenSignal> seen = listener.Collect();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/com/tarnwelde/kolt2/sendimport");
  EXPECT_EQ(seen[0].interfaceName, "com.tarnwelde.kolt2");
  EXPECT_EQ(seen[0].member, "sendimport");
  EXPECT_EQ(seen[0].argumentCount, 0);

  // Each post is one signal; posts do not pile up on a connection kept open.
  EXPECT_EQ(notify_post("com.tarnwelde.kolt2.sendimport"), kNotifyStatusOk);
  EXPECT_EQ(notify_post("com.tarnwelde.kolt2.sendimport"), kNotifyStatusOk);
  EXPECT_EQ(listener.Collect().size(), 2u);
}

TEST(Notifications, NoSessionBusIsAFailureNotAnEnd) {
  kolt::test::TempDir folder;
  const struct {
    std::string address;
    const char* why;
  } cases[] = {
      {"unix:path=" + folder.File("no-such-socket"), "nothing listens there"},
      {"nonsense", "an address that cannot be parsed"},
  };
  for (const auto& c : cases) {
    setenv("DBUS_SESSION_BUS_ADDRESS", c.address.c_str(), 1);
    EXPECT_EQ(notify_post("com.tarnwelde.kolt2.sendimport"), kNotifyStatusFailed) << c.why;
  }
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
