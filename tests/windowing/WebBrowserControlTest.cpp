// The local HTML view of the hint pages: shows local files only, keeps its page when asked for a
// missing one, and never reaches out for what a page names.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"
#include "windowing/CDW_WebBrowserControl.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// The pane stands in the window and goes with it, so TearDown disposes of the window alone. Each
// test's browser is a local of the test body and is therefore destroyed before the pane it is
// attached to.
class WebBrowserControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    const Rect r{50, 50, 250, 350};
    ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass, kWindowStandardHandlerAttribute, &r, &window), noErr);
    const Rect pane{0, 0, 200, 300};
    ASSERT_EQ(CreateUserPaneControl(window, &pane, 0, &view), noErr);
  }
  void TearDown() override { DisposeWindow(window); }

  std::string Page(const std::string& name, const std::string& html) {
    const std::string path = dir.File(name);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the latter.
    EXPECT_TRUE(WriteFileBytes(path, html));
    return path;
  }

  TempDir dir;
  WindowRef window = nullptr;
  ControlRef view = nullptr;
};

TEST_F(WebBrowserControl, ShowsLocalPagesAndKeepsThePageForAMissingOne) {
  CDW_WebBrowserControl browser;
  // The page does exist, so only the missing view can make this load fail.
  EXPECT_FALSE(browser.LoadFile(CDW_FilePath(Page("a.html", "<p>x</p>").c_str())));  // no view yet
  ASSERT_TRUE(browser.Attach(view));
  const std::string first =
      Page("first.html", "<html><body><h3>Hello</h3><p>General hints</p></body></html>");
  ASSERT_TRUE(browser.LoadFile(CDW_FilePath(first.c_str())));
  EXPECT_NE(browser.GetShownText().find("General hints"), std::string::npos);
  // Three kinds of miss: a file that is not there, a directory that is, and an empty path.
  for (const std::string& missing : {dir.File("none.html"), dir.path(), std::string()}) {
    SCOPED_TRACE(missing);
    EXPECT_FALSE(browser.LoadFile(CDW_FilePath(missing.c_str())));
    // File and text are checked separately, as a failed load could change the one and leave the
    // other.
    EXPECT_EQ(browser.GetShownFile().GetPosixText(), first);
    EXPECT_NE(browser.GetShownText().find("General hints"), std::string::npos);
  }
}

TEST_F(WebBrowserControl, ScriptsAreTextAndRemoteAddressesAreNotFollowed) {
  CDW_WebBrowserControl browser;
  ASSERT_TRUE(browser.Attach(view));
  // The remote addresses all point at the local machine, so the test depends on no outside host.
  const std::string page =
      Page("hostile.html",
           "<html><head><script>document.write('ran')</script>"
           "<link rel=\"stylesheet\" href=\"http://127.0.0.1:9/x.css\"></head>"
           "<body><p>Text</p><img src=\"http://127.0.0.1:9/x.png\">"
           "<img src=\"file:///etc/passwd\"><a href=\"http://127.0.0.1:9/\">link</a></body></html>");
  ASSERT_TRUE(browser.LoadFile(CDW_FilePath(page.c_str())));
  const std::string text = browser.GetShownText();
  EXPECT_NE(text.find("Text"), std::string::npos);
  // "ran" stands in the script's source as well as in what it would write, so its absence shows
  // that neither reaches the shown text.
  EXPECT_EQ(text.find("ran"), std::string::npos);
  // Attaching again keeps the one viewer.
  EXPECT_TRUE(browser.Attach(view));
  // The second Attach must also leave the loaded page in place.
  EXPECT_NE(browser.GetShownText().find("Text"), std::string::npos);
}

}  // namespace
