/*
 * Moves the plotter options between an export record and the window's controls. Opening binds the
 * controls, fills the lists and then writes the record into them; OK reads them back before the
 * dialog ends. Each box is parsed on its own, so one unusable entry does not hold back the others.
 * Without a record both directions do nothing.
 */
#include "formats/ui/CDW_KoltExportPltOptionsDialog.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "formats/CDW_KoltObjectExporter.h"
#include "formats/plt/CDW_KoltObjectExporterPlt.h"
#include "framework/ControlCreation.h"

namespace {

// The position in this table is the value stored as originCorner, so reordering the names would
// change what is exported. The quality table below works the same way.
constexpr const char* kPltOriginNames[] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right"};
constexpr const char* kPltQualityNames[] = {"Low", "Normal", "High"};

// The whole number the box holds (spaces around it allowed), or false.
bool PltDialogInt(CDW_ControlEditBox& box, std::int32_t& value) {
  const std::string text = box.GetWholeText();
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long read = std::strtoll(begin, &end, 10);
  // An empty box stops here because no digit was consumed, and the caller's value stays untouched
  // on this and every other failure.
  if (end == begin || errno == ERANGE) return false;
  while (*end == ' ') ++end;
  // "12 " is accepted and "12x" refused, since only spaces may follow the number.
  if (*end != '\0') return false;
  // Checked in the wider type before the cast, so a number such as 3000000000 is refused and not
  // wrapped.
  if (read < std::numeric_limits<std::int32_t>::min() || read > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(read);
  return true;
}

// The finite number the box holds, read in the classic locale, or false.
bool PltDialogDouble(CDW_ControlEditBox& box, double& value) {
  const std::string text = box.GetWholeText();
  const char* end = nullptr;
  const double read = ParseClassicDouble(text.c_str(), &end);
  if (end == nullptr || end == text.c_str() || !std::isfinite(read)) return false;
  while (*end == ' ') ++end;
  if (*end != '\0') return false;
  value = read;
  return true;
}

}  // namespace

bool CDW_KoltExportPltOptionsDialog::BindControls() {
  BindControl(FourCC("mOri"), originList);
  BindControl(FourCC("eUni"), unitsBox);
  BindControl(FourCC("mRes"), qualityList);
  BindControl(FourCC("ePnw"), penWidthBox);
  BindControl(FourCC("ePnv"), velocityBox);
  return true;
}

bool CDW_KoltExportPltOptionsDialog::InitControls() {
  // Emptying the list first keeps a repeated call from doubling the entries.
  originList.RemoveAll();
  for (const char* name : kPltOriginNames) originList.AddItem(name);
  qualityList.RemoveAll();
  for (const char* name : kPltQualityNames) qualityList.AddItem(name);
  unitsBox.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  velocityBox.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  penWidthBox.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  return true;
}

bool CDW_KoltExportPltOptionsDialog::OnInitDialog() {
  BindControls();
  InitControls();
  // Comes after InitControls, because a selection can only be set once the lists have their
  // entries.
  WriteControls();
  return true;
}

void CDW_KoltExportPltOptionsDialog::WriteControls() {
  if (options_ == nullptr) return;
  const int origin = options_->originCorner;
  originList.SetSelection(origin >= 0 && origin < 4 ? origin : 0);
  const int quality = options_->quality;
  // A quality outside 0 to 2 shows as 1, "Normal"; a bad origin above shows as 0, "Top Left".
  qualityList.SetSelection(quality >= 0 && quality < 3 ? quality : 1);
  unitsBox.SetInt(options_->unitsPerInch, true);
  // Three decimals are shown and OK reads back what is shown: a width of 0.35278 appears as 0.353
  // and is stored as 0.353.
  penWidthBox.SetText(FormatClassic("%.3f", options_->penWidth).c_str(), true);
  velocityBox.SetInt(options_->velocity, true);
}

void CDW_KoltExportPltOptionsDialog::ReadControls() {
  if (options_ == nullptr) return;
  std::int32_t units = 0;
  // The limits are tested before storing, so an entry of 0 leaves the record's units as they were.
  if (PltDialogInt(unitsBox, units) && units >= CDW_KoltObjectExporterPlt::kMinUnitsPerInch &&
      units <= CDW_KoltObjectExporterPlt::kMaxUnitsPerInch)
    options_->unitsPerInch = units;
  std::int32_t velocity = 0;
  if (PltDialogInt(velocityBox, velocity)) options_->velocity = velocity;
  double pen = 0;
  if (PltDialogDouble(penWidthBox, pen)) options_->penWidth = pen;
  const int quality = qualityList.GetSelection();
  // A negative index means that nothing is selected, and the record keeps its value.
  if (quality >= 0) options_->quality = quality;
  const int origin = originList.GetSelection();
  if (origin >= 0) options_->originCorner = origin;
}

bool CDW_KoltExportPltOptionsDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("ok  "):
      ReadControls();
      EndDialog(kDialogResultOk);
      return true;
    case FourCC("not!"):
      EndDialog(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}
