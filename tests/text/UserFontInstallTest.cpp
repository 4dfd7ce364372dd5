// Installing a font file for the user: the copy in the user's font folder of a private home, the
// font listed at once by the installed fonts, the refusals.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/FontCatalog.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"

namespace {

using kolt::test::TempDir;

// XDG_DATA_HOME of the test's own home; put back afterwards, with the listing of the fonts
// installed there.
class UserFontInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
    setenv("XDG_DATA_HOME", home_.File("data").c_str(), 1);
  }
  void TearDown() override {
    // The installed copies go with the home: later tests must not find them listed.
    ForgetInstalledUserFontFiles();
    if (saved_) setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  std::string Folder() const { return home_.File("data") + "/fonts"; }

  TempDir home_;
  std::optional<std::string> saved_;
};

bool Listed(const std::string& path) {
  std::vector<TDW_InstalledFont> fonts;
  if (!ListInstalledFonts(fonts)) return false;
  return std::any_of(fonts.begin(), fonts.end(), [&](const TDW_InstalledFont& f) { return f.path == path; });
}

TEST_F(UserFontInstall, TheCopyGoesIntoTheUserFontFolderAndIsListedAtOnce) {
  std::string folder;
  ASSERT_TRUE(GetUserFontFolder(folder));
  EXPECT_EQ(folder, Folder());
  // A source outside the font folders, under a name of its own.
  const std::string source = home_.File("Mine.ttf");
  std::filesystem::copy_file(kolt::test::LiberationSerifFile(), source);
  std::string installed;
  ASSERT_TRUE(InstallUserFontFile(source, installed));
  EXPECT_EQ(installed, Folder() + "/Mine.ttf");
  EXPECT_TRUE(std::filesystem::exists(installed));
  EXPECT_TRUE(Listed(installed));

  // The same file again uses the copy; another file of that name never replaces it.
  std::string again;
  ASSERT_TRUE(InstallUserFontFile(source, again));
  EXPECT_EQ(again, installed);
  const std::string other = home_.File("other/Mine.ttf");
  std::filesystem::create_directories(home_.File("other"));
  std::filesystem::copy_file(kolt::test::DejaVuSansFile(), other);
  std::string second;
  ASSERT_TRUE(InstallUserFontFile(other, second));
  EXPECT_EQ(second, Folder() + "/Mine 2.ttf");
  EXPECT_EQ(std::filesystem::file_size(installed), std::filesystem::file_size(source));
}

TEST_F(UserFontInstall, WhatIsNoFontOrNoFileIsRefusedAndLeavesNothing) {
  const std::string text = home_.File("notes.ttf");
  ASSERT_TRUE(kolt::test::WriteFileBytes(text, "not a font"));
  std::string installed;
  EXPECT_FALSE(InstallUserFontFile(text, installed));
  EXPECT_FALSE(InstallUserFontFile(home_.File("missing.ttf"), installed));
  EXPECT_FALSE(InstallUserFontFile(home_.path(), installed));  // a folder
  EXPECT_FALSE(InstallUserFontFile("", installed));
  EXPECT_TRUE(installed.empty());
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/notes.ttf"));
}

}  // namespace
