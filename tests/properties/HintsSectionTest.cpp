// The Hints section as the user meets it: the index page on the first show, the page of each tool
// the main window asks for, the home, back and forward buttons, the language of the pages, and
// language codes that must never become part of a path.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "framework/TDW_AppSettings.h"
#include "properties/CDW_KoltPropertiesSectionUI4Hints.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using Entry = CDW_KoltPropSideBarUI_Entry;
using Hints = CDW_KoltPropertiesSectionUI4Hints;

// A pane the side bar does not count as active.
class InactiveHints : public Hints {
 public:
  using Hints::Hints;
  // Only the active check differs from the real pane, so whatever an inactive pane does
  // differently comes from code that asks IsActive().
  bool IsActive() override { return false; }
};

// Each test opens its own main window through Open(). The application settings are shared by the
// whole process, so the language code is saved before a test and put back after it.
class HintsSectionTest : public kolt::test::SideBarTest {
 protected:
  void SetUp() override {
    SideBarTest::SetUp();
    savedLanguage_ = GetAppSettings().langCode;
  }
  // The window goes first, while the language code and the base fixture's set-up are still in
  // place. As a member it would otherwise live until the fixture is destroyed, after both are
  // gone.
  void TearDown() override {
    window.reset();
    GetAppSettings().langCode = savedLanguage_;
    SideBarTest::TearDown();
  }

  // The main window with the application's language code; the Hints tab shown.
  void Open(const char* language, bool inactive = false) {
    // Set before the window exists, so the panes are built and shown for the first time with this
    // code.
    GetAppSettings().langCode = CDW_String(language);
    CDW_KoltPropertiesUI4::SectionFactory factory;
    if (inactive)
      factory = [](int index, CDW_KoltPropertiesUI4* panel) -> std::unique_ptr<CDW_KoltPropertiesSectionUI4> {
        // Only the Hints index gets the replacement pane. Without the inactive flag the factory
        // stays empty.
        if (index == CDW_KoltPropertiesUI4::kHints) return std::make_unique<InactiveHints>(panel);
        return nullptr;
      };
    window = std::make_unique<kolt::test::TestMainWindow>(factory);
    ASSERT_TRUE(window->Open(700));
    window->AddDocument();
    window->strip->SelectEntryById(Entry::kHints);
    ASSERT_NE(Section(), nullptr);
  }
  Hints* Section() { return window->panel->GetHintsSection(); }
  // The bare file name without its folder, so the same comparison works for the shipped pages and
  // for those from MakeFolder.
  std::string Shown() { return Section()->GetWebView().GetShownFile().GetFileNameText(); }
  // The array of five takes exactly four characters and the closing zero, so a code of another
  // length does not compile.
  bool Click(const char (&code)[5]) { return TestHitControlByID(window->host.GetWindow(), FourCC(code)); }

  // A help folder of its own with pages named as given, each page saying its own name.
  CDW_FilePath MakeFolder(std::initializer_list<const char*> pages) {
    // The counter gives hints1, hints2 and so on, so a test that calls this in a loop gets a new
    // folder each time.
    const std::string folder = temp_.path() + "/hints" + std::to_string(++folders_);
    mkdir(folder.c_str(), 0700);
    for (const char* page : pages) {
      const std::string path = folder + "/" + page;
      // A name that ends in a slash becomes an empty directory instead of a page.
      if (path.back() == '/') {
        mkdir(path.c_str(), 0700);
        continue;
      }
      // The stream is a temporary, so the file is written and closed at the end of this statement,
      // before a test can load it.
      std::ofstream(path) << "<html><body><p>page " << page << "</p></body></html>";
    }
    return CDW_FilePath(folder.c_str());
  }

  std::unique_ptr<kolt::test::TestMainWindow> window;

 private:
  CDW_String savedLanguage_;
  int folders_ = 0;
};

