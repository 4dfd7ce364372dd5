/*
 * Applies one edit to a group of publish items held by pointer and tracks which attributes are
 * mixed among them. Add compares each new item with the first one and raises the flags; the
 * setters then loop over the pointers and change the callers' items directly. The items must
 * therefore outlive the selection or be dropped with Clear. Flags are worked out only while
 * adding, so an item changed from outside afterwards does not update them.
 */
#include "online/TDW_PublishItemSelection.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares the characters, not the string objects; strcmp needs both texts to be non-null.
bool TextDiffers(const CDW_String& a, const CDW_String& b) { return std::strcmp(a.GetText(), b.GetText()) != 0; }

}  // namespace

void TDW_PublishItemSelection::Clear() {
  items_.clear();
  categoryDiffers_ = skuDiffers_ = false;
  keyword1Differs_ = keyword2Differs_ = keyword3Differs_ = keyword4Differs_ = false;
  descriptionDiffers_ = individualPurchaseDiffers_ = priceDiffers_ = false;
}

void TDW_PublishItemSelection::Assign(const TDW_PublishItemSelection& other) {
  // Without this test, Clear would empty the very list that is about to be copied.
  if (&other == this) return;
  Clear();
  items_ = other.items_;
  categoryDiffers_ = other.categoryDiffers_;
  skuDiffers_ = other.skuDiffers_;
  keyword1Differs_ = other.keyword1Differs_;
  keyword2Differs_ = other.keyword2Differs_;
  keyword3Differs_ = other.keyword3Differs_;
  keyword4Differs_ = other.keyword4Differs_;
  descriptionDiffers_ = other.descriptionDiffers_;
  individualPurchaseDiffers_ = other.individualPurchaseDiffers_;
  priceDiffers_ = other.priceDiffers_;
}

void TDW_PublishItemSelection::Add(TDW_PublishItem* item) {
  if (item == nullptr) return;
  if (!items_.empty()) {
    // Comparing with the first item alone is enough: if no item differs from it, they are all
    // equal.
    const TDW_PublishItem& first = *items_.front();
    if (TextDiffers(first.category, item->category)) categoryDiffers_ = true;
    if (TextDiffers(first.sku, item->sku)) skuDiffers_ = true;
    if (TextDiffers(first.keyword1, item->keyword1)) keyword1Differs_ = true;
    if (TextDiffers(first.keyword2, item->keyword2)) keyword2Differs_ = true;
    if (TextDiffers(first.keyword3, item->keyword3)) keyword3Differs_ = true;
    if (TextDiffers(first.keyword4, item->keyword4)) keyword4Differs_ = true;
    if (TextDiffers(first.description, item->description)) descriptionDiffers_ = true;
    if (first.individualPurchase != item->individualPurchase) individualPurchaseDiffers_ = true;
    if (first.price != item->price) priceDiffers_ = true;
  }
  // There is no check for duplicates; an item added twice is counted twice, which also affects the
  // size tests in SingleIndividual and SetTitle.
  items_.push_back(item);
}

TDW_PublishItem* TDW_PublishItemSelection::ItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

// With two items their order does not matter, but two individual items, or two collections, give
// null, as does any larger selection.
TDW_PublishItem* TDW_PublishItemSelection::SingleIndividual() const {
  if (items_.size() == 1)
    return items_[0]->itemType == TDW_PublishItem::kTypeIndividual ? items_[0] : nullptr;
  if (items_.size() == 2) {
    TDW_PublishItem* a = items_[0];
    TDW_PublishItem* b = items_[1];
    if (a->itemType == TDW_PublishItem::kTypeIndividual && b->itemType == TDW_PublishItem::kTypeCollection) return a;
    if (b->itemType == TDW_PublishItem::kTypeIndividual && a->itemType == TDW_PublishItem::kTypeCollection) return b;
  }
  return nullptr;
}

bool TDW_PublishItemSelection::MoveToFront(TDW_PublishItem* item) {
  const auto found = std::find(items_.begin(), items_.end(), item);
  if (item == nullptr || found == items_.end()) return false;
  // Rotating keeps the order of the others: moving c in [a, b, c] gives [c, a, b]. The flags need
  // no update, because whether items disagree does not depend on which one is the reference.
  std::rotate(items_.begin(), found, found + 1);
  return true;
}

// The data kind decides before the value does. With kCutDraw, a font item still gets kCutFont and
// an image item kCutPattern, while an SVG item gets kCutDraw. With kCutFont, the SVG item keeps
// the cut type it had.
bool TDW_PublishItemSelection::SetCutType(std::int32_t value) {
  for (TDW_PublishItem* item : items_) {
    if (item->dataKind == TDW_PublishItem::kDataFont)
      item->cutType = TDW_PublishItem::kCutFont;
    else if (item->dataKind == TDW_PublishItem::kDataImage)
      item->cutType = TDW_PublishItem::kCutPattern;
    else if (value != TDW_PublishItem::kCutPattern && value != TDW_PublishItem::kCutFont)
      item->cutType = value;
  }
  return true;
}

bool TDW_PublishItemSelection::SetCategory(const char* text) {
  for (TDW_PublishItem* item : items_) item->category.SetText(text);
  categoryDiffers_ = false;
  return true;
}

bool TDW_PublishItemSelection::SetSku(const char* text) {
  for (TDW_PublishItem* item : items_) item->sku.SetText(text);
  return true;
}

bool TDW_PublishItemSelection::SetKeyword1(const char* text) {
  for (TDW_PublishItem* item : items_) item->keyword1.SetText(text);
  return true;
}

bool TDW_PublishItemSelection::SetKeyword2(const char* text) {
  for (TDW_PublishItem* item : items_) item->keyword2.SetText(text);
  return true;
}

bool TDW_PublishItemSelection::SetKeyword3(const char* text) {
  for (TDW_PublishItem* item : items_) item->keyword3.SetText(text);
  return true;
}

bool TDW_PublishItemSelection::SetKeyword4(const char* text) {
  for (TDW_PublishItem* item : items_) item->keyword4.SetText(text);
  return true;
}

bool TDW_PublishItemSelection::SetDescription(const char* text) {
  for (TDW_PublishItem* item : items_) item->description.SetText(text);
  return true;
}

bool TDW_PublishItemSelection::SetIndividualPurchase(bool value) {
  for (TDW_PublishItem* item : items_) item->individualPurchase = value;
  return true;
}

bool TDW_PublishItemSelection::SetPrice(std::int32_t value) {
  for (TDW_PublishItem* item : items_) item->price = value;
  return true;
}

bool TDW_PublishItemSelection::SetOptionFlag(std::int32_t value) {
  for (TDW_PublishItem* item : items_) item->optionFlag = value;
  return true;
}

bool TDW_PublishItemSelection::SetTitle(const char* text) {
  // A title belongs to one item, so an empty or multiple selection is refused and left unchanged.
  if (items_.size() != 1) return false;
  items_[0]->title.SetText(text);
  return true;
}
