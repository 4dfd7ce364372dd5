#include <gtest/gtest.h>

#include <vector>

#include "base/CDW_String.h"
#include "framework/CDW_ControlTab.h"
#include "framework/InterfaceBundle.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/NibTestSupport.h"

using kolt::test::FindView;
using kolt::test::HostDialog;

namespace {
const char* kTabsXml = R"(<window kind="modal" title="Tabs" width="420" height="280">
  <control kind="tabs" sig="tbTs" id="330" frame="10 10 400 220" max="2" value="1">
    <control kind="userpane" sig="" id="501" title="First" frame="0 0 390 180">
      <control kind="checkbox" sig="cOne" id="501" title="One" frame="10 10 200 22"/>
    </control>
    <control kind="userpane" sig="" id="502" title="Second" frame="0 0 390 180">
      <control kind="checkbox" sig="cTwo" id="502" title="Two" frame="10 10 200 22"/>
    </control>
  </control>
  <control kind="push" sig="not!" id="330" title="Cancel" frame="300 240 80 28"/>
</window>)";

class TabsTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_TABS", kTabsXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
};

std::vector<int> gChanges;

class PaneWatcher {
 public:
  void Changed(CDW_ControlTab& tab) { gChanges.push_back(tab.GetCurrentPane()); }
};

std::string TabTitle(ControlRef tabs, int tab) {
  ControlTabInfoRecV1 info;
  if (GetControlData(tabs, SInt16(tab), kControlTabInfoTag, sizeof info, &info, nullptr) != noErr) return "<none>";
  CDW_String s;
  s.SetFromCFString(info.name);
  CFRelease(info.name);
  return s.GetText();
}

TEST_F(TabsTest, ClickingATabShowsItsPaneAndFiresPaneChanged) {
  HostDialog dialog;
  PaneWatcher watcher;
  gChanges.clear();
  dialog.Run("IDD_TABS", 330, [&](WindowRef w) {
    CDW_ControlTab tab;
    ASSERT_TRUE(dialog.BindControl(FourCC("tbTs"), tab));
    tab.PaneChanged.Add(&watcher, &PaneWatcher::Changed);
    EXPECT_EQ(tab.BindPane(501, 500), 0);
    EXPECT_EQ(tab.BindPane(502, 999999), -1);  // no such title string
    tab.BindPaneNamed(502, "Second");
    EXPECT_EQ(tab.GetPaneCount(), 2);
    tab.ShowPane(0, true);
    EXPECT_FALSE(TestHitControlByID(w, FourCC("cTwo")));
    const Point second = TestTabPoint(tab.GetControl(), 1);
    TestSendMouseClick(w, second.h, second.v);
    EXPECT_EQ(tab.GetCurrentPane(), 1);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("cTwo")));  // its hit passes the tab control by
    EXPECT_EQ(tab.GetCurrentPane(), 1);
    // Past the last pane: every pane hidden, the value still set and the event still fired.
    tab.ShowPane(5, true);
    EXPECT_FALSE(IsControlVisible(FindView(w, "\0\0\0\0", 501)));
    EXPECT_FALSE(IsControlVisible(FindView(w, "\0\0\0\0", 502)));
  });
  ASSERT_EQ(gChanges.size(), 3u);
  EXPECT_EQ(gChanges[0], 0);
  EXPECT_EQ(gChanges[1], 1);
}

TEST_F(TabsTest, PanesAreAddedAndRemovedWithTheirTitles) {
  HostDialog dialog;
  dialog.Run("IDD_TABS", 330, [&](WindowRef w) {
    CDW_ControlTab tab;
    ASSERT_TRUE(dialog.BindControl(FourCC("tbTs"), tab));
    tab.BindPaneNamed(501, "First");
    tab.BindPaneNamed(502, "Second");
    EXPECT_EQ(tab.AddPane(nullptr, 503, 999999), -1);
    EXPECT_EQ(tab.AddPane(nullptr, 503, 500), 3);  // a new pane with the title "Headline"
    EXPECT_EQ(TabTitle(tab.GetControl(), 3), "Headline");
    EXPECT_NE(FindView(w, "\0\0\0\0", 503), nullptr);
    tab.RemovePane(0);
    EXPECT_EQ(tab.GetPaneCount(), 2);
    EXPECT_EQ(TabTitle(tab.GetControl(), 1), "Second");
    EXPECT_EQ(TabTitle(tab.GetControl(), 2), "Headline");
    EXPECT_EQ(GetControl32BitMaximum(tab.GetControl()), 2);
  });
}
}  // namespace
