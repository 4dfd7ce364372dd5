// Posting a notification to the other programs of the user's session, in the form of
// notify_post: a name, no payload, no answer. On this system a notification is a D-Bus signal on
// the session bus (DBUS_SESSION_BUS_ADDRESS): the name "a.b.c.d" becomes the signal "d" of the
// interface "a.b.c" on the object path "/a/b/c/d", with no arguments and no destination. A
// program waits for it with the match rule "type='signal',interface='a.b.c',member='d'".
//
// Each post opens its own connection and closes it again, so nothing stays open between posts and
// the session bus may change between them. Any thread; blocks until the bus has routed the signal
// (at most a few seconds when the bus does not answer).
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kNotifyStatusOk = 0;
// The name has fewer than three dot-separated parts, or a part that is empty, starts with a digit
// or holds characters other than letters, digits and "_".
inline constexpr std::uint32_t kNotifyStatusInvalidName = 1;
// No session bus, or the bus did not take the signal.
inline constexpr std::uint32_t kNotifyStatusFailed = 1000000;

// kNotifyStatusOk once the session bus has routed the signal to its listeners.
std::uint32_t notify_post(const char* name);
