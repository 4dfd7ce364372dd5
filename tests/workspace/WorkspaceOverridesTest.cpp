// The main window's overrides on its nib window: the status bar's panes and their texts, the tool
// switch, the selection report, window events reaching the canvas's current tool, hot keys and
// the files the system hands the window.
#include <gtest/gtest.h>
#include <zlib.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/InterfaceBundle.h"
#include "tests/undo/UndoTestSupport.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TextProjectElements.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Stands in for the canvas's arrow tool and records what reaches it.
class OverridesRecordingTool : public CDW_KoltToolUI {
 public:
  using CDW_KoltToolUI::CDW_KoltToolUI;
  // Keeps the point exactly as the canvas passes it, so a test can check the conversion from
  // window coordinates.
  bool DoubleClick(int x, int y, std::uint32_t) override {
    doubleClicks.push_back({x, y});
    return true;
  }
  bool MouseMoved(int, int, std::uint32_t) override {
    ++moves;
    return false;
  }
  // The answer false leaves the key open for the canvas: the Z row of the key test counts one call
  // here and still ends on the zoom tool.
  bool KeyDown(EventRef) override {
    ++keys;
    return false;
  }
  bool Cancel() override {
    ++cancels;
    return true;
  }
  bool ModifiersChanged(std::uint32_t modifiers) override {
    seenModifiers.push_back(modifiers);
    return true;
  }
  std::vector<std::pair<int, int>> doubleClicks;
  int moves = 0, keys = 0, cancels = 0;
  std::vector<std::uint32_t> seenModifiers;
};

// The canvas builds its tools itself; a test puts its own in through the canvas's class.
struct OverridesToolSlot : CDW_KoltControlMatUI {
  // Naming InstallTool through the derived class gives access to the protected member, while the
  // pointer's type stays that of the class declaring it, so it can be applied to a plain canvas.
  // No OverridesToolSlot is ever created. The tool is moved into the canvas, which holds it from
  // then on.
  static void Install(CDW_KoltControlMatUI& canvas, int id, std::unique_ptr<CDW_KoltToolUI> tool) {
    (canvas.*(&OverridesToolSlot::InstallTool))(id, std::move(tool));
  }
};

// The nib window with only its canvas bound (the start-up sequence is tested on its own); the
// document operations it hands on are recorded.
class OverridesWindow : public CDW_KoltWorkspaceDialog {
 public:
  // The base version is not called, so the canvas is the only control that is bound here.
  bool OnInitDialog() override { return GetCanvas()->AttachByControlId(FourCC("uPgv"), GetWindowPtr(), 0); }
  // The flags follow the path in the same text, as in "/tmp/a/project.vrun4 4", so one comparison
  // covers both.
  bool OpenFile(const CDW_FilePath& path, std::int32_t flags) override {
    opened.push_back(path.GetPosixText() + " " + std::to_string(flags));
    return true;
  }
  bool ImportSvgFile(const CDW_FilePath& path) override {
    // With recordImports off the call goes on to the real import, for the test that looks at the
    // placed drawing.
    if (!recordImports) return CDW_KoltWorkspaceDialog::ImportSvgFile(path);
    imported.push_back(path.GetPosixText());
    return true;
  }
  std::vector<std::string> opened, imported;
  bool recordImports = true;
};

// Makes a key-down event that carries only a character and the modifiers, no key code. The caller
// owns it and has to release it after use.
EventRef OverridesKeyEvent(char character, UInt32 modifiers) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, 0, &event);
  SetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, 1, &character);
  SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  return event;
}

// A std::string must not be built from a null pointer, so null and empty both read as "".
std::string OverridesText(const CDW_String& text) { return text.GetText() != nullptr ? text.GetText() : ""; }

