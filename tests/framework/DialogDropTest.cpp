/*
 * Drives drags onto a dialog's window and records what the dialog is told. TestDropOnWindow plays
 * a drag with the given URLs and typed data; DropDialog notes the enter and within calls, the
 * files and the flavours it is offered, so a test can compare them in full. EnableDrop must come
 * first, since it installs the drag handlers on the window. The later tests check that those
 * handlers go away with their dialog, and how raw window handlers follow a drag.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "framework/CDW_Dialog.h"
#include "platform/Pasteboard.h"
#include "windowing/Drag.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "tests/framework/NibTestSupport.h"

namespace {
using kolt::platform::Pasteboard;

// The defaulted comparison covers all five fields, so an expectation fixes item number, type,
// bytes and drop point together.
struct DroppedFlavor {
  std::size_t item;
  std::string type, data;
  int x, y;
  bool operator==(const DroppedFlavor&) const = default;
};

class DropDialog : public CDW_Dialog {
 public:
  int enters = 0, withins = 0;
  std::vector<std::string> files;
  std::vector<std::pair<int, int>> filePoints;
  std::vector<DroppedFlavor> flavors;
  // The answer given to each offered flavour: true ends the offers for that item, false asks for
  // the next one.
  bool takeFlavors = true;

  bool OnDragEnter(DragRef drag) override {
    ++enters;
    return drag != nullptr;
  }
  bool OnDragWithin(DragRef drag) override {
    ++withins;
    return drag != nullptr;
  }
  void OnDropFile(const CDW_FilePath& path, Point* mouse) override {
    files.push_back(path.GetPosixText());
    filePoints.emplace_back(mouse->h, mouse->v);
  }
  // Copies the bytes out at once, so the tests can compare them after the drag and its pasteboard
  // are gone.
  bool OnDropFlavor(Pasteboard* pasteboard, std::size_t item, const std::string* flavor, int x, int y) override {
    std::vector<std::uint8_t> data;
    EXPECT_TRUE(pasteboard->CopyItemFlavorData(item, *flavor, data));
    flavors.push_back({item, *flavor, std::string(data.begin(), data.end()), x, y});
    return takeFlavors;
  }
};

class DialogDropTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    ASSERT_TRUE(dialog_.CreateWindow(120, 140, 320, 240, kDialogFlagShow, nullptr));
    window_ = dialog_.GetWindow();
  }
  DropDialog dialog_;
  WindowRef window_ = nullptr;
};

TEST_F(DialogDropTest, DroppedFilesArriveInNameOrderAtTheDropPoint) {
  ASSERT_TRUE(dialog_.EnableDrop(true));
  ASSERT_TRUE(dialog_.EnableDrop(true));  // the handlers are installed once
  EXPECT_TRUE(IsAutomaticControlDragTrackingEnabledForWindow(window_));
  // The expected order ignores case: by plain bytes "My Cut" would come before "b.txt". %20 and
  // %C3%A9 are decoded to a space and the two UTF-8 bytes of the accented letter, and the host
  // localhost counts as this machine.
  EXPECT_TRUE(TestDropOnWindow(window_, 40, 50,
                               {"file:///tmp/drop/b.txt", "file:///tmp/drop/A.svg", "file:///tmp/drop/c.png",
                                "file://localhost/tmp/drop/My%20Cut%C3%A9.svg"}));
  EXPECT_EQ(dialog_.files, (std::vector<std::string>{"/tmp/drop/A.svg", "/tmp/drop/b.txt", "/tmp/drop/c.png",
                                                     "/tmp/drop/My Cut\xC3\xA9.svg"}));
  EXPECT_EQ(dialog_.filePoints, (std::vector<std::pair<int, int>>(4, {40, 50})));
  // One drag gives one call; it would be two if the second EnableDrop had installed the handlers
  // again.
  EXPECT_EQ(dialog_.enters, 1);
  EXPECT_EQ(dialog_.withins, 1);
  EXPECT_TRUE(dialog_.flavors.empty());
}

TEST_F(DialogDropTest, OtherDataIsOfferedFlavourByFlavour) {
  ASSERT_TRUE(dialog_.EnableDrop(true));
  // Both types describe one item, so they arrive as flavours of item 1, in this order.
  const std::vector<std::pair<std::string, std::string>> data = {{"text/plain", "star"},
                                                                  {"application/x-kolt-test", "raw"}};
  EXPECT_TRUE(TestDropOnWindow(window_, 7, 9, {}, data));
  ASSERT_EQ(dialog_.flavors.size(), 1u);  // taken at the first flavour
  EXPECT_EQ(dialog_.flavors[0], (DroppedFlavor{1, "public.utf8-plain-text", "star", 7, 9}));

  dialog_.flavors.clear();
  dialog_.takeFlavors = false;
  EXPECT_TRUE(TestDropOnWindow(window_, 7, 9, {}, data));
  ASSERT_EQ(dialog_.flavors.size(), 2u);
  EXPECT_EQ(dialog_.flavors[1], (DroppedFlavor{1, "application/x-kolt-test", "raw", 7, 9}));
  EXPECT_TRUE(dialog_.files.empty());
}

TEST_F(DialogDropTest, OnlyFileUrlsBecomeFiles) {
  ASSERT_TRUE(dialog_.EnableDrop(true));
  dialog_.takeFlavors = false;
  EXPECT_TRUE(TestDropOnWindow(window_, 3, 4, {"https://example.com/cut.svg", "file:///tmp/ok.svg"}));
  EXPECT_EQ(dialog_.files, std::vector<std::string>{"/tmp/ok.svg"});
  // The web address stays data and is offered as public.url; the file URL is used up as a file and
  // offers nothing.
  ASSERT_EQ(dialog_.flavors.size(), 1u);
  EXPECT_EQ(dialog_.flavors[0].type, "public.url");

  // A file-url flavour holding something else is passed over, and the item's next flavour offered.
  dialog_.files.clear();
  dialog_.flavors.clear();
  DragRef drag = nullptr;
  ASSERT_EQ(NewDrag(&drag), noErr);
  Pasteboard* pasteboard = nullptr;
  ASSERT_EQ(GetDragPasteboard(drag, &pasteboard), noErr);
  // Ten items, and only the last is a local file with an absolute path. Among the others are
  // another host, a relative path, an encoded zero byte and bytes that are not UTF-8.
  const char* const contents[] = {"http://example.com/a.svg", "garbage", "", "file://otherhost/tmp/a.svg",
                                  "file:///tmp/a%00b.svg", "file:relative.svg", "%%%", "file://", "\xFF\xFE",
                                  "file:///tmp/last.svg"};
  std::size_t item = 0;
  for (const char* text : contents) {
    const std::string bytes(text);
    // ++item starts the numbers at 1; the second flavour reuses the same number.
    ASSERT_TRUE(pasteboard->PutItemFlavor(++item, "public.file-url",
                                          reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0));
    ASSERT_TRUE(pasteboard->PutItemFlavor(item, "public.utf8-plain-text",
                                          reinterpret_cast<const std::uint8_t*>("t"), 1, 0));
  }
  EXPECT_EQ(dialog_.OnDrop(drag), noErr);
  EXPECT_EQ(dialog_.files, std::vector<std::string>{"/tmp/last.svg"});
  // Each of the rejected items offers its text: 10 - 1 = 9.
  EXPECT_EQ(dialog_.flavors.size(), item - 1);
  DisposeDrag(drag);
}

TEST_F(DialogDropTest, DisabledDropIsRefusedWithoutCalls) {
  EXPECT_FALSE(TestDropOnWindow(window_, 5, 5, {"file:///tmp/a.svg"}));
  ASSERT_TRUE(dialog_.EnableDrop(true));
  ASSERT_TRUE(dialog_.EnableDrop(false));
  EXPECT_FALSE(IsAutomaticControlDragTrackingEnabledForWindow(window_));
  EXPECT_FALSE(TestDropOnWindow(window_, 5, 5, {"file:///tmp/a.svg"}, {{"text/plain", "x"}}));
  EXPECT_EQ(dialog_.enters + dialog_.withins, 0);
  EXPECT_TRUE(dialog_.files.empty());
  EXPECT_TRUE(dialog_.flavors.empty());

  // With no window there is nothing to install handlers on, so EnableDrop answers false.
  DropDialog windowless;
  EXPECT_FALSE(windowless.EnableDrop(true));
}

TEST_F(DialogDropTest, DialogsGoneLeaveNoHandlersBehind) {
  WriteNib("English", "IDD_PANES", R"(<window name="IDD_PANES" kind="pane" width="300" height="200">
    <control kind="userpane" sig="pGen" id="2600" frame="0 0 300 120"/>
  </window>)");
  ASSERT_TRUE(OpenInterfaceBundle());
  auto* pane = new DropDialog;
  const TDW_Rect rect{0, 0, 300, 120};
  ASSERT_TRUE(pane->CreateEmbedded(nullptr, "IDD_PANES", FourCC("pGen"), &rect, &dialog_, HIViewGetRoot(window_), 2600));
  ASSERT_TRUE(pane->EnableDrop(true));  // on the window the pane lives in
  // dialog_ has not enabled drops, so only the pane can take this one.
  EXPECT_TRUE(TestDropOnWindow(window_, 10, 20, {"file:///tmp/p.svg"}));
  EXPECT_EQ(pane->files, std::vector<std::string>{"/tmp/p.svg"});
  delete pane;
  EXPECT_FALSE(TestDropOnWindow(window_, 10, 20, {"file:///tmp/p.svg"}));

  // A dialog on a borrowed window leaves the window but takes its drag handlers with it.
  auto* borrower = new DropDialog;
  borrower->AttachWindow(window_, true);
  ASSERT_TRUE(borrower->EnableDrop(true));
  delete borrower;
  ASSERT_TRUE(IsValidWindowPtr(window_));
  // A handler left behind here would call into the deleted dialog.
  EXPECT_FALSE(TestDropOnWindow(window_, 10, 20, {"file:///tmp/p.svg"}));
  EXPECT_TRUE(dialog_.files.empty());
}

OSErr CountTracking(DragTrackingMessage message, WindowRef, void* refCon, DragRef) {
  static_cast<std::vector<DragTrackingMessage>*>(refCon)->push_back(message);
  return noErr;
}
OSErr Refuse(WindowRef, void*, DragRef) { return dragNotAcceptedErr; }

TEST_F(DialogDropTest, WindowDragHandlersSeeTheDragPassAndMayRefuseIt) {
  std::vector<DragTrackingMessage> messages;
  EXPECT_EQ(InstallTrackingHandler(CountTracking, window_, &messages), noErr);
  // The same function on the same window is refused a second time, so each message below is noted
  // once.
  EXPECT_EQ(InstallTrackingHandler(CountTracking, window_, &messages), duplicateHandlerErr);
  EXPECT_EQ(InstallReceiveHandler(Refuse, window_, nullptr), noErr);
  EXPECT_EQ(SetAutomaticControlDragTrackingEnabledForWindow(window_, true), noErr);
  // Refuse turns the data down, so the drop fails, yet the tracking handler still hears the drag
  // leave.
  EXPECT_FALSE(TestDropOnWindow(window_, 1, 1, {"file:///tmp/a.svg"}));
  EXPECT_EQ(messages, (std::vector<DragTrackingMessage>{kDragTrackingEnterHandler, kDragTrackingEnterWindow,
                                                        kDragTrackingInWindow, kDragTrackingLeaveWindow,
                                                        kDragTrackingLeaveHandler}));
  // messages is a local, so the handler that writes to it must be off the window before the test
  // returns.
  EXPECT_EQ(RemoveTrackingHandler(CountTracking, window_, &messages), noErr);
  EXPECT_EQ(RemoveTrackingHandler(CountTracking, window_, &messages), handlerNotFoundErr);
  EXPECT_EQ(RemoveReceiveHandler(Refuse, window_), noErr);
}
}  // namespace
