#include "canvas/tools/CDW_KoltToolTable.h"

#include "canvas/tools/CDW_KoltToolUI_Arrow.h"
#include "canvas/tools/CDW_KoltToolUI_Text.h"
#include "canvas/tools/CDW_KoltToolUI_TextArch.h"

std::unique_ptr<CDW_KoltToolUI> CreateEditingTool(int id, CDW_KoltControlMatUI* canvas) {
  switch (id) {
    case kToolArrow:
      return std::make_unique<CDW_KoltToolUI_Arrow>(canvas);
    case kToolText:
      return std::make_unique<CDW_KoltToolUI_Text>(canvas);
    case kToolTextVert:
      return std::make_unique<CDW_KoltToolUI_TextVert>(canvas);
    case kToolTextPath:
      return std::make_unique<CDW_KoltToolUI_TextPath>(canvas);
    case kToolTextArch:
      return std::make_unique<CDW_KoltToolUI_TextArch>(canvas);
    default:
      return nullptr;
  }
}

bool IsEditingToolOffered(int id) {
  return id == kToolArrow || id == kToolText || id == kToolTextVert || id == kToolTextPath || id == kToolTextArch;
}