// Runs each test on a shown nib window with one page and the recording tool in the arrow tool's
// place. The raw pointers lead to objects that live with the window, so they are not valid once
// TearDown has reset it.
class WorkspaceOverrides : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    // The Qt application and the interface bundle must be ready before CreateFromNib, which takes
    // its window from the bundle's nib.
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // Texts reach undo snapshots through the text library's element services, as at start-up.
    RegisterTextElementServices();
    window = std::make_unique<OverridesWindow>();
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0));
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    // The document takes the page over in AddPage, so the test does not delete it.
    page = new TDW_KoltPage(document);
    document->AddPage(page);
    canvas = window->GetCanvas();
    auto made = std::make_unique<OverridesRecordingTool>(canvas);
    // Taken before the move below, after which made is empty.
    tool = made.get();
    OverridesToolSlot::Install(*canvas, kToolArrow, std::move(made));
    // The tool is stored in the document and selected in the canvas, two separate places that the
    // tests check on their own. It follows Install, so the recording tool is the one selected.
    document->SetToolData(kToolArrow);
    canvas->SelectToolById(kToolArrow, true);
    ShowWindow(window->GetWindow());
    // Lets the events caused by showing the window run now, so that they do not mix with those a
    // test sends.
    RunCurrentEventLoop(0);
  }
  void TearDown() override {
    // The window goes first, while the bundles it was built from are still open, and the base
    // class is torn down last, the reverse of SetUp.
    window.reset();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }
  int StepCount() const { return document->GetUndoManager()->GetStepCount(); }
  // What the window's status strip field shows.
  std::string Field(std::uint32_t code) {
    // Binds a temporary control to the field by its code and reads what it shows. "<missing>"
    // tells a control that could not be found or read from one that is empty.
    CDW_ControlStaticText field;
    CDW_String text;
    if (!field.AttachByControlId(code, window->GetWindowPtr(), 0) || !field.GetText(text)) return "<missing>";
    return OverridesText(text);
  }
  // Reads the text the window keeps for the pane, while Field reads the control on screen;
  // checking both shows that they agree.
  std::string Pane(int pane) { return OverridesText(window->GetStatusPaneText(pane)); }

  std::unique_ptr<OverridesWindow> window;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
  CDW_KoltControlMatUI* canvas = nullptr;
  OverridesRecordingTool* tool = nullptr;
};

}  // namespace

// ---- status bar ----

TEST_F(WorkspaceOverrides, StatusTextsAreWrittenInTheClassicLocaleWhateverTheUsersLocaleIs) {
  // A user locale that writes decimal commas, compiled here when the system has its sources.
  const std::string localeDir = temp_.path() + "/locales";
  // The locale is built in the test's temporary folder, so the system's own locales stay as they
  // are. The output is thrown away because a failure is allowed and only skips part of the test.
  const std::string command = "localedef -i de_DE -f UTF-8 '" + localeDir + "/de_DE.UTF-8' >/dev/null 2>&1";
  const bool built = std::system(("mkdir -p '" + localeDir + "' && " + command).c_str()) == 0;
  const char* oldPath = std::getenv("LOCPATH");
  // Copied because the pointer from getenv may no longer hold the old value after setenv; oldPath
  // itself is later used only to tell whether the variable was set.
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  // The C library looks for locales in LOCPATH, so it must be set before the setlocale calls in
  // the loop.
  if (built) setenv("LOCPATH", localeDir.c_str(), 1);
  // A null locale only asks for the current name. The answer may be overwritten by the next call,
  // so it is kept as a string.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  int commaLocales = 0;
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, locale) == nullptr) continue;
    SCOPED_TRACE(locale);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Shows that the locale really writes 0.5 as "0,5"; without this the test could pass in a
    // locale that behaves like C.
    if (std::string(probe) == "0,5") ++commaLocales;
    window->ShowCursorPosition(1.5, 2.25);
    EXPECT_EQ(Pane(0), " 1.50, 2.25");
    EXPECT_EQ(Field(FourCC("sSt1")), " 1.50, 2.25");
    window->ShowCursorPosition(-0.004, 1234567.891);
    // -0.004 rounds to zero at two decimals but keeps its sign, hence "-0.00".
    EXPECT_EQ(Pane(0), " -0.00, 1234567.89");
    window->SetStatusText("%d%% at %.1f", 75, 0.5);
    EXPECT_EQ(Pane(1), "75% at 0.5");
    EXPECT_EQ(Field(FourCC("sSt2")), "75% at 0.5");
  }
  // The checks in the loop do not end the test when they fail, so the locale and LOCPATH are put
  // back in that case too.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (oldPath != nullptr)
    setenv("LOCPATH", savedPath.c_str(), 1);
  else
    unsetenv("LOCPATH");
  if (built) {
    // Exactly one, as the C locale writes a point and only the German one a comma.
    EXPECT_EQ(commaLocales, 1);
  }
}

