// The bench of the pen colour set tests: a pen library with three sets read from files in a
// private pens folder, a document whose page has two selected shapes, the main window and stroke
// button the dialog reports to, and helpers that work the dialog's windows as a user does.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "document/TDW_Pen.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "engrave/pens/TDW_PenSet.h"
#include "engrave/ui/CDW_KoltPenColorDialog.h"
#include "framework/InterfaceBundle.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

// The main window as the dialog sees it.
class PenColorTestHost : public CDW_KoltPenColorHost {
 public:
  TDW_KoltPage* GetCurrentPage() override { return page; }
  void RefreshCanvas(bool) override { ++canvasRefreshes; }
  void RefreshPropertiesPanel(bool) override { ++panelRefreshes; }
  void SetNewObjectPen(const TDW_Pen* pen) override { newObjectPen = pen ? pen->name.GetText() : "(none)"; }
  void OnDialogClosed(std::uint32_t code) override { closedWith.push_back(code); }

  TDW_KoltPage* page = nullptr;
  int canvasRefreshes = 0;
  int panelRefreshes = 0;
  std::string newObjectPen;
  std::vector<std::uint32_t> closedWith;
};

class PenColorTestStroke : public CDW_KoltStrokePenView {
 public:
  void ShowPen(const TDW_Pen* pen, bool mixed, bool) override {
    if (!pen) return;
    shown = pen->name.GetText();
    shownMixed = mixed;
  }
  std::string shown;
  bool shownMixed = false;
};

