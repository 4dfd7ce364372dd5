// The main window's help, language, library-file, text size, path details and export commands:
// each reaches its handler from its menu code and does what it should, web addresses go to the
// desktop's opener (a stand-in records them) and nowhere else, and the commands of windows that
// are not in the program stay disabled.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_AppSettings.h"
#include "platform/CoreFoundation.h"
#include "printcut/TDW_ExportImageOptions.h"
#include "tests/support/TempDir.h"
#include "tests/support/WhenReady.h"
#include "tests/text/TextTestSupport.h"
#include "tests/text/TypingSetup.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_TextFont.h"
#include "windowing/NavServices.h"
#include "workspace/commands/HelpCommands.h"

namespace {

using kolt::test::MainWindowPageTest;

// Each text ends in a newline, so a search in the result can find any one text of a window but no
// phrase made up of the end of one text and the start of the next.
std::string HelpJoined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += t + "\n";
  return out;
}

// The four-character code of a text held at run time.
std::uint32_t HelpCode(const char* text) {
  // Each char goes through uint8_t first, because a signed char of 0x80 or more would be
  // sign-extended and set the bits of the other three bytes. "mFrm" gives 0x6D46726D. The text
  // must have at least four characters.
  return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
         std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

// Looks the text up by its id, so the tests compare with whatever the program's own text says. A
// null text becomes an empty string, because std::string may not be built from null.
std::string HelpText(int id) {
  CDW_String text(id);
  return text.GetText() != nullptr ? text.GetText() : "";
}

// Fixture for tests that change state shared by the whole process: the web addresses, the
// application settings and PATH. SetUp copies them and TearDown puts them back, so a test may
// change them freely, even if an ASSERT ends it early.
class HelpCommands : public MainWindowPageTest {
 protected:
  void SetUp() override {
    MainWindowPageTest::SetUp();
    savedAddresses_ = GetWebAddresses();
    savedLanguage_ = GetAppSettings().langCode;
    savedLibrary_ = GetAppSettings().libraryFolder;
    // Copied into a string because the pointer from getenv may no longer be valid after
    // InstallOpener calls setenv.
    savedPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ResetInstallerState();
  }
  void TearDown() override {
    GetWebAddresses() = savedAddresses_;
    GetAppSettings().langCode = savedLanguage_;
    GetAppSettings().libraryFolder = savedLibrary_;
    setenv("PATH", savedPath_.c_str(), 1);
    // Drops file dialog answers a failed test may have left queued, so that they cannot answer a
    // dialog of a later test.
    TestClearNavAnswers();
    MainWindowPageTest::TearDown();
  }

  // Records every alert's texts and closes it with its OK button.
  void RecordAlerts(int count) {
    // Queues one answer for each window expected. An answer that no window used stays pending,
    // which is how tests tell that nothing opened: they look at TestPendingModalAnswers or find
    // alerts still empty, then clear the queue before the next round.
    for (int i = 0; i < count; ++i)
      TestQueueModalAnswer([this](WindowRef w) {
        alerts.push_back(HelpJoined(TestWindowTexts(w)));
        // A window without an OK control is closed by its Cancel instead, so that it does not stay
        // open and hold up the test.
        if (!TestHitControlByID(w, FourCC("ok  "))) TestHitControlByID(w, FourCC("not!"));
      });
  }

  // A stand-in desktop opener first in PATH that records its arguments, one per line.
  std::string InstallOpener() {
    const std::string bin = files.File("bin");
    mkdir(bin.c_str(), 0700);
    // The script writes to a temporary name and renames it when done. OpenedBy waits for the final
    // name to appear, so it cannot read a half-written list of arguments.
    EXPECT_TRUE(kolt::test::WriteFileBytes(bin + "/xdg-open",
                                           "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                                           "mv \"$0.args.tmp\" \"$0.args\"\n"));
    // The execute permission is needed for the script to be started by its name through PATH.
    chmod((bin + "/xdg-open").c_str(), 0700);
    // Built from the saved PATH, not the current one, so a repeated call does not add the folder
    // twice. The old folders stay behind it because the script itself needs mv.
    setenv("PATH", (bin + ":" + savedPath_).c_str(), 1);
    return bin + "/xdg-open.args";
  }
  // Runs the command and answers what the opener was given (empty when it was not started).
  std::string OpenedBy(const char* code, const std::string& recorded) {
    // A recording left by an earlier command would end the wait below at once and be taken for
    // this command's address.
    std::remove(recorded.c_str());
    EXPECT_TRUE(window->OnCommand(HelpCode(code), nullptr));
    // A recorded alert is taken to mean that the address was not opened. No recording would then
    // appear, and the event loop below would have nothing to end it.
    if (!alerts.empty()) return "";
    // The opener runs as a process of its own, so its recording can appear after OnCommand has
    // returned. The check has to be set up before the event loop starts, since it is what ends
    // that loop.
    kolt::test::WhenReady([&] { return access(recorded.c_str(), R_OK) == 0; }, [] { QuitApplicationEventLoop(); });
    RunApplicationEventLoop();
    std::string argument = kolt::test::ReadFileBytes(recorded);
    while (!argument.empty() && argument.back() == '\n') argument.pop_back();
    // Only newlines at the end are removed. Had the opener been given two arguments, a newline
    // would remain between them, so comparing with the bare address also proves that there was
    // just one.
    return argument;
  }

  kolt::test::TempDir files;
  // Filled by the answers RecordAlerts queues and never emptied by them. A test that checks
  // several rounds clears it before each one.
  std::vector<std::string> alerts;

 private:
  TDW_WebAddresses savedAddresses_;
  CDW_String savedLanguage_;
  CDW_FilePath savedLibrary_;
  std::string savedPath_;
};

}  // namespace

