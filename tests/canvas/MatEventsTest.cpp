// The canvas's input routing: pointer, keys and modifiers to a recording tool, the temporary-tool
// stack, cursor kinds and their hot-spot offsets, the wheel and the two context menus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/tools/CDW_KoltToolUI.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/InterfaceBundle.h"
#include "platform/KeyMap.h"
#include "tests/canvas/MatTestSupport.h"
#include "windowing/Appearance.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/DataBrowser.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"

namespace kolt::test {
namespace {

// Writes every call it receives into a shared log as "id:Operation(args)".
class RecordingTool : public CDW_KoltToolUI {
 public:
  // The log is kept by reference, so several tools write into one vector and a test can check the
  // order of calls between them. The vector must outlive the tool.
  RecordingTool(CDW_KoltControlMatUI* canvas, int id, std::vector<std::string>& log)
      : CDW_KoltToolUI(canvas), id_(id), log_(log) {}
  bool MouseDown(int x, int y, std::uint32_t m) override { return Note("MouseDown", x, y, m, answer); }
  bool MouseUp(int x, int y, std::uint32_t m) override { return Note("MouseUp", x, y, m, answer); }
  bool MouseMoved(int x, int y, std::uint32_t m) override { return Note("MouseMoved", x, y, m, answer); }
  bool DoubleClick(int x, int y, std::uint32_t m) override { return Note("DoubleClick", x, y, m, answer); }
  // The modifiers go into the first argument slot, so a logged entry has the form
  // "8:ModifiersChanged(512,-1,0)". The answer comes from its own flag, apart from the one for
  // pointer calls.
  bool ModifiersChanged(std::uint32_t m) override {
    return Note("ModifiersChanged", m, -1, 0, takesModifiers);
  }
  bool KeyDown(EventRef) override { return Note("KeyDown", -1, -1, 0, takesKeys); }
  bool EnterKey() override { return Note("EnterKey"); }
  bool ReturnKey() override { return Note("ReturnKey"); }
  bool Cancel() override { return Note("Cancel"); }
  bool DeleteKey() override { return Note("DeleteKey"); }
  bool BackspaceKey() override { return Note("BackspaceKey"); }
  bool ArrowLeft() override { return Note("ArrowLeft"); }
  bool ArrowRight() override { return Note("ArrowRight"); }
  bool ArrowUp() override { return Note("ArrowUp"); }
  bool ArrowDown() override { return Note("ArrowDown"); }
  void SelectAll() override { Note("SelectAll"); }
  void Reset() override { Note("Reset"); }
  void Suspend() override { Note("Suspend"); }
  void Resume() override { Note("Resume"); }
  void ClearState() override { Note("ClearState"); }
  // Logged before the base class changes its count, so the entry marks the moment of the call.
  // Retain and Release still do their real work, which lets tests read GetRefCount afterwards.
  CDW_KoltToolUI* Retain() override {
    Note("Retain");
    return CDW_KoltToolUI::Retain();
  }
  void Release() override {
    Note("Release");
    CDW_KoltToolUI::Release();
  }

  // Pointer calls are taken by default, while modifier changes and key-downs are refused, so the
  // canvas goes on to its own handling. A test sets a flag on one tool to see that handling stop.
  bool answer = true, takesModifiers = false, takesKeys = false;

 private:
  // Arguments are printed only when a or b differs from -1: Note("Cancel") on tool 0 gives
  // "0:Cancel", while a press gives "0:MouseDown(120,96,512)". A pointer call at (-1, -1) would be
  // logged without its arguments.
  bool Note(const char* what, int a = -1, int b = -1, std::uint32_t m = 0, bool result = true) {
    std::string entry = std::to_string(id_) + ":" + what;
    if (a != -1 || b != -1)
      entry += "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(m) + ")";
    log_.push_back(entry);
    return result;
  }
  int id_;
  std::vector<std::string>& log_;
};

// Stands in for the canvas's owner and counts or stores what the canvas asks of it. Only
// SelectTool acts back on the canvas; the zoom and preview calls change nothing but their
// counters, so any other effect seen in a test comes from the canvas.
class EventsOwner : public MatOwner {
 public:
  // The id is recorded even when no canvas is attached. With one, the document's tool data is set
  // before the canvas switches, so both name the same tool. Tests that use this as preparation
  // have to clear the list before they check it.
  void SelectTool(int id) override {
    selected.push_back(id);
    if (mat != nullptr) {
      document->SetToolData(id);
      mat->SelectToolById(id, true);
    }
  }
  void ShowCursorPosition(double x, double y) override {
    shownX = x;
    shownY = y;
  }
  void ZoomIn() override { ++zoomIns; }
  void ZoomOut() override { ++zoomOuts; }
  void LeavePreviewMode(bool) override { ++previewLeft; }

