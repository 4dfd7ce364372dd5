// One item the user publishes as a digital design: the attributes the publishing dialogs edit and
// the selection of items applies to all at once. A plain record; strings are UTF-8. No Qt.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"

struct TDW_PublishItem {
  enum : std::int32_t { kTypeCollection = 0, kTypeIndividual = 1 };
  enum : std::int32_t { kCutCut = 0, kCutPrint2Cut = 1, kCutPattern = 2, kCutFont = 3, kCutDraw = 4, kCutCanvas = 5 };
  enum : std::int32_t { kDataNone = 0, kDataObject = 1, kDataSvg = 2, kDataImage = 3, kDataFont = 4 };

  std::int32_t itemType = kTypeCollection;
  std::int32_t cutType = kCutCut;
  std::int32_t dataKind = kDataNone;
  CDW_String title;
  CDW_String category;
  CDW_String sku;
  CDW_String keyword1, keyword2, keyword3, keyword4;
  CDW_String description;
  bool individualPurchase = false;
  std::int32_t price = 0;
  // Set from a check box of the publish information pane.
  std::int32_t optionFlag = 0;
};
