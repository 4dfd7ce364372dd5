// Helpers shared by the layout variants of the text object (vertical, along a path, arched).
#pragma once

#include "base/TDW_Matrix3x3.h"

class CDW_KoltObject;
class CDW_KoltObjectGlyph;

namespace kolt_text_layout {

// The typed glyph takes the text's attributes: style, rhinestone and lattice settings, cut/draw
// type, weld flag and custom stroke.
void PassTextAttributes(const CDW_KoltObject& text, CDW_KoltObjectGlyph& glyph);
// Texts laid along a guide or an arc note themselves while they live: a guide keeps a plain
// pointer to the text that follows it, which may already be gone when the guide is rebuilt.
void NoteLiveText(const void* text, bool alive);
bool IsLiveText(const void* text);
// Moves the current document's insert point (user units); nothing without a document.
void MoveInsertPoint(double dx, double dy);
// Row-vector translation (a, b) and rotation by phi radians as the arc layout uses them.
TDW_Matrix3x3 Translation(double a, double b);
TDW_Matrix3x3 Rotation(double phi);
TDW_Matrix3x3 Product(const TDW_Matrix3x3& a, const TDW_Matrix3x3& b);

}  // namespace kolt_text_layout
