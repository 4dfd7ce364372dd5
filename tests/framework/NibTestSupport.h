// A private resources folder with an English (and optionally French) interface file for one test,
// the Qt application, and a clean slate of windows, menus and bundles afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "tests/support/TempDir.h"

class NibFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    // A bundle an earlier test left open would be searched instead of this folder's.
    ReleaseLanguageBundle();
    CloseInterfaceBundle();
    if (const char* old = std::getenv("KOLT_RESOURCE_DIR")) previous_ = old;
    setenv("KOLT_RESOURCE_DIR", dir_.path().c_str(), 1);
    MakeLanguage("English");
    kolt::test::WriteFileBytes(dir_.File("English.lproj/Localizable.strings"),
                               "\"10024\" = \"Yes\";\n\"10025\" = \"No\";\n\"10026\" = \"OK\";\n\"10027\" = "
                               "\"Cancel\";\n\"500\" = \"Headline\";\n\"501\" = \"Value %d of %s\";\n");
    ReleaseLanguageBundles();
  }
  void TearDown() override {
    TestDisposeAllWindows();
    ReleaseLanguageBundle();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    if (previous_.empty())
      unsetenv("KOLT_RESOURCE_DIR");
    else
      setenv("KOLT_RESOURCE_DIR", previous_.c_str(), 1);
  }
  void MakeLanguage(const std::string& language) {
    mkdir(dir_.File(language + ".lproj").c_str(), 0755);
    mkdir(dir_.File(language + ".lproj/main.nib").c_str(), 0755);
  }
  void WriteNib(const std::string& language, const std::string& name, const std::string& xml) {
    ASSERT_TRUE(kolt::test::WriteFileBytes(dir_.File(language + ".lproj/main.nib/" + name + ".xml"), xml));
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }

 private:
  kolt::test::TempDir dir_;
  std::string previous_;
};