// "EN" and the empty code give the plain name, and other letters are added in the case given. One
// character that is no plain letter drops the whole code, as in "F.R", and so does a run of
// sixteen letters.
TEST(HintPageNameTest, LanguageCodesAddOnlyLettersToTheName) {
  struct Case {
    const char* code;
    const char* name;
  };
  const Case cases[] = {
      {"", "select_objects.html"},          {"EN", "select_objects.html"},
      {"en", "select_objects_en.html"},     {"FR", "select_objects_FR.html"},
      {"De", "select_objects_De.html"},     {"../../etc/passwd", "select_objects.html"},
      {"/tmp/x", "select_objects.html"},    {"F.R", "select_objects.html"},
      {"F R", "select_objects.html"},       {"FR\n", "select_objects.html"},
      {"%s%n", "select_objects.html"},      {"\xC3\x9C", "select_objects.html"},
      {"ABCDEFGHIJKLMNOP", "select_objects.html"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(Hints::HintPageName("select_objects", CDW_String(c.code)).GetText(), c.name) << c.code;
}

TEST_F(HintsSectionTest, FirstShowIsTheIndexAndEveryTopicHasAnEnglishPage) {
  Open("EN");
  EXPECT_EQ(Shown(), "index.html");
  EXPECT_NE(Section()->GetWebView().GetShownText().find("Hints"), std::string::npos);
  // The pages that ship with the program, one for every topic.
  for (std::int32_t topic = 0; topic < Hints::kTopicCount; ++topic) {
    SCOPED_TRACE(Hints::kTopicNames[topic]);
    ASSERT_TRUE(Section()->ShowTopic(topic, false));
    // With "EN" the page name is the topic name without a language suffix.
    EXPECT_EQ(Shown(), std::string(Hints::kTopicNames[topic]) + ".html");
    EXPECT_EQ(Section()->GetCurrentTopic(), topic);
    EXPECT_FALSE(Section()->GetWebView().GetShownText().empty());
  }
  EXPECT_GE(Section()->GetPaneHeight(), 100);
}

TEST_F(HintsSectionTest, ThePageFollowsTheChosenTool) {
  Open("EN");
  // The rows run in order on one pane and depend on each other: tool 3 expects add_text.html only
  // because tool 2 showed it just before, and tool 11 keeps the page of tool 9 in the same way.
  struct Case {
    int tool;
    const char* shown;  // after the main window asked for the tool's topic
  };
  // Tools without a page of their own (vertical text 3, the knife 11) leave the page shown.
  const Case cases[] = {{0, "select_objects.html"}, {1, "edit_shapes.html"}, {2, "add_text.html"},
                        {3, "add_text.html"},       {6, "zoom_in.html"},     {7, "zoom_out.html"},
                        {8, "hand_tool.html"},      {9, "drawing.html"},     {11, "drawing.html"}};
  for (const Case& c : cases) {
    Section()->ShowTopic(Hints::TopicForTool(c.tool), false);
    EXPECT_EQ(Shown(), c.shown) << "tool " << c.tool;
  }
}

TEST_F(HintsSectionTest, UnknownTopicsChangeNothing) {
  Open("EN");
  ASSERT_TRUE(Section()->ShowTopic(Hints::kTopicZoomIn, false));
  for (std::int32_t topic : {12, 13, -1, 1 << 30}) {
    // Forced on purpose: even a forced load must refuse a topic outside the known range and leave
    // both the topic and the page alone.
    EXPECT_FALSE(Section()->ShowTopic(topic, true)) << topic;
    EXPECT_EQ(Section()->GetCurrentTopic(), Hints::kTopicZoomIn);
    EXPECT_EQ(Shown(), "zoom_in.html");
  }
}

TEST_F(HintsSectionTest, PagesFollowTheLanguageAndFallBackToEnglish) {
  struct Case {
    const char* language;
    std::int32_t topic;
    const char* shown;
  };
  // Case counts. "de" asks for select_objects_de.html, which the folder lacks, so the plain page
  // appears, while "en" is not taken for "EN" and finds its own select_objects_en.html.
  const Case cases[] = {{"DE", Hints::kTopicSelectObjects, "select_objects_DE.html"},
                        {"DE", Hints::kTopicEditShapes, "edit_shapes.html"},  // no German page
                        {"de", Hints::kTopicSelectObjects, "select_objects.html"},
                        {"EN", Hints::kTopicSelectObjects, "select_objects.html"},
                        {"en", Hints::kTopicSelectObjects, "select_objects_en.html"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.shown);
    Open(c.language);
    // Open() has already shown the index from the shipped folder. The new folder has no index page
    // and serves only the topic asked for next.
    Section()->SetHelpFolder(
        MakeFolder({"select_objects.html", "select_objects_DE.html", "select_objects_en.html", "edit_shapes.html"}));
    ASSERT_TRUE(Section()->ShowTopic(c.topic, false));
    EXPECT_EQ(Shown(), c.shown);
    // Open() builds the new window before the assignment frees the old one, so without this two
    // main windows would exist at once.
    window.reset();
  }
}

TEST_F(HintsSectionTest, AHostileLanguageCodeShowsTheEnglishPage) {
  // What the code would reach if it became part of the name: "select_objects_/../planted.html".
  for (const char* language : {"/../planted", "/../../planted", "X/../../planted"}) {
    SCOPED_TRACE(language);
    Open(language);
    // The directory select_objects_/ must exist, because a path can step through it and back with
    // ".." only if it is there. Without it the planted page could not be reached and the test
    // would prove nothing.
    Section()->SetHelpFolder(MakeFolder({"select_objects.html", "select_objects_/", "planted.html"}));
    EXPECT_STREQ(Section()->GetPageName(Hints::kTopicSelectObjects)->GetText(), "select_objects.html");
    ASSERT_TRUE(Section()->ShowTopic(Hints::kTopicSelectObjects, true));
    EXPECT_EQ(Shown(), "select_objects.html");
    // Each page says its own name, so the text shows which file was really loaded.
    EXPECT_EQ(Section()->GetWebView().GetShownText().find("planted"), std::string::npos);
    window.reset();
  }
}

TEST_F(HintsSectionTest, HomeBackAndForwardButtons) {
  Open("EN");
  // The history is now index, drawing, add_text, with add_text current.
  ASSERT_TRUE(Section()->ShowTopic(Hints::kTopicDrawing, false));
  ASSERT_TRUE(Section()->ShowTopic(Hints::kTopicAddText, false));
  ASSERT_TRUE(Click("bBak"));
  EXPECT_EQ(Shown(), "drawing.html");
  ASSERT_TRUE(Click("bBak"));
  EXPECT_EQ(Shown(), "index.html");
  ASSERT_TRUE(Click("bBak"));  // nothing further back
  EXPECT_EQ(Shown(), "index.html");
  // Two steps forward from the index reach add_text, which also shows that the extra press of back
  // did not move the position before the start.
  ASSERT_TRUE(Click("bFor"));
  ASSERT_TRUE(Click("bFor"));
  EXPECT_EQ(Shown(), "add_text.html");
  ASSERT_TRUE(Click("bFor"));
  EXPECT_EQ(Shown(), "add_text.html");
  ASSERT_TRUE(Click("bHom"));
  EXPECT_EQ(Shown(), "index.html");
  EXPECT_EQ(Section()->GetCurrentTopic(), Hints::kTopicIndex);
  // A command code the pane does not know is reported as not handled.
  EXPECT_FALSE(Section()->OnCommand(FourCC("xxxx"), nullptr));
}

TEST_F(HintsSectionTest, AnInactivePaneRemembersTheTopicButLoadsOnlyWhenForced) {
  Open("EN", true);
  EXPECT_EQ(Shown(), "index.html");  // the first show forces the index
  // The call succeeds and the topic changes although the page stays, so the result does not tell
  // whether a page was loaded.
  ASSERT_TRUE(Section()->ShowTopic(Hints::kTopicHandTool, false));
  EXPECT_EQ(Section()->GetCurrentTopic(), Hints::kTopicHandTool);
  EXPECT_EQ(Shown(), "index.html");
  ASSERT_TRUE(Section()->ShowTopic(Hints::kTopicImport, true));
  EXPECT_EQ(Shown(), "import.html");
  // The home button loads the index even in an inactive pane.
  ASSERT_TRUE(Click("bHom"));
  EXPECT_EQ(Shown(), "index.html");
}

TEST_F(HintsSectionTest, HidingAndShowingKeepsThePageAndTheViewFollowsThePaneSize) {
  Open("EN");
  ASSERT_TRUE(Section()->ShowTopic(Hints::kTopicWeld, false));
  EXPECT_TRUE(Section()->GetWebView().IsShown());
  window->strip->SelectEntryById(Entry::kDocument);  // the same group shows another tab
  EXPECT_FALSE(Section()->GetWebView().IsShown());
  window->strip->SelectEntryById(Entry::kHints);
  EXPECT_TRUE(Section()->GetWebView().IsShown());
  EXPECT_EQ(Shown(), "weld.html");

  TDW_Rect pane{};
  ASSERT_TRUE(Section()->GetSize(pane));
  int width = 0, height = 0;
  Section()->GetWebArea().GetSize(width, height);
  // Called directly with a larger size. The web area must grow by the same 40 and 25, which means
  // the margins around it stay constant.
  Section()->OnSize(pane.Width() + 40, pane.Height() + 25);
  int grownWidth = 0, grownHeight = 0;
  Section()->GetWebArea().GetSize(grownWidth, grownHeight);
  EXPECT_EQ(grownWidth, width + 40);
  EXPECT_EQ(grownHeight, height + 25);
  // Far smaller than the pane: the view shrinks to nothing, never below.
  Section()->OnSize(1, 1);
  Section()->GetWebArea().GetSize(width, height);
  EXPECT_GE(width, 0);
  EXPECT_GE(height, 0);
  EXPECT_TRUE(Section()->OnHide());
  EXPECT_TRUE(Section()->OnDocumentChanged());
}

}  // namespace