TEST_F(WorkspaceOverrides, StatusMessagesShowWhole_PlainTextsAreNeverFormats_AndEmptyClears) {
  // A long file name in "%s": far more than twice the format plus 256 bytes.
  const std::string name(5000, 'n');
  window->SetStatusText("Opening %s ...", name.c_str());
  EXPECT_EQ(Pane(1), "Opening " + name + " ...");
  window->SetStatusText("%s", "");
  EXPECT_EQ(Pane(1), "");
  EXPECT_EQ(Field(FourCC("sSt2")), "");

  struct PlainCase {
    const char* name;
    const char* text;
    int pane;
    const char* shown;
  };
  // Used as a format, the first text would ask for arguments that nobody passed; it has to come
  // out as it went in.
  const PlainCase cases[] = {
      {"message with a percent sign", "100% %s %n", 1, "100% %s %n"},
      {"pane 0 text", "Ready", 0, "Ready"},
      {"null clears pane 1", nullptr, 1, ""},
      {"null clears pane 0", nullptr, 0, ""},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The pane is filled first, so a null that changed nothing would leave "before" and fail.
    window->SetStatusPane(c.pane, "before");
    if (c.pane == 1)
      window->SetStatusText(c.text);
    else
      window->SetStatusString(c.text);
    EXPECT_EQ(Pane(c.pane), c.shown);
    EXPECT_EQ(Field(c.pane == 0 ? FourCC("sSt1") : FourCC("sSt2")), c.shown);
  }
  // Panes out of range change nothing and read empty.
  window->SetStatusPane(3, "x");
  window->SetStatusPane(-1, "x");
  EXPECT_EQ(Pane(3), "");
  EXPECT_EQ(Pane(-1), "");
}

TEST_F(WorkspaceOverrides, ARestoredMessageIsTheOneSavedLast) {
  window->SetStatusText("first");
  window->SaveStatusText();
  window->SetStatusText("temporary");
  window->RestoreStatusText();
  EXPECT_EQ(Pane(1), "first");
  // The second round shows that a new save replaces the text of the first one.
  window->SetStatusText("second");
  window->SaveStatusText();
  window->SetStatusText("another");
  window->RestoreStatusText();
  EXPECT_EQ(Pane(1), "second");
  EXPECT_EQ(Field(FourCC("sSt2")), "second");
  // Pane 0 is not the one saved.
  window->SetStatusString("position");
  // Pane 0 got its text after the last save, and the restore must leave it alone.
  window->RestoreStatusText();
  EXPECT_EQ(Pane(0), "position");
}

TEST_F(WorkspaceOverrides, ThePointerMovingOverTheCanvasShowsItsPositionInTheDocumentsUnit) {
  struct UnitCase {
    const char* name;
    std::int32_t units;
    double factor;
    int x, y;  // window point
  };
  // Each case has a window point of its own, so the pointer really moves in each round.
  const UnitCase cases[] = {
      {"inches", 0, 1.0, 400, 300},
      {"millimetres", 1, 25.4, 410, 320},
      {"centimetres", 2, 2.54, 430, 330},
      {"an unknown unit counts as inches", 7, 1.0, 450, 340},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    document->units = c.units;
    // Cleared so that the position of the case before cannot pass for a new one.
    window->SetStatusString("");
    const int moves = tool->moves;
    ASSERT_TRUE(TestSendMouseMove(window->GetWindow(), c.x, c.y));
    RunCurrentEventLoop(0);
    // Only more calls than before are asked for, because one sent move may reach the tool more
    // than once.
    EXPECT_GT(tool->moves, moves);
    int vx = 0, vy = 0;
    // The expected position is worked out from the canvas's own view point, so the test need not
    // know its zoom or scroll.
    canvas->GetMouseInView(vx, vy);
    double x = 0, y = 0;
    canvas->ViewToDocument(vx, vy, x, y);
    const std::string text = Pane(0);
    double shownX = 0, shownY = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), " %lf, %lf", &shownX, &shownY), 2) << text;
    // A space in a sscanf format also matches no space at all, so the leading one is checked by
    // itself.
    EXPECT_EQ(text[0], ' ') << text;
    // Two decimals can be off by half a hundredth, which is 0.005; the 1e-9 covers floating-point
    // rounding. One inch shows as 25.40 in millimetres.
    EXPECT_NEAR(shownX, x * c.factor, 0.005 + 1e-9);
    EXPECT_NEAR(shownY, y * c.factor, 0.005 + 1e-9);
  }
}

// ---- tools ----

