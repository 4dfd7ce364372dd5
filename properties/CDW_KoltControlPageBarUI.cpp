/*
 * Lays out one tab per page from left to right, paints them into an offscreen image and turns a
 * click's x back into a page command. Render ties the two together: it records the right edge of
 * each tab it paints, and OnClick and GetDropIndex search those edges, so both answer for the last
 * painted layout rather than for the document's present pages. Invalidate therefore renders before
 * it marks the view. The page commands themselves go to the borrowed owner.
 */
#include "properties/CDW_KoltControlPageBarUI.h"

#include "base/CDW_String.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/TDW_Font.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "windowing/HIView.h"

CDW_KoltControlPageBarUI::CDW_KoltControlPageBarUI(CDW_KoltPropertiesOwner* owner) : owner_(owner) {}

CDW_KoltControlPageBarUI::~CDW_KoltControlPageBarUI() {
  closeIcon_.Release();
  addIcon_.Release();
  barImage_.Release();
  overlayImage_.Release();
}

bool CDW_KoltControlPageBarUI::OnAttached() { return InitBar(); }

bool CDW_KoltControlPageBarUI::GetClientRect(TDW_Rect& rect) {
  // Without a control the rectangle is empty instead of unset, so InitBar and Render carry on with
  // a size of zero.
  if (control_ == nullptr) {
    rect = TDW_Rect{0, 0, 0, 0};
    return false;
  }
  return CDW_Control::GetClientRect(rect);
}

void CDW_KoltControlPageBarUI::Invalidate() {
  Render();
  shownImage_ = kShowBar;
  if (HIViewRef view = GetViewRef()) HIViewSetNeedsDisplay(view, true);
}

void CDW_KoltControlPageBarUI::SetFontSize(int size) {
  if (size <= 0) return;
  fontSize_ = size;
  TDW_Font font;
  font.SetSize(fontSize_);
  // An image without a context is skipped; the size stays in fontSize_, and MakeImages applies it
  // after creating the images.
  if (barImage_.GetContext() != nullptr) barImage_.SetFont(font);
  if (overlayImage_.GetContext() != nullptr) overlayImage_.SetFont(font);
}

bool CDW_KoltControlPageBarUI::MakeImages(int width, int height) {
  const bool made = barImage_.Create(width, height, 32) && overlayImage_.Create(width, height, 32);
  // Create resets the font; the names keep their size.
  SetFontSize(fontSize_);
  return made;
}

bool CDW_KoltControlPageBarUI::InitBar() {
  // Released first so that InitBar can run again on the same object.
  closeIcon_.Release();
  addIcon_.Release();
  closeIcon_.LoadPng(kCloseIconFile, 0);
  addIcon_.LoadPng(kAddIconFile, 0);
  TDW_Rect client;
  GetClientRect(client);
  barHeight_ = client.Height();
  MakeImages(client.Width(), client.Height());
  return true;
}

