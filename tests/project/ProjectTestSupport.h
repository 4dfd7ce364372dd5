// Documents for the project file tests, a comparison that prints what differs, and the writing,
// parsing and checking helpers the element tests share.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "project/CDW_KoltVrunV2Layout.h"

class CDW_KoltObject;
class CDW_KoltObjectShape;
class CDW_XmlWriter;
class TDW_KoltDocument;
struct TDW_DashStyle;

namespace projecttest {

// Two pages: a folder (layer) holding a group of shapes with every attribute set, a hilite box,
// a path object and a shape with curves and a hole; a plain shape at the top level; selection;
// mat, material, units, orientation, tool, notes with line breaks and quotes.
void BuildRichDocument(TDW_KoltDocument& document);
// Adds a closed square contour (lines) of side size at (x, y) to the object's stored points.
void AddSquare(CDW_KoltObject* object, double x, double y, double size);
// What DocumentsEqual compares beyond the trees and the attributes every generation keeps.
struct CompareOptions {
  // Gradients, pattern fills and the rhinestone and lattice settings.
  bool fillsAndEffects = false;
  // Line fill and pierce settings (with fillsAndEffects; version 3 stores neither).
  bool lineFillAndPierce = true;
  // Layout values of texts and the characters of glyphs (text element services registered).
  bool textLayouts = false;
  // With textLayouts: an arched text may come back as a horizontal text laid out again, its
  // glyphs compared by character only (version 3 has no arched text).
  bool archedMayBeHorizontal = false;
};

// Compares pages, trees, ids, transforms, contours (1e-6), attributes, selection, mat settings.
::testing::AssertionResult DocumentsEqual(const TDW_KoltDocument& a, const TDW_KoltDocument& b);
::testing::AssertionResult DocumentsEqual(const TDW_KoltDocument& a, const TDW_KoltDocument& b,
                                          const CompareOptions& options);

// The version-2 layout as the version-3 class keeps it.
class Version3Layout : public CDW_KoltVrunV2Layout {
 public:
  Version3Layout() : CDW_KoltVrunV2Layout(0) { layoutGeneration_ = kGeneration3; }
};
// The version-2 layout as the version-3 class keeps it, or as the version-2 class does.
std::unique_ptr<CDW_KoltVrunV2Layout> MakeVersion2Layout(bool version3);

// What fn wrote into a memory writer without a header; taken before Close, which appends the end
// of the memory text.
std::string WrittenXml(const std::function<void(CDW_XmlWriter&)>& fn);
// The element format writes for object (only its path list with pathListOnly).
std::string WrittenElement(CDW_KoltVrun& format, CDW_KoltObject* object, bool pathListOnly = false);

// One element parsed from text: the reader keeps the tree alive.
struct ParsedElement {
  explicit ParsedElement(const std::string& text);
  CDW_XmlReader reader;
  CDW_XmlNode root;
  bool ok = false;
};

// Writes document as the current version into file and checks it with xmllint when installed.
std::string SaveCurrentVersion(TDW_KoltDocument& document, const std::string& file);
// Expects xmllint, when installed, to accept file.
void ExpectXmllintAccepts(const std::string& file);
// The first object of the first page's root; null without one.
CDW_KoltObject* FirstTopObject(TDW_KoltDocument& document);
// A new page of document holding a 96 x 48 rectangle shape at the top level; the shape.
CDW_KoltObjectShape* AddRectangleShape(TDW_KoltDocument& document);
// Saves a document of one rectangle with the custom line style into file; the file's text.
std::string SaveDashedRectangle(const TDW_DashStyle* style, const std::string& file);
// Reads file into document; the first top-level object's custom line style, null without one.
const TDW_DashStyle* ReadBackDash(const std::string& file, TDW_KoltDocument& document);

}  // namespace projecttest
