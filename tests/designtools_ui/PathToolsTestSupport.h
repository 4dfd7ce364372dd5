// The bench of the duplicate, simplify and path offset dialog tests: a fake main window over a
// real document with one page and its undo history, the canvas's three overlay lists, shape
// builders in inches, and helpers that run a dialog modally with a canned user and answer alerts.
// Test code; main thread only.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/InterfaceBundle.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/designtools_ui/DesignToolsHostSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace pathtoolstest {

constexpr double kUnitsPerInch = 96.0;

class Host : public designtoolstest::PageHost {
 public:
  void RefreshCanvas(std::uint32_t) override { ++canvasRefreshes; }
  void RefreshLayersList(bool) override { ++layerRefreshes; }

  int canvasRefreshes = 0;
  int layerRefreshes = 0;
};

// A closed polygon given in inches.
inline CDW_KoltObjectShape* Polygon(const std::vector<std::array<double, 2>>& points, const char* name) {
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  bool first = true;
  for (const auto& p : points) {
    if (first) list->MoveTo(p[0] * kUnitsPerInch, p[1] * kUnitsPerInch, 0);
    else list->LineTo(p[0] * kUnitsPerInch, p[1] * kUnitsPerInch);
    first = false;
  }
  list->EndPath(CDW_KoltPathList::kEndClose);
  shape->UpdateBoundsFromPaths();
  shape->SetName(name);
  return shape;
}

inline CDW_KoltObjectShape* Box(double l, double t, double r, double b, const char* name) {
  return Polygon({{l, t}, {r, t}, {r, b}, {l, b}}, name);
}

// A circle of cubics given in inches.
inline CDW_KoltObjectShape* Circle(double cx, double cy, double radius, const char* name) {
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {(cx - radius) * kUnitsPerInch, (cy - radius) * kUnitsPerInch,
                          (cx + radius) * kUnitsPerInch, (cy + radius) * kUnitsPerInch};
  shape->GetPathList()->AddCircle(rect);
  shape->UpdateBoundsFromPaths();
  shape->SetName(name);
  return shape;
}

class Bench : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    host.MakeDocument();
  }
  void TearDown() override {
    TestClearModalAnswers();
    host.DropDocument();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // The page's objects, added and selected in order.
  void Place(const std::vector<CDW_KoltObject*>& objects, bool select = true) {
    for (CDW_KoltObject* object : objects) {
      host.page->AddObject(object, 0, nullptr);
      if (select) host.page->GetSelection().Add(object, false, false);
    }
  }

  // Runs the dialog; drive works the open window, and the dialog is cancelled afterwards when the
  // answer left it open. The answer of the run.
  template <class Dialog>
  std::int32_t Run(Dialog& dialog, const std::function<void(WindowRef)>& drive) {
    TestQueueModalAnswer([&dialog, drive](WindowRef window) {
      drive(window);
      if (dialog.IsInModalLoop()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog.Run(nullptr);
  }

  // The next alert is answered with OK; its texts are kept.
  void AnswerAlert(std::vector<std::string>* texts) {
    TestQueueModalAnswer([texts](WindowRef window) {
      if (texts != nullptr) *texts = TestWindowTexts(window);
      TestHitControlByID(window, FourCC("ok  "));
    });
  }
  static bool Shows(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }

  // Puts raw text into a box, as a user's typing leaves it, bypassing any reformatting.
  static void Put(CDW_ControlEditBox& box, const char* text) { box.CDW_ControlEditBox::SetText(text, false); }

  int Steps() { return host.document->GetUndoManager()->GetStepCount(); }
  std::string TopLabel() {
    CDW_UndoAction* step = host.document->GetUndoManager()->GetUndoStep();
    return step != nullptr ? step->GetLabel().GetText() : "";
  }
  std::string Dump() { return kolt::test::DumpPage(host.page); }

  Host host;
};

}  // namespace pathtoolstest
