#include "document/TDW_KoltDocumentToolData.h"

void CDW_KoltToolData::ResetDrawingState() {
  penObject = nullptr;
  penState = 0;
  resetFlag = 0;
  pendingShape = nullptr;
}
