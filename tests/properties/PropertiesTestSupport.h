// A main-window stand-in for the side-bar tests: a window made in code with the properties view
// 'vhPr', the tab strip 'uPrb' and the split bar 'uPsp' bound in the main window's order (panes
// first, then the views), an optional document with its history, and counters of what the
// sections asked of the window.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/UndoRegistration.h"
#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "platform/Preferences.h"
#include "properties/CDW_KoltPropSideBarUI.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "tests/support/TempDir.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

// Window layout: canvas | split bar | properties view | tab strip.
inline constexpr int kWindowWidth = 800;
inline constexpr int kViewLeft = 450, kViewWidth = 300;
inline constexpr int kStripLeft = 750, kStripWidth = 40;

class TestMainWindow : public CDW_KoltPropertiesOwner {
 public:
  explicit TestMainWindow(CDW_KoltPropertiesUI4::SectionFactory factory = {})
      : factory_(std::move(factory)) {}
  ~TestMainWindow() override {
    panel.reset();
    view.reset();
    strip.reset();
  }

  // The window of the given height, the panes made and attached, then the views bound.
  bool Open(int height) {
    if (!host.CreateWindow(0, 0, kWindowWidth, height, 0, nullptr)) return false;
    panel = std::make_unique<CDW_KoltPropertiesUI4>(this, factory_);
    if (!panel->CreateSections()) return false;
    return BindView(view.get(), FourCC("vhPr"), {kViewLeft, 0, kViewLeft + kViewWidth, height}) &&
           BindView(strip.get(), FourCC("uPrb"), {kStripLeft, 0, kStripLeft + kStripWidth, height}) &&
           BindView(splitBar.get(), FourCC("uPsp"), {kViewLeft - 7, 0, kViewLeft, height});
  }

  void AddDocument() {
    document = std::make_unique<TDW_KoltDocument>();
    document->AddPage(new TDW_KoltPage(document.get()));
  }

  CDW_Dialog* GetPropertiesHost() override { return &host; }
  CDW_KoltPropSideBarUI* GetPropSideBar() override { return strip.get(); }
  TDW_KoltDocument* GetDocument() override { return document.get(); }
  TDW_KoltPage* GetCurrentPage() override { return document ? document->GetCurrentPage() : nullptr; }
  CDW_UndoAction_Kolt* CreateUndoAction(int labelId, std::int32_t flags) override {
    labels.push_back(labelId);
    CDW_UndoManager_Kolt* manager = document ? document->GetUndoManager() : nullptr;
    return manager ? manager->NewStep(document.get(), CDW_String(labelId).GetText(), flags) : nullptr;
  }
  void CommitUndoAction(CDW_UndoAction_Kolt* step) override {
    ++commits;
    PushUndoStep(step);
  }
  void RefreshCanvas(std::uint32_t) override { ++canvasRefreshes; }
  void RefreshLayersList(bool) override { ++layerRefreshes; }
  void MovePropertiesBoundary(int delta) override { boundaryMoves.push_back(delta); }

  CDW_Dialog host;
  std::unique_ptr<CDW_KoltPropSideBarUI> strip = std::make_unique<CDW_KoltPropSideBarUI>(this);
  std::unique_ptr<CDW_KoltPropertiesParentView> view =
      std::make_unique<CDW_KoltPropertiesParentView>(this, &strip->GetGroups());
  std::unique_ptr<CDW_KoltControlPropertiesSplitBar> splitBar =
      std::make_unique<CDW_KoltControlPropertiesSplitBar>(this);
  std::unique_ptr<CDW_KoltPropertiesUI4> panel;
  std::unique_ptr<TDW_KoltDocument> document;

  std::vector<int> labels;
  int commits = 0, canvasRefreshes = 0, layerRefreshes = 0;
  std::vector<int> boundaryMoves;

  // A plain view of the window with the control id, then bound as the main window binds its nib views.
  bool BindView(CDW_Control* control, std::uint32_t code, const TDW_Rect& frame) {
    WindowRef window = host.GetWindow();
    const Rect bounds = ToQDRect(frame);
    ControlRef made = nullptr;
    if (CreateUserPaneControl(window, &bounds, kControlSupportsEmbedding, &made) != noErr || !made)
      return false;
    const ControlID id{code, 0};
    SetControlID(made, &id);
    return control->AttachByControlId(code, &window, 0);
  }

 private:
  CDW_KoltPropertiesUI4::SectionFactory factory_;
};

// Tab ids of a group, top to bottom.
inline std::vector<int> GroupIds(const TDW_PropSideBarGroup& group) {
  std::vector<int> ids;
  for (const CDW_KoltPropSideBarUI_Entry* entry : group.GetEntries()) ids.push_back(entry->GetId());
  return ids;
}

// Every group as (ids, top, height).
using GroupShape = std::tuple<std::vector<int>, int, int>;
inline std::vector<GroupShape> Shapes(const TDW_PropSideBarGroupList& groups) {
  std::vector<GroupShape> shapes;
  for (int i = 0; i < groups.GetCount(); ++i) {
    const TDW_PropSideBarGroup* group = groups.GetGroup(i);
    shapes.emplace_back(GroupIds(*group), group->GetTop(), group->GetHeight());
  }
  return shapes;
}

// A side-bar test with the interface file open and private folders for the undo files.
class SideBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    static const char* const kFolders[][2] = {{"HOME", "home"},           {"TMPDIR", "tmp"},
                                              {"XDG_RUNTIME_DIR", "run"}, {"XDG_CONFIG_HOME", "config"},
                                              {"XDG_DATA_HOME", "data"},  {"XDG_CACHE_HOME", "cache"}};
    for (const auto& folder : kFolders) {
      const char* old = std::getenv(folder[0]);
      saved_.emplace_back(folder[0], old != nullptr, old != nullptr ? old : "");
      const std::string path = temp_.path() + "/" + folder[1];
      mkdir(path.c_str(), 0700);
      setenv(folder[0], path.c_str(), 1);
    }
    kolt::platform::ResetPreferencesCache();
    RegisterUndoHistory();
  }
  void TearDown() override {
    TestDisposeAllWindows();
    kolt::platform::ResetPreferencesCache();
    for (const auto& [name, present, value] : saved_) {
      if (present)
        setenv(name.c_str(), value.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  TempDir temp_;
  std::vector<std::tuple<std::string, bool, std::string>> saved_;
};

}  // namespace kolt::test