// ---- web addresses ----

TEST_F(HelpCommands, HelpAddressesGoToTheDesktopOpener) {
  const std::string recorded = InstallOpener();
  // The ? and & have a meaning to a shell. Getting the address back unchanged shows that it
  // reached the opener whole, as one argument.
  GetWebAddresses().forum = "https://forum.example.org/board?x=1&y=2";
  GetWebAddresses().tutorials = "https://videos.example.org/list";
  GetWebAddresses().support = "https://help.example.org/";
  EXPECT_EQ(OpenedBy("mFrm", recorded), "https://forum.example.org/board?x=1&y=2");
  EXPECT_EQ(OpenedBy("mVid", recorded), "https://videos.example.org/list");
  // No configured cutter and no installer edition: the maker's support page.
  EXPECT_EQ(OpenedBy("mSup", recorded), "https://help.example.org/");
  EXPECT_TRUE(alerts.empty());
}

TEST_F(HelpCommands, AnAddressTheOpenerRefusesIsReportedAndNothingRuns) {
  const std::string recorded = InstallOpener();
  struct Case {
    const char* code;
    // A pointer to a member, so that one loop can set a different address for each command.
    std::string TDW_WebAddresses::*address;
    int text;
  };
  const Case cases[] = {
      {"mFrm", &TDW_WebAddresses::forum, 3031},
      {"mVid", &TDW_WebAddresses::tutorials, 3031},
      {"mSup", &TDW_WebAddresses::support, 3097},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Neither an option for the opener nor a scheme it must not start.
    for (const char* hostile : {"--help", "javascript:alert(1)", "", "smb://host/share"}) {
      GetWebAddresses().*c.address = hostile;
      alerts.clear();
      RecordAlerts(1);
      // With no file beforehand, a recording found below could only come from this command.
      std::remove(recorded.c_str());
      EXPECT_TRUE(window->OnCommand(HelpCode(c.code), nullptr));
      // No answer left over means that the alert did open and was closed by the queued answer.
      EXPECT_EQ(TestPendingModalAnswers(), 0);
      ASSERT_EQ(alerts.size(), 1u) << hostile;
      EXPECT_NE(alerts[0].find(HelpText(c.text)), std::string::npos) << alerts[0];
      EXPECT_NE(access(recorded.c_str(), F_OK), 0) << hostile;
    }
  }
}

