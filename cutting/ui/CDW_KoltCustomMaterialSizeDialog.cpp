/*
 * Shows the caller's two sizes in edit boxes and, on OK, reads both boxes, checks them and only
 * then converts and stores them. The caller's integers are untouched until that point, so Cancel
 * has nothing to undo. Either pointer may be null, in which case that size is not stored.
 */
#include "cutting/ui/CDW_KoltCustomMaterialSizeDialog.h"

#include <utility>

CDW_KoltCustomMaterialSizeDialog::CDW_KoltCustomMaterialSizeDialog(std::int32_t* width, std::int32_t* height)
    : width_(width), height_(height) {}

CDW_KoltCustomMaterialSizeDialog::~CDW_KoltCustomMaterialSizeDialog() = default;

double CDW_KoltCustomMaterialSizeDialog::ThousandthsToUnits(std::int32_t value) {
  // Whole inches and remainder are converted apart: 8500 gives 8 + 500 / 1000.0 = 8.5.
  return value / 1000 + (value % 1000) / 1000.0;
}

std::int32_t CDW_KoltCustomMaterialSizeDialog::UnitsToThousandths(double inches) {
  return static_cast<std::int32_t>(inches * 1000);
}

bool CDW_KoltCustomMaterialSizeDialog::OnInitDialog() {
  for (auto [box, code] : {std::pair{&heightBox_, FourCC("eMtw")}, std::pair{&widthBox_, FourCC("eMth")}}) {
    BindControl(code, *box);
    box->SetInputFilter(kDecimalFilter);
    box->AttachArrows(kMinimumInches, kMaximumInches, 1);
  }
  // A null pointer shows 0.0, which lies below the minimum, so OK is refused until a valid size is
  // entered.
  heightBox_.SetDouble(height_ != nullptr ? ThousandthsToUnits(*height_) : 0.0, 0, 2, true);
  widthBox_.SetDouble(width_ != nullptr ? ThousandthsToUnits(*width_) : 0.0, 0, 2, true);
  return true;
}

bool CDW_KoltCustomMaterialSizeDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  if (id == static_cast<std::uint32_t>(kDialogResultCancel)) {
    EndDialog(kDialogResultCancel);
    return true;
  }
  if (id != static_cast<std::uint32_t>(kDialogResultOk)) return false;
  const double height = heightBox_.GetDouble();
  const double width = widthBox_.GetDouble();
  // Written so that a value that is no number at all is refused too.
  const auto inRange = [](double value) { return value >= kMinimumInches && value <= kMaximumInches; };
  // Both values are checked before either is written, so the caller cannot end up with one new
  // size and one old.
  if (!inRange(height) || !inRange(width)) return true;
  if (width_ != nullptr) *width_ = UnitsToThousandths(width);
  if (height_ != nullptr) *height_ = UnitsToThousandths(height);
  EndDialog(kDialogResultOk);
  return true;
}
