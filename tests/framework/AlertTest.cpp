/*
 * Drives the alert functions end to end without a user: a test queues a hit, or a function to run
 * on the alert's window, then makes the blocking call and compares its answer code. The queue must
 * be filled before the call, since the call returns only once the alert has been answered. Where
 * texts matter, the queued function first copies them from the window into a shared list, which
 * the test searches after the alert has closed. The same route covers plain alerts, texts looked
 * up by number, request objects with callbacks, and sheets attached to a parent window.
 */
#include "framework/Alerts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "windowing/MacWindows.h"
#include "tests/framework/NibTestSupport.h"

namespace {
class AlertTest : public NibFixture {};

std::vector<std::string> gSeen;
// Replaces the whole list, so Seen speaks of the latest alert looked at. It has to run before the
// hit that closes the alert, while the window still has texts to read.
void Look(WindowRef w) { gSeen = TestWindowTexts(w); }
// Matches a complete text, not a part of one: "Value 3" would not find "Value 3 of 100%s".
bool Seen(const std::string& text) { return std::find(gSeen.begin(), gSeen.end(), text) != gSeen.end(); }

struct Case {
  std::uint32_t flags;
  OSType press;
  std::int32_t answer;
};

TEST_F(AlertTest, ButtonSetsAnswerTheirCodes) {
  // The code depends on the button set as well as the button: 'not!' answers Cancel under 0x2 but
  // No under 0x208, where it is the no button. In the sets with a third button, 'othr' carries No
  // and 'not!' goes back to Cancel.
  const Case cases[] = {
      {0x101, FourCC("ok  "), kAlertResultOk},       {0x0, FourCC("ok  "), kAlertResultOk},
      {0x2, FourCC("ok  "), kAlertResultOk},         {0x2, FourCC("not!"), kAlertResultCancel},
      {0x4, FourCC("not!"), kAlertResultCancel},     {0x208, FourCC("ok  "), kAlertResultOk},
      {0x208, FourCC("not!"), kAlertResultNo},       {0x20, FourCC("othr"), kAlertResultNo},
      {0x20, FourCC("not!"), kAlertResultCancel},    {0x40, FourCC("othr"), kAlertResultNo},
      {0x40, FourCC("not!"), kAlertResultCancel},    {0x10, FourCC("othr"), kAlertResultNo},
      {0x6, FourCC("not!"), kAlertResultCancel},  // 0x2 decides over 0x4
  };
  for (const Case& c : cases) {
    TestQueueModalHit(c.press);
    EXPECT_EQ(StandardAlertFormat(nullptr, c.flags, "Head", "Body"), c.answer) << std::hex << c.flags;
  }
  // Escape presses Cancel; closing a lone OK alert answers OK.
  TestQueueModalAnswer([](WindowRef w) { TestSendKey(w, 0, 53); });
  // Key code 53 is Escape on the Mac. The set 0x2 has a Cancel button for it to press, so the
  // answer is the same as for a hit on 'not!'.
  EXPECT_EQ(StandardAlertFormat(nullptr, 0x2, "Head", "Body"), kAlertResultCancel);
}

TEST_F(AlertTest, TextsComeFromTheTableAndFormatOnce) {
  TestQueueModalAnswer([](WindowRef w) { Look(w); TestHitControlByID(w, FourCC("ok  ")); });
  // Text 999 is not found, so the heading falls back to "Error", while 501 supplies the format
  // "Value %d of %s".
  EXPECT_EQ(ErrorAlertById(nullptr, 999, 501, 3, "100%s"), kAlertResultOk);
  EXPECT_TRUE(Seen("Error"));
  EXPECT_TRUE(Seen("Value 3 of 100%s"));  // an argument's percent sign is shown as it is

  TestQueueModalAnswer([](WindowRef w) { Look(w); TestHitControlByID(w, FourCC("ok  ")); });
  EXPECT_EQ(ErrorAlertById(nullptr, 500, 998, 3), kAlertResultOk);
  EXPECT_TRUE(Seen("Headline"));
  // Here the heading is found and the message 998 is not, so "Error" stands in once, for the
  // message alone.
  EXPECT_EQ(std::count(gSeen.begin(), gSeen.end(), "Error"), 1);

  TestQueueModalAnswer([](WindowRef w) { Look(w); TestHitControlByID(w, FourCC("ok  ")); });
  NoteAlertById(nullptr, 500, 501, 7, "x");
  EXPECT_TRUE(Seen("Value 7 of x"));
  EXPECT_TRUE(Seen("OK"));

  // String objects for the texts; the arguments after them still reach the format.
  TestQueueModalAnswer([](WindowRef w) { Look(w); TestHitControlByID(w, FourCC("ok  ")); });
  EXPECT_EQ(MessageAlertStrings(nullptr, CDW_String("Strings"), CDW_String("Value %d of %s"), 9, "z"),
            kAlertResultOk);
  EXPECT_TRUE(Seen("Strings"));
  EXPECT_TRUE(Seen("Value 9 of z"));

  // A text passed directly is shown whole, all 600 bytes of it. The same text formatted through
  // the table by MessageBoxById is cut to 255 bytes: "Value 1 of " takes 11, which leaves 244 of
  // the letters.
  const std::string longText(600, 'w');
  TestQueueModalAnswer([](WindowRef w) { Look(w); TestHitControlByID(w, FourCC("ok  ")); });
  StandardAlertFormat(nullptr, 0x1, "Long", "%s", longText.c_str());
  EXPECT_TRUE(Seen(longText));
  TestQueueModalAnswer([](WindowRef w) { Look(w); TestHitControlByID(w, FourCC("ok  ")); });
  MessageBoxById(new CDW_AlertRequest(nullptr, 0x1, nullptr, nullptr), 500, 501, 1, longText.c_str());
  EXPECT_TRUE(Seen(std::string("Value 1 of ") + std::string(255 - 11, 'w')));
}

TEST_F(AlertTest, RequestsCarryLabelsDefaultsAndCallbacks) {
  // Static because the lambda captures nothing and so can serve as a plain function pointer. The
  // counter travels through the data pointer instead, which shows that the request hands it on
  // unchanged.
  static std::int32_t got = 0;
  auto callback = [](std::int32_t code, void* data) {
    got = code;
    *static_cast<int*>(data) += 1;
  };
  int calls = 0;
  auto* request = new CDW_AlertRequest(nullptr, 0x2, callback, &calls);
  request->secondLabelSet = true;
  request->secondLabel = "Keep Editing";
  TestQueueModalAnswer([](WindowRef w) { Look(w); TestHitControlByID(w, FourCC("not!")); });
  // The return value says that the box was shown, not which button was pressed; the answer arrives
  // through the callback.
  EXPECT_TRUE(MessageBoxById(request, 500, 501, 1, "a"));
  EXPECT_EQ(got, kAlertResultCancel);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Seen("Keep Editing"));