class PenColorSetBench : public UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    folder = temp_.File("Pens");
    mkdir(folder.c_str(), 0700);
    // File names put the sets in this order when the folder is read.
    WriteSet("a.pens", "Standard", false, {{0x0000FF, "Red"}, {0x00FF00, "Green"}, {0xFF0000, "Blue"}});
    WriteSet("b.pens", "Autumn", false, {{0x004080, "Rust"}, {0x00A0FF, "Amber"}});
    WriteSet("z.pens", "Locked", true, {{0x000000, "Black"}});
    library = std::make_unique<TDW_PenLibrary>(4711);
    library->LoadFolder(CDW_FilePath(folder.c_str()));
    library->SetFolder(CDW_FilePath(folder.c_str()));
    ASSERT_EQ(library->SetCount(), 3);
    // Made after the undo history is registered, so that it has one.
    document = std::make_unique<TDW_KoltDocument>();
    page = new TDW_KoltPage(document.get());
    document->AddPage(page);
    first = MakeRectShape(0, 0, 96, 96);
    second = MakeRectShape(192, 0, 288, 96);
    page->AddObject(first, 1, nullptr);
    page->AddObject(second, 1, nullptr);
    page->GetSelection().Add(first, false, false);
    page->GetSelection().Add(second, false, false);
    host.page = page;
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestClearControlAnswers();
    dialog.reset();
    document.reset();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  void WriteSet(const std::string& file, const char* name, bool locked,
                const std::vector<std::pair<std::uint32_t, const char*>>& pens) {
    TDW_PenSet set;
    set.name.Set(name);
    set.locked = locked;
    for (const auto& [colour, penName] : pens) {
      auto* pen = new TDW_Pen;
      pen->Init();
      pen->SetColorAndName(0xFF000000u | colour, penName);
      set.AddPen(pen);
    }
    const CDW_FilePath path((folder + "/" + file).c_str());
    ASSERT_TRUE(set.Save(&path));
  }

  TDW_PenSet* Set(const char* name) {
    for (TDW_PenSet* set : library->sets)
      if (std::string(set->name.GetText()) == name) return set;
    return nullptr;
  }
  std::vector<std::string> SetNames() {
    std::vector<std::string> names;
    for (TDW_PenSet* set : library->sets) names.push_back(set->name.GetText());
    return names;
  }
  static std::vector<std::string> PenNames(const TDW_PenSet& set) {
    std::vector<std::string> names;
    for (const TDW_Pen* pen : set.pens) names.push_back(pen->name.GetText());
    return names;
  }
  // The file names of the pens folder, sorted.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& [path, bytes] : FolderFiles()) names.push_back(path);
    return names;
  }
  std::vector<std::pair<std::string, std::string>> FolderFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
      files.emplace_back(it->path().filename().string(), it->is_regular_file() ? ReadFileBytes(it->path().string()) : "");
    std::sort(files.begin(), files.end());
    return files;
  }
  // A set file read back: its set name and pen names.
  static std::vector<std::string> ReadBack(const std::string& path) {
    TDW_PenSet set;
    if (!set.Load(CDW_FilePath(path.c_str()))) return {"(unreadable)"};
    std::vector<std::string> out = {set.name.GetText()};
    for (const TDW_Pen* pen : set.pens) out.push_back(pen->name.GetText());
    return out;
  }

  // Runs the dialog with the pen; drive works the open window, which is then cancelled when open.
  std::int32_t Run(TDW_Pen* pen, const std::function<void(WindowRef)>& drive) {
    dialog = std::make_unique<CDW_KoltPenColorDialog>(library.get(), pen, &host, &stroke);
    TestQueueModalAnswer([this, drive](WindowRef w) {
      drive(w);
      if (dialog->IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog->DoModal(GetMainNibRef(), "IDD_PEN_COLOR", nullptr, CDW_KoltPenColorDialog::kDialogId);
  }
  // The pens menu: the button is pressed and the item chosen (0 dismisses the menu).
  void Menu(WindowRef w, const char* command) {
    TestQueueMenuChoice(command ? FourCC4(command) : 0);
    const Point p = TestViewCentre(dialog->SettingsButton().GetControl());
    TestSendMouseClick(w, p.h, p.v);
  }
  // Whether the menu's command is enabled after the button was pressed.
  bool Enabled(const char* command) { return IsMenuCommandEnabled(dialog->PensMenu().GetMenuRef(), FourCC4(command)); }
  // A click on a row of the pen list.
  void ClickRow(WindowRef w, int row) {
    CDW_KoltControlPenColors& list = dialog->PenList();
    const Point centre = TestViewCentre(list.GetControl());
    const int top = centre.v - list.GetHeight() / 2;
    TestSendMouseClick(w, centre.h, top + row * CDW_KoltControlPenColors::kRowHeight + 12);
  }
  // The next name prompt: types the name and presses OK; with alert, the refusal alert that is
  // expected then is recorded and answered. A prompt that stays open is cancelled.
  void AnswerName(const std::string& name, std::vector<std::string>* alert = nullptr, std::string* shownName = nullptr) {
    TestQueueModalAnswer([name, alert, shownName](WindowRef w) {
      ControlRef control = nullptr;
      const ControlID id{FourCC("eNam"), CDW_KoltPenColorDialog::kRenameDialogId};
      ASSERT_EQ(GetControlByID(w, &id, &control), noErr);
      CDW_ControlEditBox box;
      ASSERT_TRUE(box.Attach(control));
      if (shownName) *shownName = box.GetWholeText();
      box.SetText(name.c_str(), false);
      if (alert) {
        TestQueueModalAnswer([alert](WindowRef a) {
          *alert = TestWindowTexts(a);
          TestHitControlByID(a, FourCC("ok  "));
        });
      }
      TestHitControlByID(w, FourCC("ok  "));
      if (IsWindowVisible(w)) TestHitControlByID(w, FourCC("not!"));
    });
  }
  static std::uint32_t FourCC4(const char* text) {
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
  }
  static bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  // An object's own copy of a pen of the library, as design objects keep them.
  static std::unique_ptr<TDW_Pen> CopyOf(const TDW_Pen& pen) {
    auto copy = std::make_unique<TDW_Pen>();
    copy->Init();
    copy->Assign(pen);
    return copy;
  }

  std::string folder;
  std::unique_ptr<TDW_PenLibrary> library;
  std::unique_ptr<TDW_KoltDocument> document;
  TDW_KoltPage* page = nullptr;
  CDW_KoltObject* first = nullptr;
  CDW_KoltObject* second = nullptr;
  PenColorTestHost host;
  PenColorTestStroke stroke;
  std::unique_ptr<CDW_KoltPenColorDialog> dialog;
};

}  // namespace kolt::test
