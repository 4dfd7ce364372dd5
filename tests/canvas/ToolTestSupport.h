// Builders shared by the editing-tool tests: a window stand-in that offers the tools' undo entry
// points on a real document history, a canvas with its mat laid out, and scripted drags that feed
// the tools' tracking loops pointer positions and held keys.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/UndoRegistration.h"
#include "platform/KeyMap.h"
#include "tests/canvas/MatTestSupport.h"
#include "tests/support/TempDir.h"

namespace kolt::test {

// Name and bounds (internal units) of each top-level object, in page order.
using PageObjects = std::vector<std::tuple<std::string, double, double, double, double>>;

// The window's side of the tools: steps go to the document's history, reports are counted.
class ToolOwner : public MatOwner, public CDW_KoltToolHost {
 public:
  CDW_UndoAction_Kolt* CreateUndoAction(int labelId, std::int32_t flags) override {
    CDW_UndoManager_Kolt* manager = document ? document->GetUndoManager() : nullptr;
    return manager != nullptr ? manager->NewStep(document.get(), CDW_String(labelId).GetText(), flags) : nullptr;
  }
  void CommitUndoAction(CDW_UndoAction_Kolt* step) override {
    ++commits;
    PushUndoStep(step);
  }
  void SelectionChanged(TDW_ObjectSelection*, bool) override { ++selectionReports; }
  int DeleteSelection() override {
    ++deletes;
    TDW_KoltPage* page = GetCurrentPage();
    if (page == nullptr) return 0;
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = CreateUndoAction(4033, 0);
    if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    page->DeleteSelection(nullptr);
    if (GetChangeCounter(true) != 0 && step != nullptr) {
      step->StoreItems();
      step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      CommitUndoAction(step);
    } else {
      delete step;
    }
    return 1;
  }
  void RefreshCanvas(std::uint32_t) override { ++refreshes; }
  void RefreshLayersList(bool) override {}

  CDW_UndoManager_Kolt* History() const { return document ? document->GetUndoManager() : nullptr; }

  int commits = 0, selectionReports = 0, deletes = 0, refreshes = 0;
};

// One tracking result: where the pointer is (view pixels), what the system answers, which keys are
// held from then on.
struct TrackStep {
  int x = 0, y = 0;
  MouseTrackingResult result = kMouseTrackingMouseDragged;
  std::vector<int> keys;  // key codes held; others released
};

// Feeds a tool's tracking loop; answers a release when the script runs out, so no loop waits.
class ScriptedTracking : public CDW_KoltToolUI::TrackingSource {
 public:
  explicit ScriptedTracking(TestMat& mat) : mat_(mat) { CDW_KoltToolUI::SetTrackingSource(this); }
  ~ScriptedTracking() override { CDW_KoltToolUI::SetTrackingSource(nullptr); }

  void Add(TrackStep step) { steps_.push_back(std::move(step)); }
  MouseTrackingResult NextResult(CDW_KoltControlMatUI&) override {
    ++answered;
    if (steps_.empty()) return kMouseTrackingMouseReleased;
    TrackStep step = steps_.front();
    steps_.pop_front();
    mat_.mouseX = step.x;
    mat_.mouseY = step.y;
    HoldKeys(step.keys);
    return step.result;
  }
  static void HoldKeys(const std::vector<int>& keys) {
    ClearKeyStates();
    for (int key : keys) SetKeyState(key, true);
  }
  int answered = 0;

