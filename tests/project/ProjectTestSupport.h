// Documents for the project file tests, and a comparison that prints what differs.
#pragma once

#include <string>

#include <gtest/gtest.h>

class CDW_KoltObject;
class TDW_KoltDocument;

namespace projecttest {

// Two pages: a folder (layer) holding a group of shapes with every attribute set, a hilite box,
// a path object and a shape with curves and a hole; a plain shape at the top level; selection;
// mat, material, units, orientation, tool, notes with line breaks and quotes.
void BuildRichDocument(TDW_KoltDocument& document);
// Adds a closed square contour (lines) of side size at (x, y) to the object's stored points.
void AddSquare(CDW_KoltObject* object, double x, double y, double size);
// Compares pages, trees, ids, transforms, contours (1e-6), attributes, selection, mat settings.
::testing::AssertionResult DocumentsEqual(const TDW_KoltDocument& a, const TDW_KoltDocument& b);

}  // namespace projecttest
