// The quick toolbar and the status bar in the started main window, offscreen: every button's press
// reaching the handler of its menu command, the buttons the output preview leaves usable, hover,
// the zoom box's list and typed percentages (hostile ones included), and the status texts.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "framework/ControlCreation.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/HIView.h"
#include "windowing/Menus.h"
#include "workspace/window/CDW_KoltQuickbarUI.h"
#include "workspace/window/CDW_KoltStatusBarUI.h"

namespace quickbartest {

// A canvas whose fit-to-window zoom the test chooses.
class FitCanvas : public CDW_KoltControlMat {
 public:
  using CDW_KoltControlMat::CDW_KoltControlMat;
  double GetFitZoom() override { return fit; }
  // The window's GetCanvas hands this canvas out, so a test can change the value between two
  // choices of the fit entry and the next choice sees the new one.
  double fit = 1.0;
};

// The main window with the command handlers of the bar's buttons recording their calls.
class RecordingWindow : public CDW_KoltWorkspaceDialog {
 public:
  using CDW_KoltWorkspaceDialog::ShowPreview;
  // The command handlers record their name and do not call the base class, so pressing a button
  // opens no dialog and leaves the document alone. A test can therefore press all of them in a
  // row.
  void NewCommand() override { Record("new"); }
  void OpenCommand() override { Record("open"); }
  // The comma operator records first and then yields the result the signature needs. ImportFile,
  // ShowAutotrace and SendToEngraver do the same.
  bool Save() override { return Record("save"), true; }
  void CutSelection() override { Record("cut"); }
  void CopySelection() override { Record("copy"); }
  void Paste() override { Record("paste"); }
  void Undo() override { Record("undo"); }
  void Redo() override { Record("redo"); }
  bool ImportFile(CDW_FilePath*) override { return Record("import"), true; }
  bool ShowAutotrace() override { return Record("trace"), true; }
  void ToggleLibrary() override { Record("library"); }
  void ShowStore() override { Record("store"); }
  void ShowPreview() override { Record("preview"); }
  std::int32_t SendToEngraver() override { return Record("engrave"), 0; }
  // Falls back to the window's own canvas while no FitCanvas is set, so only the test that
  // installs one works with a made-up fit.
  CDW_KoltControlMatUI* GetCanvas() override {
    return fitCanvas != nullptr ? fitCanvas.get() : CDW_KoltWorkspaceDialog::GetCanvas();
  }
  // Unlike the command handlers this one passes the call on, because the tests also check the
  // document's zoom and the box's text. What it records is the requested zoom, before the document
  // has accepted or refused it.
  void SetZoom(double zoom, double x, double y) override {
    zooms.push_back({zoom, x, y});
    CDW_KoltWorkspaceDialog::SetZoom(zoom, x, y);
  }