TEST_F(WorkspaceOverrides, SelectingAToolStoresItSwitchesTheCanvasAndShowsItsDescription) {
  struct ToolCase {
    const char* name;
    int id;
    int statusText;  // 0: pane 0 keeps what it showed
  };
  // SetUp has already selected the arrow, so it stands last, where choosing it is a real change.
  const ToolCase cases[] = {
      {"node", kToolArrowNode, 1134},     {"text", kToolText, 1135},     {"vertical text", kToolTextVert, 1136},
      {"text on a path", kToolTextPath, 0}, {"zoom", kToolZoom, 1137},   {"zoom out", kToolZoomOut, 1138},
      {"hand", kToolHand, 1139},          {"pen", kToolDraw, 1140},      {"unused id 5", 5, 0},
      {"unused id 12", 12, 0},            {"no tool (24)", 24, 0},      {"spiral", kToolShapeSpiral, 0},
      {"beyond the table", 31, 0},        {"arrow", kToolArrow, 1133},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A known text tells a pane that was left alone from one that was written again.
    window->SetStatusString("previous");
    window->SelectTool(c.id, false);
    EXPECT_EQ(document->toolData.currentTool, c.id);
    EXPECT_EQ(canvas->GetCurrentToolId(), c.id);
    EXPECT_EQ(Pane(0), c.statusText != 0 ? OverridesText(CDW_String(c.statusText)) : "previous");
    // Catches an empty string resource, with which the line above would only compare "" with "".
    EXPECT_NE(Pane(0), "");
  }
  // Without a page the id is still stored and the canvas switched, but the status stays.
  document->DeletePage(page, nullptr);
  window->SetStatusString("previous");
  window->SelectTool(kToolZoom, false);
  EXPECT_EQ(document->toolData.currentTool, kToolZoom);
  EXPECT_EQ(canvas->GetCurrentToolId(), kToolZoom);
  EXPECT_EQ(Pane(0), "previous");
}

TEST_F(WorkspaceOverrides, TheHandToolFitsTheMatIntoTheViewOnlyWhenAsked) {
  const double fit = canvas->GetFitZoom();
  // The checks tell the two zooms apart by value, so the fitting zoom must not happen to be 3.
  ASSERT_GT(std::fabs(fit - 3.0), 0.01);
  window->SetZoom(3.0, 0, 0);
  window->SelectTool(kToolHand, false);
  EXPECT_NEAR(canvas->GetZoom(), 3.0, 1e-9);
  window->SelectTool(kToolHand, true);
  EXPECT_NEAR(canvas->GetZoom(), fit, 1e-6);
  // Another tool with the flag does not zoom.
  window->SetZoom(3.0, 0, 0);
  window->SelectTool(kToolZoom, true);
  EXPECT_NEAR(canvas->GetZoom(), 3.0, 1e-9);
}

// ---- selection report ----

TEST_F(WorkspaceOverrides, AnAllTextSelectionLosesItsEmptyTextsInOneStep) {
  auto* empty = new CDW_KoltObjectGroupText;
  auto* typed = new CDW_KoltObjectGroupText;
  // The glyph is what makes this text count as typed; the other two texts have no children.
  typed->AddChild(new CDW_KoltObjectGlyph);
  CDW_KoltObject* shape = kolt::test::MakeRectShape(0, 0, 96, 96);
  auto* lonelyEmpty = new CDW_KoltObjectGroupText;
  for (CDW_KoltObject* object : {static_cast<CDW_KoltObject*>(empty), static_cast<CDW_KoltObject*>(typed), shape,
                                 static_cast<CDW_KoltObject*>(lonelyEmpty)})
    ASSERT_TRUE(page->AddObject(object, 0, nullptr));
  const int objects = int(page->GetRoot()->GetChildCount());
  // The selection is changed directly, so the window has to be told of it by the explicit
  // SelectionChanged call.
  auto select = [this](std::initializer_list<CDW_KoltObject*> list) {
    page->ClearSelection();
    for (CDW_KoltObject* object : list) page->GetSelection().Add(object, false, false);
    window->SelectionChanged(&page->GetSelection(), false);
  };

  // Text with characters, and an empty text beside a shape, stay; no step is recorded.
  select({typed});
  select({empty, shape});
  select({});
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(int(page->GetRoot()->GetChildCount()), objects);

  // A lone empty text goes in one step labelled 4032 and the selection is left empty.
  select({lonelyEmpty});
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(OverridesText(document->GetUndoManager()->GetUndoStep()->GetLabel()), OverridesText(CDW_String(4032)));
  // An object that has left the page must not stay selected.
  EXPECT_EQ(page->GetSelection().Count(), 0);
  EXPECT_EQ(int(page->GetRoot()->GetChildCount()), objects - 1);
  // Undo brings it back.
  window->Undo();
  EXPECT_EQ(int(page->GetRoot()->GetChildCount()), objects);
}