TEST(HelpSupportAddress, CutterMakerAndInstallerEditionChooseThePage) {
  TDW_WebAddresses a;
  a.support = "support";
  a.qelContact = "qel";
  a.tollentShop = "tollent";
  struct Case {
    bool hasCutter;
    int maker, model, installer;
    const char* expected;
  };
  // The installer edition is weighed before the cutter: maker 11 gives "qel" with the general
  // edition but "tollent" with kInstallerTollent. kInstallerMarvid has no page of its own here, so
  // maker 11 decides again. For maker 10 the model matters too: 23 gives "qel", 22 gives
  // "support".
  const Case cases[] = {
      {false, 0, 0, kInstallerGeneral, "support"}, {true, 11, 0, kInstallerGeneral, "qel"},
      {true, 10, 23, kInstallerGeneral, "qel"},    {true, 10, 22, kInstallerGeneral, "support"},
      {true, 18, 0, kInstallerGeneral, "tollent"}, {true, 32, 5, kInstallerGeneral, "tollent"},
      {true, 50, 0, kInstallerGeneral, "support"}, {true, 7, 0, kInstallerGeneral, "support"},
      {true, 11, 0, kInstallerTollent, "tollent"}, {false, 0, 0, kInstallerQel, "qel"},
      {true, 18, 0, kInstallerQel, "qel"},         {true, 11, 0, kInstallerMarvid, "qel"},
      // Without a cutter the maker number means nothing.
      {false, 11, 0, kInstallerGeneral, "support"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseSupportAddress(a, c.hasCutter, c.maker, c.model, c.installer), c.expected)
        << c.hasCutter << " " << c.maker << " " << c.model << " " << c.installer;
}

// ---- language ----

TEST_F(HelpCommands, LanguageCommandsStoreTheCodeOnlyWhenItsInterfaceFileOpens) {
  // Resources of our own: the English bundle of the program and a German one with its interface
  // file; French has a folder but no interface file; the other languages are missing.
  const std::string english = KoltResourcesPath() + "/English.lproj";
  const char* previous = std::getenv("KOLT_RESOURCE_DIR");
  // Kept as a copy because the setenv below may invalidate the pointer. The pointer itself is
  // later only compared with null, to tell an unset variable from an empty one.
  const std::string previousDir = previous != nullptr ? previous : "";
  kolt::test::TempDir resources;
  ASSERT_EQ(symlink(english.c_str(), resources.File("English.lproj").c_str()), 0);
  ASSERT_EQ(mkdir(resources.File("German.lproj").c_str(), 0755), 0);
  // An empty folder of this name is enough for German to count as having its interface file.
  // French lacks it and is refused.
  ASSERT_EQ(mkdir(resources.File("German.lproj/main.nib").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(resources.File("French.lproj").c_str(), 0755), 0);
  setenv("KOLT_RESOURCE_DIR", resources.path().c_str(), 1);

  struct Step {
    const char* code;
    const char* stored;  // lang_code afterwards
    bool alert;
  };
  // The steps build on each other: a refused command must leave the code stored before it, here
  // still "IT", and an accepted one replaces it. No step asks for Italian, so "IT" can only mean
  // that nothing was stored.
  const Step steps[] = {
      {"mlD1", "IT", false},  // not a language
      {"mlES", "IT", false},  // no folder
      {"mlFR", "IT", false},  // no interface file
      {"mlDE", "DE", true},
      {"mlEN", "EN", true},
  };
  GetAppSettings().langCode = "IT";
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    alerts.clear();
    // Queued for the silent steps too, so an unwanted alert would be recorded and fail the count.
    // The unused answer is cleared at the end of the round.
    RecordAlerts(1);
    EXPECT_TRUE(window->OnCommand(HelpCode(s.code), nullptr));
    EXPECT_STREQ(GetAppSettings().langCode.GetText(), s.stored);
    ASSERT_EQ(alerts.size(), s.alert ? 1u : 0u);
    if (s.alert) {
      EXPECT_NE(alerts[0].find(HelpText(3193)), std::string::npos) << alerts[0];
    }
    TestClearModalAnswers();
  }
  ReleaseLanguageBundle();
  // A variable that was not set is removed again, since setting it to an empty text would not be
  // the same state.
  if (previous != nullptr)
    setenv("KOLT_RESOURCE_DIR", previousDir.c_str(), 1);
  else
    unsetenv("KOLT_RESOURCE_DIR");
  EXPECT_EQ(LanguageCodeForCommand(FourCC("mlZH")), std::string("ZH"));
  EXPECT_EQ(LanguageCodeForCommand(FourCC("mlD1")), nullptr);
}

// ---- the library file ----

TEST_F(HelpCommands, ALibraryFileIsCopiedUnderItsOwnNameReplacingAnOlderCopy) {
  const std::string library = files.File("Library");
  ASSERT_EQ(mkdir(library.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(files.File("in").c_str(), 0700), 0);
  GetAppSettings().libraryFolder = CDW_FilePath((library + "/").c_str());
  const std::string source = files.File("in/My Shapes.jaxo2");
  ASSERT_TRUE(kolt::test::WriteFileBytes(source, "new catalogue"));
  // An older copy with other contents, so that the check below can tell replacing from leaving
  // alone.
  ASSERT_TRUE(kolt::test::WriteFileBytes(library + "/My Shapes.jaxo2", "old catalogue"));
  std::string title;
  std::vector<std::string> items;
  TestQueueNavAnswer([&](NavDialogRef d) {
    title = TestNavWindowTitle(d);
    items = TestNavPopupItems(d);
    TestNavConfirm(d, {source});
  });
  RecordAlerts(1);
  EXPECT_TRUE(window->OnCommand(FourCC("mLct"), nullptr));
  EXPECT_EQ(TestPendingNavAnswers(), 0);
  EXPECT_EQ(title, "KOLT Library (*.jaxo2)");
  EXPECT_EQ(items, std::vector<std::string>{"KOLT Library (*.jaxo2)"});
  EXPECT_EQ(kolt::test::ReadFileBytes(library + "/My Shapes.jaxo2"), "new catalogue");
  EXPECT_EQ(kolt::test::ReadFileBytes(source), "new catalogue");
  EXPECT_TRUE(alerts.empty());
  TestClearModalAnswers();

  // Cancelled: nothing is copied and nothing is said.
  ASSERT_TRUE(kolt::test::WriteFileBytes(library + "/My Shapes.jaxo2", "kept"));
  TestQueueNavAnswer([](NavDialogRef d) { TestNavCancel(d); });
  RecordAlerts(1);
  // Calls the handler directly, the command code having been covered above. "kept" differs from
  // the source's "new catalogue", so a copy made in spite of Cancel would show.
  window->ImportLibraryFile();
  EXPECT_EQ(kolt::test::ReadFileBytes(library + "/My Shapes.jaxo2"), "kept");
  EXPECT_TRUE(alerts.empty());
  TestClearModalAnswers();

  // A library folder that is gone: the copy fails and says so.
  GetAppSettings().libraryFolder = CDW_FilePath(files.File("missing/").c_str());
  TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {source}); });
  RecordAlerts(1);
  window->ImportLibraryFile();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find(HelpText(3039)), std::string::npos) << alerts[0];
  struct stat st;
  // A stat that fails shows that the failed copy left no file at the target and did not create the
  // missing folder with one in it.
  EXPECT_NE(stat(files.File("missing/My Shapes.jaxo2").c_str(), &st), 0);
}