  void Record(const char* handler) { calls.push_back(handler); }
  struct ZoomCall {
    double zoom, x, y;
  };
  std::vector<std::string> calls;
  std::vector<ZoomCall> zooms;
  // Built on a pointer to this window, so it must not outlive it. As a member of the derived class
  // it is destroyed before the base class part of the window.
  std::unique_ptr<FitCanvas> fitCanvas;
};

// One button with the four-character code that serves as both its command and its control id, its
// getter, the name its handler records, and whether it stays usable during the output preview.
struct ButtonCase {
  const char* code;
  CDW_KoltQuickbarButton& (CDW_KoltQuickbarUI::*get)();
  const char* handler;
  bool keptInPreview;
};

// The rows stand in bar order: the first test compares row i with GetButton(i) and CommandOf(i)
// for each index below kButtonCount. A new button needs its row at the matching position. Codes of
// three letters carry a trailing blank, which is part of the code.
const ButtonCase kButtons[] = {
    {"new ", &CDW_KoltQuickbarUI::GetNewButton, "new", true},
    {"open", &CDW_KoltQuickbarUI::GetOpenButton, "open", true},
    {"save", &CDW_KoltQuickbarUI::GetSaveButton, "save", false},
    {"cut ", &CDW_KoltQuickbarUI::GetCutButton, "cut", false},
    {"copy", &CDW_KoltQuickbarUI::GetCopyButton, "copy", false},
    {"past", &CDW_KoltQuickbarUI::GetPasteButton, "paste", false},
    {"undV", &CDW_KoltQuickbarUI::GetUndoButton, "undo", false},
    {"redV", &CDW_KoltQuickbarUI::GetRedoButton, "redo", false},
    {"mImp", &CDW_KoltQuickbarUI::GetImportButton, "import", false},
    {"mTbm", &CDW_KoltQuickbarUI::GetTraceButton, "trace", false},
    {"mWns", &CDW_KoltQuickbarUI::GetLibraryButton, "library", false},
    {"mBuy", &CDW_KoltQuickbarUI::GetStoreButton, "store", false},
    {"mPrv", &CDW_KoltQuickbarUI::GetPreviewButton, "preview", false},
    {"mCut", &CDW_KoltQuickbarUI::GetEngraveButton, "engrave", false},
};

// The button a case names. Kept out of line: GCC 12 with both sanitizers lost the fixture's
// this pointer around member-pointer calls inlined into the long test bodies.
[[gnu::noinline]] CDW_KoltQuickbarButton& ButtonOf(CDW_KoltQuickbarUI* bar,
                                                    CDW_KoltQuickbarButton& (CDW_KoltQuickbarUI::*get)()) {
  return (bar->*get)();
}

// Packs four characters with the first in the highest byte, so "open" gives 0x6F70656E. It reads
// four bytes whatever the length, so shorter codes must be padded. The cast to unsigned char keeps
// a character above 127 from spreading its sign over the higher bytes.
std::uint32_t Code(const char* text) {
  std::uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = code << 8 | static_cast<unsigned char>(text[i]);
  return code;
}

// A null text becomes an empty string, since building a std::string from a null pointer is
// undefined.
std::string Text(const CDW_String& text) { return text.GetText() != nullptr ? text.GetText() : ""; }

// Each test gets a new started window. The bar, status and document pointers are borrowed from
// that window and are valid only until TearDown resets it.
class QuickBarStatusBar : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    kolt::test::OpenMainWindowResources();
    window = std::make_unique<RecordingWindow>();
    // A false result is accepted as long as the window exists afterwards.
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    ShowWindow(window->GetWindow());
    // Lets the events queued by creating and showing the window run before a test looks at it,
    // without waiting for more.
    RunCurrentEventLoop(0);
    bar = window->GetQuickbar();
    status = window->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(status, nullptr);
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    // Drops whatever start-up recorded, so that a test's counts begin at zero. This has to come
    // after the event loop run.
    window->calls.clear();
    window->zooms.clear();
  }
  void TearDown() override {
    // The window goes first, while the resources it was built from are still open; the rest is
    // undone in the reverse order of SetUp.
    window.reset();
    kolt::test::CloseMainWindowResources();
    UndoEnvironmentTest::TearDown();
  }

  // The window point at the middle of the button.
  Point Centre(CDW_KoltQuickbarButton& button) {
    Rect bounds{};
    button.GetBounds(&bounds);
    // A Point holds the vertical coordinate first, hence top and bottom before left and right.
    return Point{SInt16((bounds.top + bounds.bottom) / 2), SInt16((bounds.left + bounds.right) / 2)};
  }
  ControlRef ZoomField() { return status->GetZoomBox().GetEditBox().GetControl(); }
  std::string ZoomText() { return kolt::test::ViewText(ZoomField()); }
  // The text put into the zoom box's field (as a paste would), committed with Tab.
  void TypeZoomAndTab(const char* text) {
    // Setting the text directly passes by the field's digit filter, which is how "abc" or "-40"
    // can reach the commit. The focus must be in the field before Tab, because leaving it is what
    // commits. A failed ASSERT here ends only this helper, not the calling test.
    ASSERT_TRUE(status->GetZoomBox().SetText(text));
    SetKeyboardFocus(window->GetWindow(), ZoomField(), 0);
    kolt::test::PressTab(window->GetWindow());
  }
  // A list item chosen as a click in the pop-up does.
  void Choose(int index) {
    ControlRef popup = status->GetZoomBox().GetControl();
    // Control values count from 1 while the list index counts from 0, so the fit entry at index 0
    // is value 1. The value is set before the hit so that the handler finds the new choice.
    SetControl32BitValue(popup, index + 1);
    ASSERT_TRUE(TestHitControl(popup));
  }
  // Reads the text from the field's view, not from the bar's GetText, so the test sees what is
  // displayed.
  std::string FieldView(int field) { return kolt::test::ViewText(status->GetField(field).GetControl()); }

  std::unique_ptr<RecordingWindow> window;
  CDW_KoltQuickbarUI* bar = nullptr;
  CDW_KoltStatusBarUI* status = nullptr;
  TDW_KoltDocument* document = nullptr;
};

