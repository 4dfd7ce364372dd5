/*
 * Turns a numeric type code into a new, default-constructed undo item of the matching class, so
 * that a replay can rebuild its steps from codes. Each class supplies its own code as kType, and
 * this switch is the one place here that ties codes to classes. The item comes back through the
 * base pointer, and null tells the caller that the code is unknown.
 */
#include "document/undo/CDW_UndoActionItem_Kolt.h"

#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"

// The caller receives a plain new object and has to take ownership of it. A new item class needs
// its own case here, otherwise its code ends in the null result.
CDW_UndoActionItem_Kolt* CDW_UndoActionItem_Kolt::CreateItem(std::int32_t typeCode) {
  // The kType values must be distinct constants: two classes sharing one would give duplicate case
  // labels, which do not compile.
  switch (typeCode) {
    case CDW_UndoActionItem_Kolt_AddPage::kType: return new CDW_UndoActionItem_Kolt_AddPage;
    case CDW_UndoActionItem_Kolt_DeletePage::kType: return new CDW_UndoActionItem_Kolt_DeletePage;
    case CDW_UndoActionItem_Kolt_EditPage::kType: return new CDW_UndoActionItem_Kolt_EditPage;
    case CDW_UndoActionItem_Kolt_AddLayer::kType: return new CDW_UndoActionItem_Kolt_AddLayer;
    case CDW_UndoActionItem_Kolt_EditLayer::kType: return new CDW_UndoActionItem_Kolt_EditLayer;
    case CDW_UndoActionItem_Kolt_DeleteLayer::kType: return new CDW_UndoActionItem_Kolt_DeleteLayer;
    case CDW_UndoActionItem_Kolt_EditObject::kType: return new CDW_UndoActionItem_Kolt_EditObject;
    case CDW_UndoActionItem_Kolt_EditObjectTransform::kType: return new CDW_UndoActionItem_Kolt_EditObjectTransform;
    case CDW_UndoActionItem_Kolt_EditObjectAppearance::kType: return new CDW_UndoActionItem_Kolt_EditObjectAppearance;
    case CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::kType:
      return new CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple;
    case CDW_UndoActionItem_Kolt_AddGlyph::kType: return new CDW_UndoActionItem_Kolt_AddGlyph;
    case CDW_UndoActionItem_Kolt_DeleteGlyph::kType: return new CDW_UndoActionItem_Kolt_DeleteGlyph;
    case CDW_UndoActionItem_Kolt_EditText::kType: return new CDW_UndoActionItem_Kolt_EditText;
    case CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::kType:
      return new CDW_UndoActionItem_Kolt_EditObjectLayerAttributes;
    case CDW_UndoActionItem_Kolt_EditTextArchProperties::kType: return new CDW_UndoActionItem_Kolt_EditTextArchProperties;
    case CDW_UndoActionItem_Kolt_DrawBezierPath::kType: return new CDW_UndoActionItem_Kolt_DrawBezierPath;
    case CDW_UndoActionItem_Kolt_DrawBezierPathEdit::kType: return new CDW_UndoActionItem_Kolt_DrawBezierPathEdit;
    // Any other code names no item: the replay stops instead of skipping a change silently.
    default:
      return nullptr;
  }
}