  CDW_KoltControlMatUI* mat = nullptr;
  std::vector<int> selected;
  double shownX = -1, shownY = -1;
  int zoomIns = 0, zoomOuts = 0, previewLeft = 0;
};

// Recording tools in place of the real ones; the shown context menu is remembered, not popped up.
class EventsMat : public TestMat {
 public:
  EventsMat(CDW_KoltMatOwner* owner, std::vector<std::string>& log) : TestMat(owner, 400, 300) {
    // Only these ids get a recording tool. The raw pointer is saved before the move because the
    // unique_ptr is empty afterwards.
    for (int id : {0, 1, 2, 6, 7, 8, 9, 21}) {
      auto tool = std::make_unique<RecordingTool>(this, id, log);
      tools[id] = tool.get();
      InstallTool(id, std::move(tool));
    }
    CreateLayers(400, 300);
  }
  // Just the address is kept, for comparison with GetDocumentMenu() or GetObjectMenu(). It stays
  // set until another menu is shown, so a later check can still see the menu of an earlier click.
  void PopUpContextMenu(CDW_Menu& menu, int x, int y) override {
    shownMenu = &menu;
    shownX = x;
    shownY = y;
  }
  // Sets the flag directly, without a call to the owner, so previewLeft counts only the exits that
  // the canvas asks for.
  void SetPreviewing(bool on) { previewing_ = on; }
  // Indexed by tool id, with null for ids that were not installed. The pointers are borrowed,
  // since InstallTool was given the owning ones.
  RecordingTool* tools[31] = {};
  CDW_Menu* shownMenu = nullptr;
  int shownX = 0, shownY = 0;
};

// Fixture for the routing tests: a canvas with tool 0 current, an owner that points back to it,
// and a log shared by the recording tools. Each test drives the canvas's entry points and compares
// the log, the tool stack or the owner's counters.
class MatEvents : public MatPreferences {
 protected:
  void SetUp() override {
    MatPreferences::SetUp();
    ClearKeyStates();
    ASSERT_TRUE(OpenInterfaceBundle());
    // The owner needs the canvas before a test calls owner.SelectTool, which otherwise only
    // records the id. The log is cleared last, so the calls made by this first selection do not
    // show up in a test's expected list.
    owner.mat = &mat;
    mat.SetMatSize(12.0, 6.0, CDW_KoltControlMatUI::kMatHorizontal);
    owner.document->SetToolData(0);
    mat.SelectToolById(0, true);
    log.clear();
  }
  void TearDown() override {
    // Key states are cleared after the test as well as before it, so a key left held here cannot
    // reach a later test.
    ClearKeyStates();
    MatPreferences::TearDown();
  }
  // A raw key-down event with its character and modifiers.
  static EventRef KeyEvent(char character, UInt32 modifiers = 0) {
    // The caller owns the returned event and must release it, as TypeKey does once the canvas has
    // answered.
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, 0, &event);
    SetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, 1, &character);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    return event;
  }
  bool TypeKey(char character) {
    EventRef event = KeyEvent(character);
    const bool taken = mat.OnKeyDown(event);
    ReleaseEvent(event);
    return taken;
  }
  // Declared before the canvas on purpose: members are built in this order and destroyed in
  // reverse. The canvas's initializer takes the owner's address and its tools keep a reference to
  // the log, so both must exist first and go last.
  std::vector<std::string> log;
  EventsOwner owner;
  EventsMat mat{&owner, log};
};