// ---- window events ----

TEST_F(WorkspaceOverrides, KeysReachTheCanvasUnlessCommandIsHeld) {
  struct KeyCase {
    const char* name;
    char character;
    UInt32 modifiers;
    bool answer;
    int toolKeys;   // the tool's key-down calls
    int cancels;    // Esc reached the tool
    int toolAfter;  // the document's current tool afterwards
  };
  // 27 is Esc: it arrives as Cancel and not as a key, and the window still answers false. The
  // Shift row has to stay last, because the check after the loop reads the text that its switch to
  // the zoom tool leaves in pane 0.
  const KeyCase cases[] = {
      {"a letter goes to the tool", 'q', 0, true, 1, 0, kToolArrow},
      {"Command keeps it from the canvas", 'q', cmdKey, false, 0, 0, kToolArrow},
      {"Command keeps a tool shortcut from the canvas", 'z', cmdKey, false, 0, 0, kToolArrow},
      {"Esc is a special key of the canvas", 27, 0, false, 0, 1, kToolArrow},
      {"a tool shortcut after the tool", 'z', shiftKey, true, 1, 0, kToolZoom},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    document->SetToolData(kToolArrow);
    canvas->SelectToolById(kToolArrow, true);
    // Cleared after the switch back to the arrow, so calls caused by the switch itself are not
    // counted.
    tool->keys = tool->cancels = 0;
    EventRef event = OverridesKeyEvent(c.character, c.modifiers);
    EXPECT_EQ(window->OnKeyDown(&event), c.answer);
    ReleaseEvent(event);
    EXPECT_EQ(tool->keys, c.toolKeys);
    EXPECT_EQ(tool->cancels, c.cancels);
    EXPECT_EQ(document->toolData.currentTool, c.toolAfter);
  }
  // The shortcut went through the window's tool switch: the zoom tool's description shows.
  EXPECT_EQ(Pane(0), OverridesText(CDW_String(1137)));
  EXPECT_FALSE(window->OnKeyDown(nullptr));
}

TEST_F(WorkspaceOverrides, SpaceHoldsTheHandUntilTheKeyIsReleased) {
  EventRef space = OverridesKeyEvent(' ', 0);
  // The answer is false although the key was acted on, so the temporary tool is what shows the
  // effect.
  EXPECT_FALSE(window->OnKeyDown(&space));
  ReleaseEvent(space);
  EXPECT_TRUE(canvas->HasTemporaryTool());
  // The hand lies on top of the tool stack, which leaves the arrow to come back when the key is
  // released.
  EXPECT_EQ(canvas->GetToolStack().back(), kToolHand);
  // The release needs no event: a null one still ends the temporary hand.
  EXPECT_FALSE(window->OnKeyUp(nullptr));
  EXPECT_FALSE(canvas->HasTemporaryTool());
  EXPECT_EQ(canvas->GetCurrentToolId(), kToolArrow);
}

TEST_F(WorkspaceOverrides, ModifierChangesAndDoubleClicksReachTheCurrentTool) {
  // The tool answers true to the change, yet the window's own answer stays false.
  EXPECT_FALSE(window->OnModifiersChanged(shiftKey | optionKey));
  EXPECT_EQ(tool->seenModifiers, std::vector<std::uint32_t>{shiftKey | optionKey});
  EXPECT_EQ(canvas->GetLastModifiers(), std::uint32_t(shiftKey | optionKey));

  // A double click in window coordinates arrives in the canvas view's, with the cursor's hot spot.
  Rect bounds;
  canvas->GetBounds(&bounds);
  // 300 and 200 count from the canvas's corner. The window point adds the canvas's offset, which
  // must be gone again when the click reaches the tool.
  const int x = bounds.left + 300, y = bounds.top + 200;
  ASSERT_TRUE(TestSendMouseClick(window->GetWindow(), x, y, 1, 2));
  RunCurrentEventLoop(0);
  ASSERT_EQ(tool->doubleClicks.size(), 1u);
  EXPECT_EQ(tool->doubleClicks[0].first, 300 + canvas->GetHotSpotX());
  EXPECT_EQ(tool->doubleClicks[0].second, 200 + canvas->GetHotSpotY());
}

