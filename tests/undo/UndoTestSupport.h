// Shared pieces of the undo tests: a hermetic environment (HOME, XDG_* and TMPDIR inside a fresh
// folder), page builders, a canonical dump of a page, and the edit protocol of the main window.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/UndoRegistration.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/support/TempDir.h"

namespace kolt::test {

// Every test gets its own user folders; the undo root then lies inside the temporary folder.
// The variables are put back when the test ends, so that the next test's folder is made where the
// machine's own temporary folder is.
class UndoEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  }

  void TearDown() override {
    for (const auto& [name, present, value] : saved_) {
      if (present) {
        setenv(name.c_str(), value.c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

  std::string RootPath() const { return temp_.path() + "/run/koltbeam/ru"; }

  TempDir temp_;
  std::vector<std::tuple<std::string, bool, std::string>> saved_;
};

// A rectangle in internal units.
inline CDW_KoltObjectShape* MakeRectShape(double l, double t, double r, double b) {
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {l, t, r, b};
  shape->GetPathList()->AddRect(rect);
  return shape;
}

inline std::string Num(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", value == 0 ? 0.0 : value);
  return text;
}

inline void DumpObject(const CDW_KoltObject* object, int depth, std::string& out) {
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
  out += "kind=" + std::to_string(object->GetKind()) + " id=" + std::to_string(object->GetId());
  out += " name=\"" + std::string(object->GetName().GetText()) + "\"";
  std::uint32_t color = 0;
  std::int32_t type = 0;
  double value = 0;
  object->GetFillType(type);
  out += " fill=" + std::to_string(type);
  object->GetFillColor(color);
  out += "/" + std::to_string(color);
  object->GetFillAlpha(value);
  out += "/" + Num(value);
  object->GetStrokeType(type);
  out += " stroke=" + std::to_string(type);
  object->GetStrokeColor(color);
  out += "/" + std::to_string(color);
  object->GetStrokeWidth(value);
  out += "/" + Num(value);
  object->GetCutDrawType(type);
  out += " cut=" + std::to_string(type);
  out += object->IsVisible() ? " visible" : " hidden";
  out += object->IsLocked() ? " locked" : "";
  out += object->IsSelected() ? " selected" : "";
  const TDW_Matrix3x3& m = object->GetObjectMatrix();
  out += " m=";
  for (const auto& row : m.m)
    for (double v : row) out += Num(v) + ",";
  out += "\n";
  const CDW_KoltPathList* paths = object->GetPathList();
  if (paths != nullptr) {
    for (const CDW_KoltPath* contour : paths->paths) {
      out += std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ');
      out += contour->closed ? "closed:" : "open:";
      for (const CDW_KoltPathNode* node : contour->nodes) {
        out += ' ';
        out += std::to_string(node->kind) + "/" + std::to_string(node->type) + "(" + Num(node->x) + "," +
               Num(node->y) + ")";
      }
      out += "\n";
    }
  }
  for (const CDW_KoltObject* child : object->GetChildren()) DumpObject(child, depth + 1, out);
}

// Ids, tree, transforms, contours, attributes and the selection (in selection order).
inline std::string DumpPage(TDW_KoltPage* page) {
  std::string out = std::string("page id=").append(std::to_string(page->GetId())) + " name=\"" +
                    page->GetName().GetText() + "\"\n";
  for (const CDW_KoltObject* child : page->GetRoot()->GetChildren()) DumpObject(child, 1, out);
  out += "selection:";
  for (const CDW_KoltObject* object : page->GetSelection().objects) {
    out += ' ';
    out += std::to_string(object->GetId());
  }
  out += "\n";
  return out;
}

// The main window's protocol for one edit on the current page: a snapshot step (mode 1) that is
// committed only when the edit changed something. Returns whether a step was committed.
inline bool RunSnapshotEdit(TDW_KoltDocument& document, const char* label,
                            const std::function<void(CDW_UndoAction_Kolt* step)>& edit, int mode = 1) {
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = manager->NewStep(&document, label, 0);
  step->BeginPageSnapshot(mode);
  edit(step);
  if (GetChangeCounter(true) == 0) {
    delete step;
    return false;
  }
  if ((mode & 1) == 0) step->StoreItems();
  step->EndPageSnapshot(mode);
  manager->AddStep(step);
  return true;
}

// The seeded part of the random page editors: shapes, selections and picks drawn from one generator,
// so that a seed replays the same edits. shapeKinds 2 draws rectangles and ellipses, 3 rounded
// rectangles too; a new selection holds leastSelected to three top-level objects.
class SeededPageEditor {
 public:
  SeededPageEditor(TDW_KoltPage* page, unsigned seed, int shapeKinds, int leastSelected)
      : page_(page), random_(seed), shapeKinds_(shapeKinds), leastSelected_(leastSelected) {}
  virtual ~SeededPageEditor() = default;

  // One edit; the step is handed to the operations that take one.
  virtual void Edit(CDW_UndoAction_Kolt* step) = 0;

  CDW_KoltObjectShape* RandomShape() {
    const double left = Uniform(0, 900), top = Uniform(0, 900);
    const double rect[4] = {left, top, left + Uniform(5, 200), top + Uniform(5, 200)};
    auto* shape = new CDW_KoltObjectShape;
    switch (Pick(shapeKinds_)) {
      case 0:
        shape->GetPathList()->AddRect(rect);
        break;
      case 1:
        shape->GetPathList()->AddEllipse(rect);
        break;
      default:
        shape->GetPathList()->AddRoundedRect(rect, 4);
        break;
    }
    shape->SetFillColor(RandomOpaqueColor());
    return shape;
  }

  // Sometimes the selection stays; else new top-level objects, as the user picks between edits.
  void ChangeSelection() {
    TDW_ObjectSelection& selection = page_->GetSelection();
    if (Pick(3) == 0) return;
    selection.Clear();
    const int wanted = leastSelected_ + Pick(4 - leastSelected_);
    for (int i = 0; i < wanted; ++i) {
      CDW_KoltObject* object = RandomTopLevel();
      if (object != nullptr) selection.Add(object, false, false);
    }
  }

  CDW_KoltObject* RandomTopLevel() {
    const auto& children = page_->GetRoot()->GetChildren();
    if (children.empty()) return nullptr;
    return children[static_cast<std::size_t>(Pick(static_cast<int>(children.size())))];
  }

  int Pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  std::uint32_t RandomOpaqueColor() { return static_cast<std::uint32_t>(random_()) | 0xFF000000u; }

 protected:
  TDW_KoltPage* page_;

 private:
  std::mt19937 random_;
  int shapeKinds_;
  int leastSelected_;
};

// Random edits through RunSnapshotEdit until steps are committed (at most five tries a step): the
// page's dumps before and after each committed step.
struct EditDumps {
  std::vector<std::string> before, after;
};

inline EditDumps CommitRandomEdits(TDW_KoltDocument& document, SeededPageEditor& editor, int steps, int mode,
                                   const std::function<std::string()>& dump) {
  EditDumps dumps;
  const auto edit = [&](CDW_UndoAction_Kolt* step) { editor.Edit(step); };
  for (int attempts = 0; static_cast<int>(dumps.before.size()) < steps && attempts < steps * 5; ++attempts) {
    editor.ChangeSelection();
    const std::string state = dump();
    if (RunSnapshotEdit(document, "Edit", edit, mode)) {
      dumps.before.push_back(state);
      dumps.after.push_back(dump());
    }
  }
  return dumps;
}

}  // namespace kolt::test