// ---- quick toolbar ----

TEST_F(QuickBarStatusBar, BarTakesThePlaceholdersPlaceWithEveryButtonAndTheEngraveCaption) {
  HIRect frame{};
  ASSERT_NE(bar->GetRootView(), nullptr);
  HIViewGetFrame(bar->GetRootView(), &frame);
  EXPECT_EQ(int(frame.size.height), 40);
  EXPECT_TRUE(HIViewIsVisible(bar->GetRootView()));
  EXPECT_EQ(kolt::test::FindView(window->GetWindow(), "vhQb", 0), nullptr) << "the placeholder is gone";
  EXPECT_EQ(kolt::test::FindView(window->GetWindow(), "vhSb", 0), nullptr);
  for (int i = 0; i < CDW_KoltQuickbarUI::kButtonCount; ++i) {
    SCOPED_TRACE(kButtons[i].handler);
    CDW_KoltQuickbarButton& button = ButtonOf(bar, kButtons[i].get);
    // Compares addresses: the named getter and the indexed one must give the same button object,
    // not just equal ones.
    EXPECT_EQ(&button, &bar->GetButton(i)) << "bar order";
    EXPECT_EQ(CDW_KoltQuickbarUI::CommandOf(i), Code(kButtons[i].code));
    ASSERT_NE(button.GetControl(), nullptr);
    EXPECT_EQ(button.GetControlId(), Code(kButtons[i].code));
    EXPECT_EQ(bar->ButtonForCommand(Code(kButtons[i].code)), &button);
  }
  EXPECT_EQ(bar->ButtonForCommand(Code("xxxx")), nullptr);
  CDW_String caption;
  ASSERT_TRUE(bar->GetEngraveCaption().GetText(caption));
  EXPECT_EQ(Text(caption), Text(CDW_String(CDW_KoltQuickbarUI::kEngraveCaptionText)));
  // Two empty strings would pass the comparison above, so the caption must also have some text.
  EXPECT_FALSE(Text(caption).empty());
}

TEST_F(QuickBarStatusBar, EachButtonReachesItsMenuCommandsHandlerOnce) {
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.handler);
    window->calls.clear();
    CDW_KoltQuickbarButton& button = ButtonOf(bar, c.get);
    // A disabled button refuses the hit, and some buttons, such as the store's, are disabled in a
    // started window. Enabling each one first tests the route to the handler alone.
    button.SetEnabled(true);
    ASSERT_TRUE(TestHitControl(button.GetControl()));
    // Comparing the whole list catches a second call or a call to another handler as well as a
    // missing one.
    EXPECT_EQ(window->calls, std::vector<std::string>{c.handler});
    // The menu command with the same code reaches the same handler.
    window->calls.clear();
    EXPECT_TRUE(window->OnCommand(Code(c.code), nullptr));
    EXPECT_EQ(window->calls, std::vector<std::string>{c.handler});
  }
  // A code the main window does not know is not claimed by the bar either.
  window->calls.clear();
  EXPECT_FALSE(bar->OnCommand(Code("zz?z"), nullptr));
  EXPECT_TRUE(window->calls.empty());
}

