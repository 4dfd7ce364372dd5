/*
 * Checks that a registered drag list is described by a small record which survives a trip through
 * raw bytes, and that looking the record up gives the same list back. A lookup goes through the
 * registry that issued the record and fails once a field is altered or the entry is unregistered.
 * The lists are locals registered by address, so results are compared as pointers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/TDW_KoltDragRegistry.h"

namespace {

class CountedList : public TDW_KoltDragList {
 public:
  std::size_t GetCount() const override { return 2; }
};

}  // namespace

TEST(DragRegistry, ARecordIsFiveWordsKindFirstAndTheTokenThird) {
  TDW_KoltDragRegistry registry;
  CountedList list;
  const TDW_KoltDragRecord record = registry.Register(TDW_KoltDragRecord::kKindLibraryEntries, &list);
  const auto bytes = record.ToBytes();
  ASSERT_EQ(bytes.size(), 20u);
  std::uint32_t words[5];
  std::memcpy(words, bytes.data(), sizeof words);
  EXPECT_EQ(words[0], 1u);
  EXPECT_EQ(words[1], std::uint32_t(::getpid()));
  EXPECT_EQ(words[2], record.token);
  EXPECT_NE(record.token, 0u);

  TDW_KoltDragRecord back;
  ASSERT_TRUE(TDW_KoltDragRecord::FromBytes(bytes.data(), bytes.size(), back));
  EXPECT_EQ(registry.Find(back), &list);
  // Anything but exactly one record is refused and leaves the output alone.
  TDW_KoltDragRecord untouched;
  // 77 is a sentinel: if a refused call wrote to the output, the check at the end would see
  // another kind.
  untouched.kind = 77;
  // One byte short here and one byte over below, around the accepted 20.
  EXPECT_FALSE(TDW_KoltDragRecord::FromBytes(bytes.data(), 19, untouched));
  const std::vector<std::uint8_t> longer(21, 0);
  EXPECT_FALSE(TDW_KoltDragRecord::FromBytes(longer.data(), longer.size(), untouched));
  EXPECT_FALSE(TDW_KoltDragRecord::FromBytes(nullptr, 20, untouched));
  EXPECT_EQ(untouched.kind, 77u);
}

TEST(DragRegistry, OnlyTheRegistryThatMadeARecordFindsItsLiveList) {
  TDW_KoltDragRegistry registry, other;
  CountedList first, second;
  const TDW_KoltDragRecord a = registry.Register(1, &first);
  const TDW_KoltDragRecord b = registry.Register(2, &second);
  EXPECT_NE(a.token, b.token);
  EXPECT_EQ(registry.Find(a), &first);
  EXPECT_EQ(registry.Find(b), &second);
  // Another registry (another run of the program) does not know the secret.
  EXPECT_EQ(other.Find(a), nullptr);
  other.Unregister(a);
  EXPECT_EQ(registry.Find(a), &first);

  TDW_KoltDragRecord changed = a;
  // The token is still live, but it was issued for kind 1, so a lookup has to match both fields.
  changed.kind = 2;
  EXPECT_EQ(registry.Find(changed), nullptr);
  changed = a;
  changed.token = b.token;  // another live token under the first one's kind
  EXPECT_EQ(registry.Find(changed), nullptr);
  EXPECT_EQ(registry.Find(TDW_KoltDragRecord()), nullptr);
  // A null list can be registered, yet its record finds nothing.
  EXPECT_EQ(registry.Find(registry.Register(1, nullptr)), nullptr);

  registry.Unregister(a);
  EXPECT_EQ(registry.Find(a), nullptr);
  EXPECT_EQ(registry.Find(b), &second);
  registry.Unregister(a);  // twice is harmless
  registry.Unregister(b);
  EXPECT_EQ(registry.Find(b), nullptr);
}
