/*
 * Checks the clipboard wrapper against the pasteboard beneath it, then the pasteboard by itself.
 * Tests write flavours through the wrapper or put them directly on the shared pasteboard, and ask
 * HasData what is there. Its first argument is a mask, 1 for text and 4 for registered formats, so
 * 5 asks for both; the answer is 0 for nothing, 1 for text and 3 for a registered format, whose
 * code is then stored.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/CDW_Clipboard.h"
#include "base/CDW_String.h"
#include "platform/Pasteboard.h"

using kolt::platform::Pasteboard;

namespace {

constexpr std::uint32_t kObjectCode = 0x4B6F7434;  // 'Kot4'
constexpr const char* kObjectFlavor = "com.tarnwelde.kolt.obj";

// Writes past the wrapper, so a test controls the item number and flavour order. A failed ASSERT
// leaves only this helper; the calling test goes on.
void Put(std::size_t item, const std::string& type, const std::string& bytes, std::uint32_t flags = 0) {
  ASSERT_TRUE(Pasteboard::Clipboard().PutItemFlavor(item, type, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                    bytes.size(), flags));
}

class Clipboard : public ::testing::Test {
 protected:
  // The pasteboard is shared by all tests, so it is cleared first. The wrapper is new for each
  // test and needs its format registered again.
  void SetUp() override {
    Pasteboard::Clipboard().Clear();
    clipboard_.RegisterFormat(kObjectFlavor, kObjectCode);
  }
  CDW_Clipboard clipboard_;
};

}  // namespace

TEST_F(Clipboard, EmptyClipboardHasNothing) {
  std::uint32_t code = 99;
  EXPECT_EQ(clipboard_.HasData(5, &code), 0);
  // When nothing is found, the code and the text passed in are left as they were.
  EXPECT_EQ(code, 99u);
  CDW_String text("keep");
  EXPECT_FALSE(clipboard_.GetText(text, 0));
  EXPECT_STREQ(text.GetText(), "keep");
}

TEST_F(Clipboard, TextRoundTripAndReplacement) {
  ASSERT_TRUE(clipboard_.SetText("Grüße 中"));
  CDW_String text;
  ASSERT_TRUE(clipboard_.GetText(text, 0));
  EXPECT_STREQ(text.GetText(), "Grüße 中");
  EXPECT_EQ(clipboard_.HasData(5, nullptr), 1);
  EXPECT_TRUE(clipboard_.SetString(CDW_String("second"), false));
  ASSERT_TRUE(clipboard_.GetText(text, 0));
  EXPECT_STREQ(text.GetText(), "second");
  // Setting text replaces the earlier content, so there is still one item after two calls.
  EXPECT_EQ(Pasteboard::Clipboard().GetItemCount(), 1u);

  // Invalid text leaves the clipboard cleared.
  EXPECT_FALSE(clipboard_.SetText("\xC3("));
  EXPECT_EQ(Pasteboard::Clipboard().GetItemCount(), 0u);
  EXPECT_FALSE(clipboard_.SetText(nullptr));
}

TEST_F(Clipboard, TextIsReadUpToAnEmbeddedNul) {
  // The explicit length of 6 + 1 + 5 = 12 keeps the part after the NUL, which a plain C string
  // would lose.
  Put(1, "public.utf8-plain-text", std::string("before\0after", 12));
  CDW_String text;
  ASSERT_TRUE(clipboard_.GetText(text, 0));
  EXPECT_STREQ(text.GetText(), "before");
}

TEST_F(Clipboard, RegisteredFlavoursArePrivateAndFound) {
  const std::uint8_t marker[4] = {1, 2, 3, 4};
  ASSERT_TRUE(clipboard_.SetData(kObjectFlavor, marker, sizeof marker));
  std::uint32_t code = 0;
  EXPECT_EQ(clipboard_.HasData(5, &code), 3);
  EXPECT_EQ(code, kObjectCode);
  EXPECT_EQ(clipboard_.HasData(1, &code), 0);  // text only
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(Pasteboard::Clipboard().CopyItemFlavorData(1, kObjectFlavor, data));
  EXPECT_EQ(data, std::vector<std::uint8_t>(marker, marker + 4));
  CDW_String text;
  EXPECT_FALSE(clipboard_.GetText(text, 0));

  // An unregistered name changes nothing.
  EXPECT_FALSE(clipboard_.SetData("com.example.other", marker, sizeof marker));
  EXPECT_EQ(clipboard_.HasData(5, &code), 3);

  // Re-registering replaces the code; a second name is found too.
  clipboard_.RegisterFormat(kObjectFlavor, 7);
  clipboard_.RegisterFormat("com.tarnwelde.kolt.second", 8);
  // The data was put there under the old code. Getting 7 shows that the code is looked up when
  // asked for, not stored with the item.
  EXPECT_EQ(clipboard_.HasData(4, &code), 3);
  EXPECT_EQ(code, 7u);
  ASSERT_TRUE(clipboard_.SetData("com.tarnwelde.kolt.second", marker, 2));
  EXPECT_EQ(clipboard_.HasData(4, &code), 3);
  EXPECT_EQ(code, 8u);
}

TEST_F(Clipboard, TheFirstFlavourOfAnItemDecides) {
  Put(1, kObjectFlavor, "obj");
  Put(1, "public.utf8-plain-text", "text");
  std::uint32_t code = 0;
  // Both kinds match mask 5, so the order in which the flavours were put decides. A mask of 1
  // passes over the object flavour and finds the text behind it.
  EXPECT_EQ(clipboard_.HasData(5, &code), 3);
  EXPECT_EQ(clipboard_.HasData(1, &code), 1);
  Pasteboard::Clipboard().Clear();
  Put(1, "public.utf8-plain-text", "text");
  Put(1, kObjectFlavor, "obj");
  EXPECT_EQ(clipboard_.HasData(5, &code), 1);
  // Registered flavours only: text is passed over and the object flavour found.
  code = 0;
  EXPECT_EQ(clipboard_.HasData(4, &code), 3);
  EXPECT_EQ(code, kObjectCode);
  // A later item is searched when the first has nothing wanted.
  Pasteboard::Clipboard().Clear();
  Put(1, "public.png", "png");
  Put(2, "public.utf8-plain-text", "two");
  EXPECT_EQ(clipboard_.HasData(5, &code), 1);
  CDW_String text;
  ASSERT_TRUE(clipboard_.GetText(text, 0));
  EXPECT_STREQ(text.GetText(), "two");
}

TEST(Pasteboard, ItemsFlavoursAndConformance) {
  // A board of its own, apart from the shared one, so no clearing is needed.
  Pasteboard board;
  const std::uint8_t b[] = {9};
  EXPECT_FALSE(board.PutItemFlavor(0, "x", b, 1, 0));
  // Items are numbered from 1, and on an empty board only item 1 can be created.
  EXPECT_FALSE(board.PutItemFlavor(2, "x", b, 1, 0));  // items come into being in order
  EXPECT_TRUE(board.PutItemFlavor(1, "x", b, 1, 0));
  EXPECT_TRUE(board.PutItemFlavor(1, "y", b, 1, 0));
  EXPECT_TRUE(board.PutItemFlavor(1, "x", nullptr, 0, 0));  // replaced in place
  EXPECT_EQ(board.CopyItemFlavors(1), (std::vector<std::string>{"x", "y"}));
  // Starts with one byte in it, so the empty result shows that the call replaces the contents of
  // the vector.
  std::vector<std::uint8_t> data{1};
  EXPECT_TRUE(board.CopyItemFlavorData(1, "x", data));
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(board.CopyItemFlavorData(2, "x", data));
  EXPECT_TRUE(board.CopyItemFlavors(5).empty());

  EXPECT_TRUE(kolt::platform::UTTypeConformsTo("public.utf8-plain-text", "public.text"));
  EXPECT_TRUE(kolt::platform::UTTypeConformsTo("com.tarnwelde.kolt.obj", "public.data"));
  // Conformance runs from the specific type to the general one, not back, and two encodings of
  // plain text do not conform to each other.
  EXPECT_FALSE(kolt::platform::UTTypeConformsTo("public.text", "public.utf8-plain-text"));
  EXPECT_FALSE(kolt::platform::UTTypeConformsTo("public.utf16-plain-text", "public.utf8-plain-text"));
}