TEST_F(QuickBarStatusBar, OutputPreviewLeavesNewAndOpenOnly_TheEditButtonsShowTheirDisabledIcons) {
  window->EnablePreviewPanels(false);
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.handler);
    window->calls.clear();
    CDW_KoltQuickbarButton& button = ButtonOf(bar, c.get);
    EXPECT_EQ(button.IsEnabled(), c.keptInPreview);
    // The hit reports whether the button took the press, so a disabled button must return false
    // and also leave the call list empty.
    EXPECT_EQ(TestHitControl(button.GetControl()), c.keptInPreview);
    EXPECT_EQ(window->calls.size(), c.keptInPreview ? 1u : 0u);
    if (c.keptInPreview) {
      EXPECT_EQ(button.GetFace(), CDW_KoltQuickbarButton::Face::kNormal);
    } else {
      // Cut, Copy, Paste, Undo and Redo have images of their own for the disabled state.
      const std::string code = c.code;
      const bool own = code == "cut " || code == "copy" || code == "past" || code == "undV" || code == "redV";
      EXPECT_EQ(button.HasDisabledIcon(), own);
      EXPECT_EQ(button.GetFace(), own ? CDW_KoltQuickbarButton::Face::kDisabledIcon
                                      : CDW_KoltQuickbarButton::Face::kDimmedNormal);
    }
  }
  window->EnablePreviewPanels(true);
  // The store has no window in this edition: its button stays disabled.
  for (const ButtonCase& c : kButtons)
    EXPECT_EQ(ButtonOf(bar, c.get).IsEnabled(), std::string(c.code) != "mBuy") << c.handler;
}

// Kept out of line like ButtonOf, as it also calls through a member pointer.
[[gnu::noinline]] void EnableThrough(CDW_KoltWorkspaceDialog* window, void (CDW_KoltWorkspaceDialog::*enable)(bool),
                                     bool on) {
  (window->*enable)(on);
}

TEST_F(QuickBarStatusBar, EditButtonsFollowTheirMenuItems) {
  struct EnableCase {
    const char* name;
    void (CDW_KoltWorkspaceDialog::*enable)(bool);
    CDW_KoltQuickbarButton& (CDW_KoltQuickbarUI::*get)();
  };
  const EnableCase cases[] = {
      {"undo", &CDW_KoltWorkspaceDialog::EnableUndo, &CDW_KoltQuickbarUI::GetUndoButton},
      {"redo", &CDW_KoltWorkspaceDialog::EnableRedo, &CDW_KoltQuickbarUI::GetRedoButton},
      {"cut", &CDW_KoltWorkspaceDialog::EnableCut, &CDW_KoltQuickbarUI::GetCutButton},
      {"copy", &CDW_KoltWorkspaceDialog::EnableCopy, &CDW_KoltQuickbarUI::GetCopyButton},
      {"paste", &CDW_KoltWorkspaceDialog::EnablePaste, &CDW_KoltQuickbarUI::GetPasteButton},
  };
  for (const EnableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting with false and ending with false checks both switches, on and off, whatever state
    // the button started in.
    for (bool enable : {false, true, false}) {
      EnableThrough(window.get(), c.enable, enable);
      EXPECT_EQ(ButtonOf(bar, c.get).IsEnabled(), enable);
    }
  }
  EXPECT_TRUE(bar->GetSaveButton().IsEnabled()) << "only the matching button follows";
}

TEST_F(QuickBarStatusBar, HoverShowsWhileThePointerIsInsideAnEnabledButton) {
  CDW_KoltQuickbarButton& save = bar->GetSaveButton();
  const Point inside = Centre(save);
  ASSERT_TRUE(TestSendMouseMove(window->GetWindow(), inside.h, inside.v));
  EXPECT_TRUE(save.IsHovering());
  EXPECT_FALSE(bar->GetOpenButton().IsHovering());
  // The bar is 40 high, so a point 200 above the button's middle lies well outside it.
  ASSERT_TRUE(TestSendMouseMove(window->GetWindow(), inside.h, inside.v - 200));
  EXPECT_FALSE(save.IsHovering());
  // With hover suppressed, entering leaves it off.
  save.SetHoverSuppressed(true);
  ASSERT_TRUE(TestSendMouseMove(window->GetWindow(), inside.h, inside.v));
  EXPECT_FALSE(save.IsHovering());
  save.SetHoverSuppressed(false);
  // Moves the pointer out again so that the next move is a fresh entry into the button, this time
  // a disabled one.
  ASSERT_TRUE(TestSendMouseMove(window->GetWindow(), inside.h, inside.v - 200));
  // A disabled button draws only its disabled face, hover or not.
  save.SetEnabled(false);
  ASSERT_TRUE(TestSendMouseMove(window->GetWindow(), inside.h, inside.v));
  EXPECT_NE(save.GetFace(), CDW_KoltQuickbarButton::Face::kNormal);
}

