/*
 * Checks that address bytes stored least significant first are written in reverse, with leading
 * zeros and colons, so 01 02 03 04 05 06 becomes 06:05:04:03:02:01.
 */
#include "platform/BluetoothSerial.h"

#include <gtest/gtest.h>

namespace {

TEST(BluetoothAddressText, WritesTheBytesMostSignificantFirstInUpperCaseHex) {
  struct Case {
    unsigned char bytes[6];
    const char* text;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, "00:00:00:00:00:00"},
      {{0x55, 0x44, 0x33, 0x22, 0x11, 0x00}, "00:11:22:33:44:55"},
      {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, "06:05:04:03:02:01"},
      {{0xef, 0xcd, 0xab, 0x0a, 0xf0, 0xff}, "FF:F0:0A:AB:CD:EF"},
  };
  for (const Case& c : cases) EXPECT_EQ(kolt::platform::BluetoothAddressText(c.bytes), c.text);
}

}  // namespace
