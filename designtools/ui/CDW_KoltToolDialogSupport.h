// What the design tool dialogs share: reading their boxes, units, closing their undo steps and
// following their size.
#pragma once

#include <cstdint>
#include <vector>

class CDW_ControlEditBox;
class CDW_ControlEditBoxMeasure;
class CDW_ControlLayout;
class CDW_Dialog;
class CDW_KoltDesignToolsUIHost;
class CDW_KoltObject;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;
class TDW_ObjectSelection;

// A whole box as a finite number in the classic locale; false for an empty box or any other text.
bool ToolDialogReadNumber(CDW_ControlEditBox& box, double& value);

// A measure box's value in inches (typed units converted, then divided by the document's factor);
// false unless the box holds a number and both it and the inches are finite.
bool ToolDialogReadInches(CDW_ControlEditBoxMeasure& box, double factor, double& inches);

// The measure box unit and the inch factor of a document unit kind (0 inches, 1 millimetres,
// 2 centimetres); false, leaving both alone, for any other kind.
bool ToolDialogUnitOf(std::int32_t unitKind, std::int32_t& unit, double& factor);

// A new undo step labelled with the string table text, its page snapshot begun in the mode; null
// without a host or a page, or when the host gives no step. The caller owns it.
CDW_UndoAction_Kolt* ToolDialogOpenStep(CDW_KoltDesignToolsUIHost* host, const TDW_KoltPage* page, int labelText,
                                        std::int32_t mode);

// Stores the step's items, closes its page snapshot with the mode and hands it to the host's
// history; without a host the step is dropped. The pointer is null afterwards.
void ToolDialogCommitStep(CDW_KoltDesignToolsUIHost* host, CDW_UndoAction_Kolt*& step, std::int32_t mode);

// The step of a dialog that edits the selection's attributes: labelled, an appearance item for
// every selected object, no page written (items only). Null without a host or a step. The change
// counter starts afresh. The caller owns it.
CDW_UndoAction_Kolt* ToolDialogOpenAppearanceStep(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection,
                                                  const char* label);
// Commits the step (items only), or puts back what its items recorded, drops it and redraws the
// canvas. The pointer is null afterwards.
void ToolDialogCloseAppearanceStep(CDW_KoltDesignToolsUIHost* host, CDW_UndoAction_Kolt*& step, bool commit);
// Closes an appearance dialog with the code: the step committed for OK, put back otherwise; then
// the layers list redrawn.
void ToolDialogEndAppearance(CDW_Dialog& dialog, CDW_KoltDesignToolsUIHost* host, CDW_UndoAction_Kolt*& step,
                             std::int32_t code);

// Redraws the canvas and the layers list once the dialog changed or restored the page.
void ToolDialogRefreshHost(CDW_KoltDesignToolsUIHost* host);

// Puts the copies on the page in place of their sources, recorded in the step (which may be null);
// the placed copies become the selection and a copy the page refuses is deleted.
void ToolDialogPlaceCopies(TDW_KoltPage& page, const std::vector<CDW_KoltObject*>& sources,
                           const std::vector<CDW_KoltObject*>& copies, CDW_UndoAction_Kolt* step);

// Ends the dialog with the code: the step is committed when `commit`, dropped otherwise (a step
// that changed nothing could never be undone), then the host redrawn. The pointer is null afterwards.
void ToolDialogFinish(CDW_Dialog& dialog, CDW_KoltDesignToolsUIHost* host, CDW_UndoAction_Kolt*& step, bool commit,
                      std::int32_t code);

// Takes a resizable dialog's opening content size as its layout's origin (bounds: left, top,
// right, bottom).
void ToolDialogStartLayout(CDW_Dialog& dialog, CDW_ControlLayout& layout, std::int32_t bounds[4]);
// Moves and stretches the layout's controls by what the dialog grew past its opening size.
void ToolDialogGrowLayout(CDW_ControlLayout& layout, const std::int32_t bounds[4], int width, int height);