void CDW_KoltControlPageBarUI::Render() {
  tabEdges_.clear();
  TDW_Rect client;
  GetClientRect(client);
  const int w = client.Width(), h = client.Height();
  int imageWidth = 0, imageHeight = 0;
  barImage_.GetSize(imageWidth, imageHeight);
  // A changed client size is noticed here, so a resize needs no more than the next Render.
  if (barImage_.GetContext() == nullptr || imageWidth != w || imageHeight != h) MakeImages(w, h);
  CDW_OffscreenContext& image = barImage_;
  // With an odd height the second band gets the spare row: 25 splits into 12 and 13.
  const int half = h / 2;
  image.FillRect(TDW_Rect{0, 0, w, half}, kLowerGrey);
  image.FillRect(TDW_Rect{0, half, w, h}, kUpperGrey);
  addButtonWidth_ = kAddButtonWidth;
  int x = 0;
  TDW_KoltDocument* document = owner_ != nullptr ? owner_->GetDocument() : nullptr;
  const TDW_KoltPage* current = owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
  const int count = document != nullptr ? document->PageCount() : 0;
  for (int i = 0; i < count; ++i) {
    const TDW_KoltPage* page = document->PageAt(i);
    if (page == nullptr) continue;
    const CDW_String& name = page->GetName();
    int textWidth = 0, textHeight = 0;
    // A name that cannot be measured counts as zero wide; its tab still gets kTabExtraWidth and
    // stays clickable.
    if (!image.MeasureText(name, textWidth, textHeight)) textWidth = 0;
    // A 60 pixel name starting at x = 100 gives a right edge of 204, a swatch from 168 to 176 and
    // a close icon from 186 to 202.
    const int right = x + textWidth + kTabExtraWidth;
    if (page == current) {
      image.FillRect(TDW_Rect{x, 0, right, half}, kCurrentLower);
      image.FillRect(TDW_Rect{x, half, right, h}, kCurrentUpper);
      image.FrameRect(TDW_Rect{x + 1, 1, right - 1, h - 1}, kWhite);
      image.FillRect(TDW_Rect{right - 1, 0, right, h}, kDarkGrey);
    } else {
      image.FrameRect(TDW_Rect{x + 1, 1, right - 1, h - 1}, kDarkGrey);
      image.FillRect(TDW_Rect{right - 1, 0, right, h}, kSeparatorGrey);
    }
    image.DrawText(name, TDW_Rect{x + 4, 6, x + textWidth + 4, h});
    const TDW_Rect swatch{x + textWidth + 8, 6, x + textWidth + 16, h - 6};
    image.FillRect(swatch, page->GetColor() & 0xFFFFFFu);
    image.FrameRect(swatch, 0);
    image.DrawIcon(closeIcon_, TDW_Rect{x + textWidth + 26, half - kIconSize / 2, x + textWidth + 26 + kIconSize,
                                        half + kIconSize / 2});
    tabEdges_.push_back(right);
    x = right;
  }
  const TDW_Rect button{x, 0, x + kAddButtonWidth, h};
  image.FillRect(button, kCurrentLower);
  image.FrameRect(TDW_Rect{button.left + 1, 1, button.right - 1, h - 1}, kWhite);
  image.DrawIcon(addIcon_, TDW_Rect{x + 5, half - kIconSize / 2, x + 5 + kIconSize, half + kIconSize / 2});
  // Drawn last so that the outline lies over the tabs and the button.
  image.FrameRect(TDW_Rect{0, 0, w, h}, kDarkGrey);
}

bool CDW_KoltControlPageBarUI::OnClick(int x, int y) {
  if (owner_ == nullptr) return false;
  for (std::size_t i = 0; i < tabEdges_.size(); ++i) {
    const int right = tabEdges_[i];
    // The edges ascend, so the first one beyond x belongs to the tab under it; an x equal to an
    // edge falls to the next tab.
    if (x >= right) continue;
    owner_->SelectPage(static_cast<int>(i));
    // DeletePageAsk takes no page, hence the selection before it. For a right edge of 204, x from
    // 187 on asks.
    if (x > right - kCloseBoxWidth) owner_->DeletePageAsk();
    return true;
  }
  // Only an x at or past the last edge gets here; without tabs that edge is 0 and the button
  // starts the bar.
  if (x < GetLastEdge() + addButtonWidth_) {
    owner_->AddPage();
    return false;
  }
  // Pages past the bar's width stay reachable through the page list.
  TDW_Rect client;
  GetClientRect(client);
  if (x > client.right - kListButtonWidth && x < client.right && y > client.top && y < client.bottom) {
    OnPageListButton();
    return true;
  }
  return false;
}

bool CDW_KoltControlPageBarUI::HandleClick(int x, int y, std::uint32_t modifiers) {
  (void)modifiers;
  // OnClick's result is dropped: the press is reported as handled even if nothing was hit.
  if (TakesClicks()) OnClick(x, y);
  return true;
}

bool CDW_KoltControlPageBarUI::HandleDoubleClick(int x, int y, std::uint32_t modifiers) {
  (void)modifiers;
  if (TakesDoubleClicks()) OnDoubleClick(x, y);
  return true;
}

bool CDW_KoltControlPageBarUI::GetDropIndex(int x, int& index, int& markerX) {
  index = static_cast<int>(tabEdges_.size());
  markerX = GetLastEdge();
  for (std::size_t i = 0; i < tabEdges_.size(); ++i) {
    const int right = tabEdges_[i];
    if (right <= x) continue;
    const int left = i == 0 ? 0 : tabEdges_[i - 1];
    // The exact middle counts as the left half.
    if (right - x < (right - left) / 2) {
      index = static_cast<int>(i) + 1;
      markerX = right;
    } else {
      index = static_cast<int>(i);
      markerX = left;
    }
    return true;
  }
  return false;
}
