// The project information dialog run modally offscreen over the main window with a scripted user:
// the notes typed into the Notes tab reach the document only on OK, as one history step that makes
// the document modified and undoes exactly; Cancel and a refused value write nothing; the Colors,
// Fonts and Rhinestones tabs count the objects of generated documents per page and over all pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "designtools/CDW_KoltObjectRhinestone.h"
#include "designtools/TDW_StoneCatalogue.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_RhinestoneSettings.h"
#include "framework/InterfaceBundle.h"
#include "properties/CDW_KoltProjectInfoDialog.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "windowing/HIView.h"
#include "windowing/QtTestHooks.h"
#include "workspace/panels/CDW_KoltProjectInfoPanes.h"

namespace {

// Runs the project information dialog with a scripted user and checks what reaches the document
// and what the lists show. The fixture's Run queues one answer, opens the dialog and returns its
// result, while the script works on the live panes. InfoTestPaneMaker is the owner that logs
// closing codes and can make the colours pane refuse. The notes tests compare texts, history steps
// and the modified flag. The last test builds pages with Filled, TextIn and Stoned and reads the
// lists back as plain strings.
constexpr std::uint32_t kInfoRed = 0x000000FF;
// Red sits in the lowest byte and blue in the third, so this value is listed as "00 00 FF", with
// red written first.
constexpr std::uint32_t kInfoBlue = 0x00FF0000;
constexpr std::uint32_t kInfoGreen = 0x0000FF00;
constexpr int kInfoDownKey = 125, kInfoUpKey = 126;

using InfoRows = std::vector<std::vector<std::string>>;

// The rows of a list as the user reads them, one text per cell.
InfoRows InfoListRows(CDW_ControlListView& list) {
  InfoRows rows;
  for (int r = 0; r < list.GetRowCount(); ++r) {
    std::vector<std::string> cells;
    // A cell without text may answer null, which a std::string cannot be built from, so it becomes
    // an empty string.
    for (const TDW_ListCell& cell : list.GetRow(r)->cells)
      cells.push_back(cell.text.GetText() != nullptr ? cell.text.GetText() : "");
    rows.push_back(cells);
  }
  return rows;
}

std::string InfoStaticText(CDW_ControlStaticText& text) {
  CDW_String out;
  text.GetText(out);
  return out.GetText() != nullptr ? out.GetText() : "";
}

// Walks the text one character at a time: the lead byte gives the length, and each following byte
// must have the form 10xxxxxx. It tests this shape, not which code point results.
bool InfoValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // For example 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 0xE, so three; 0xF0 >> 3 is 0x1E, so
    // four. A stray following byte such as 0xA9 matches none and gives 0.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Checked before the following bytes are read, so a character cut off at the end is refused
    // and the inner loop stays inside the text.
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

std::string InfoText(const CDW_String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

// A colours pane that turns its values down, as a pane with a bad entry would.
class InfoRefusingColorsPane : public CDW_KoltProjectInfoPane_Colors {
 public:
  using CDW_KoltProjectInfoPane_Colors::CDW_KoltProjectInfoPane_Colors;
  bool CheckValues() override { return false; }
};

// The main window as owner, with the colours pane swapped for a refusing one when asked.
class InfoTestPaneMaker : public CDW_KoltProjectInfoPaneMaker {
 public:
  using CDW_KoltProjectInfoPaneMaker::CDW_KoltProjectInfoPaneMaker;
  CDW_KoltProjectInfoPane* CreateProjectInfoPane(int kind, CDW_KoltProjectInfoDialog* dialog) override {
    // Just the colours pane is swapped; the other kinds still come from the base class, so a
    // refusal can be traced to this one pane.
    if (refuseColors && kind == kPaneColors) return new InfoRefusingColorsPane(dialog);
    return CDW_KoltProjectInfoPaneMaker::CreateProjectInfoPane(kind, dialog);
  }
  void OnDialogClosed(std::uint32_t code) override {
    // Noted in call order before the base class acts, so a test can compare the codes of several
    // runs of one owner.
    closed.push_back(code);
    CDW_KoltProjectInfoPaneMaker::OnDialogClosed(code);
  }
  // Looked at when the pane is created, so it has to be set before the dialog is run.
  bool refuseColors = false;
  std::vector<std::uint32_t> closed;
};

class ProjectInfoDialogTest : public kolt::test::MainWindowPageTest {
 protected:
  void SetUp() override {
    MainWindowPageTest::SetUp();
    // The catalogues are shared by the whole program, so they are emptied before and after each
    // test to keep stones from leaking between tests.
    ClearStoneCatalogues();
    RegisterRhinestoneBuilder();
    // Set straight on the document without a history step, so a test starts with no steps and an
    // unmodified document.
    document->projectNotes.title = "Garden Sign";
    document->projectNotes.author = "Ann";
    document->projectNotes.notes = "Cut on felt.\nTwo layers.";
  }
  void TearDown() override {
    ClearStoneCatalogues();
    MainWindowPageTest::TearDown();
  }

  // Runs the dialog on the window's document; the script drives it while it is open, and a
  // dialog the script left open is cancelled.
  std::int32_t Run(InfoTestPaneMaker& owner, const std::function<void(CDW_KoltProjectInfoDialog&, WindowRef)>& script) {
    CDW_KoltProjectInfoDialog dialog(&owner, document);
    // Queued before DoModal, which does not return until the dialog is closed. The captured
    // references stay valid because the answer runs inside that call.
    TestQueueModalAnswer([&](WindowRef w) {
      script(dialog, w);
      // Reached with the dialog still open when OK was refused or when a failed ASSERT ended the
      // script early. Without this, DoModal would go on waiting.
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    const std::int32_t answer = dialog.DoModal(GetMainNibRef(), CDW_KoltProjectInfoDialog::kWindowName,
                                               window->GetWindow(), CDW_KoltProjectInfoDialog::kDialogId);
    // Nothing left in the queue shows that the dialog did open and took the scripted answer.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    return answer;
  }
  static void Type(WindowRef w, CDW_ControlEditBox& box, const std::u16string& text) {
    // Emptied first so that the typed text replaces the old one. The qualified call takes the base
    // class's SetText even if the box's own class overrides it.
    box.CDW_ControlEditBox::SetText("", false);
    SetKeyboardFocus(w, box.GetControl(), 0);
    kolt::test::TypeText(w, text);
  }
  // Brings the tab to the front and picks the page list's item with the arrow keys.
  static void ChooseItem(WindowRef w, CDW_KoltProjectInfoDialog& dialog, int tab, CDW_KoltProjectInfoTablePane& pane,
                         int item) {
    dialog.GetTabs().ShowPane(tab, true);
    // The arrow keys go to the control with the focus. The selection is read again after each key,
    // so the item is reached from above or below, and a key that is not accepted ends the helper.
    SetKeyboardFocus(w, pane.GetPageList().GetControl(), 0);
    while (pane.GetPageList().GetSelection() < item) ASSERT_TRUE(TestSendKey(w, 0, kInfoDownKey));
    while (pane.GetPageList().GetSelection() > item) ASSERT_TRUE(TestSendKey(w, 0, kInfoUpKey));
  }
  bool Modified() { return window->IsDocumentModified(); }

  // A rectangle of the fill type and colour.
  static CDW_KoltObject* Filled(std::uint32_t colour, std::int32_t fillType = kFillColor) {
    CDW_KoltObject* shape = kolt::test::MakeRectShape(0, 0, 96, 96);
    shape->SetFillColor(colour);
    shape->SetFillType(fillType);
    return shape;
  }
  // Stores in stones how many the counter finds on the finished shape, so the expected tables
  // follow the real layout rather than a fixed number. A shape that got no stones fails here.
  static CDW_KoltObject* Stoned(std::uint32_t colour, double sizeMm, int* stones) {
    CDW_KoltObjectShape* shape = kolt::test::MakeRectShape(0, 0, 300, 200);
    shape->SetFillColor(colour);
    TDW_RhinestoneSettings settings;
    settings.sizeMm = sizeMm;
    settings.spacingMm = 1;
    EXPECT_TRUE(shape->SetRhinestoneSettings(&settings, true));
    *stones = int(CDW_KoltObjectUtilsRhinestoneCounter::StonesOf(*shape, nullptr));
    EXPECT_GT(*stones, 0);
    return shape;
  }
  static CDW_KoltObject* TextIn(const char* font, int characters) {
    auto* text = new CDW_KoltObjectGroupText;
    for (int i = 0; i < characters; ++i) {
      auto* glyph = new CDW_KoltObjectGlyph;
      glyph->GetFontRecord().SetName(font);
      // Without a fill the glyphs add no rows to the colours list, which lets the font case expect
      // an empty one.
      glyph->SetFillType(kFillNone);
      text->AddChild(glyph);
    }
    return text;
  }
  TDW_KoltPage* AddPage(const char* name) {
    auto* extra = new TDW_KoltPage(document);
    extra->SetName(name);
    EXPECT_TRUE(document->AddPage(extra));
    return extra;
  }
};

TEST_F(ProjectInfoDialogTest, TheMenuCommandOpensTheNotesAndOkMakesOneStepThatUndoes) {
  std::vector<std::string> shown;
  int tab = 0;
  // The command creates its own dialog, so Run cannot be used here and the controls are looked up
  // by ID in the window instead.
  TestQueueModalAnswer([&](WindowRef w) {
    ControlRef tabs = nullptr, title = nullptr, notes = nullptr;
    const ControlID tabsId{FourCC("tbPr"), 2200}, titleId{FourCC("eTit"), 2201}, notesId{FourCC("eNot"), 2201};
    ASSERT_EQ(GetControlByID(w, &tabsId, &tabs), noErr);
    ASSERT_EQ(GetControlByID(w, &titleId, &title), noErr);
    ASSERT_EQ(GetControlByID(w, &notesId, &notes), noErr);
    // The control counts its tabs from 1, while GetCurrentPane counts from 0: the same notes tab
    // is 1 here and 0 in the last test.
    tab = GetControl32BitValue(tabs);
    shown = {kolt::test::ViewText(title), kolt::test::ViewText(notes)};
    // With the old title selected, the typed text replaces it instead of being added to it.
    kolt::test::FocusAndSelectAll(w, title);
    kolt::test::TypeText(w, u"Garden Gate");
    TestHitControlByID(w, FourCC("ok  "));
  });
  ASSERT_FALSE(Modified());
  // The menu offers the item; its command reaches the window's dispatch.
  EXPECT_FALSE(CDW_KoltWorkspaceUI::IsAbsentCommand(FourCC("mWNt")));
  window->OnCommand(FourCC("mWNt"), nullptr);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(tab, 1);  // the notes tab
  EXPECT_EQ(shown, (std::vector<std::string>{"Garden Sign", "Cut on felt.\nTwo layers."}));
  EXPECT_EQ(InfoText(document->projectNotes.title), "Garden Gate");
  EXPECT_EQ(InfoText(document->projectNotes.notes), "Cut on felt.\nTwo layers.");
  EXPECT_TRUE(Modified());
  // Stops the test here if there is no step, since the label, undo and redo checks below depend on
  // it.
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), InfoText(CDW_String(CDW_KoltProjectInfoDialog::kNotesStepLabel)));
  window->Undo();
  EXPECT_EQ(InfoText(document->projectNotes.title), "Garden Sign");
  window->Redo();
  EXPECT_EQ(InfoText(document->projectNotes.title), "Garden Gate");
}

TEST_F(ProjectInfoDialogTest, OkWritesEveryFieldCancelAndAnUnchangedOkLeaveTheDocumentAlone) {
  // One owner serves all three runs, so its list of closing codes can be compared as a whole at
  // the end.
  InfoTestPaneMaker owner(window.get());
  // Cancel after typing: nothing written, no step.
  EXPECT_EQ(Run(owner,
                [&](CDW_KoltProjectInfoDialog& dialog, WindowRef w) {
                  Type(w, dialog.GetNotesPane()->GetAuthorBox(), u"Bob");
                  TestHitControlByID(w, FourCC("not!"));
                }),
            kDialogResultCancel);
  EXPECT_EQ(InfoText(document->projectNotes.author), "Ann");
  EXPECT_EQ(StepCount(), 0);
  EXPECT_FALSE(Modified());
  // OK without a change writes the same texts back and records nothing.
  EXPECT_EQ(Run(owner, [&](CDW_KoltProjectInfoDialog&, WindowRef w) { TestHitControlByID(w, FourCC("ok  ")); }),
            kDialogResultOk);
  EXPECT_EQ(InfoText(document->projectNotes.title), "Garden Sign");
  EXPECT_EQ(InfoText(document->projectNotes.notes), "Cut on felt.\nTwo layers.");
  EXPECT_EQ(StepCount(), 0);
  EXPECT_FALSE(Modified());
  // OK after editing all five fields.
  EXPECT_EQ(Run(owner,
                [&](CDW_KoltProjectInfoDialog& dialog, WindowRef w) {
                  CDW_KoltProjectInfoPane_Notes& notes = *dialog.GetNotesPane();
                  Type(w, notes.GetTitleBox(), u"Fox");
                  // Typed as UTF-16 and compared below as UTF-8, so the accented letter also
                  // checks the conversion on the way to the document.
                  Type(w, notes.GetAuthorBox(), u"Zoë");
                  Type(w, notes.GetEmailBox(), u"zoe@example.org");
                  Type(w, notes.GetWebsiteBox(), u"https://example.org/fox");
                  notes.GetNotesView().SetText("Line one\nLine two");
                  TestHitControlByID(w, FourCC("ok  "));
                }),
            kDialogResultOk);
  const CDW_KoltProjectNotes& n = document->projectNotes;
  EXPECT_EQ((std::vector<std::string>{InfoText(n.title), InfoText(n.author), InfoText(n.email), InfoText(n.website), InfoText(n.notes)}),
            (std::vector<std::string>{"Fox", "Zoë", "zoe@example.org", "https://example.org/fox", "Line one\nLine two"}));
  // Five changed fields make a single step, and the two earlier runs added none.
  EXPECT_EQ(StepCount(), 1);
  EXPECT_TRUE(Modified());
  EXPECT_EQ(owner.closed, (std::vector<std::uint32_t>{std::uint32_t(kDialogResultCancel), std::uint32_t(kDialogResultOk),
                                                      std::uint32_t(kDialogResultOk)}));
}

TEST_F(ProjectInfoDialogTest, LongAndHostileTitlesComeBackWholeCharactersWithin512Bytes) {
  struct Case {
    const char* what;
    std::string typed;
    std::string expected;
  };
  // These fill the field to just short of 512 bytes. After 511 bytes a two-byte character would
  // end at 513, and after 510 a three-byte one would too, so both are dropped whole. After 508 a
  // four-byte character ends exactly at 512 and stays.
  const std::string a511(511, 'a'), a510(510, 'a');
  const Case cases[] = {
      {"exactly 512 bytes", std::string(512, 'x'), std::string(512, 'x')},
      {"600 bytes", std::string(600, 'x'), std::string(512, 'x')},
      {"a two-byte character across the limit", a511 + "\xC3\xA9" + "tail", a511},
      {"a three-byte character across the limit", a510 + "\xE2\x82\xAC" + "tail", a510},
      {"a four-byte character ending on the limit", std::string(508, 'a') + "\xF0\x9F\x98\x80" + "z",
       std::string(508, 'a') + "\xF0\x9F\x98\x80"},
      {"bytes that are no UTF-8", "\xFF\xFE bad \xC3", ""},
      {"control characters", "tab\there\x01", ""},
  };
  InfoTestPaneMaker owner(window.get());
  const std::string longNotes(20000, 'n');
  for (const Case& c : cases) {
    EXPECT_EQ(Run(owner,
                  [&](CDW_KoltProjectInfoDialog& dialog, WindowRef w) {
                    // Set directly instead of typed, because some cases hold bytes that could not
                    // be entered as characters.
                    dialog.GetNotesPane()->GetTitleBox().CDW_ControlEditBox::SetText(c.typed.c_str(), false);
                    dialog.GetNotesPane()->GetNotesView().SetText(longNotes.c_str());
                    TestHitControlByID(w, FourCC("ok  "));
                  }),
              kDialogResultOk)
        << c.what;
    const std::string title = InfoText(document->projectNotes.title);
    EXPECT_LE(title.size(), CDW_KoltProjectInfoPane_Notes::kFieldBytes) << c.what;
    EXPECT_TRUE(InfoValidUtf8(title)) << c.what;
    // An empty expected text means that the exact result is left open; such a case is held just to
    // the length limit and to valid UTF-8.
    if (!c.expected.empty()) {
      EXPECT_EQ(title, c.expected) << c.what;
    }
    // The notes view has no such limit.
    EXPECT_EQ(InfoText(document->projectNotes.notes), longNotes) << c.what;
  }
}

TEST_F(ProjectInfoDialogTest, APaneThatRefusesItsValuesLeavesEveryPaneUnwrittenAndTheDialogOpen) {
  InfoTestPaneMaker owner(window.get());
  owner.refuseColors = true;
  bool openAfterOk = false;
  // The result is Cancel although the script presses OK: the refusal keeps the dialog open, and
  // Run then cancels it.
  EXPECT_EQ(Run(owner,
                [&](CDW_KoltProjectInfoDialog& dialog, WindowRef w) {
                  Type(w, dialog.GetNotesPane()->GetTitleBox(), u"Changed");
                  TestHitControlByID(w, FourCC("ok  "));
                  openAfterOk = dialog.IsInModalLoop();
                  // Checked while the dialog is still open, to show that the refused OK itself
                  // wrote nothing, before the closing cancel comes into play.
                  EXPECT_EQ(InfoText(document->projectNotes.title), "Garden Sign");
                }),
            kDialogResultCancel);
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(InfoText(document->projectNotes.title), "Garden Sign");
  EXPECT_EQ(StepCount(), 0);
  EXPECT_FALSE(Modified());
}

TEST_F(ProjectInfoDialogTest, ThePanesCountColoursFontsAndStonesPerPageAndOverAllPages) {
  // What the three tabs show for one choice in the page list. The cases fill it by position, so
  // the order of the fields matters.
  struct Tables {
    InfoRows colors;
    // The number of different colours, not of objects: three red shapes and one blue give "2". The
    // font total counts fonts in the same way.
    std::string colorTotal;
    InfoRows fonts;
    std::string fontTotal;
    InfoRows stones;
    // Unlike the other two totals, this is the sum of the stones over the rows.
    std::string stoneTotal;
  };
  struct Case {
    const char* what;
    // Fills the current page and a second page; answers what page 1 and all pages show.
    std::function<std::pair<Tables, Tables>(ProjectInfoDialogTest&, TDW_KoltPage*, TDW_KoltPage*)> build;
  };
  const Case cases[] = {
      {"three red rectangles in a group and a blue one, one more red on the other page",
       [](ProjectInfoDialogTest&, TDW_KoltPage* first, TDW_KoltPage* second) {
         CDW_KoltObject* group = new CDW_KoltObjectGroup;
         for (int i = 0; i < 3; ++i) group->AddChild(Filled(kInfoRed));
         first->AddObject(group, 0, nullptr);
         first->AddObject(Filled(kInfoBlue), 0, nullptr);
         // The top byte must not make a new colour: 0xFF0000FF joins the three reds of the first
         // page, which gives 4 over all pages.
         second->AddObject(Filled(kInfoRed | 0xFF000000u), 0, nullptr);  // a picked colour's top byte
         Tables one{{{"FF 00 00", "3"}, {"00 00 FF", "1"}}, "2", {}, "0", {}, "0"};
         Tables all{{{"FF 00 00", "4"}, {"00 00 FF", "1"}}, "2", {}, "0", {}, "0"};
         return std::make_pair(one, all);
       }},
      {"objects filled with a pattern or a gradient or not filled are no colours",
       [](ProjectInfoDialogTest&, TDW_KoltPage* first, TDW_KoltPage* second) {
         first->AddObject(Filled(kInfoGreen, kFillNone), 0, nullptr);
         first->AddObject(Filled(kInfoGreen, kFillGradient), 0, nullptr);
         second->AddObject(Filled(kInfoGreen, kFillPattern), 0, nullptr);
         first->AddObject(Filled(kInfoBlue), 0, nullptr);
         Tables one{{{"00 00 FF", "1"}}, "1", {}, "0", {}, "0"};
         // The pattern-filled shape on the second page adds no row, so one page and all pages show
         // the same.
         return std::make_pair(one, one);
       }},
      {"two texts in one font add up, another font has its own row",
       [](ProjectInfoDialogTest&, TDW_KoltPage* first, TDW_KoltPage* second) {
         first->AddObject(TextIn("Beta Sans", 4), 0, nullptr);
         first->AddObject(TextIn("Beta Sans", 3), 0, nullptr);
         second->AddObject(TextIn("Alpha Serif", 2), 0, nullptr);
         Tables one{{}, "0", {{"Beta Sans", "7"}}, "1", {}, "0"};
         // Rows come in order of font name, not of page: the font of the second page is listed
         // first. The 7 is the 4 and 3 characters of two separate texts.
         Tables all{{}, "0", {{"Alpha Serif", "2"}, {"Beta Sans", "7"}}, "2", {}, "0"};
         return std::make_pair(one, all);
       }},
      {"stones of one colour in two sizes give two rows and the sum",
       [](ProjectInfoDialogTest&, TDW_KoltPage* first, TDW_KoltPage* second) {
         int a = 0, b = 0, c = 0;
         first->AddObject(Stoned(kInfoRed, 2.0, &a), 0, nullptr);
         first->AddObject(Stoned(kInfoRed, 3.0, &b), 0, nullptr);
         second->AddObject(Stoned(kInfoRed, 2.0, &c), 0, nullptr);
         const std::string s = std::to_string(a), t = std::to_string(b);
         // The stoned shapes are filled red, so they also count as objects in the colours list:
         // two on this page and three over both.
         Tables one{{{"FF 00 00", "2"}}, "1", {}, "0", {{"FF 00 00", "2.00 mm", s}, {"FF 00 00", "3.00 mm", t}},
                    std::to_string(a + b)};
         // Stones of the same colour and size merge across pages, so the 2 mm row is a + c, while
         // the 3 mm row keeps the count of the first page.
         Tables all{{{"FF 00 00", "3"}}, "1", {}, "0",
                    {{"FF 00 00", "2.00 mm", std::to_string(a + c)}, {"FF 00 00", "3.00 mm", t}},
                    std::to_string(a + b + c)};
         return std::make_pair(one, all);
       }},
      {"empty pages", [](ProjectInfoDialogTest&, TDW_KoltPage*, TDW_KoltPage*) {
         Tables none{{}, "0", {}, "0", {}, "0"};
         return std::make_pair(none, none);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from two new pages, so that objects of the case before are not counted.
    document->DeleteAllPages();
    TDW_KoltPage* first = AddPage("Front");
    TDW_KoltPage* second = AddPage("Back");
    // The dialog opens on the current page, so this has to be set before Run.
    document->SetCurrentPage(first);
    const auto [expectedOne, expectedAll] = c.build(*this, first, second);
    InfoTestPaneMaker owner(window.get());
    Tables one, all;
    std::vector<std::string> pageItems;
    Run(owner, [&](CDW_KoltProjectInfoDialog& dialog, WindowRef w) {
      auto* colors = static_cast<CDW_KoltProjectInfoPane_Colors*>(dialog.GetColorsPane());
      auto* fonts = static_cast<CDW_KoltProjectInfoPane_Fonts*>(dialog.GetFontsPane());
      auto* stones = static_cast<CDW_KoltProjectInfoPane_Rhinestones*>(dialog.GetRhinestonesPane());
      ASSERT_TRUE(colors && fonts && stones);
      EXPECT_EQ(dialog.GetTabs().GetCurrentPane(), 0);
      // Walks the list to collect its texts: item 0 stands for all pages, and the pages follow
      // from item 1. The walk ends on the last item, so ChooseItem has to move the selection back.
      for (int i = 0; i < colors->GetPageList().GetCount(); ++i) {
        CDW_String item;
        colors->GetPageList().SetSelection(i);
        colors->GetPageList().GetSelection(&item);
        pageItems.push_back(InfoText(item));
      }
      // The dialog opened on the current page; the user looks at it, then at all pages.
      ChooseItem(w, dialog, 1, *colors, 1);
      ChooseItem(w, dialog, 2, *fonts, 1);
      ChooseItem(w, dialog, 3, *stones, 1);
      // All three lists are read before the page choice changes, because the same list controls
      // then show the counts for all pages.
      one = {InfoListRows(colors->GetList()), InfoStaticText(colors->GetTotalText()), InfoListRows(fonts->GetList()),
             InfoStaticText(fonts->GetTotalText()),  InfoListRows(stones->GetList()), InfoStaticText(stones->GetTotalText())};
      ChooseItem(w, dialog, 1, *colors, 0);
      ChooseItem(w, dialog, 2, *fonts, 0);
      ChooseItem(w, dialog, 3, *stones, 0);
      all = {InfoListRows(colors->GetList()), InfoStaticText(colors->GetTotalText()), InfoListRows(fonts->GetList()),
             InfoStaticText(fonts->GetTotalText()),  InfoListRows(stones->GetList()), InfoStaticText(stones->GetTotalText())};
      // Counted once and kept: the second page's table was made for the all-pages total.
      EXPECT_NE(colors->GetPageTable(1), nullptr);
      TestHitControlByID(w, FourCC("ok  "));
    });
    EXPECT_EQ(pageItems, (std::vector<std::string>{InfoText(CDW_String(CDW_KoltProjectInfoTablePane::kAllPagesText)),
                                                   "Front", "Back"}));
    // The tuples hold references, so both results go through the same checks without copying the
    // tables, and the last element says which one failed.
    for (const auto& [shown, expected, which] :
         {std::tuple<const Tables&, const Tables&, const char*>{one, expectedOne, "page"},
          std::tuple<const Tables&, const Tables&, const char*>{all, expectedAll, "all pages"}}) {
      EXPECT_EQ(shown.colors, expected.colors) << which;
      EXPECT_EQ(shown.colorTotal, expected.colorTotal) << which;
      EXPECT_EQ(shown.fonts, expected.fonts) << which;
      EXPECT_EQ(shown.fontTotal, expected.fontTotal) << which;
      EXPECT_EQ(shown.stones, expected.stones) << which;
      EXPECT_EQ(shown.stoneTotal, expected.stoneTotal) << which;
    }
    // Counting only reads the document.
    EXPECT_EQ(StepCount(), 0);
  }
}

}  // namespace
