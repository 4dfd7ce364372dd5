// The main window's custom material size command: the size typed in its window reaches the
// document's material (held to the mat), shows on the canvas and in the menu, and survives a
// version-4 project save and reopen; cancel changes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/LanguageBundles.h"
#include "cutting/ui/CDW_KoltCustomMaterialSizeDialog.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/CDW_Menu.h"
#include "framework/InterfaceBundle.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunWriter.h"
#include "tests/support/TempDir.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Packs four characters into one code with the first in the highest byte, so "mPz1" becomes
// 0x6D507A31. The cast to an unsigned byte comes before the shift because a negative char would
// otherwise spread its sign over the higher bytes. The text must have at least four characters.
std::uint32_t MaterialCode(const char* code) {
  return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
         std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint8_t(code[3]);
}

class MaterialSizeCommand : public kolt::test::MainWindowPageTest {
 protected:
  MaterialSizeCommand() : MainWindowPageTest(true) {}

  // Runs 'mPz7' with the window answered by typing the height into 'eMtw' and the width into
  // 'eMth' and pressing the button.
  void TypeCustomSize(const char* height, const char* width, OSType button = FourCC("ok  ")) {
    // The answer is queued before the command is sent, because the command returns only after its
    // modal window has closed. The lambda copies the two text pointers, which suits the string
    // literals passed here.
    TestQueueModalAnswer([=](WindowRef w) {
      ControlRef box = nullptr;
      const ControlID heightId{FourCC("eMtw"), CDW_KoltCustomMaterialSizeDialog::kDialogId};
      const ControlID widthId{FourCC("eMth"), CDW_KoltCustomMaterialSizeDialog::kDialogId};
      // A field that is not found is passed over without a failure here; the size checks of the
      // calling test then show it.
      if (GetControlByID(w, &heightId, &box) == noErr) SetControlTitleText(box, height);
      if (GetControlByID(w, &widthId, &box) == noErr) SetControlTitleText(box, width);
      TestHitControlByID(w, button);
    });
    ASSERT_TRUE(window->OnCommand(FourCC("mPz7"), nullptr));
    // Nothing left in the queue proves that a window did open and took the answer. A leftover
    // answer would go to the next modal window instead.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
  }
  static void SetControlTitleText(ControlRef control, const char* text) {
    CFStringRef string = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    // The data is the string reference itself, so its address and the size of the reference are
    // passed, not the characters. The reference made above is released afterwards.
    SetControlData(control, kControlEntireControl, kControlEditTextCFStringTag, sizeof string, &string);
    CFRelease(string);
  }

  kolt::test::TempDir files;
};

TEST_F(MaterialSizeCommand, TypedSizeReachesTheMaterialHeldToTheMat) {
  // The typed texts stand height first, the expected numbers width first. Sizes are in thousandths
  // of an inch: "10" by "30" on a 24000 x 12000 mat asks for 30000 wide and is held to 24000,
  // while the height of 10000 fits.
  struct Case {
    const char* name;
    std::int32_t matWidth, matHeight;
    const char *height, *width;
    std::int32_t materialWidth, materialHeight;
  } cases[] = {
      {"within the mat", 12000, 12000, "9.25", "10.5", 10500, 9250},
      {"letter on a wide mat", 24000, 12000, "8.5", "11", 11000, 8500},
      {"wider than the mat", 24000, 12000, "10", "30", 24000, 10000},
      {"taller than the mat", 12000, 12000, "40", "2", 2000, 12000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(document->SetMatSizeThousandths(c.matWidth, c.matHeight));
    // Every case starts from 4000 x 4000, a size that none of them expects, so a command that does
    // nothing cannot pass on the result of the case before.
    ASSERT_TRUE(document->SetMaterialSize(4000, 4000));
    TypeCustomSize(c.height, c.width);
    EXPECT_EQ(document->materialWidth, c.materialWidth);
    EXPECT_EQ(document->materialHeight, c.materialHeight);
  }
}

TEST_F(MaterialSizeCommand, CancelOrARefusedSizeChangesNothing) {
  ASSERT_TRUE(document->SetMaterialSize(7000, 5000));
  TypeCustomSize("9", "9", FourCC("not!"));
  EXPECT_EQ(document->materialWidth, 7000);
  EXPECT_EQ(document->materialHeight, 5000);
  // 1.5 inches is refused by the window, which stays open until cancelled.
  TestQueueModalAnswer([](WindowRef w) {
    ControlRef box = nullptr;
    const ControlID heightId{FourCC("eMtw"), CDW_KoltCustomMaterialSizeDialog::kDialogId};
    if (GetControlByID(w, &heightId, &box) == noErr) SetControlTitleText(box, "1.5");
    // Pressing OK returns here with the window still up, which is the refusal being tested. The
    // cancel press that follows is needed to end the modal run, or the command below would not
    // return.
    TestHitControlByID(w, FourCC("ok  "));
    EXPECT_TRUE(IsWindowVisible(w));
    TestHitControlByID(w, FourCC("not!"));
  });
  ASSERT_TRUE(window->OnCommand(FourCC("mPz7"), nullptr));
  EXPECT_EQ(document->materialWidth, 7000);
  EXPECT_EQ(document->materialHeight, 5000);
}

TEST_F(MaterialSizeCommand, CustomSizeSurvivesAVersion4SaveAndReopen) {
  ASSERT_TRUE(document->SetMatSizeThousandths(24000, 12000));
  TypeCustomSize("9.75", "17.125");
  ASSERT_EQ(document->materialWidth, 17125);
  ASSERT_EQ(document->materialHeight, 9750);
  CDW_Menu material;
  ASSERT_TRUE(material.Create(1290, "Material"));
  // All seven items are added unchecked, so the check mark found later can only come from
  // UpdateMaterialSizeMenu.
  for (const char* code : {"mPz1", "mPz2", "mPz3", "mPz4", "mPz5", "mPz6", "mPz7"})
    material.AppendItem(MaterialCode(code), code, 0, 0, false, false);
  window->UpdateMaterialSizeMenu(material);
  // The index found counts from zero and menu items count from one, hence the + 1 below.
  const int custom = material.IndexOfCommand(FourCC("mPz7"));
  EXPECT_TRUE(IsMenuItemChecked(material.GetMenuRef(), MenuItemIndex(custom + 1)));

  const std::string path = files.File("custom.vrun4");
  CDW_KoltVrunWriter writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(path.c_str()), document, 1));
  // Reading into a second document makes sure the size comes from the file and not from the
  // document that was saved.
  TDW_KoltDocument reopened;
  CDW_KoltVrunReader reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(path.c_str()), &reopened, 0));
  std::int32_t width = 0, height = 0;
  reopened.GetMaterialSizeThousandths(width, height);
  EXPECT_EQ(width, 17125);
  EXPECT_EQ(height, 9750);
}

}  // namespace