TEST_F(QuickBarStatusBar, BackgroundIsGreyWithALightTopLeftAndADarkBottomRightBevel) {
  const int w = 40, h = 20;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  DrawQuickbarBackground(cr, 0, 0, w, h);
  cairo_destroy(cr);
  // Cairo may hold back drawing, so the surface is flushed before its pixels are read directly.
  cairo_surface_flush(surface);
  auto grey = [&](int x, int y) {
    // Rows are found by the stride, which may be larger than four bytes times the width.
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    // The lowest byte of an RGB24 pixel is blue. In a grey all three channels are equal, so one is
    // enough: 0.6 gives 0.6 * 255 = 153, and 0.5 gives 127.5, rounded to 128.
    return int(*reinterpret_cast<const std::uint32_t*>(row + 4 * x) & 0xFF);
  };
  EXPECT_EQ(grey(20, 10), 153);  // 0.6
  EXPECT_EQ(grey(20, 1), 128);   // top edge, 0.5
  EXPECT_EQ(grey(1, 10), 128);   // left edge
  EXPECT_EQ(grey(20, h - 2), 51);  // bottom edge, 0.2
  EXPECT_EQ(grey(w - 2, 10), 51);  // right edge
  cairo_surface_destroy(surface);
  // Degenerate bounds draw nothing and do not fail.
  DrawQuickbarBackground(nullptr, 0, 0, w, h);
}

// ---- status bar: zoom box ----

TEST_F(QuickBarStatusBar, ZoomListOffersFitAndTheFixedLevels_ChoosingOneZoomsAroundTheViewsCentre) {
  std::vector<std::string> items;
  MenuRef menu = nullptr;
  GetControlData(status->GetZoomBox().GetControl(), 0, kControlPopupButtonMenuHandleTag, sizeof menu, &menu,
                 nullptr);
  ASSERT_NE(menu, nullptr);
  // The fit entry at index 0 and the nine fixed levels at indexes 1 to 9.
  ASSERT_EQ(CountMenuItems(menu), 10);
  struct ChoiceCase {
    int index;
    const char* item;
    double zoom;
  };
  const ChoiceCase cases[] = {{1, "500%", 5},   {2, "400%", 4},  {3, "300%", 3},   {4, "200%", 2},
                              {5, "150%", 1.5}, {6, "100%", 1},  {7, "75%", 0.75}, {8, "50%", 0.5},
                              {9, "25%", 0.25}};
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.item);
    CFStringRef title = nullptr;
    // Menu items count from 1, so index 1, "500%", is item 2. The copied title belongs to the
    // caller and is released below.
    ASSERT_EQ(CopyMenuItemTextAsCFString(menu, MenuItemIndex(c.index + 1), &title), noErr);
    CDW_String text;
    text.SetFromCFString(title, kCFStringEncodingUTF8);
    CFRelease(title);
    EXPECT_EQ(Text(text), c.item);
    EXPECT_DOUBLE_EQ(CDW_KoltStatusBarUI::ZoomForItem(c.index), c.zoom);
    double cx = 0, cy = 0;
    // Read before the choice, because the expected centre is the one the view had when the zoom
    // was asked for.
    window->GetCanvas()->GetViewCenter(cx, cy);
    window->zooms.clear();
    Choose(c.index);
    ASSERT_EQ(window->zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(window->zooms[0].zoom, c.zoom);
    EXPECT_DOUBLE_EQ(window->zooms[0].x, cx);
    EXPECT_DOUBLE_EQ(window->zooms[0].y, cy);
    EXPECT_DOUBLE_EQ(document->zoom, c.zoom);
    EXPECT_EQ(ZoomText(), c.item);
  }
  // An index off the list counts as 100%.
  EXPECT_DOUBLE_EQ(CDW_KoltStatusBarUI::ZoomForItem(10), 1.0);
  EXPECT_DOUBLE_EQ(CDW_KoltStatusBarUI::ZoomForItem(-1), 1.0);
}

