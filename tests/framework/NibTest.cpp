/*
 * Checks how windows, menus, strings and resources are found in the interface bundle. Most tests
 * write small files into a private folder, open the bundle and then ask for windows by name,
 * sometimes after switching language. A chosen language is searched first and English fills
 * whatever it lacks. The last test instead builds everything in the program's own English
 * interface folder.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>

#include "base/CDW_String.h"
#include "framework/CDW_Dialog.h"
#include "framework/CDW_Menu.h"
#include "framework/InterfaceBundle.h"
#include "windowing/HIView.h"
#include "windowing/InterfaceBuilder.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "tests/framework/NibTestSupport.h"


namespace {
std::string Title(WindowRef w) {
  // The title comes back as a copy that the caller owns, so it is released once its text has been
  // taken over.
  CFStringRef t = nullptr;
  CopyWindowTitleAsCFString(w, &t);
  CDW_String s;
  s.SetFromCFString(t);
  if (t) CFRelease(t);
  return s.ToStdString();
}

TEST_F(NibFixture, LanguageCopyComesFirstAndEnglishFillsTheGaps) {
  WriteNib("English", "IDD_A", R"(<window name="IDD_A" kind="modal" title="English A" width="100" height="50"/>)");
  WriteNib("English", "IDD_B", R"(<window name="IDD_B" kind="modal" title="English B" width="100" height="50"/>)");
  MakeLanguage("French");
  WriteNib("French", "IDD_A", R"(<window name="IDD_A" kind="modal" title="Fenêtre A" width="100" height="50"/>)");
  kolt::test::WriteFileBytes(Path("French.lproj/Localizable.strings"), "\"500\" = \"Titre\";\n");
  ASSERT_TRUE(OpenInterfaceBundle());

  // No language has been chosen yet, so the French copy must not be picked up although its folder
  // already exists.
  WindowRef a = CreateWindowFromMainNib("IDD_A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Title(a), "English A");
  ASSERT_TRUE(SetInterfaceLanguage("FR"));
  WindowRef fa = CreateWindowFromMainNib("IDD_A");
  // French has no IDD_B, so only this window falls back to English while IDD_A stays French.
  WindowRef fb = CreateWindowFromMainNib("IDD_B");
  EXPECT_EQ(Title(fa), "Fenêtre A");
  EXPECT_EQ(Title(fb), "English B");
  // The fixture's English text for 500 is "Headline", so this answer can only come from the French
  // strings.
  EXPECT_STREQ(CDW_String(500).GetText(), "Titre");
  EXPECT_EQ(CreateWindowFromMainNib("IDD_NONE"), nullptr);

  // Only the fixed table of codes makes folders; anything else means English, never a path.
  for (const char* code : {"../French", "French.lproj", "fr", "", "EN"}) {
    EXPECT_TRUE(SetInterfaceLanguage(code)) << code;
    // No holder means no language copy is in use. Lower-case "fr" ends up here too, so codes are
    // matched by case, and "EN" needs no holder because English is the fallback.
    EXPECT_EQ(GetLanguageNibHolder(), nullptr) << code;
  }
  EXPECT_FALSE(LoadLanguageBundle(Path("Nowhere.lproj").c_str()));
}

TEST_F(NibFixture, LanguageFolderWithoutInterfaceFileStillLoads) {
  WriteNib("English", "IDD_A", R"(<window name="IDD_A" kind="modal" title="English A" width="100" height="50"/>)");
  // The folder is made by hand because MakeLanguage would also create the main.nib folder that
  // this test needs to be absent.
  mkdir(Path("German.lproj").c_str(), 0755);
  kolt::test::WriteFileBytes(Path("German.lproj/Localizable.strings"), "\"500\" = \"Kopf\";\n");
  ASSERT_TRUE(OpenInterfaceBundle());
  ASSERT_TRUE(SetInterfaceLanguage("DE"));
  ASSERT_NE(GetLanguageNibHolder(), nullptr);
  // The holder exists for the sake of the strings even without an interface file, so code using it
  // has to allow for a null nib.
  EXPECT_EQ(GetLanguageNibHolder()->nib, nullptr);
  EXPECT_EQ(Title(CreateWindowFromMainNib("IDD_A")), "English A");
  EXPECT_STREQ(CDW_String(500).GetText(), "Kopf");
}

TEST_F(NibFixture, DamagedAndHostileFilesAreRejectedWhole) {
  // In turn: a missing end tag, an unknown kind, a negative width, a huge width, a signature
  // longer than four characters, a frame with three numbers, and a menu where a window is asked
  // for.
  const char* cases[] = {
      "<window name=\"X\" kind=\"modal\" width=\"100\" height=\"50\">",  // truncated
      "<window name=\"X\" kind=\"spaceship\" width=\"100\" height=\"50\"/>",
      "<window name=\"X\" kind=\"modal\" width=\"-5\" height=\"50\"/>",
      "<window name=\"X\" kind=\"modal\" width=\"999999999\" height=\"50\"/>",
      "<window name=\"X\" kind=\"modal\" width=\"100\" height=\"50\"><control kind=\"push\" sig=\"toolong\"/></window>",
      "<window name=\"X\" kind=\"modal\" width=\"100\" height=\"50\"><control kind=\"push\" frame=\"1 2 3\"/></window>",
      "<menu name=\"X\"/>",
  };
  ASSERT_TRUE(OpenInterfaceBundle());
  for (const char* xml : cases) {
    // Each round overwrites the same file with the bundle already open, so the contents have to be
    // read anew at every request.
    WriteNib("English", "IDD_X", xml);
    EXPECT_EQ(CreateWindowFromMainNib("IDD_X"), nullptr) << xml;
  }
  std::string deep = "<window name=\"X\" kind=\"modal\" width=\"100\" height=\"50\">";
  // Forty panes inside each other, all properly closed, so the text is well formed and what stands
  // out is its depth.
  for (int i = 0; i < 40; ++i) deep += "<control kind=\"userpane\" frame=\"0 0 10 10\">";
  for (int i = 0; i < 40; ++i) deep += "</control>";
  WriteNib("English", "IDD_X", deep + "</window>");
  EXPECT_EQ(CreateWindowFromMainNib("IDD_X"), nullptr);
}

TEST_F(NibFixture, ResourceFilesAndNibHolder) {
  kolt::test::WriteFileBytes(Path("art.svg"), "<svg/>");
  TDW_ResourceData data;
  ASSERT_TRUE(LoadBundleResource(nullptr, FourCC("SVGz"), "art.svg", data));
  // The length is passed explicitly because the loaded bytes are not assumed to end in a zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data.GetData()), data.size), "<svg/>");
  EXPECT_FALSE(LoadBundleResource(nullptr, 0, "missing.svg", data));
  EXPECT_FALSE(LoadBundleResource(nullptr, 0, "../etc/passwd", data));
  EXPECT_EQ(data.size, 6u);  // unchanged after failures
  EXPECT_FALSE(OpenResourceFile());
  TDW_NibRef holder;
  EXPECT_FALSE(holder.OpenMain(1));
  EXPECT_EQ(holder.nib, nullptr);
  EXPECT_TRUE(holder.OpenMain(0));
  // The nib opened through the holder is disposed of by hand here.
  DisposeNibReference(holder.nib);
}

// Every file of the program's own interface file builds.
TEST(ProgramNib, EveryWindowAndMenuOfTheProgramBuilds) {
  // There is no fixture in this test, so it has to start Qt and clean up after itself.
  ASSERT_TRUE(EnsureQtApplication());
  const std::string folder = KoltResourcesPath() + "/English.lproj/main.nib";
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReferenceWithPath(folder.c_str(), &nib), noErr);
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr);
  int built = 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // The length test must come first: for "." the subtraction would wrap around and substr would
    // throw. A bare ".xml" is skipped too, as no name would be left.
    if (name.size() < 5 || name.substr(name.size() - 4) != ".xml") continue;
    name.resize(name.size() - 4);
    CFStringRef cf = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
    WindowRef window = nullptr;
    MenuRef menu = nullptr;
    // The file name does not tell what a file holds, so it is tried as a window, then as a menu,
    // and finally as a menu bar, where failure is an error.
    if (CreateWindowFromNib(nib, cf, &window) == noErr) {
      DisposeWindow(window);
      ++built;
    } else if (CreateMenuFromNib(nib, cf, &menu) == noErr) {
      DisposeMenu(menu);
      ++built;
    } else {
      EXPECT_EQ(SetMenuBarFromNib(nib, cf), noErr) << name;
      ++built;
    }
    CFRelease(cf);
  }
  closedir(dir);
  // Without this an empty folder would pass unnoticed.
  EXPECT_GT(built, 0);
  // Relies on the menu bar installed by the loop, so it must run before the bar is cleared.
  for (UInt32 command : {FourCC("quit"), FourCC("pref"), FourCC("abou")})
    EXPECT_TRUE(IsMenuCommandEnabled(nullptr, command));
  ClearMenuBar();
  DisposeNibReference(nib);
}
}  // namespace