TEST_F(MatEvents, SpecialKeysReachTheirToolOperations) {
  struct Row {
    signed char code;
    const char* call;
  };
  const Row rows[] = {{3, "0:EnterKey"}, {8, "0:BackspaceKey"}, {13, "0:ReturnKey"},
                      {27, "0:Cancel"},  {28, "0:ArrowLeft"},   {29, "0:ArrowRight"},
                      {30, "0:ArrowUp"}, {31, "0:ArrowDown"},   {127, "0:DeleteKey"}};
  for (const Row& row : rows) {
    log.clear();
    EXPECT_TRUE(mat.OnSpecialKey(row.code)) << int(row.code);
    // Comparing the whole log shows that a code leads to exactly one tool call, not merely that
    // the expected call is among several.
    EXPECT_EQ(log, std::vector<std::string>{row.call}) << int(row.code);
  }
  log.clear();
  // A letter, a tab, zero and a negative code are refused and leave no entry. The code is a signed
  // char, so values below zero can occur.
  for (signed char other : {static_cast<signed char>('a'), static_cast<signed char>('\t'),
                            static_cast<signed char>(0), static_cast<signed char>(-3)})
    EXPECT_FALSE(mat.OnSpecialKey(other));
  EXPECT_TRUE(log.empty());
}

