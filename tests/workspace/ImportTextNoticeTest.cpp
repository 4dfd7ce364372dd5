// PDF and AI files whose text the importer reads past: File > Import places the rest and says
// once that the text was not imported; a file without text says nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"

namespace {

using kolt::test::opening::ShownWindowTest;

// A filled triangle, and with `text` two text blocks (so the notice must not come twice).
std::string PdfWithText(bool text) {
  std::string content = "0 0 1 rg 10 10 m 110 10 l 110 60 l h f\n";
  if (text) content += "BT /F1 12 Tf 20 100 Td (Hello) Tj ET\nBT /F1 12 Tf 20 140 Td [(Wor) 20 (ld)] TJ ET\n";
  return kolt::test::pdf::SinglePagePdf(
      content, "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
}

class ImportTextNotice : public ShownWindowTest {
 protected:
  // Chooses File > Import with the file as the dialog's answer; every alert is recorded and
  // closed with OK (two are queued so a second one would be seen).
  void ImportThroughTheMenu(const std::string& path) {
    TestQueueNavAnswer([path](NavDialogRef d) { TestNavConfirm(d, {path}); });
    for (int i = 0; i < 2; ++i)
      TestQueueModalAnswer([this](WindowRef w) {
        std::string texts;
        for (const std::string& text : TestWindowTexts(w)) texts += text + "\n";
        alerts.push_back(texts);
        TestHitControlByID(w, FourCC("ok  "));
      });
    ASSERT_TRUE(TestChooseMenuCommand(FourCC("mImp")));
    EXPECT_EQ(TestPendingNavAnswers(), 0) << "the import dialog did not come up";
    TestClearModalAnswers();
  }

  std::vector<std::string> alerts;
};

}  // namespace

TEST_F(ImportTextNotice, TextInAPdfOrAiFileIsToldOnceAndTheRestIsPlaced) {
  struct Case {
    const char* name;
    const char* file;
    bool text;
  };
  const std::vector<Case> cases = {
      {"PDF with text", "text.pdf", true},
      {"PDF-based AI file with text", "text.ai", true},
      {"PDF without text", "plain.pdf", false},
  };
  int placed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts.clear();
    ImportThroughTheMenu(Write(c.file, PdfWithText(c.text)));
    EXPECT_EQ(TopLevelCount(), ++placed) << "the triangle was not placed";
    if (c.text) {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_NE(alerts[0].find("The text in this file was not imported."), std::string::npos) << alerts[0];
    } else {
      EXPECT_TRUE(alerts.empty()) << alerts[0];
    }
  }
}

TEST_F(ImportTextNotice, AnUnreadableFileKeepsItsOwnAlertAlone) {
  const std::string pdf = PdfWithText(true);
  ImportThroughTheMenu(Write("cut.pdf", pdf.substr(0, pdf.size() / 3)));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("could not be read"), std::string::npos) << alerts[0];
  EXPECT_EQ(TopLevelCount(), 0);
}
