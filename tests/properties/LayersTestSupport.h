// The Layers section in the side-bar stand-in: a main window that records what the list and the
// section ask of it, and a fixture that builds small object trees on the current page and points
// at rows of the list as the user does.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "properties/CDW_KoltPropertiesSectionUI4Layers.h"
#include "tests/properties/PropertiesTestSupport.h"
#include "windowing/ControlTestHooks.h"

namespace kolt::test {

class LayersWindow : public TestMainWindow {
 public:
  void SelectionChanged(TDW_ObjectSelection*, bool) override { ++selectionReports; }
  void RunLayerPropertiesDialog(CDW_KoltObject* object) override { dialogObjects.push_back(object); }
  void DeleteSelectedLayers() override { ++deleteRequests; }
  void SendCanvasKey() override { ++canvasKeys; }
  bool ForwardCanvasKeyChar(int code) override {
    keyCodes.push_back(code);
    return code == 127;
  }
  bool ForwardCanvasKeyEvent(OpaqueEventRef* event) override {
    keyEvents.push_back(event);
    return true;
  }
  void RunLayersMenuCommand(std::uint32_t code) override { commands.push_back(code); }

  int selectionReports = 0, deleteRequests = 0, canvasKeys = 0;
  std::vector<CDW_KoltObject*> dialogObjects;
  std::vector<std::uint32_t> commands;
  std::vector<int> keyCodes;
  std::vector<OpaqueEventRef*> keyEvents;
};

class LayersTest : public SideBarTest {
 protected:
  void SetUp() override {
    SideBarTest::SetUp();
    ASSERT_TRUE(window.Open(700));
    window.AddDocument();
    window.strip->SelectEntryById(CDW_KoltPropSideBarUI_Entry::kLayers);
    ASSERT_NE(Section(), nullptr);
    ASSERT_NE(List()->GetControl(), nullptr);
  }

  CDW_KoltPropertiesSectionUI4Layers* Section() { return window.panel->GetLayersSection(); }
  CDW_KoltControlLayers* List() { return Section()->GetLayersControl(); }
  TDW_KoltPage* Page() { return window.GetCurrentPage(); }
  TDW_ObjectSelection& Selection() { return Page()->GetSelection(); }
  WindowRef Host() { return window.host.GetWindow(); }
  CDW_UndoManager_Kolt* History() { return window.document->GetUndoManager(); }
  int Steps() { return History()->GetStepCount(); }

  static CDW_KoltObject* Shape(const char* name) {
    auto* shape = new CDW_KoltObjectShape;
    const double rect[4] = {10, 10, 60, 40};
    shape->GetPathList()->AddRect(rect);
    shape->SetName(CDW_String(name));
    return shape;
  }
  static CDW_KoltObject* Fill(CDW_KoltObject* container, const char* name,
                              std::initializer_list<CDW_KoltObject*> children, bool expanded) {
    container->SetName(CDW_String(name));
    for (CDW_KoltObject* child : children) container->AddChild(child);
    container->SetExpanded(expanded);
    return container;
  }
  static CDW_KoltObject* Group(const char* name, std::initializer_list<CDW_KoltObject*> children,
                               bool expanded = false) {
    return Fill(new CDW_KoltObjectGroup, name, children, expanded);
  }
  static CDW_KoltObject* Folder(const char* name, std::initializer_list<CDW_KoltObject*> children,
                                bool expanded = false) {
    return Fill(new CDW_KoltObjectGroupFolder, name, children, expanded);
  }
  // Adds top-level objects, backmost first, and shows them in the list.
  void Add(std::initializer_list<CDW_KoltObject*> objects) {
    for (CDW_KoltObject* object : objects) ASSERT_TRUE(Page()->AddObject(object, 0, nullptr));
    List()->InvalidateRows();
    Section()->Refresh();
  }
  // The rows as names, an indent of two spaces per level.
  std::vector<std::string> Rows() {
    List()->InvalidateRows();
    std::vector<std::string> rows;
    for (int i = 0; i < List()->RowCount(); ++i) {
      CDW_KoltObject* object = List()->RowObject(i);
      rows.push_back(std::string(std::size_t(2 * object->Depth()), ' ') + object->GetName().GetText());
    }
    return rows;
  }
  CDW_KoltObject* Row(int row) {
    List()->InvalidateRows();
    return List()->RowObject(row);
  }
  // The window point at x in the row (list view coordinates), halfway down it (or at dy).
  Point RowPoint(int row, int x, int dy = CDW_KoltControlLayersUI::kRowHeight / 2) {
    // The list's top left in window coordinates: the pane's place in the properties view, the
    // scroll view's frame in the pane and the list's in the scroll view.
    HIPoint root{0, 0}, view{0, 0};
    HIViewConvertGlobalPoint(&root, Section()->GetRootView(), true);
    HIViewConvertGlobalPoint(&view, window.view->GetControl(), true);
    const TDW_Rect scroll = Frame(Section()->ScrollView()), list = Frame(*List());
    const int left = int(root.x - view.x) + kViewLeft + scroll.left + list.left;
    const int top = int(root.y - view.y) + scroll.top + list.top;
    return Point{short(top + row * CDW_KoltControlLayersUI::kRowHeight + dy), short(left + x)};
  }
  // A control's frame in its superview.
  static TDW_Rect Frame(CDW_Control& control) {
    HIRect f{};
    HIViewGetFrame(control.GetControl(), &f);
    return TDW_Rect{int(f.origin.x), int(f.origin.y), int(f.origin.x + f.size.width),
                    int(f.origin.y + f.size.height)};
  }
  // A press and release at x in the row. Right of the left cell a press starts a mouse-tracking
  // loop, which the scripted press-and-release answers.
  void ClickRow(int row, int x, UInt32 modifiers = 0) {
    const Point p = RowPoint(row, x);
    if (x >= CDW_KoltControlLayersUI::kLeftCellWidth)
      ASSERT_TRUE(TestSendMouseDrag(Host(), {p}, modifiers));
    else
      ASSERT_TRUE(TestSendMouseClick(Host(), p.h, p.v, 1, 1, modifiers));
  }
  std::vector<std::string> SelectedNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Selection().Count(); ++i) names.push_back(Selection().At(i)->GetName().GetText());
    return names;
  }

  LayersWindow window;
};

}  // namespace kolt::test
