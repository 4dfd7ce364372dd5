/*
 * Shows a family button's tools as a column of rows and turns a mouse release or press over them
 * into a tool choice. Drawing goes through two bitmaps: rows_ holds a plain and a highlighted copy
 * of the rows, and Compose assembles shown_ from it, which OnDrawInContext copies to the window.
 * Mouse moves change hovered_, recompose and repaint. Pick hands the chosen id back to the button,
 * then hides the window. Row numbers are indexes into the button's entries.
 */
#include "workspace/window/CDW_KoltToolsExtrasDialog.h"

#include <algorithm>

#include "base/CDW_String.h"
#include "canvas/tools/CDW_KoltToolTable.h"
#include "draw/TDW_Font.h"
#include "windowing/Appearance.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "workspace/window/CDW_KoltToolsButton.h"

namespace {

constexpr std::uint32_t kExtrasBlack = 0x000000;
constexpr std::uint32_t kExtrasDisabledText = 0x909090;
constexpr int kExtrasIconLeft = 8, kExtrasIconSize = 16, kExtrasLabelLeft = 28, kExtrasLabelSize = 10;
constexpr int kExtrasMarkLeft = 2, kExtrasMarkSize = 4;

// The level lands in all three colour bytes, so byte order does not matter: 120 gives 0x787878.
std::uint32_t ExtrasGreyWord(int level) {
  const auto v = static_cast<std::uint32_t>(std::clamp(level, 0, 255));
  return v | v << 8 | v << 16;
}

std::uint32_t ExtrasThemeRowWord() {
  double r = 0, g = 0, b = 0;
  GetThemeBrushColor(kThemeBrushUtilityWindowBackgroundActive, &r, &g, &b);
  // Channels are clamped and rounded to the nearest byte, 0.5 becoming 128. Red goes into the
  // lowest byte.
  auto level = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  return level(r) | level(g) << 8 | level(b) << 16;
}

// Copies the device rectangle of one bitmap onto another at (x, y), whatever their user spaces.
void ExtrasCopyPixels(const CDW_OffscreenContext& from, const TDW_Rect& source, CDW_OffscreenContext& to, int x, int y) {
  cairo_t* target = to.GetContext();
  if (target == nullptr || from.GetContext() == nullptr) return;
  cairo_save(target);
  // Drops the flip so that the coordinates below are device pixels; the restore brings it back for
  // later drawing.
  cairo_identity_matrix(target);
  // Shifts the source so that its rectangle's corner falls on (x, y): a highlighted row at left
  // 200, drawn at x 0, needs a shift of -200.
  cairo_set_source_surface(target, cairo_get_target(from.GetContext()), x - source.left, y - source.top);
  cairo_rectangle(target, x, y, source.Width(), source.Height());
  cairo_fill(target);
  cairo_restore(target);
}

}  // namespace

CDW_KoltToolsExtrasDialog::CDW_KoltToolsExtrasDialog(CDW_KoltToolsButton* button)
    : button_(button), hovered_(button != nullptr ? button->GetInitialToolId() : 0) {}

int CDW_KoltToolsExtrasDialog::RowCount() const {
  return button_ != nullptr ? static_cast<int>(button_->GetEntries().size()) : 0;
}

bool CDW_KoltToolsExtrasDialog::OnInitDialog() {
  // The rows are drawn when the pop-up first opens: most never do in a session.
  SetSize(kWidth, kRowHeight * std::max(1, RowCount()));
  return true;
}

// Lays out both copies on one sheet 400 wide: plain rows from x 0, highlighted ones from x 200, at
// the same heights. Compose relies on this layout and calls here while rows_ has no context.
void CDW_KoltToolsExtrasDialog::PrepareRows() {
  const int count = RowCount();
  if (count == 0 || !rows_.Create(2 * kWidth, kRowHeight * count, 32)) return;
  rows_.FlipVertically();
  TDW_Font font;
  font.SetFamilyName(TDW_Font::kSystemFamily);
  font.SetSize(kExtrasLabelSize);
  rows_.SetFont(font);
  const std::uint32_t backgrounds[2] = {ExtrasThemeRowWord(), ExtrasGreyWord(kHighlightGrey)};
  for (int copy = 0; copy < 2; ++copy) {
    for (int i = 0; i < count; ++i) {
      const ToolEntry& entry = *button_->GetEntries()[std::size_t(i)];
      const int left = copy * kWidth, top = i * kRowHeight;
      const TDW_Rect row{left, top, left + kWidth, top + kRowHeight};
      rows_.FillRect(row, backgrounds[copy]);
      const int iconTop = top + (kRowHeight - kExtrasIconSize) / 2;
      rows_.DrawIcon(entry.icon, TDW_Rect{left + kExtrasIconLeft, iconTop, left + kExtrasIconLeft + kExtrasIconSize, iconTop + kExtrasIconSize});
      // Tools the canvas does not offer yet are listed greyed; picking them selects nothing.
      rows_.SetColor(IsEditingToolOffered(entry.toolId) ? kExtrasBlack : kExtrasDisabledText);
      rows_.DrawTextAt(entry.label, left + kExtrasLabelLeft, top + kRowHeight / 2 + kExtrasLabelSize / 2);
      rows_.FrameRect(row, kExtrasBlack);
    }
  }
}