TEST_F(WorkspaceOverrides, SvgDrawingsAreImportedAndEveryOtherFileOpensAsAProject) {
  struct OpenCase {
    const char* path;
    bool imported;
  };
  // Only the last extension of the file name decides, in capitals or not: a further .bak, a name
  // without a dot and a folder called a.svg do not make a drawing.
  const OpenCase cases[] = {
      {"/tmp/a/drawing.svg", true},     {"/tmp/a/DRAWING.SVGZ", true},  {"/tmp/a/mixed.SvG", true},
      {"/tmp/a/project.vrun4", false},  {"/tmp/a/drawing.svg.bak", false}, {"/tmp/a/svgz", false},
      {"/tmp/a/drawing.svgzip", false}, {"/tmp/a.svg/picture.png", false},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.path);
    window->opened.clear();
    window->imported.clear();
    // The recorder answers true to OpenFile as well, but OpenDocument passes on only the import's
    // answer and is false for a project.
    EXPECT_EQ(window->OpenDocument(CDW_FilePath(c.path)), c.imported);
    if (c.imported) {
      EXPECT_EQ(window->imported, std::vector<std::string>{c.path});
      EXPECT_TRUE(window->opened.empty());
    } else {
      EXPECT_EQ(window->opened, std::vector<std::string>{std::string(c.path) + " 4"});
      EXPECT_TRUE(window->imported.empty());
    }
  }
}

TEST_F(WorkspaceOverrides, AnSvgzHandedToTheWindowIsPlacedOnTheCurrentPageInOneSelectedStep) {
  // The real import has to run here, as the test looks at the page and not at a recorded path.
  window->recordImports = false;
  // gzopen creates the file but no folders, so home must already exist in the temporary folder.
  const std::string path = temp_.path() + "/home/Shapes.SVGZ";
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  gzputs(file, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"2in\" viewBox=\"0 0 192 192\">"
             "<rect x=\"10\" y=\"10\" width=\"50\" height=\"40\"/></svg>");
  // Closing writes the rest of the compressed data; until then the file is not complete.
  gzclose(file);
  EXPECT_TRUE(window->OpenDocument(CDW_FilePath(path.c_str())));
  EXPECT_EQ(page->GetRoot()->GetChildCount(), 1);
  EXPECT_EQ(page->GetSelection().Count(), 1);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_TRUE(window->opened.empty());
}

TEST_F(WorkspaceOverrides, AHotKeyRunsTheMenuCommandOfItsSignature) {
  const double before = canvas->GetZoom();
  EventHotKeyID zoomIn;
  // The signature is what selects the command, and the larger zoom of the canvas shows that it
  // ran.
  zoomIn.signature = FourCC("mZmi");
  EXPECT_TRUE(window->OnHotKey(&zoomIn));
  EXPECT_GT(canvas->GetZoom(), before);
  EventHotKeyID unknown;
  unknown.signature = FourCC("zzzz");
  EXPECT_FALSE(window->OnHotKey(&unknown));
  EXPECT_FALSE(window->OnHotKey(nullptr));
}

TEST_F(WorkspaceOverrides, AResizedWindowLeavesTheCanvasLayersTheSizeOfItsView) {
  // The answer is false for a zero side and for a real size alike, so it says nothing about the
  // layers; the loop below measures them.
  EXPECT_FALSE(window->OnSize(0, 500));
  EXPECT_FALSE(window->OnSize(800, 0));
  struct SizeCase {
    int width, height;
  };
  // The window grows and then shrinks, since the layers have to follow both ways.
  for (const SizeCase& c : {SizeCase{900, 600}, SizeCase{1300, 900}, SizeCase{500, 400}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_TRUE(window->SetSize(c.width, c.height));
    RunCurrentEventLoop(0);
    // The same size is reported once more by hand, which must leave the layers fitting the view.
    EXPECT_FALSE(window->OnSize(c.width, c.height));
    Rect view;
    canvas->GetBounds(&view);
    EXPECT_EQ(canvas->GetViewWidth(), view.right - view.left);
    EXPECT_EQ(canvas->GetViewHeight(), view.bottom - view.top);
    EXPECT_EQ(canvas->Layer(CDW_KoltControlMatUI::kDisplayLayer).GetWidth(), canvas->GetViewWidth());
    EXPECT_EQ(canvas->Layer(CDW_KoltControlMatUI::kObjectLayer).GetHeight(), canvas->GetViewHeight());
  }
}
