// The key map: bit k mod 8 of byte k div 8, codes outside the map ignored.
#include <gtest/gtest.h>

#include "platform/KeyMap.h"

// Code 58 belongs to byte 7, since 58 / 8 is 7, and to bit 0x04, since 58 mod 8 is 2. Codes 0 and
// 127 are the two ends of the map.
TEST(KeyMap, EachKeyIsOneBitOfTheMap) {
  struct Case {
    int code;
    std::size_t byte;
    std::uint8_t bit;
  };
  const Case cases[] = {{0, 0, 0x01}, {49, 6, 0x02}, {56, 7, 0x01}, {58, 7, 0x04}, {127, 15, 0x80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ClearKeyStates();
    SetKeyState(c.code, true);
    KeyMap keys{};
    GetKeys(keys);
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], i == c.byte ? c.bit : 0) << "byte " << i;
    EXPECT_TRUE(IsKeyInMap(keys, c.code));
    SetKeyState(c.code, false);
    GetKeys(keys);
    EXPECT_FALSE(IsKeyInMap(keys, c.code));
  }
  // Key states outlive a KeyMap, so they are cleared for whatever runs next.
  ClearKeyStates();
}

TEST(KeyMap, CodesOutsideTheMapChangeAndAnswerNothing) {
  ClearKeyStates();
  for (int code : {-1, 128, 100000}) SetKeyState(code, true);
  KeyMap keys{};
  GetKeys(keys);
  EXPECT_EQ(keys, KeyMap{});
  // With all bits set, a false answer can only come from refusing the code, not from a clear bit.
  keys.fill(0xFF);
  EXPECT_FALSE(IsKeyInMap(keys, -1));
  EXPECT_FALSE(IsKeyInMap(keys, 128));
  // Two keys held, one released: the other stays.
  SetKeyState(56, true);
  SetKeyState(57, true);
  SetKeyState(56, false);
  GetKeys(keys);
  EXPECT_FALSE(IsKeyInMap(keys, 56));
  EXPECT_TRUE(IsKeyInMap(keys, 57));
  ClearKeyStates();
}
