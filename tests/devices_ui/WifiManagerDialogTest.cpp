// The Wi-Fi server window: what it shows is what the settings hold, the password box follows its
// check box, the server starts only with a password and the window then ends with 'ok  '.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "devices/dialogs/CDW_KoltWifiManagerDialog.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"
#include "tests/network/FakeDnsSd.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "tests/support/PrivatePreferences.h"
#include "windowing/QtApplication.h"
#include "windowing/QtObjects.h"
#include "windowing/QtTestHooks.h"

namespace {

class WifiTestOwner : public CDW_KoltWifiManagerOwner {
 public:
  bool StartLocalNetworkServer(bool start) override {
    ++setUps;
    EXPECT_FALSE(start);
    return StartMobileLinkServer(GetLocalNetworkServers());
  }
  WindowRef GetMainWindowRef() override { return nullptr; }
  int setUps = 0;
};

bool WifiShows(WindowRef window, const std::string& text) {
  const std::vector<std::string> texts = TestWindowTexts(window);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class WifiManagerDialogTest : public kolt::test::PrivatePreferences {
 protected:
  void SetUp() override {
    PrivatePreferences::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    local_link::BindLoopThread();
    GetAppSettings().ResetToDefaults();
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestDisposeAllWindows();
    DestroyLocalNetworkServers();
    GetAppSettings().ResetToDefaults();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    PrivatePreferences::TearDown();
  }
  // Runs the window; inside runs while it is up, and the window is closed afterwards unless it
  // ended itself.
  std::int32_t Run(CDW_KoltWifiManagerDialog& dialog, const std::function<void(WindowRef)>& inside) {
    TestQueueModalAnswer([&](WindowRef window) {
      inside(window);
      if (dialog.GetWindow() != nullptr) dialog.EndDialog(kDialogResultCancel);
    });
    return dialog.DoModal(GetMainNibRef(), "IDD_WIFI_SERVER", nullptr, CDW_KoltWifiManagerDialog::kDialogId);
  }

  kolt::test::FakeDnsSd directory;
  WifiTestOwner owner;
  const std::string start = CDW_String(CDW_KoltWifiManagerDialog::kTitleStart).GetText();
  const std::string running = CDW_String(CDW_KoltWifiManagerDialog::kTitleRunning).GetText();
};

TEST_F(WifiManagerDialogTest, TheWindowShowsAndStoresTheSettings) {
  TDW_AppSettings& settings = GetAppSettings();
  settings.autostartServer = true;
  settings.serverPass = false;
  settings.linkPassword = "kept";
  CDW_KoltWifiManagerDialog dialog(&owner);
  Run(dialog, [&](WindowRef window) {
    EXPECT_TRUE(dialog.AutoStartBox().IsChecked());
    EXPECT_FALSE(dialog.PasswordRequiredBox().IsChecked());
    EXPECT_FALSE(dialog.PasswordBox().IsEnabled());
    // The password is a secret: the box hides what is typed.
    const auto* edit = qobject_cast<QLineEdit*>(dialog.PasswordBox().GetControl()->widget.data());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(WifiShows(window, start));
    // Ticking the check box enables the box at once and is stored.
    ASSERT_TRUE(TestHitControlByID(window, FourCC("cPas")));
    EXPECT_TRUE(dialog.PasswordBox().IsEnabled());
    EXPECT_TRUE(settings.serverPass);
    ASSERT_TRUE(TestHitControlByID(window, FourCC("cPas")));
    EXPECT_FALSE(dialog.PasswordBox().IsEnabled());
    ASSERT_TRUE(TestHitControlByID(window, FourCC("cAut")));
    EXPECT_FALSE(settings.autostartServer);
    ASSERT_TRUE(TestHitControlByID(window, FourCC("cPas")));
    dialog.PasswordBox().SetText("changed secret", true);
  });
  // Closing stores the password; the stored values are what a new window shows.
  EXPECT_STREQ(settings.linkPassword.GetText(), "changed secret");
  settings.linkPassword.Clear();
  ASSERT_TRUE(settings.Load());
  EXPECT_STREQ(settings.linkPassword.GetText(), "changed secret");
  EXPECT_FALSE(settings.autostartServer);
  EXPECT_TRUE(settings.serverPass);
  CDW_KoltWifiManagerDialog again(&owner);
  Run(again, [&](WindowRef) {
    CDW_String shown;
    again.PasswordBox().GetText(shown);
    EXPECT_STREQ(shown.GetText(), "changed secret");
    EXPECT_TRUE(again.PasswordBox().IsEnabled());
    EXPECT_FALSE(again.AutoStartBox().IsChecked());
  });
}

TEST_F(WifiManagerDialogTest, TheServerStartsOnlyWithAPassword) {
  CDW_KoltWifiManagerDialog dialog(&owner);
  bool alerted = false;
  const std::int32_t refused = Run(dialog, [&](WindowRef window) {
    TestQueueModalAnswer([&](WindowRef alert) {
      alerted = true;
      TestHitControlByID(alert, FourCC("ok  "));
    });
    ASSERT_TRUE(TestHitControlByID(window, FourCC("bDis")));
    EXPECT_TRUE(WifiShows(window, start));
  });
  EXPECT_NE(refused, kDialogResultOk);
  EXPECT_TRUE(alerted);
  EXPECT_EQ(GetLocalNetworkServers().mobileLink.server, nullptr);
  EXPECT_EQ(owner.setUps, 0);

  CDW_KoltWifiManagerDialog second(&owner);
  const std::int32_t started = Run(second, [&](WindowRef window) {
    second.PasswordBox().SetText("s3cret", true);
    ASSERT_TRUE(TestHitControlByID(window, FourCC("bDis")));
  });
  EXPECT_EQ(started, kDialogResultOk);
  EXPECT_EQ(owner.setUps, 1);
  EXPECT_STREQ(GetAppSettings().linkPassword.GetText(), "s3cret");
  CDW_LocalNetworkServer* server = GetLocalNetworkServers().mobileLink.server.get();
  ASSERT_NE(server, nullptr);
  EXPECT_TRUE(server->IsRunning());

  // Opened while it runs the start button says so; stop resets it and stops the server.
  CDW_KoltWifiManagerDialog third(&owner);
  Run(third, [&](WindowRef window) {
    EXPECT_TRUE(WifiShows(window, running));
    ASSERT_TRUE(TestHitControlByID(window, FourCC("bStp")));
    EXPECT_TRUE(WifiShows(window, start));
  });
  EXPECT_FALSE(server->IsRunning());
}

TEST_F(WifiManagerDialogTest, StopWithoutAServerResetsTheTitle) {
  CDW_KoltWifiManagerDialog dialog(&owner);
  Run(dialog, [&](WindowRef window) {
    dialog.StartButton().SetTitleById(CDW_KoltWifiManagerDialog::kTitleRunning, true);
    ASSERT_TRUE(TestHitControlByID(window, FourCC("bStp")));
    EXPECT_TRUE(WifiShows(window, start));
    EXPECT_FALSE(WifiShows(window, running));
  });
  EXPECT_EQ(GetLocalNetworkServers().mobileLink.server, nullptr);
}

}  // namespace