TEST_F(MatEvents, PointerGoesToTheToolWithTheHotSpotOffset) {
  mat.SetCursor(27, false);  // the eyedropper: offset 0, 16
  mat.mouseX = 120;
  mat.mouseY = 80;
  // The offset is added to the stored pointer position: (120, 80) plus (0, 16) gives (120, 96),
  // and the modifiers 0x0200 are logged as 512.
  EXPECT_TRUE(mat.OnMouseDown(0x0200));
  EXPECT_TRUE(mat.IsButtonDown());
  EXPECT_EQ(log, std::vector<std::string>{"0:MouseDown(120,96,512)"});

  // Moves carry the raw position and show the document point in the display unit.
  log.clear();
  owner.document->units = 1;
  // The position comes from mouseX and mouseY, not from the two zeros passed here. The call
  // returns false although the tool answers true, so a move is never reported as taken here.
  EXPECT_FALSE(mat.OnMouseMoved(0, 0, 0x0800));
  EXPECT_EQ(log, std::vector<std::string>{"0:MouseMoved(120,80,2048)"});
  double x = 0, y = 0;
  mat.ViewToDocument(120, 80, x, y);
  // With units set to 1, the shown value is the document point times 25.4, so a document x of 2
  // would show as 50.8.
  EXPECT_NEAR(owner.shownX, x * 25.4, 1e-9);
  EXPECT_NEAR(owner.shownY, y * 25.4, 1e-9);

  // Double clicks inside the content rectangle only.
  log.clear();
  const TDW_Rect& content = mat.GetContentRect();
  EXPECT_TRUE(mat.OnDoubleClick(content.left + 5, content.top + 5, 0));
  EXPECT_FALSE(mat.OnDoubleClick(-1, 10, 0));
  EXPECT_FALSE(mat.OnDoubleClick(content.right + 1, content.top + 5, 0));
  // Three double clicks were sent, but the two outside the content rectangle were stopped before
  // the tool, which leaves a single entry.
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(MatEvents, PreviewModeAndAMissingPageBlockToolInput) {
  mat.SetPreviewing(true);
  EXPECT_FALSE(mat.OnMouseDown(0));
  EXPECT_FALSE(mat.OnDoubleClick(200, 150, 0));
  // The answer of a move is false in any case, so the empty log is what shows that the tool was
  // not called.
  mat.OnMouseMoved(0, 0, 0);
  EXPECT_TRUE(log.empty());
  mat.SetPreviewing(false);

  // A second canvas whose owner has no document, and so no page to work on. The owner and the log
  // are declared before the canvas so that they outlive it.
  EventsOwner empty;
  empty.document.reset();
  std::vector<std::string> otherLog;
  EventsMat bare(&empty, otherLog);
  EXPECT_FALSE(bare.OnMouseDown(0));
  EXPECT_FALSE(bare.OnMouseMoved(0, 0, 0));
  bare.OnContextClick();
  EXPECT_EQ(bare.shownMenu, nullptr);
  EXPECT_TRUE(otherLog.empty());
}

TEST_F(MatEvents, SpacePushesTheHandOverTheArrowAndAnyKeyUpReturns) {
  EXPECT_TRUE(mat.OnSpecialKey(32));
  EXPECT_EQ(mat.GetToolStack(), (std::vector<std::int32_t>{0, 8}));
  EXPECT_EQ(mat.GetCurrentTool(), mat.tools[8]);
  EXPECT_EQ(mat.GetCursorKind(), 12);
  EXPECT_EQ(owner.document->toolData.currentTool, 8);
  EXPECT_TRUE(mat.HasTemporaryTool());
  EXPECT_EQ(mat.GetBaseToolId(), 0);
  int below = -1;
  EXPECT_EQ(mat.GetToolBelowTop(below), mat.tools[0]);
  EXPECT_EQ(below, 0);
  // The covered tool is suspended and reset but not released: it keeps its reference while the
  // hand lies on top.
  EXPECT_EQ(log, (std::vector<std::string>{"0:Suspend", "8:Retain", "0:Reset"}));

  // A second Space while the hand is on top pushes nothing.
  log.clear();
  // Calls the Space handler directly, and the stack must not grow to {0, 8, 8}.
  mat.OnSpaceKey();
  EXPECT_EQ(mat.GetToolStack(), (std::vector<std::int32_t>{0, 8}));

  log.clear();
  mat.OnKeyUp();
  EXPECT_EQ(mat.GetToolStack(), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(mat.GetCurrentTool(), mat.tools[0]);
  EXPECT_EQ(owner.document->toolData.currentTool, 0);
  EXPECT_EQ(mat.GetCursorKind(), 1);
  // The hand is cleared and released before the arrow comes back. The arrow is released and then
  // retained, so its count goes from 1 to 0 and back to 1. Resume comes last, when the arrow is
  // current again.
  EXPECT_EQ(log, (std::vector<std::string>{"8:ClearState", "8:Release", "0:Release", "8:Reset", "0:Retain",
                                           "0:Resume"}));
  // A count of 0 does not destroy the tool, since it is still read here through the saved pointer
  // and can be pushed again.
  EXPECT_EQ(mat.tools[8]->GetRefCount(), 0);
  EXPECT_EQ(mat.tools[0]->GetRefCount(), 1);
}

TEST_F(MatEvents, SpaceIsTextForTheTextToolAndWaitsWhileADragCountsIt) {
  owner.SelectTool(2);
  log.clear();
  // The refusal leaves the space free to be handled as typed text; the stack keeps tool 2 and no
  // hand is pushed.
  EXPECT_FALSE(mat.OnSpecialKey(32));
  EXPECT_EQ(mat.GetToolStack(), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(mat.GetTextMode(), 1);

  owner.SelectTool(6);
  // While the counter is raised, Space is refused. The key-up brings the counter to 0, and the
  // next Space pushes 8 over 6.
  mat.AddSpaceCount();
  EXPECT_FALSE(mat.OnSpaceKey());
  mat.OnKeyUp();
  EXPECT_EQ(mat.GetSpaceCounter(), 0);
  EXPECT_TRUE(mat.OnSpaceKey());
  EXPECT_EQ(mat.GetToolStack(), (std::vector<std::int32_t>{6, 8}));
}

TEST_F(MatEvents, OneLetterShortcutsSelectToolsExceptOverText) {
  struct Row {
    int current;
    char key;
    int selected;  // -1: none
  };
  // The first row starts from tool 21 so that 'v' makes a real change to tool 0. The rows with
  // current tool 2 expect nothing, because there the letters are text.
  const Row rows[] = {{21, 'v', 0}, {0, 'V', -1}, {0, 'a', 1},  {0, 'h', 8},  {0, 'p', 9},
                      {0, 't', 2},  {0, 'z', 6},  {2, 'z', -1}, {2, 'v', -1}, {0, 'x', -1}};
  for (const Row& row : rows) {
    owner.SelectTool(row.current);
    // SelectTool has just recorded the starting tool, so the list is emptied to leave only what
    // the key selects.
    owner.selected.clear();
    // The key-down is reported as not taken even when a shortcut selects a tool.
    EXPECT_FALSE(TypeKey(row.key)) << row.key;
    if (row.selected < 0) {
      EXPECT_TRUE(owner.selected.empty()) << row.current << " " << row.key;
    } else {
      EXPECT_EQ(owner.selected, std::vector<int>{row.selected}) << row.key;
      EXPECT_EQ(mat.GetCurrentToolId(), row.selected);
    }
  }
  // A tool that takes the key leaves no room for shortcuts.
  owner.SelectTool(0);
  // The tool is asked first. When it takes the key, the canvas answers true and does not look for
  // a shortcut, although 'z' would select tool 6 from here.
  mat.tools[0]->takesKeys = true;
  owner.selected.clear();
  EXPECT_TRUE(TypeKey('z'));
  EXPECT_TRUE(owner.selected.empty());
}

TEST_F(MatEvents, ModifierChangesEndATemporaryToolUnlessTheToolTakesThem) {
  mat.PushHandTool();
  mat.tools[8]->takesModifiers = true;
  // The hand takes the change, so it stays on the stack, yet the canvas still remembers the new
  // modifiers.
  mat.OnModifiersChanged(0x0200);
  EXPECT_EQ(mat.GetLastModifiers(), 0x0200u);
  EXPECT_TRUE(mat.HasTemporaryTool());
  mat.ReleaseModifiers();  // kept while a temporary tool is active
  EXPECT_EQ(mat.GetLastModifiers(), 0x0200u);

  mat.tools[8]->takesModifiers = false;
  // Now the tool refuses the change, and that refusal is what takes the temporary tool off and
  // returns to tool 0.
  mat.OnModifiersChanged(0);
  EXPECT_FALSE(mat.HasTemporaryTool());
  EXPECT_EQ(mat.GetCurrentToolId(), 0);
}

TEST_F(MatEvents, CommandAndOptionPushTheirTemporaryTools) {
  struct Row {
    int current;
    bool option;
    std::vector<std::int32_t> stack;
  };
  // Command puts tool 0 over 2, 6 and 8, but adds nothing over 21 or over 0 itself. Option adds
  // nothing when 6 is the base tool.
  const std::vector<Row> rows = {{2, false, {2, 0}}, {6, false, {6, 0}}, {8, false, {8, 0}},
                                 {21, false, {21}},  {6, true, {6}},     {0, false, {0}}};
  for (const Row& row : rows) {
    owner.SelectTool(row.current);
    if (row.option)
      mat.OptionKeyTool();
    else
      mat.CommandKeyTool();
    EXPECT_EQ(mat.GetToolStack(), row.stack) << row.current;
  }
  // Command over a temporary hand gives the zoom tool, and Option over that the zoom-out tool.
  owner.SelectTool(0);
  mat.OnSpaceKey();
  // The hand is temporary here, so Command pushes 6 over it; with the hand as base tool, as in the
  // rows above, it pushes 0.
  mat.CommandKeyTool();
  EXPECT_EQ(mat.GetToolStack(), (std::vector<std::int32_t>{0, 8, 6}));
  mat.OptionKeyTool();
  EXPECT_EQ(mat.GetToolStack(), (std::vector<std::int32_t>{0, 8, 6, 7}));
  EXPECT_EQ(mat.GetCursorKind(), 26);
  // One key-up removes all three temporary tools, not just the top one, and goes straight back to
  // the base tool.
  mat.OnKeyUp();
  EXPECT_EQ(mat.GetToolStack(), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(mat.GetCurrentTool(), mat.tools[0]);
}

TEST_F(MatEvents, ToolSelectionSetsTextModeAndCursor) {
  struct Row {
    int id, textMode, cursor;
    int tool;  // the id whose instance becomes current
  };
  const Row rows[] = {{0, 0, 1, 0},  {2, 1, 21, 2}, {6, 0, 25, 6},  {7, 0, 26, 7},
                      {8, 0, 12, 8}, {9, 3, 11, 9}, {21, 0, 5, 21}, {1, 0, 2, 1}};
  for (const Row& row : rows) {
    mat.SelectToolById(row.id, true);
    EXPECT_EQ(mat.GetTextMode(), row.textMode) << row.id;
    EXPECT_EQ(mat.GetCursorKind(), row.cursor) << row.id;
    EXPECT_EQ(mat.GetCurrentTool(), mat.tools[row.tool]) << row.id;
    EXPECT_EQ(mat.GetCurrentToolId(), row.id);
  }
  // Ids without a tool keep the current tool and cursor.
  for (int id : {5, 24, 31, 99}) {
    // Going back to tool 0 before each id gives a known state: cursor 1 and text mode 0.
    mat.SelectToolById(0, true);
    mat.SelectToolById(id, true);
    EXPECT_EQ(mat.GetCurrentTool(), mat.tools[0]) << id;
    EXPECT_EQ(mat.GetCursorKind(), 1) << id;
    EXPECT_EQ(mat.GetTextMode(), 0);
  }
  // Id 12 behaves differently from the ids above. Tool 2 stays the current instance, but the
  // cursor goes from 21 to 1 and the text mode from 1 to 0. Starting from tool 2 makes both
  // changes visible.
  mat.SelectToolById(2, true);
  mat.SelectToolById(12, true);
  EXPECT_EQ(mat.GetCurrentTool(), mat.tools[2]);
  EXPECT_EQ(mat.GetCursorKind(), 1);
  EXPECT_EQ(mat.GetTextMode(), 0);
}

TEST_F(MatEvents, SelectingInPreviewLeavesThePreview) {
  mat.SetPreviewing(true);
  mat.SelectToolById(8, true);
  EXPECT_EQ(owner.previewLeft, 1);
  // The owner's LeavePreviewMode only counts here, so the cleared flag shows that the canvas
  // leaves the preview state itself.
  EXPECT_FALSE(mat.IsPreviewing());
}

TEST_F(MatEvents, CursorKindsSetTheirHotSpotOffsets) {
  struct Row {
    int kind, x, y;
  };
  // Rows with a zero offset follow rows with another one, as 12 follows 4 and 35 follows 27, so
  // they show that an old offset is cleared and not carried over. Kinds such as 36 and -4 also end
  // at (0, 0).
  const Row rows[] = {{0, 0, 0},  {2, 1, 1},   {4, 1, 1},  {12, 0, 0}, {22, 8, 8},
                      {23, 8, 8}, {27, 0, 16}, {35, 0, 0}, {36, 0, 0}, {-4, 0, 0}};
  for (const Row& row : rows) {
    mat.SetCursor(row.kind, true);
    EXPECT_EQ(mat.GetHotSpotX(), row.x) << row.kind;
    EXPECT_EQ(mat.GetHotSpotY(), row.y) << row.kind;
  }
  // The same kind again without force changes nothing.
  mat.SetCursor(2, false);
  mat.SetCursorHotSpot(5, 5);
  mat.SetCursor(2, false);
  EXPECT_EQ(mat.GetHotSpotX(), 5);
  mat.SetCursor(2, true);
  EXPECT_EQ(mat.GetHotSpotX(), 1);
}

TEST_F(MatEvents, CursorKindsShowTheirImagesOrSystemCursors) {
  // Cursor images are Qt objects and need a running application object before they are loaded.
  ASSERT_TRUE(EnsureQtApplication());
  mat.LoadCursors();
  mat.SetCursor(12, true);
  EXPECT_NE(GetCurrentCursorImage(), nullptr);
  mat.SetCursor(5, true);
  EXPECT_EQ(GetCurrentThemeCursor(), ThemeCursor(kThemeCrossCursor));
  mat.SetCursor(13, true);  // no cursor of its own: the crosshair stays
  EXPECT_EQ(GetCurrentThemeCursor(), ThemeCursor(kThemeCrossCursor));
  mat.SetCursor(19, true);
  EXPECT_EQ(GetCurrentThemeCursor(), ThemeCursor(kThemeIBeamCursor));
  mat.SetCursor(0, true);
  EXPECT_EQ(GetCurrentThemeCursor(), ThemeCursor(kThemeArrowCursor));
  // Setting a theme cursor must also drop the image shown before, or the two would disagree about
  // what is on screen.
  EXPECT_EQ(GetCurrentCursorImage(), nullptr);
  // Entering the view puts the current kind back; leaving shows the arrow.
  mat.SetCursor(27, true);
  // Leaving changes only what is shown. The canvas still remembers kind 27, so entering again
  // restores both the image and the offset of 16.
  mat.OnPointerExited();
  EXPECT_EQ(GetCurrentCursorImage(), nullptr);
  mat.OnPointerEntered();
  EXPECT_NE(GetCurrentCursorImage(), nullptr);
  EXPECT_EQ(mat.GetHotSpotY(), 16);
}

TEST(MatCursorImages, EveryCursorImageLoadsWithItsHotSpot) {
  ASSERT_TRUE(EnsureQtApplication());
  const char* names[] = {
      "cursor_arrowmove.png", "cursor_arrownode.png", "cursor_nodeedge.png", "cursor_nodemove.png",
      "cursor_bez.png",       "cursor_bezadd.png",    "cursor_bezminus.png", "cursor_beznode2.png",
      "cursor_beznode.png",   "cursor_bezx.png",      "cursor_hand.png",     "cursor_arrowdrag.png",
      "cursor_ns.png",        "cursor_we.png",        "cursor_nw_se.png",    "cursor_ne_sw.png",
      "cursor_textpath.png",  "cursor_zoomin.png",    "cursor_zoomout.png",  "cursor_dropper.png",
      "cursor_rotatetl.png",  "cursor_skewt.png",     "cursor_rotatetr.png", "cursor_skewr.png",
      "cursor_rotatebr.png",  "cursor_skewb.png",     "cursor_rotatebl.png", "cursor_skewl.png",
      "cursor_text.png",      "cursor_textvert.png"};
  for (const char* name : names) {
    TDW_Cursor cursor;
    // The same hot spot (8, 8) serves for all the images, as this test checks loading and setting,
    // not the offsets used by the canvas.
    EXPECT_TRUE(cursor.LoadFromImage(name, 8, 8)) << name;
    EXPECT_EQ(cursor.Set(), noErr) << name;
  }
  TDW_Cursor missing;
  EXPECT_FALSE(missing.LoadFromImage("cursor_none_such.png", 0, 0));
}

TEST_F(MatEvents, TheWheelZoomsOnlyWithOption) {
  // Without Option the event is passed on as not handled, so that something else may use the
  // wheel.
  EXPECT_EQ(mat.OnMouseWheel(1, 0), eventNotHandledErr);
  EXPECT_EQ(owner.zoomIns + owner.zoomOuts, 0);
  struct Row {
    SInt32 delta;
    int ins, outs;
  };
  // Only a positive delta zooms in; zero counts as zooming out. The size does not matter: -2 gives
  // one step, not two.
  for (const Row& row : {Row{1, 1, 0}, Row{0, 0, 1}, Row{-2, 0, 1}}) {
    owner.zoomIns = owner.zoomOuts = 0;
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassMouse, kEventMouseWheelMoved, 0, 0, &event);
    // The Option bit in the Carbon modifier word.
    const UInt32 option = 0x0800;
    SetEventParameter(event, kEventParamMouseWheelDelta, typeSInt32, sizeof row.delta, &row.delta);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof option, &option);
    EXPECT_EQ(mat.OnControlEvent(event), noErr);
    ReleaseEvent(event);
    EXPECT_EQ(owner.zoomIns, row.ins) << row.delta;
    EXPECT_EQ(owner.zoomOuts, row.outs) << row.delta;
  }
}

TEST_F(MatEvents, ClicksAndTrackingEventsRouteThroughTheViewHandler) {
  struct Row {
    UInt32 kind;
    OSStatus answer;
  };
  mat.LoadContextMenus();
  mat.mouseX = 50;
  mat.mouseY = 60;
  const Row rows[] = {{kEventControlClick, noErr},
                      {kEventControlContextualMenuClick, noErr},
                      {kEventControlTrackingAreaEntered, eventNotHandledErr},
                      {kEventControlTrackingAreaExited, eventNotHandledErr},
                      {kEventControlHit, eventNotHandledErr}};
  for (const Row& row : rows) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassControl, row.kind, 0, 0, &event);
    const UInt32 modifiers = 0x1000;
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    EXPECT_EQ(mat.OnControlEvent(event), row.answer) << row.kind;
    ReleaseEvent(event);
  }
  // Of the five events only the plain click reaches the tool, with 0x1000 logged as 4096. The
  // contextual click opens a menu, and the tracking events are answered as not handled even though
  // the canvas may act on them.
  EXPECT_EQ(log, std::vector<std::string>{"0:MouseDown(50,60,4096)"});
  // Nothing is selected, so the contextual click shows the document menu and not the object menu.
  EXPECT_EQ(mat.shownMenu, &mat.GetDocumentMenu());
}

