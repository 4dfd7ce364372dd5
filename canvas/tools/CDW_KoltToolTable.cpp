#include "canvas/tools/CDW_KoltToolTable.h"

#include "canvas/tools/CDW_KoltToolUI_Arrow.h"

std::unique_ptr<CDW_KoltToolUI> CreateEditingTool(int id, CDW_KoltControlMatUI* canvas) {
  switch (id) {
    case kToolArrow:
      return std::make_unique<CDW_KoltToolUI_Arrow>(canvas);
    default:
      return nullptr;
  }
}

bool IsEditingToolOffered(int id) { return id == kToolArrow; }