TEST_F(QuickBarStatusBar, FitEntryKeepsTheCanvasesFitWithinTenAndOneThousandPercent) {
  CFStringRef title = nullptr;
  MenuRef menu = nullptr;
  GetControlData(status->GetZoomBox().GetControl(), 0, kControlPopupButtonMenuHandleTag, sizeof menu, &menu,
                 nullptr);
  ASSERT_EQ(CopyMenuItemTextAsCFString(menu, 1, &title), noErr);
  CDW_String text;
  text.SetFromCFString(title, kCFStringEncodingUTF8);
  CFRelease(title);
  EXPECT_EQ(Text(text), Text(CDW_String(CDW_KoltStatusBarUI::kFitItemText)));

  window->fitCanvas = std::make_unique<FitCanvas>(window.get());
  struct FitCase {
    const char* name;
    double fit, zoom;
    const char* shown;
  };
  // Fits are clamped to 0.1 and 10: 40 becomes 10 and 0.02 becomes 0.1. NaN and negative fits are
  // not clamped but replaced by 1, so -3 shows "100%" and not "10%".
  const FitCase cases[] = {
      {"an ordinary fit", 0.8, 0.8, "80%"},
      {"a tiny mat in a large window", 40, 10, "1000%"},
      {"a huge mat", 0.02, 0.1, "10%"},
      {"no usable fit", std::nan(""), 1, "100%"},
      {"a negative fit", -3, 1, "100%"},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    window->fitCanvas->fit = c.fit;
    window->zooms.clear();
    Choose(0);
    ASSERT_EQ(window->zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(window->zooms[0].zoom, c.zoom);
    EXPECT_DOUBLE_EQ(document->zoom, c.zoom);
    EXPECT_EQ(ZoomText(), c.shown);
  }
  // Gives GetCanvas back the window's own canvas before the window is torn down.
  window->fitCanvas.reset();
}

TEST_F(QuickBarStatusBar, TypedPercentagesZoomWithinTheirRange_TextsThatAreNoNumberChangeNothing) {
  Choose(6);  // 100%
  struct TypedCase {
    const char* name;
    const char* text;
    bool zooms;
    double zoom;  // after the commit
    const char* shown;
  };
  // The order of the rows matters. A refused text keeps the zoom of the row before it, so the four
  // refused rows expect the 100 left by the overflowing number. Typed values are divided by 100
  // and clamped to 0.1 and 100, a wider range than the fit entry's: "20000" would be 200 and
  // becomes 100. A trailing percent sign is accepted, other trailing letters are not.
  const TypedCase cases[] = {
      {"a plain percentage", "75", true, 0.75, "75%"},
      {"the box's own text", "250%", true, 2.5, "250%"},
      {"below 10%", "5", true, 0.1, "10%"},
      {"zero", "0", true, 0.1, "10%"},
      {"negative", "-40", true, 0.1, "10%"},
      {"above 10000%", "20000", true, 100, "10000%"},
      {"far past any integer", "99999999999999999999999999", true, 100, "10000%"},
      {"empty", "", false, 100, "10000%"},
      {"letters", "abc", false, 100, "10000%"},
      {"not a number", "NaN", false, 100, "10000%"},
      {"digits with letters", "12abc", false, 100, "10000%"},
      {"back to an ordinary one", "29", true, 0.29, "29%"},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    window->zooms.clear();
    TypeZoomAndTab(c.text);
    // A refused text must not reach SetZoom at all, not even with the old zoom.
    EXPECT_EQ(window->zooms.size(), c.zooms ? 1u : 0u);
    EXPECT_NEAR(document->zoom, c.zoom, 1e-9);
    if (c.zooms) {
      EXPECT_EQ(ZoomText(), c.shown);
    }
  }
}

TEST_F(QuickBarStatusBar, TheZoomFieldTakesDigitsOnlyAndReturnCommitsToo) {
  EXPECT_EQ(status->GetZoomBox().GetEditBox().GetInputFilter(), CDW_ControlEditBox::kFilterDigits);
  kolt::test::FocusAndSelectAll(window->GetWindow(), ZoomField());
  // These characters come as key presses and pass through the filter, which drops the "x" and the
  // point: "1x5.0" leaves "150". The select-all before it makes them replace the old text.
  kolt::test::TypeText(window->GetWindow(), u"1x5.0");
  EXPECT_EQ(ZoomText(), "150");
  kolt::test::PressReturn(window->GetWindow());
  EXPECT_DOUBLE_EQ(document->zoom, 1.5);
  EXPECT_EQ(ZoomText(), "150%");
}

TEST_F(QuickBarStatusBar, EveryZoomChangeShowsInTheBox) {
  window->ZoomActualSize();
  EXPECT_EQ(ZoomText(), "100%");
  // One step is ten percentage points here: 100 goes to 110, and the two steps out then lead over
  // 100 to 90.
  window->ZoomIn();
  EXPECT_EQ(ZoomText(), "110%");
  window->ZoomOut();
  window->ZoomOut();
  EXPECT_EQ(ZoomText(), "90%");
  // A zoom the document refuses leaves the box at the zoom it keeps.
  window->SetZoom(-1, 0, 0);
  EXPECT_EQ(ZoomText(), "90%");
  // Called on the bar directly, so these values are not stopped by the document. The box must
  // still hold some text afterwards.
  status->SetZoomText(std::nan(""));
  status->SetZoomText(1e300);
  EXPECT_FALSE(ZoomText().empty());
}

// ---- status bar: texts ----

TEST_F(QuickBarStatusBar, StatusTextsReachTheirFields_SavedMessagesComeBack) {
  window->ShowCursorPosition(1.5, 2.25);
  EXPECT_EQ(Text(status->GetText(0)), " 1.50, 2.25");
  EXPECT_EQ(FieldView(0), " 1.50, 2.25");
  // SetStatusString writes field 0, while SetStatusText formats like printf into field 1, so each
  // must leave the other's text alone.
  window->SetStatusString("Ready");
  EXPECT_EQ(FieldView(0), "Ready");
  window->SetStatusText("%d%% at %.1f", 75, 0.5);
  EXPECT_EQ(FieldView(1), "75% at 0.5");
  EXPECT_EQ(FieldView(0), "Ready") << "field 0 keeps its text";

  window->SaveStatusText();
  window->SetStatusText("Working...");
  EXPECT_EQ(FieldView(1), "Working...");
  // Brings back the text field 1 had at the save, not the one written in between.
  window->RestoreStatusText();
  EXPECT_EQ(FieldView(1), "75% at 0.5");

  // The bar's own operations, each field apart; other indexes change nothing.
  status->SetText(0, "zero");
  status->SaveText(0);
  status->FormatText(0, "%s %d", "pos", 7);
  EXPECT_EQ(FieldView(0), "pos 7");
  status->RestoreText(0);
  EXPECT_EQ(FieldView(0), "zero");
  status->SetTextString(1, CDW_String("one"));
  EXPECT_EQ(FieldView(1), "one");
  // Only 0 and 1 are fields. Reading any of these indexes gives an empty text, and the check of
  // field 0 at the end shows that the writes did not land there.
  for (int field : {-1, 2, 99}) {
    status->SetText(field, "x");
    status->FormatText(field, "%d", 1);
    status->SaveText(field);
    status->RestoreText(field);
    EXPECT_EQ(Text(status->GetText(field)), "");
  }
  // A null text empties the field.
  status->SetText(1, nullptr);
  EXPECT_EQ(FieldView(1), "");
  EXPECT_EQ(FieldView(0), "zero");
}

}  // namespace quickbartest