// Creates the bitmaps on first use, then rebuilds shown_ from hovered_ and the button's tool. With
// no rows or a failed bitmap it leaves early.
void CDW_KoltToolsExtrasDialog::Compose() {
  const int count = RowCount();
  if (count > 0 && rows_.GetContext() == nullptr) PrepareRows();
  if (count == 0 || rows_.GetContext() == nullptr) return;
  if (shown_.GetContext() == nullptr) {
    if (!shown_.Create(kWidth, kRowHeight * count, 32)) return;
    shown_.FlipVertically();
  }
  const int current = button_->GetToolId();
  for (int i = 0; i < count; ++i) {
    const int id = button_->GetEntries()[std::size_t(i)]->toolId;
    // Choosing the source half is all the highlighting takes; copying whole rows also covers the
    // previous highlight and mark.
    const int left = id == hovered_ ? kWidth : 0, top = i * kRowHeight;
    ExtrasCopyPixels(rows_, TDW_Rect{left, top, left + kWidth, top + kRowHeight}, shown_, 0, top);
    if (id == current) {
      const int markTop = top + (kRowHeight - kExtrasMarkSize) / 2;
      shown_.FillRect(TDW_Rect{kExtrasMarkLeft, markTop, kExtrasMarkLeft + kExtrasMarkSize, markTop + kExtrasMarkSize}, kExtrasBlack);
    }
  }
}

void CDW_KoltToolsExtrasDialog::Redraw() {
  // The window's content is drawn by the window, not by a view: it is the window that repaints.
  if (GetWindow() != nullptr) HIWindowInvalidateContent(GetWindow());
}

bool CDW_KoltToolsExtrasDialog::OnDrawInContext(CGContextRef* context) {
  if (context == nullptr || *context == nullptr || shown_.GetContext() == nullptr) return false;
  shown_.CopyRectTo(shown_.GetBounds(), *context, shown_.GetBounds());
  return true;
}

void CDW_KoltToolsExtrasDialog::ShowPopUp() {
  if (button_ == nullptr || GetWindow() == nullptr) return;
  // Composed before showing, so that the first paint has a bitmap and the mark matches the
  // button's present tool.
  Compose();
  Rect screen{};
  button_->GetScreenBounds(&screen);
  Move(screen.left + kOffsetX, screen.top);
  Show(true);
  BringToFront();
  Redraw();
}

int CDW_KoltToolsExtrasDialog::RowAt(int x, int y) {
  Rect content{};
  if (!GetContentRect(&content)) return -1;
  const int localX = x - content.left, localY = y - content.top;
  // Integer division would round a point just above the rows into the first one.
  if (localX < 0 || localX >= kWidth || localY < 0) return -1;
  // Local y 27 is still row 0, 28 is row 1; heights past the last row give -1.
  const int row = localY / kRowHeight;
  return row < RowCount() ? row : -1;
}

bool CDW_KoltToolsExtrasDialog::GetRowCentre(int row, int& x, int& y) {
  Rect content{};
  if (row < 0 || row >= RowCount() || !GetContentRect(&content)) return false;
  x = content.left + kWidth / 2;
  y = content.top + row * kRowHeight + kRowHeight / 2;
  return true;
}

bool CDW_KoltToolsExtrasDialog::OnMouseMove(int x, int y, std::uint32_t) {
  if (!IsVisible()) return false;
  const int row = RowAt(x, y);
  // Off the rows the last highlight stays, and the move still counts as handled. A row of 0 or
  // more also means button_ is not null, since RowCount is 0 without one.
  if (row < 0) return true;
  const int id = button_->GetEntries()[std::size_t(row)]->toolId;
  if (id == hovered_) return true;
  hovered_ = id;
  Compose();
  Redraw();
  return true;
}

bool CDW_KoltToolsExtrasDialog::Pick(int x, int y) {
  if (!IsVisible()) return false;
  const int row = RowAt(x, y);
  const int id = row >= 0 ? button_->GetEntries()[std::size_t(row)]->toolId : -1;
  // A greyed tool or a point off the rows skips the selection but still closes the pop-up.
  if (id >= 0 && IsEditingToolOffered(id)) button_->SelectEntry(id);
  Hide();
  return true;
}

bool CDW_KoltToolsExtrasDialog::OnMouseUp(int x, int y, std::uint32_t) { return Pick(x, y); }

bool CDW_KoltToolsExtrasDialog::OnMouseDown(int x, int y, std::uint32_t) { return Pick(x, y); }