  // A sheet request without a parent is shown as an alert; Return presses the default button,
  // which 0x2000 makes the no button of a yes/no set.
  TestQueueModalAnswer([](WindowRef w) { TestSendKey(w, u'\r', 36); });
  EXPECT_TRUE(MessageBoxById(new CDW_AlertRequest(nullptr, 0x8 | 0x2000 | 0x10000, callback, &calls), 500, 501, 2, "b"));
  EXPECT_EQ(got, kAlertResultNo);
  // The counter is shared with the first request, so 2 means one callback for each of the two
  // boxes.
  EXPECT_EQ(calls, 2);
}

TEST_F(AlertTest, SheetsOnAParentWindowKnowFewerSets) {
  WriteNib("English", "IDD_MAIN", R"(<window name="IDD_MAIN" kind="document" title="Main" width="400" height="300"/>)");
  ASSERT_TRUE(OpenInterfaceBundle());
  WindowRef parent = nullptr;
  // The parent must exist and be shown before the alert, as it is what turns the same call into a
  // sheet.
  ASSERT_EQ(CreateWindowByName("IDD_MAIN", &parent), noErr);
  ShowWindow(parent);
  TestQueueModalAnswer([](WindowRef w) { TestHitControlByID(w, FourCC("othr")); });
  EXPECT_EQ(StandardAlertFormat(parent, 0x10, "Save?", "Three buttons"), kAlertResultNo);
  // OK/Cancel is not a sheet set: the sheet shows OK alone.
  TestQueueModalAnswer([](WindowRef w) { Look(w); TestHitControlByID(w, FourCC("ok  ")); });
  EXPECT_EQ(StandardAlertFormat(parent, 0x2, "Sure?", "Two buttons"), kAlertResultOk);
  EXPECT_FALSE(Seen("Cancel"));
  TestQueueModalHit(FourCC("not!"));
  EXPECT_EQ(StandardAlertFormat(parent, 0x8, "Yes or no", "?"), kAlertResultNo);
  // The parent going away ends the sheet without an answer.
  TestQueueModalAnswer([parent](WindowRef) { DisposeWindow(parent); });
  // Without an answer the caller gets the Cancel code, the same one that 'not!' gives for this
  // set.
  EXPECT_EQ(StandardAlertFormat(parent, 0x20, "Save?", "Gone"), kAlertResultCancel);
}
}  // namespace