 private:
  TestMat& mat_;
  std::deque<TrackStep> steps_;
};

// A canvas test with a private undo root (every test its own user folders) and a 12 x 12 mat.
class ToolTest : public MatPreferences {
 protected:
  void SetUp() override {
    MatPreferences::SetUp();
    const std::string base = temp_.path();
    static const char* const kFolders[][2] = {{"HOME", "home"},          {"XDG_RUNTIME_DIR", "run"},
                                              {"TMPDIR", "tmp"},         {"XDG_CONFIG_HOME", "config"},
                                              {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}};
    for (const auto& folder : kFolders) {
      const char* old = std::getenv(folder[0]);
      saved_.emplace_back(folder[0], old != nullptr, old != nullptr ? old : "");
      const std::string path = base + "/" + folder[1];
      mkdir(path.c_str(), 0700);
      setenv(folder[0], path.c_str(), 1);
    }
    SetProgramFolderName("");
    RegisterUndoHistory();
    GetAppSettings().showGrid = false;
    GetAppSettings().showMatCakeCircles = false;
    owner = std::make_unique<ToolOwner>();
    mat = std::make_unique<TestMat>(owner.get(), 900, 700);
    mat->SetMatSize(12, 12, 1 | 4);
    ClearKeyStates();
  }
  void TearDown() override {
    ClearKeyStates();
    mat.reset();
    owner.reset();
    for (const auto& [name, present, value] : saved_) {
      if (present)
        setenv(name.c_str(), value.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    MatPreferences::TearDown();
  }

  TDW_KoltPage& Page() { return *owner->GetCurrentPage(); }
  TDW_ObjectSelection& Selection() { return Page().GetSelection(); }
  // A rectangle in inches on the page, named.
  CDW_KoltObject* AddRect(double x, double y, double w, double h, const char* name) {
    CDW_KoltObject* object = FilledRect(x, y, w, h, 0x0000FF);
    object->SetName(CDW_String(name));
    Page().AddObject(object, 0, nullptr);
    return object;
  }
  // The view pixel of a point in inches.
  void ToView(double x, double y, int& vx, int& vy) const {
    double fx = 0, fy = 0;
    mat->DocumentToView(x, y, fx, fy);
    vx = int(fx);
    vy = int(fy);
  }
  struct ViewDrag {
    int x0, y0, x1, y1;
  };
  // Presses the tool at a, drags through the middle to b (inches) and releases there (or
  // cancels); answers the view pixels of both ends.
  ViewDrag DragTool(CDW_KoltToolUI& tool, double ax, double ay, double bx, double by, const std::vector<int>& keys,
                    bool cancel) {
    ViewDrag d{};
    ToView(ax, ay, d.x0, d.y0);
    ToView(bx, by, d.x1, d.y1);
    ScriptedTracking script(*mat);
    script.Add({(d.x0 + d.x1) / 2, (d.y0 + d.y1) / 2, kMouseTrackingMouseDragged, keys});
    script.Add({d.x1, d.y1, cancel ? kMouseTrackingUserCancelled : kMouseTrackingMouseReleased, keys});
    mat->mouseX = d.x0;
    mat->mouseY = d.y0;
    EXPECT_TRUE(tool.MouseDown(d.x0, d.y0, 0));
    ScriptedTracking::HoldKeys({});
    EXPECT_EQ(mat->GetFeedback().kind, 0);
    return d;
  }
  // What the page holds, top-level objects in order: name and bounds (internal units).
  PageObjects PageState() {
    PageObjects out;
    for (CDW_KoltObject* object : Page().GetRoot()->GetChildren()) {
      const TDW_ObjectRect& b = object->GetBounds();
      const char* name = object->GetName().GetText();
      out.emplace_back(name != nullptr ? name : "", b.left, b.top, b.right, b.bottom);
    }
    return out;
  }
  int StepCount() { return owner->History()->GetPosition(); }
  std::string LastLabel() {
    CDW_UndoAction* step = owner->History()->GetUndoStep();
    return step != nullptr && step->GetLabel().GetText() != nullptr ? step->GetLabel().GetText() : "";
  }
  static std::string Text(int id) {
    CDW_String text(id);
    return text.GetText() != nullptr ? text.GetText() : "";
  }

  TempDir temp_;
  std::vector<std::tuple<std::string, bool, std::string>> saved_;
  std::unique_ptr<ToolOwner> owner;
  std::unique_ptr<TestMat> mat;
};

}  // namespace kolt::test