// ---- text sizes ----

class HelpTextSize : public HelpCommands {
 protected:
  void SetUp() override {
    HelpCommands::SetUp();
    // If this fails, the test body is skipped but TearDown still runs, so the window and the
    // settings are put back.
    ASSERT_TRUE(typing_.Begin()) << "DejaVu Sans is not installed";
  }
  void TearDown() override {
    // The reverse of SetUp: the typing setup ends while the window and page it was begun over
    // still exist.
    typing_.End();
    HelpCommands::TearDown();
  }
  CDW_KoltObjectGroupText* AddText() {
    CDW_KoltObjectGroupText* text = kolt::test::TypeText(typing_.Font(), U"Ab", 0.5);
    EXPECT_TRUE(page->AddObject(text, 0, nullptr));
    return text;
  }
  static double Height(CDW_KoltObject* object) {
    double w = 0, h = 0;
    object->GetSize(w, h);
    return h;
  }
  kolt::test::TypingSetup typing_;
};

TEST_F(HelpTextSize, SizeCommandsSetTheDefaultAndAnAllTextSelectionInOneStep) {
  struct Case {
    const char* code;
    double size;
  };
  // The digit in the code is the size, except that 0 stands for 10.
  const Case cases[] = {{"mTs1", 1}, {"mTs5", 5}, {"mTs9", 9}, {"mTs0", 10}};
  for (const Case& c : cases) {
    EXPECT_TRUE(window->OnCommand(HelpCode(c.code), nullptr));
    EXPECT_DOUBLE_EQ(CurrentTextFormat().GetSize(), c.size) << c.code;
  }
  // With no text selected, the commands change only the default size, which is not part of the
  // undo history.
  EXPECT_EQ(StepCount(), 0);

  CDW_KoltObjectGroupText* text = AddText();
  page->GetSelection().Add(text, false, false);
  const double before = Height(text);
  const int steps = StepCount();
  EXPECT_TRUE(window->OnCommand(FourCC("mTs2"), nullptr));
  EXPECT_EQ(StepCount(), steps + 1);
  EXPECT_EQ(LastLabel(), HelpText(4051));
  // The text goes from size 0.5 to 2, about four times as high. Asking for more than twice leaves
  // room for the height not following the size exactly.
  EXPECT_GT(Height(text), before * 2);
  EXPECT_DOUBLE_EQ(CurrentTextFormat().GetSize(), 2.0);
  ASSERT_TRUE(document->GetUndoManager()->Undo());
  // Fetched from the page again instead of using the old pointer, because undo may have put
  // another object in its place. The text was added last, so it is the last child.
  CDW_KoltObject* restored = page->GetRoot()->GetChildren().back();
  EXPECT_NEAR(Height(restored), before, 1e-6);
}