TEST_F(MatEvents, ContextMenusFollowTheSelection) {
  mat.LoadContextMenus();
  CDW_Menu& document = mat.GetDocumentMenu();
  CDW_Menu& object = mat.GetObjectMenu();
  ASSERT_NE(document.GetMenuRef(), nullptr);
  ASSERT_NE(object.GetMenuRef(), nullptr);
  // The material sizes and two mat sizes are not offered on the canvas.
  auto has = [&document](UInt32 code) {
    MenuRef ref = nullptr;
    MenuItemIndex item = 0;
    // Searches for the first item with this command id; any result other than noErr means that the
    // menu has no such item.
    return GetIndMenuItemWithCommandID(document.GetMenuRef(), code, 1, &ref, &item) == noErr;
  };
  EXPECT_FALSE(has(FourCC("mPz6")));
  EXPECT_FALSE(has(FourCC("mSz1")));
  EXPECT_FALSE(has(FourCC("mSz4")));
  EXPECT_TRUE(has(FourCC("mSz2")));
  EXPECT_TRUE(has(FourCC("mRu3")));

  GetAppSettings().showRulers = true;
  owner.document->orientation = 1;
  mat.OnContextClick();
  ASSERT_EQ(mat.shownMenu, &document);
  auto checked = [](CDW_Menu& menu, UInt32 code) {
    MenuRef ref = nullptr;
    MenuItemIndex item = 0;
    // A command that is not in the menu reads as unchecked. The codes mSrl and mMoH are each seen
    // both checked and unchecked below, which shows that the items are there.
    if (GetIndMenuItemWithCommandID(menu.GetMenuRef(), code, 1, &ref, &item) != noErr) return false;
    return IsMenuItemChecked(ref, item);
  };
  EXPECT_TRUE(checked(document, FourCC("mSrl")));
  EXPECT_TRUE(checked(document, FourCC("mMoV")));
  EXPECT_FALSE(checked(document, FourCC("mMoH")));
  GetAppSettings().showRulers = false;
  owner.document->orientation = 0;
  // The check marks are brought up to date when the menu is opened, so the changed settings show
  // only after another context click.
  mat.OnContextClick();
  EXPECT_FALSE(checked(document, FourCC("mSrl")));
  EXPECT_TRUE(checked(document, FourCC("mMoH")));

  auto enabled = [](CDW_Menu& menu, UInt32 code) {
    MenuRef ref = nullptr;
    MenuItemIndex item = 0;
    if (GetIndMenuItemWithCommandID(menu.GetMenuRef(), code, 1, &ref, &item) != noErr) return false;
    return IsMenuItemEnabled(ref, item);
  };
  TDW_KoltPage& page = *owner.GetCurrentPage();
  CDW_KoltObject* a = FilledRect(1, 1, 1, 1, 0x0000FF);
  CDW_KoltObject* b = FilledRect(3, 1, 1, 1, 0x00FF00);
  page.AddObject(a, 0, nullptr);
  page.AddObject(b, 0, nullptr);
  // A selected object switches the next context click from the document menu to the object menu.
  page.GetSelection().Add(a, false, false);
  mat.OnContextClick();
  ASSERT_EQ(mat.shownMenu, &object);
  EXPECT_FALSE(enabled(object, FourCC("mObg")));
  EXPECT_FALSE(enabled(object, FourCC("mObu")));
  // The command mObg needs more than one selected object: it is disabled with a alone and enabled
  // once b is added.
  page.GetSelection().Add(b, false, false);
  mat.OnContextClick();
  EXPECT_TRUE(enabled(object, FourCC("mObg")));
}

TEST_F(MatEvents, ClearingTheSelectionAndSelectAllGoThroughTheCanvas) {
  TDW_KoltPage& page = *owner.GetCurrentPage();
  CDW_KoltObject* a = FilledRect(1, 1, 1, 1, 0x0000FF);
  page.AddObject(a, 0, nullptr);
  page.GetSelection().Add(a, false, false);
  mat.ClearCanvasSelection();
  EXPECT_EQ(page.GetSelection().Count(), 0);
  mat.SelectAllWithTool();
  // The single entry also shows that ClearCanvasSelection emptied the page's selection without
  // calling the tool, while select-all is left to the tool.
  EXPECT_EQ(log, std::vector<std::string>{"0:SelectAll"});
}

}  // namespace
}  // namespace kolt::test
