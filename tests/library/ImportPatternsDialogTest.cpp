// The import-patterns dialog driven as a user would: the pictures chosen become digital pattern
// files in My Patterns that the pattern library lists after its reload; a damaged picture, a
// file of another kind, an empty or a missing file is named in an error alert and adds nothing;
// a name already taken is never overwritten; Cancel and a cancelled chooser write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/CDW_ImagePng.h"
#include "framework/InterfaceBundle.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"
#include "library/views/CDW_KoltImportPatternsDialog.h"
#include "online/CDW_KoltDigiFile.h"
#include "tests/library/ManagerTestFolders.h"
#include "tests/library/MyLibraryViewTestHost.h"
#include "tests/support/TempDir.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using ImportBytes = std::string;

void ImportTestImage(CDW_Image& image) {
  EXPECT_TRUE(image.Create(6, 4, 32, nullptr, false));
  std::memset(image.GetPixels(), 0x60, 6 * 4 * 4);
}

ImportBytes ImportPngBytes() {
  CDW_Image image;
  ImportTestImage(image);
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> png(EncodePng(image, length));
  return png ? ImportBytes(reinterpret_cast<const char*>(png.get()), length) : ImportBytes();
}

ImportBytes ImportJpegBytes(const kolt::test::TempDir& temp) {
  const std::string path = temp.File("made.jpg");
  TDW_JpegWriteSettings settings;
  CDW_Image image;
  ImportTestImage(image);
  EXPECT_TRUE(WriteJpegFileFromImage(settings, image, CDW_FilePath(path.c_str())));
  return kolt::test::ReadFileBytes(path);
}

std::vector<std::string> ImportFolderFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ImportText(const CDW_String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

class ImportPatternsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(catalogues.OpenAll());
    patterns = std::make_unique<CDW_KoltMyLibraryManager_Patterns>(&host, &catalogues);
    ASSERT_TRUE(patterns->Open());
    myPatterns = folders.Folder(kAppFolderMyPatterns);
    host.userName = "maker";
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestDisposeAllWindows();
    patterns.reset();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  std::string Picture(const std::string& name, const ImportBytes& bytes) {
    const std::string path = pictures.File(name);
    EXPECT_TRUE(kolt::test::WriteFileBytes(path, bytes));
    return path;
  }
  // Runs the dialog; the user presses the buttons in turn (each alert that comes is answered and
  // its texts kept); a dialog still open at the end is cancelled.
  std::int32_t Run(const std::vector<std::uint32_t>& presses, const std::string& folder = "") {
    CDW_KoltImportPatternsDialog dialog(&host, patterns.get(), CDW_FilePath(folder.c_str()));
    TestQueueModalAnswer([&](WindowRef w) {
      for (std::uint32_t press : presses) {
        for (int i = 0; i < 8; ++i)
          TestQueueModalAnswer([this](WindowRef alert) {
            alerts.push_back(TestWindowTexts(alert));
            TestHitControlByID(alert, FourCC("ok  "));
          });
        TestHitControlByID(w, press);
        TestClearModalAnswers();
        if (!dialog.IsInModalLoop()) return;
      }
      TestHitControlByID(w, FourCC("not!"));
    });
    return dialog.DoModal(nullptr, CDW_KoltImportPatternsDialog::kWindowName, nullptr,
                          CDW_KoltImportPatternsDialog::kDialogId);
  }
  std::vector<std::string> ListedTitles() {
    std::vector<std::string> titles;
    for (const CDW_KoltFileEntry* entry : patterns->GetMyPatternsFolder()->GetFiles())
      titles.push_back(ImportText(entry->GetTitle()));
    std::sort(titles.begin(), titles.end());
    return titles;
  }
  // Whether any alert text names the file.
  bool Named(const std::string& name) const {
    for (const auto& texts : alerts)
      for (const std::string& text : texts)
        if (text.find("\"" + name + "\"") != std::string::npos) return true;
    return false;
  }

  kolt::test::LibraryFolderSet folders;
  kolt::test::TempDir pictures;
  TDW_KoltCatalogueSet catalogues;
  kolt::test::LibraryViewTestHost host;
  std::unique_ptr<CDW_KoltMyLibraryManager_Patterns> patterns;
  std::string myPatterns;
  std::vector<std::vector<std::string>> alerts;
};