TEST_F(HelpTextSize, AMixedSelectionOnlyChangesTheDefaultSize) {
  CDW_KoltObjectGroupText* text = AddText();
  SelectSquare();
  page->GetSelection().Add(text, false, false);
  const double before = Height(text);
  EXPECT_TRUE(window->OnCommand(FourCC("mTs4"), nullptr));
  EXPECT_DOUBLE_EQ(CurrentTextFormat().GetSize(), 4.0);
  // One object that is not a text is enough to leave the whole selection alone: no undo step, and
  // the text keeps its height.
  EXPECT_EQ(StepCount(), 0);
  EXPECT_DOUBLE_EQ(Height(text), before);
}

TEST_F(HelpTextSize, TheAskedSizeComesFromItsDialogAndCancelChangesNothing) {
  // A known starting size, so that both Cancel and an unchanged OK can be checked against 0.5.
  CurrentTextFormat().SetSize(0.5);
  TestQueueModalAnswer([](WindowRef w) { TestHitControlByID(w, FourCC("not!")); });
  EXPECT_TRUE(window->OnCommand(FourCC("mTso"), nullptr));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_DOUBLE_EQ(CurrentTextFormat().GetSize(), 0.5);

  bool shown = false;
  TestQueueModalAnswer([&shown](WindowRef w) {
    shown = true;
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_TRUE(window->OnCommand(FourCC("mTso"), nullptr));
  // The box shows the current size; OK keeps it.
  EXPECT_TRUE(shown);
  EXPECT_DOUBLE_EQ(CurrentTextFormat().GetSize(), 0.5);
  EXPECT_EQ(StepCount(), 0);
}

// ---- windows run over the main window ----

TEST_F(HelpCommands, PathDetailsRunOnTheSelectionAndTheUsbInstallerRuns) {
  SelectSquare();
  std::vector<std::string> texts;
  TestQueueModalAnswer([&texts](WindowRef w) {
    texts = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_TRUE(window->OnCommand(FourCC("mNdt"), nullptr));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_FALSE(texts.empty());

  bool usb = false;
  TestQueueModalAnswer([&usb](WindowRef w) {
    usb = true;
    TestHitControlByID(w, FourCC("not!"));
  });
  EXPECT_TRUE(window->OnCommand(FourCC("mUsb"), nullptr));
  EXPECT_TRUE(usb);

  RecordAlerts(1);
  window->ShowInfoAlert();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find(HelpText(11068)), std::string::npos) << alerts[0];
}

TEST_F(HelpCommands, OfferedCommandsAndTheWindowsNotInTheProgram) {
  for (const char* code : {"help", "mFrm", "mVid", "mSup", "mUsb", "mLct", "mNdt", "mlDE", "mlEN", "mlZH", "mTs0",
                           "mTs9", "mTso", "mSys", "abou"})
    EXPECT_FALSE(CDW_KoltWorkspaceUI::IsAbsentCommand(HelpCode(code))) << code;
  // Store, publishing, sharing, sign-in, downloads and missing designs have no windows here.
  for (const char* code : {"mBuy", "mPbC", "mShr", "mLgI", "mDWM", "mSnc", "mUpd"})
    EXPECT_TRUE(CDW_KoltWorkspaceUI::IsAbsentCommand(HelpCode(code))) << code;
  // Their handlers do nothing: no window, no alert.
  RecordAlerts(1);
  // Sent with one answer queued. That answer must still be pending afterwards, which proves that
  // none of these commands opened a window. mUpd is checked in the list above but not sent here.
  for (const char* code : {"mBuy", "mPbC", "mShr", "mLgI", "mDWM", "mSnc"})
    EXPECT_TRUE(window->OnCommand(HelpCode(code), nullptr)) << code;
  EXPECT_EQ(TestPendingModalAnswers(), 1);
  EXPECT_TRUE(alerts.empty());
}

// ---- export writers ----

TEST_F(HelpCommands, ExportImageFileWritesByExtensionAndReportsWhatItCouldNotWrite) {
  page->AddObject(kolt::test::MakeRectShape(10, 10, 90, 60), 0, nullptr);
  // A folder already holds this name, so writing fails although the extension is a known one. This
  // covers a failed write apart from the unknown and missing extensions.
  ASSERT_EQ(mkdir(files.File("Blocked.png").c_str(), 0700), 0);
  TDW_ExportImageOptions options;
  struct Case {
    const char* name;
    bool written;
    const char* magic;
  };
  const Case cases[] = {
      {"Card.PNG", true, "\x89PNG"}, {"Card.jpg", true, "\xFF\xD8"},  {"Card.bmp", true, "BM"},
      {"Card.tiff", true, ""},     {"Card.svg", true, "<?xml"},     {"Card.svgz", true, "\x1F\x8B"},
      {"Card.gif", false, ""},       {"Card", false, ""},              {"Blocked.png", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts.clear();
    RecordAlerts(1);
    const std::string path = files.File(c.name);
    EXPECT_EQ(window->ExportImageFile(CDW_FilePath(path.c_str()), options, 0), c.written);
    if (c.written) {
      EXPECT_TRUE(alerts.empty());
      // rfind from position 0 can only match at the very start, so this tests how the file begins.
      // The empty magic of the TIFF case matches any contents, so there only the result and the
      // absence of an alert count.
      EXPECT_EQ(kolt::test::ReadFileBytes(path).rfind(c.magic, 0), 0u);
    } else {
      ASSERT_EQ(alerts.size(), 1u);
      // The alert must name the file that could not be written.
      EXPECT_NE(alerts[0].find(c.name), std::string::npos) << alerts[0];
    }
    TestClearModalAnswers();
  }
}

TEST_F(HelpCommands, ExportSvgFileUsesTheSvgResolutionSetting) {
  page->AddObject(kolt::test::MakeRectShape(0, 0, 96, 96), 0, nullptr);
  // Only setting 1 gives 90. Values outside the known ones, such as 2 and -1, fall back to 72.
  EXPECT_EQ(SvgExportDpi(0), 72);
  EXPECT_EQ(SvgExportDpi(1), 90);
  EXPECT_EQ(SvgExportDpi(2), 72);
  EXPECT_EQ(SvgExportDpi(-1), 72);
  const std::int32_t saved = GetAppSettings().svgDpi;
  std::string at72, at90;
  for (std::int32_t setting : {0, 1}) {
    GetAppSettings().svgDpi = setting;
    const std::string path = files.File("page" + std::to_string(setting) + ".svg");
    ASSERT_TRUE(window->ExportSvgFile(CDW_FilePath(path.c_str())));
    (setting == 0 ? at72 : at90) = kolt::test::ReadFileBytes(path);
  }
  GetAppSettings().svgDpi = saved;
  // The same page written under both settings must differ, which shows that ExportSvgFile really
  // reads the setting.
  EXPECT_NE(at72, at90);
  // Starts at zero so that the checks show both entries being filled in.
  std::int32_t resolution[2] = {0, 0};
  SetDefaultExportResolution(resolution);
  EXPECT_EQ(resolution[0], 96);
  EXPECT_EQ(resolution[1], 96);
}
