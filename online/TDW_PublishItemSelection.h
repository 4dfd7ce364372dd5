// The publish items selected in the publishing dialogs. One edit applies to every selected item;
// per attribute the selection remembers whether the items disagree, so that the information pane
// can show that attribute as mixed. The first item is the reference whose values the pane shows.
// The items are not owned. Main thread only; no Qt.
#pragma once

#include <cstdint>
#include <vector>

#include "online/TDW_PublishItem.h"

class TDW_PublishItemSelection {
 public:
  TDW_PublishItemSelection() = default;

  void Clear();
  // This selection becomes a copy of the other's list and flags.
  void Assign(const TDW_PublishItemSelection& other);
  // Null is ignored. A later item is compared with the first; every attribute that differs marks
  // its flag. Flags are never cleared here.
  void Add(TDW_PublishItem* item);

  int GetCount() const { return static_cast<int>(items_.size()); }
  TDW_PublishItem* ItemAt(int index) const;
  TDW_PublishItem* First() const { return ItemAt(0); }
  // The one individual item: a single individual item, or of two items the individual one beside
  // a collection; else null.
  TDW_PublishItem* SingleIndividual() const;
  // The item becomes the first (the reference); false when it is not in the selection.
  bool MoveToFront(TDW_PublishItem* item);

  // Font and image items keep the cut type their data allows (font, pattern); the others take
  // value, except that the pattern and font types are not given to them.
  bool SetCutType(std::int32_t value);
  // The items now agree on their category.
  bool SetCategory(const char* text);
  bool SetSku(const char* text);
  bool SetKeyword1(const char* text);
  bool SetKeyword2(const char* text);
  bool SetKeyword3(const char* text);
  bool SetKeyword4(const char* text);
  bool SetDescription(const char* text);
  bool SetIndividualPurchase(bool value);
  bool SetPrice(std::int32_t value);
  bool SetOptionFlag(std::int32_t value);
  // Only a selection of exactly one item is given a title.
  bool SetTitle(const char* text);

  bool CategoryDiffers() const { return categoryDiffers_; }
  bool SkuDiffers() const { return skuDiffers_; }
  bool Keyword1Differs() const { return keyword1Differs_; }
  bool Keyword2Differs() const { return keyword2Differs_; }
  bool Keyword3Differs() const { return keyword3Differs_; }
  bool Keyword4Differs() const { return keyword4Differs_; }
  bool DescriptionDiffers() const { return descriptionDiffers_; }
  bool IndividualPurchaseDiffers() const { return individualPurchaseDiffers_; }
  bool PriceDiffers() const { return priceDiffers_; }

 private:
  std::vector<TDW_PublishItem*> items_;
  bool categoryDiffers_ = false;
  bool skuDiffers_ = false;
  bool keyword1Differs_ = false;
  bool keyword2Differs_ = false;
  bool keyword3Differs_ = false;
  bool keyword4Differs_ = false;
  bool descriptionDiffers_ = false;
  bool individualPurchaseDiffers_ = false;
  bool priceDiffers_ = false;
};