TEST_F(ImportPatternsDialogTest, ChosenPicturesBecomePatternsAndBadOnesAreNamedAndAddNothing) {
  const ImportBytes png = ImportPngBytes(), jpeg = ImportJpegBytes(pictures);
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpeg.empty());
  struct Chosen {
    std::string name;
    ImportBytes bytes;
    bool becomesPattern;
  };
  const std::vector<Chosen> chosen = {
      {"dots.png", png, true},
      {"wood.jpg", jpeg, true},
      {"cut.png", png.substr(0, png.size() / 2), false},     // damaged: ends halfway
      {"half.jpg", jpeg.substr(0, jpeg.size() / 2), false},  // damaged JPEG
      {"anim.gif", ImportBytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), false},  // a kind a pattern cannot hold
      {"notes.png", "this is text", false},                 // foreign bytes under a picture's name
      {"empty.png", "", false},
      {"lie.png", "\x89PNG\r\n\x1a\n" + std::string(40, '\xFF'), false},  // a PNG signature and nothing after
  };
  for (const Chosen& c : chosen) host.filesToChoose.push_back(Picture(c.name, c.bytes));
  host.filesToChoose.push_back(pictures.File("gone.png"));  // missing

  EXPECT_EQ(Run({FourCC("ok  ")}), kDialogResultOk);
  EXPECT_EQ(host.chooseFlags, (std::vector<std::uint32_t>{CDW_KoltImportPatternsDialog::kChooseFlags}));
  EXPECT_EQ(ImportFolderFiles(myPatterns), (std::vector<std::string>{"dots.koltpat", "wood.koltpat"}));
  // The library was loaded again: the new patterns are listed.
  EXPECT_EQ(ListedTitles(), (std::vector<std::string>{"dots", "wood"}));
  for (const Chosen& c : chosen) EXPECT_EQ(Named(c.name), !c.becomesPattern) << c.name;
  EXPECT_TRUE(Named("gone.png"));

  // What was written is a digital pattern with the picture as it was chosen.
  CDW_KoltDigiPattern file;
  const CDW_FilePath written((myPatterns + "/wood.koltpat").c_str());
  ASSERT_TRUE(file.ReadFile(written, CDW_KoltDigiFile::kReadHeader | CDW_KoltDigiFile::kReadTags, nullptr));
  ASSERT_NE(file.GetHeader(), nullptr);
  EXPECT_EQ(ImportText(file.GetHeader()->title), "wood");
  EXPECT_EQ(ImportText(file.GetHeader()->artist), "maker");
  EXPECT_EQ(ImportText(file.GetHeader()->category), "Miscellaneous");
  ASSERT_NE(file.GetPattern(), nullptr);
  EXPECT_EQ(file.GetPattern()->pictureKind, 2);
  EXPECT_FALSE(file.GetPattern()->isProtected);
  std::unique_ptr<CDW_Image> picture(file.DecodePicture(written, nullptr));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 6);
  EXPECT_EQ(picture->GetHeight(), 4);
}

TEST_F(ImportPatternsDialogTest, ATakenNameIsNeverOverwritten) {
  const ImportBytes png = ImportPngBytes();
  ASSERT_TRUE(kolt::test::WriteFileBytes(myPatterns + "/dots.koltpat", "keep me"));
  host.filesToChoose = {Picture("dots.png", png)};
  EXPECT_EQ(Run({FourCC("ok  ")}), kDialogResultOk);
  EXPECT_EQ(ImportFolderFiles(myPatterns), (std::vector<std::string>{"dots 2.koltpat", "dots.koltpat"}));
  EXPECT_EQ(kolt::test::ReadFileBytes(myPatterns + "/dots.koltpat"), "keep me");
  EXPECT_EQ(ListedTitles(), std::vector<std::string>{"dots"});
}

TEST_F(ImportPatternsDialogTest, CancelACancelledChooserAndOnlyBadPicturesWriteNothing) {
  // The chooser cancelled: the dialog stays open; Cancel then ends it.
  EXPECT_EQ(Run({FourCC("ok  "), FourCC("not!")}), kDialogResultCancel);
  EXPECT_EQ(host.chooseFlags.size(), 1u);
  // Nothing but bad pictures: an alert, the dialog stays open for another choice.
  host.filesToChoose = {Picture("bad.png", "no picture")};
  EXPECT_EQ(Run({FourCC("ok  ")}), kDialogResultCancel);
  EXPECT_TRUE(Named("bad.png"));
  // Cancel straight away never asks for files.
  EXPECT_EQ(Run({FourCC("not!")}), kDialogResultCancel);
  EXPECT_EQ(host.chooseFlags.size(), 2u);
  EXPECT_TRUE(ImportFolderFiles(myPatterns).empty());
  EXPECT_TRUE(ListedTitles().empty());
}

TEST_F(ImportPatternsDialogTest, AFolderThatIsGoneIsAnErrorAndWritesNothing) {
  host.filesToChoose = {Picture("dots.png", ImportPngBytes())};
  EXPECT_EQ(Run({FourCC("ok  ")}, pictures.File("gone")), kDialogResultCancel);
  ASSERT_EQ(alerts.size(), 1u);
  bool said = false;
  for (const std::string& text : alerts[0])
    said = said || text == ImportText(CDW_String(CDW_KoltImportPatternsDialog::kAlertNoFolder));
  EXPECT_TRUE(said);
  EXPECT_TRUE(ImportFolderFiles(myPatterns).empty());
  EXPECT_FALSE(std::filesystem::exists(pictures.File("gone")));
}

}  // namespace
