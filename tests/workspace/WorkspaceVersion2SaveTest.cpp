// Saving the window's document for version 2: a note says, once the file is written, that part of
// the page became plain outlines; a page version 2 takes as it is, another generation or a failed
// save shows no such note.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "tests/workspace/WorkspaceFileFixtures.h"

namespace {

using kolt::test::opening::OpeningWindowTest;

// The texts of one alert, and whether the saved file was already there when it showed.
struct Version2SaveAlert {
  std::string texts;
  bool fileThere = false;
};

struct Version2SaveCase {
  const char* name;
  const char* file;
  std::function<void(TDW_KoltPage&)> fill;
  bool saved;
  bool note;
};

class WorkspaceVersion2Save : public OpeningWindowTest {
 protected:
  // Runs the save with two alert answers queued; answers the alerts it showed.
  std::vector<Version2SaveAlert> AlertsShownBySave(const std::string& path, bool& answer) {
    std::vector<Version2SaveAlert> shown;
    for (int i = 0; i < 2; ++i) {
      TestQueueModalAnswer([&shown, path](WindowRef w) {
        Version2SaveAlert alert;
        for (const std::string& text : TestWindowTexts(w)) alert.texts += text + "|";
        struct stat st;
        alert.fileThere = stat(path.c_str(), &st) == 0 && st.st_size > 0;
        shown.push_back(alert);
        TestHitControlByID(w, FourCC("ok  "));
      });
    }
    answer = window->WriteProject(CDW_FilePath(path.c_str()), 0);
    TestClearModalAnswers();
    return shown;
  }
};

TEST_F(WorkspaceVersion2Save, TheOutlinesNoteFollowsAVersion2SaveThatFlattened) {
  const std::string note = CDW_String(10512).GetText();
  ASSERT_NE(note.find("outlines"), std::string::npos) << "the note's text is in the string table";
  auto shapes = [](TDW_KoltPage& p) {
    p.AddObject(kolt::test::MakeRectShape(0, 0, 30, 30), 0, nullptr);
    p.AddObject(kolt::test::MakeRectShape(40, 0, 70, 30), 0, nullptr);
  };
  auto group = [](TDW_KoltPage& p) {
    auto* g = new CDW_KoltObjectGroup;
    g->AddChild(kolt::test::MakeRectShape(0, 0, 30, 30));
    g->AddChild(kolt::test::MakeRectShape(40, 0, 70, 30));
    p.AddObject(g, 0, nullptr);
  };
  auto hidden = [](TDW_KoltPage& p) {
    p.AddObject(kolt::test::MakeRectShape(0, 0, 30, 30), 0, nullptr);
    CDW_KoltObjectShape* gone = kolt::test::MakeRectShape(40, 0, 70, 30);
    p.AddObject(gone, 0, nullptr);
    gone->SetVisible(false);
  };
  const Version2SaveCase cases[] = {
      {"plain shapes", "plain.vrun2", shapes, true, false},
      {"an empty page", "empty.vrun2", [](TDW_KoltPage&) {}, true, false},
      {"a group", "group.vrun2", group, true, true},
      {"a hidden shape", "hidden.vrun2", hidden, true, true},
      {"extension in capitals", "group.VRUN2", group, true, true},
      {"a group for version 4", "group.vrun4", group, true, false},
      {"a group for version 3", "group.vrun3", group, true, false},
      {"a group into a folder that does not exist", "nowhere/group.vrun2", group, false, false},
  };
  for (const Version2SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWindow<CDW_KoltWorkspaceDialog>(true);
    ASSERT_NE(page, nullptr);
    c.fill(*page);
    const std::string path = files.File(c.file);
    bool answer = !c.saved;
    const std::vector<Version2SaveAlert> shown = AlertsShownBySave(path, answer);
    EXPECT_EQ(answer, c.saved);
    bool noted = false;
    for (const Version2SaveAlert& alert : shown) {
      if (alert.texts.find(note) == std::string::npos) continue;
      noted = true;
      EXPECT_TRUE(alert.fileThere) << "the note comes after the file is written";
    }
    EXPECT_EQ(noted, c.note);
    if (c.saved) {
      // Nothing but the note, if any.
      EXPECT_EQ(shown.size(), c.note ? 1u : 0u);
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].texts.find("could not be saved"), std::string::npos) << shown[0].texts;
    }
  }
}

}  // namespace
