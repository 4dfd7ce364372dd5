// The custom material size window: what it shows, which typed sizes it takes and how they are
// stored, and that cancel or a refused size leaves the caller's values alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/CDW_String.h"
#include "cutting/ui/CDW_KoltCustomMaterialSizeDialog.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "windowing/QtTestHooks.h"

namespace {

class CustomMaterialSize : public kolt::test::InterfaceBundleFixture {
 protected:
  static std::string BoxText(CDW_ControlEditBox& box) {
    CDW_String text;
    box.GetText(text);
    return text.GetText();
  }
};

TEST_F(CustomMaterialSize, ShowsTheCallersSizeWithTheHeightInTheFirstBox) {
  std::int32_t width = 11000, height = 8500;
  CDW_KoltCustomMaterialSizeDialog dialog(&width, &height);
  std::string first, second;
  // Queued before DoModal, which returns only once the window closes. The lambda runs while the
  // window is open, so the locals it captures by reference are still alive.
  TestQueueModalAnswer([&](WindowRef w) {
    first = BoxText(dialog.HeightBox());
    second = BoxText(dialog.WidthBox());
    // The control ids run against the usual reading: eMtw is the height box and eMth the width
    // box.
    EXPECT_EQ(dialog.HeightBox().GetControlId(), FourCC("eMtw"));
    EXPECT_EQ(dialog.WidthBox().GetControlId(), FourCC("eMth"));
    EXPECT_EQ(dialog.HeightBox().GetInputFilter(), CDW_KoltCustomMaterialSizeDialog::kDecimalFilter);
    EXPECT_NE(dialog.WidthBox().GetArrows(), nullptr);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(dialog.DoModal(nullptr, "IDD_CUSTOM_MATERIAL_SIZE", nullptr,
                           CDW_KoltCustomMaterialSizeDialog::kDialogId),
            kDialogResultOk);
  // Sizes are held in thousandths of an inch and shown with two decimals, so 8500 reads 8.50.
  EXPECT_EQ(first, "8.50");
  EXPECT_EQ(second, "11.00");
  EXPECT_EQ(width, 11000);
  EXPECT_EQ(height, 8500);
}

// Typed sizes: taken from 2 to 40 inches in both boxes and stored truncated to thousandths; any
// other value, an empty box included, keeps the window open and the caller's values.
TEST_F(CustomMaterialSize, TypedSizes) {
  struct Case {
    const char* height;  // 'eMtw'
    const char* width;   // 'eMth'
    bool taken;
    // Used only when the size is taken. Refused rows leave them at 0.
    std::int32_t storedWidth, storedHeight;
  } cases[] = {
      {"8.5", "11", true, 11000, 8500}, {"2", "40", true, 40000, 2000},
      {"40", "2", true, 2000, 40000},   {"12.3456", "12.9999", true, 12999, 12345},
      {"1.99", "10", false, 0, 0},      {"10", "40.01", false, 0, 0},
      {"", "10", false, 0, 0},          {"10", "", false, 0, 0},
      {"nan", "10", false, 0, 0},
  };
  // Truncation shows in the fourth row: 12.9999 is stored as 12999, where rounding would give
  // 13000.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("height '") + c.height + "' width '" + c.width + "'");
    // No accepted row stores 6000 or 7000, so these values can only mean that nothing was written.
    std::int32_t width = 6000, height = 7000;
    CDW_KoltCustomMaterialSizeDialog dialog(&width, &height);
    bool openAfterOk = false;
    TestQueueModalAnswer([&](WindowRef w) {
      dialog.HeightBox().SetText(c.height, true);
      dialog.WidthBox().SetText(c.width, true);
      TestHitControlByID(w, FourCC("ok  "));
      // A refused size leaves the window in place, which a non-null window tells.
      openAfterOk = dialog.GetWindow() != nullptr;
      if (openAfterOk) {
        EXPECT_EQ(width, 6000);
        EXPECT_EQ(height, 7000);
        // The window must be closed by cancel here, or DoModal would not return. This is why a
        // refused size ends with the cancel result.
        TestHitControlByID(w, FourCC("not!"));
      }
    });
    const std::int32_t result = dialog.DoModal(nullptr, "IDD_CUSTOM_MATERIAL_SIZE", nullptr,
                                               CDW_KoltCustomMaterialSizeDialog::kDialogId);
    EXPECT_EQ(openAfterOk, !c.taken);
    EXPECT_EQ(result, c.taken ? kDialogResultOk : kDialogResultCancel);
    EXPECT_EQ(width, c.taken ? c.storedWidth : 6000);
    EXPECT_EQ(height, c.taken ? c.storedHeight : 7000);
  }
}

TEST_F(CustomMaterialSize, CancelLeavesEditedValuesUnstored) {
  std::int32_t width = 12000, height = 12000;
  CDW_KoltCustomMaterialSizeDialog dialog(&width, &height);
  TestQueueModalAnswer([&](WindowRef w) {
    // Both sizes lie within 2 to 40 inches, so only the cancel can keep them from being stored.
    dialog.HeightBox().SetText("20", true);
    dialog.WidthBox().SetText("30", true);
    TestHitControlByID(w, FourCC("not!"));
  });
  EXPECT_EQ(dialog.DoModal(nullptr, "IDD_CUSTOM_MATERIAL_SIZE", nullptr,
                           CDW_KoltCustomMaterialSizeDialog::kDialogId),
            kDialogResultCancel);
  EXPECT_EQ(width, 12000);
  EXPECT_EQ(height, 12000);
}

TEST_F(CustomMaterialSize, OtherCommandsAreLeftToTheWindow) {
  std::int32_t width = 12000, height = 12000;
  CDW_KoltCustomMaterialSizeDialog dialog(&width, &height);
  // Called without opening the window: false tells the caller that the command was not handled.
  EXPECT_FALSE(dialog.OnCommand(FourCC("bXyz"), nullptr));
  EXPECT_DOUBLE_EQ(CDW_KoltCustomMaterialSizeDialog::ThousandthsToUnits(8270), 8.27);
  // 8.2709 is 8270.9 thousandths, and the fraction is dropped.
  EXPECT_EQ(CDW_KoltCustomMaterialSizeDialog::UnitsToThousandths(8.2709), 8270);
}

}  // namespace
