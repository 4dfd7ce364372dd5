// Object elements of the version-2 layout as both classes that keep it write and read them: the
// outlines element (one element per node), the shorter attribute list, groups with member
// references, object/object_group and shape, and hostile nesting.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlNode.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectHiliteBox.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV2Layout.h"
#include "project/VrunPaths.h"
#include "tests/project/ProjectTestSupport.h"

namespace {

// Exercises the two classes that keep the version-2 layout, CDW_KoltVrunV2Layout and its version-3
// counterpart, by writing objects to text, parsing that text and reading it into fresh objects.
// Hand-written elements are fed to the same readers to pin down rules a round trip can't reach,
// such as skipped elements, masked coordinates and refused nesting. V2LContours copies geometry
// into plain structs, either stored or current, and V2LSameContours compares two such copies. A
// layout object carries its load context, reference lists and write options with it, so the tests
// query the same object that did the reading.
struct V2LNodeView {
  double x, y;
  int kind, type;
};

// Stored points, kinds and smoothness of each contour, and its closed mark.
struct V2LContourView {
  std::vector<V2LNodeView> nodes;
  bool closed;
  // The contour's role number as stored. In these tests a path element with t="e" reads back as 1
  // and one without t as 0.
  int role;
};

// Copies the contours by value, so the result still shows the old geometry after the object is
// changed. With current set it takes x and y, the points after the object's matrix; otherwise it
// takes localX and localY, the stored points. Choosing the wrong one makes a moved shape look
// different from its version-2 copy.
std::vector<V2LContourView> V2LContours(const CDW_KoltObject& object, bool current = false) {
  std::vector<V2LContourView> out;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    V2LContourView view{{}, contour->closed != 0, contour->role};
    // Only the coordinates depend on current; kind and type are the same in both views.
    for (const CDW_KoltPathNode* node : contour->nodes)
      view.nodes.push_back({current ? node->x : node->localX, current ? node->y : node->localY, node->kind, node->type});
    out.push_back(view);
  }
  return out;
}

::testing::AssertionResult V2LSameContours(const std::vector<V2LContourView>& a, const std::vector<V2LContourView>& b) {
  // The counts are compared before anything is indexed, here for contours and below for nodes, so
  // the loops can use the size of a for both lists.
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " contours vs " << b.size();
  for (std::size_t c = 0; c < a.size(); ++c) {
    if (a[c].nodes.size() != b[c].nodes.size())
      return ::testing::AssertionFailure() << "contour " << c << ": " << a[c].nodes.size() << " nodes vs "
                                           << b[c].nodes.size();
    if (a[c].closed != b[c].closed) return ::testing::AssertionFailure() << "contour " << c << " closed mark";
    if (a[c].role != b[c].role) return ::testing::AssertionFailure() << "contour " << c << " role";
    for (std::size_t n = 0; n < a[c].nodes.size(); ++n) {
      const V2LNodeView& p = a[c].nodes[n];
      const V2LNodeView& q = b[c].nodes[n];
      // Coordinates pass through decimal text, so they get an absolute tolerance of one millionth.
      // Kind and type are small codes and must match exactly.
      if (std::fabs(p.x - q.x) > 1e-6 || std::fabs(p.y - q.y) > 1e-6 || p.kind != q.kind || p.type != q.type)
        return ::testing::AssertionFailure() << "contour " << c << " node " << n << ": (" << p.x << "," << p.y
                                             << " k" << p.kind << " t" << p.type << ") vs (" << q.x << "," << q.y
                                             << " k" << q.kind << " t" << q.type << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// A closed outer contour with a curve and a smooth anchor, an open inner polyline.
void V2LAddCurvedContours(CDW_KoltObject* object) {
  CDW_KoltPathList* list = object->GetPathList();
  // The first contour comes back to its starting point with its last line, so its ends meet and it
  // is ended as closed.
  list->MoveTo(10.25, 20.5, CDW_KoltPathList::kEndCloseIfEndsMeet);
  list->LineTo(110.125, 20.5);
  list->CurveTo(130.0, 40.0, 130.0, 80.0, 110.125, 100.75);
  list->LineTo(10.25, 100.75);
  list->LineTo(10.25, 20.5);
  list->EndPath(CDW_KoltPathList::kEndClose);
  // Role and smoothness are set on paths.back(), so this has to happen after EndPath and before
  // the next MoveTo starts another contour. Node 0 is the MoveTo point, which makes node 1 the end
  // of the first line, at 110.125, 20.5.
  list->paths.back()->role = 1;
  list->paths.back()->nodes[1]->type = CDW_KoltPathNode::kSmooth;
  list->MoveTo(40, 50, CDW_KoltPathList::kEndCloseIfEndsMeet);
  list->LineTo(60, 55.5);
  list->LineTo(70, 90);
  // Ending with 0 rather than kEndClose leaves this contour open; its ends, 40, 50 and 70, 90, are
  // far apart.
  list->EndPath(0);
  list->paths.back()->role = 2;
}

// Builds a scale followed by a shift, with the shift in the third row of the matrix. With a scale
// of 1.5 and dx of 33.5, an x of 10.25 becomes 10.25 * 1.5 + 33.5 = 48.875; the shift itself is
// not scaled.
TDW_Matrix3x3 V2LMoved(double dx, double dy, double scale) {
  TDW_Matrix3x3 m;
  m.m[0][0] = scale;
  m.m[1][1] = scale;
  m.m[2][0] = dx;
  m.m[2][1] = dy;
  return m;
}

// Wraps path elements in a shape that ReadShape accepts. The attributes go straight after the tag
// name, so a non-empty string has to begin with a blank.
std::string V2LOutlinesOf(const std::string& paths, const std::string& attributes = "") {
  return "<shape id=\"5\"><outlines" + attributes + " >" + paths + "</outlines></shape>";
}

// ---- outlines ------------------------------------------------------------------------------------

TEST(V2LayoutOutlines, BothClassesGiveTheCurrentGeometryBack) {
  // A full round trip through each class, with and without a matrix. What must survive in both is
  // the geometry as it currently lies; how it is divided between points and matrix differs.
  struct Case {
    const char* what;
    bool version3;
    TDW_Matrix3x3 matrix;
  };
  const Case cases[] = {
      {"version 2, identity", false, TDW_Matrix3x3()},
      {"version 2, moved and scaled", false, V2LMoved(33.5, -12.25, 1.5)},
      {"version 3, identity", true, TDW_Matrix3x3()},
      {"version 3, moved and scaled", true, V2LMoved(33.5, -12.25, 1.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltObjectShape shape;
    V2LAddCurvedContours(&shape);
    shape.SetMatrix(c.matrix, kTransformStore);
    // Taken after SetMatrix, so these are the moved points; taken earlier they would be the
    // untransformed ones and the moved cases would fail.
    const std::vector<V2LContourView> current = V2LContours(shape, true);
    std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(c.version3);
    const std::string text = projecttest::WrittenElement(*format, &shape);
    // The contours must go out as the outlines element of this layout, not under the name
    // path_list.
    EXPECT_EQ(text.find("path_list"), std::string::npos);
    projecttest::ParsedElement parsed(text);
    ASSERT_TRUE(parsed.ok) << text;
    CDW_KoltObjectShape read;
    // The same layout object writes and then reads, so the read status checked at the end belongs
    // to this read.
    EXPECT_TRUE(format->ReadShape(&read, parsed.root));
    EXPECT_TRUE(V2LSameContours(current, V2LContours(read, true)));
    if (c.version3) {
      // Stored points and the matrix travel apart.
      EXPECT_TRUE(V2LSameContours(V2LContours(shape), V2LContours(read)));
      EXPECT_TRUE(read.GetObjectMatrix() == c.matrix);
    }
    // A round trip of ordinary geometry must not be reported as damaged.
    EXPECT_EQ(format->GetLoadContext().readStatus, kVrunReadClean);
  }
}

// Shows where the two classes put a move. A square at 0 is shifted by 1000: version 2 writes the
// point as 1000, while version 3 writes the stored 0 and leaves the shift to the matrix.
TEST(V2LayoutOutlines, WritesCurrentPointsInVersion2AndStoredPointsInVersion3) {
  CDW_KoltObjectShape shape;
  projecttest::AddSquare(&shape, 0, 0, 10);
  shape.SetMatrix(V2LMoved(1000, 0, 1), kTransformStore);
  CDW_KoltVrunV2Layout version2(0);
  projecttest::Version3Layout version3;
  // The casts give both entries one pointer type; without them the braced list has no single
  // element type for the loop to deduce.
  for (CDW_KoltVrunV2Layout* format : {static_cast<CDW_KoltVrunV2Layout*>(&version2),
                                       static_cast<CDW_KoltVrunV2Layout*>(&version3)}) {
    // With the last argument true the text holds just the outlines element, so it is read with
    // ReadPathList on the root and no transform takes part.
    const std::string text = projecttest::WrittenElement(*format, &shape, true);
    projecttest::ParsedElement parsed(text);
    ASSERT_TRUE(parsed.ok) << text;
    CDW_KoltObjectShape read;
    format->ReadPathList(&read, parsed.root);
    ASSERT_EQ(read.GetPathList()->PathCount(), 1);
    const double x = read.GetPathList()->PathAt(0)->FirstNode()->localX;
    EXPECT_NEAR(x, format->IsVersion3Layout() ? 0.0 : 1000.0, 1e-9);
  }
}

// Without contours nothing may stand between the start tag and the end tag. The attributes in the
// start tag are left unchecked; only its beginning and everything from the blank before its
// closing bracket are compared.
TEST(V2LayoutOutlines, EmptyObjectWritesStartAndEndTagOnly) {
  CDW_KoltObjectShape shape;
  CDW_KoltVrunV2Layout format(0);
  const std::string text = projecttest::WrittenElement(format, &shape, true);
  const std::size_t end = text.find(" >\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(text.substr(0, 9), "<outlines");
  EXPECT_EQ(text.substr(end), " >\n</outlines>\n");
}

// The closed mark is derived from the distance between the first and last point, not from an
// attribute. The limit is exclusive: an offset of 0.4 or -0.49 closes the contour and one of
// exactly 0.5 leaves it open.
TEST(V2LayoutOutlines, ContourClosesWhenItsEndsLieWithinHalfAUnit) {
  struct Case {
    double dx, dy;
    bool closed;
  };
  const Case cases[] = {{0, 0, true},    {0.4, 0, true},  {0, -0.49, true}, {0.5, 0, false},
                        {0, 0.5, false}, {-0.6, 0.1, false}, {0.3, 0.3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    // The last point is placed at the first point, 10, 10, plus the offset. std::to_string writes
    // six decimals and 10.5 is exact in binary, so the borderline cases really land on the limit.
    const std::string last = "<pt i=\"4\" x=\"" + std::to_string(10 + c.dx) + "\" y=\"" + std::to_string(10 + c.dy) +
                             "\" t=\"l\" />";
    projecttest::ParsedElement parsed(V2LOutlinesOf("<path i=\"1\" t=\"e\"><pt i=\"1\" x=\"10\" y=\"10\" t=\"l\" />"
                             "<pt i=\"2\" x=\"50\" y=\"10\" t=\"l\" /><pt i=\"3\" x=\"50\" y=\"50\" t=\"l\" />" +
                             last + "</path>"));
    ASSERT_TRUE(parsed.ok);
    CDW_KoltObjectShape shape;
    CDW_KoltVrunV2Layout format(0);
    EXPECT_TRUE(format.ReadShape(&shape, parsed.root));
    ASSERT_EQ(shape.GetPathList()->PathCount(), 1);
    EXPECT_EQ(shape.GetPathList()->PathAt(0)->closed != 0, c.closed);
    // The role comes from t="e" and is the same whether or not the contour closed.
    EXPECT_EQ(shape.GetPathList()->PathAt(0)->role, 1);
  }
}

// A cubic needs exactly two handles before its anchor. With one or three, the handles go and so
// does the anchor that ends them, so "ha" and "hhha" leave just the first anchor; handles with no
// anchor after them are dropped as well.
TEST(V2LayoutOutlines, HandlesMakeCubicsOnlyInPairs) {
  struct Case {
    const char* what;
    const char* points;  // kinds of the nodes after the first anchor: a anchor, h handle
    std::vector<int> kinds;  // node kinds read back
  };
  const Case cases[] = {
      {"two handles and an anchor", "hha", {0, 2, 2, 0}},
      {"one handle and an anchor: both dropped", "ha", {0}},
      {"three handles and an anchor: all dropped", "hhha", {0}},
      {"lines around a cubic", "ahhaa", {0, 0, 2, 2, 0, 0}},
      {"handles left at the end", "ahh", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from this anchor, which is why the expected kinds have a leading 0 that
    // the letters do not show.
    std::string points = "<pt i=\"1\" x=\"0\" y=\"0\" t=\"l\" />";
    int k = 1;
    for (const char* p = c.points; *p != '\0'; ++p) {
      // Raised before use, so the first letter becomes point 2 at x 20, y 6 and no two points
      // coincide.
      ++k;
      points += "<pt i=\"" + std::to_string(k) + "\" x=\"" + std::to_string(k * 10) + "\" y=\"" +
                std::to_string(k * 3) + "\" t=\"" + (*p == 'h' ? "co" : "l") + "\" />";
    }
    projecttest::ParsedElement parsed(V2LOutlinesOf("<path i=\"1\">" + points + "</path>"));
    ASSERT_TRUE(parsed.ok);
    CDW_KoltObjectShape shape;
    CDW_KoltVrunV2Layout format(0);
    format.ReadShape(&shape, parsed.root);
    std::vector<int> kinds;
    // If no contour was read, kinds stays empty and the comparison below fails with a readable
    // message instead of indexing an empty list.
    if (shape.GetPathList()->PathCount() == 1)
      for (const CDW_KoltPathNode* node : shape.GetPathList()->PathAt(0)->nodes) kinds.push_back(node->kind);
    EXPECT_EQ(kinds, c.kinds);
  }
}

// Kind and type are coded separately. A code without a letter is written as an empty value and
// reads back as 0 without affecting the other: kind 7 with type 2 gives an empty t and a="s", and
// returns as kind 0 with type 2.
TEST(V2LayoutOutlines, KindAndSmoothnessLettersAndUnknownCodes) {
  // Written letters for each code, then what reads back.
  struct Case {
    int kind, type;
    const char* t;
    const char* a;
    int readKind, readType;
  };
  const Case cases[] = {
      {0, 0, "l", "p", 0, 0}, {0, 1, "l", "c", 0, 1}, {0, 2, "l", "s", 0, 2},
      {0, 3, "l", "y", 0, 3}, {7, 2, "", "s", 0, 2},  {0, 9, "l", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " type " << c.type);
    CDW_KoltObjectShape shape;
    CDW_KoltPathList* list = shape.GetPathList();
    list->MoveTo(0, 0, 0);
    list->LineTo(20, 0);
    list->EndPath(0);
    // The codes are set directly on the finished node, because 7 and 9 are values that drawing
    // calls such as LineTo have no reason to produce. Node 1 is the end of the line, at 20, 0.
    list->PathAt(0)->nodes[1]->kind = c.kind;
    list->PathAt(0)->nodes[1]->type = c.type;
    CDW_KoltVrunV2Layout format(0);
    const std::string text = projecttest::WrittenElement(format, &shape, true);
    // Points are numbered from 1 in the file, so node 1 is the pt with i="2". Each pt has a line
    // of its own, which lets the text be cut at the next line break.
    const std::size_t second = text.find("<pt i=\"2\"");
    ASSERT_NE(second, std::string::npos) << text;
    const std::string line = text.substr(second, text.find('\n', second) - second);
    // The match runs to the end of the tag, so it also requires t and a to be the last two
    // attributes, in that order.
    EXPECT_NE(line.find(std::string(" t=\"") + c.t + "\" a=\"" + c.a + "\" />"), std::string::npos) << line;
    projecttest::ParsedElement parsed(text);
    ASSERT_TRUE(parsed.ok);
    CDW_KoltObjectShape read;
    format.ReadPathList(&read, parsed.root);
    ASSERT_EQ(read.GetPathList()->PathCount(), 1);
    ASSERT_EQ(read.GetPathList()->PathAt(0)->NodeCount(), 2);
    EXPECT_EQ(read.GetPathList()->PathAt(0)->nodes[1]->kind, c.readKind);
    EXPECT_EQ(read.GetPathList()->PathAt(0)->nodes[1]->type, c.readType);
  }
}

TEST(V2LayoutOutlines, MaskingUsesTheNumbersInTheFileAndNeedsBothValues) {
  // These must agree with the literals in the elements below: emx="77" on the list, and s="1234"
  // and i="3" on the path. If only one side is changed, the reader removes other offsets than the
  // ones added here.
  const std::uint32_t emx = 77, s = 1234, c = 3;
  double x0 = 0, y0 = 0;
  // The contour offset is the same for all points of the path and is computed once. Note the
  // argument order: contour number before s here, but s before the point number in
  // VrunPairOffsets.
  VrunContourOffsets(emx, c, s, x0, y0);
  // Writes a point as a masking writer would, with the contour offset and the offset belonging to
  // point number k both added. The reader has to take the same k from the i attribute to undo it.
  auto masked = [&](std::uint32_t k, double x, double y) {
    double dx = 0, dy = 0;
    VrunPairOffsets(emx, s, k, dx, dy);
    return "<pt i=\"" + std::to_string(k) + "\" x=\"" + std::to_string(x + x0 + dx) + "\" y=\"" +
           std::to_string(y + y0 + dy) + "\" t=\"l\" />";
  };
  // Pair numbers out of document order, and an empty pt that is neither a node nor counted.
  const std::string path = "<path i=\"3\" s=\"1234\"><pt />" + masked(5, 1, 2) + masked(2, 30, 40) +
                           masked(9, 50, 60) + "</path>";
  projecttest::ParsedElement parsed(V2LOutlinesOf(path, " emx=\"77\""));
  ASSERT_TRUE(parsed.ok);
  CDW_KoltObjectShape shape;
  CDW_KoltVrunV2Layout format(0);
  format.ReadShape(&shape, parsed.root);
  ASSERT_EQ(shape.GetPathList()->PathCount(), 1);
  // The path has no t and its ends lie apart, so an open contour with role 0 is expected. The
  // points keep document order, 5, 2, 9, and are not sorted by number. Rounding to six decimals
  // stays within the tolerance of the comparison.
  const std::vector<V2LContourView> expected = {{{{1, 2, 0, 0}, {30, 40, 0, 0}, {50, 60, 0, 0}}, false, 0}};
  EXPECT_TRUE(V2LSameContours(V2LContours(shape), expected));

  // Without the list's value, or with either value 0, the coordinates stand as written.
  const char* const unmasked[] = {"", " emx=\"0\""};
  // Here the path has its s value but the list's value is missing or 0, so x must stay exactly 7.
  for (const char* attributes : unmasked) {
    projecttest::ParsedElement plain(V2LOutlinesOf("<path i=\"1\" s=\"99\"><pt i=\"1\" x=\"7\" y=\"8\" /><pt i=\"2\" x=\"9\" y=\"8\" /></path>",
                            attributes));
    ASSERT_TRUE(plain.ok);
    CDW_KoltObjectShape read;
    format.ReadShape(&read, plain.root);
    ASSERT_EQ(read.GetPathList()->PathCount(), 1);
    EXPECT_EQ(read.GetPathList()->PathAt(0)->FirstNode()->localX, 7);
  }
  // The opposite half: the list has a value but the path has no s, and the coordinates are again
  // taken as written.
  projecttest::ParsedElement noContourMask(V2LOutlinesOf("<path i=\"1\"><pt i=\"1\" x=\"7\" y=\"8\" /><pt i=\"2\" x=\"9\" y=\"8\" /></path>",
                                  " emx=\"55\""));
  ASSERT_TRUE(noContourMask.ok);
  CDW_KoltObjectShape read;
  format.ReadShape(&read, noContourMask.root);
  ASSERT_EQ(read.GetPathList()->PathCount(), 1);
  EXPECT_EQ(read.GetPathList()->PathAt(0)->FirstNode()->localY, 8);
}

// The shape already holds a square, and reading adds to it instead of replacing it. Of the four
// elements only path 3 has real points: the empty path, the path with a bare pt and the unknown
// element add nothing, giving 1 + 1 = 2 contours.
TEST(V2LayoutOutlines, ReadingAppendsAndSkipsWhatIsNotAContour) {
  CDW_KoltObjectShape shape;
  projecttest::AddSquare(&shape, 0, 0, 10);
  projecttest::ParsedElement parsed(V2LOutlinesOf("<path i=\"1\" /><path i=\"2\"><pt /></path><other />"
                           "<path i=\"3\"><pt i=\"1\" x=\"5\" y=\"5\" /><pt i=\"2\" x=\"9\" y=\"5\" /></path>",
                           " emw=\"2.5\" emh=\"\""));
  ASSERT_TRUE(parsed.ok);
  CDW_KoltVrunV2Layout format(0);
  EXPECT_TRUE(format.ReadShape(&shape, parsed.root));
  ASSERT_EQ(shape.GetPathList()->PathCount(), 2);
  EXPECT_EQ(shape.GetPathList()->PathAt(1)->FirstNode()->localX, 5);
  EXPECT_EQ(shape.GetPathList()->emWidth, 2.5);
  // An empty attribute value reads as 0.
  EXPECT_EQ(shape.GetPathList()->emHeight, 0);
  // Skipped elements do not count as damage.
  EXPECT_EQ(format.GetLoadContext().readStatus, kVrunReadClean);
}

// Covers the words nan and inf as well as 1e999, which is beyond the range of a double and would
// otherwise turn into infinity. Such a point stays in the contour with a usable number, so the
// contour still exists with both its points.
TEST(V2LayoutOutlines, NumbersThatAreNotFiniteReadAsZero) {
  projecttest::ParsedElement parsed(V2LOutlinesOf("<path i=\"1\"><pt i=\"1\" x=\"nan\" y=\"1e999\" /><pt i=\"2\" x=\"-inf\" y=\"4\" /></path>",
                           " emw=\"inf\""));
  ASSERT_TRUE(parsed.ok);
  CDW_KoltObjectShape shape;
  CDW_KoltVrunV2Layout format(0);
  format.ReadShape(&shape, parsed.root);
  ASSERT_EQ(shape.GetPathList()->PathCount(), 1);
  for (const CDW_KoltPathNode* node : shape.GetPathList()->PathAt(0)->nodes) {
    EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
  }
  EXPECT_TRUE(std::isfinite(shape.GetPathList()->emWidth));
}


// ---- attributes ----------------------------------------------------------------------------------

// Attribute names of the first start tag, in order.
std::vector<std::string> V2LAttributeNames(const std::string& text) {
  std::vector<std::string> names;
  // Only the first start tag is examined, and its end is taken to be the first closing bracket, so
  // this suits attribute values that contain none.
  const std::size_t end = text.find('>');
  std::size_t at = text.find(' ');
  while (at < end) {
    // Once no further attribute begins before the end of the tag, the loop stops; this covers the
    // blank that stands before the closing bracket.
    const std::size_t eq = text.find("=\"", at);
    if (eq == std::string::npos || eq > end) break;
    std::size_t start = at;
    while (start < eq && text[start] == ' ') ++start;
    // Blanks before the name have been skipped, which handles the double blank before id. In
    // <shape  id="5" the search starts at 6, the name at 8 and the equals sign is at 10, so "id"
    // is stored.
    names.push_back(text.substr(start, eq - start));
    // Continues behind the closing quote, so blanks and equals signs inside a value are not
    // mistaken for another attribute.
    at = text.find('"', eq + 2) + 1;
  }
  return names;
}

// Returns the value as it stands in the text, without decoding entities. A missing attribute gives
// "(absent)", which the tests need in order to tell it from one written with an empty value.
std::string V2LAttributeValue(const std::string& text, const std::string& name) {
  // The leading blank and the equals sign make the name match whole: looking for z does not find
  // z1, and name is not found at the end of a longer name.
  const std::string key = " " + name + "=\"";
  const std::size_t at = text.find(key);
  // A match behind the first closing bracket belongs to a nested element and counts as missing.
  if (at == std::string::npos || at > text.find('>')) return "(absent)";
  const std::size_t from = at + key.size();
  return text.substr(from, text.find('"', from) - from);
}

// Comparing whole lists fixes the order as well as the set of names. Version 3 adds layer_color
// and expanded and moves visible and locked forward, next to library; version 2 has those two
// after selected.
TEST(V2LayoutAttributes, EachClassWritesItsListInItsOrder) {
  CDW_KoltObjectShape shape;
  projecttest::AddSquare(&shape, 0, 0, 10);
  // Tags are set so that their absence means something: neither list has an attribute for them.
  shape.SetTags({4, 9});
  CDW_KoltVrunV2Layout version2(0);
  projecttest::Version3Layout version3;
  const std::vector<std::string> expected2 = {
      "id",           "name",        "library",      "fill_type",   "fill_color", "stroke_type",
      "stroke_color", "cutdraw_type", "style",       "shadow_type", "shadow_size", "keep_aspect_ratio",
      "selected",     "visible",     "locked",       "weld",        "perm_group", "path_object",
      "rotate_type",  "z",           "z1",           "z2"};
  const std::vector<std::string> expected3 = {
      "id",          "name",         "library",     "layer_color", "visible",     "locked",
      "expanded",    "fill_type",    "fill_color",  "stroke_type", "stroke_color", "cutdraw_type",
      "style",       "shadow_type",  "shadow_size", "keep_aspect_ratio", "selected", "weld",
      "perm_group",  "path_object",  "rotate_type", "z",           "z1",          "z2"};
  const std::string text2 = projecttest::WrittenElement(version2, &shape);
  const std::string text3 = projecttest::WrittenElement(version3, &shape);
  EXPECT_EQ(V2LAttributeNames(text2), expected2) << text2;
  EXPECT_EQ(V2LAttributeNames(text3), expected3) << text3;
  // The frame: a second blank before id.
  EXPECT_EQ(text2.substr(0, 11), "<shape  id=");
}

// Each case changes one new shape with set, looks at the attribute in the text and then runs check
// on the copy read back. This covers values that are lost on purpose as well as values that
// survive.
TEST(V2LayoutAttributes, ValuesEachClassKeepsAndDrops) {
  struct Case {
    const char* what;
    bool version3;
    void (*set)(CDW_KoltObject&);
    const char* attribute;
    // Null skips the comparison with the text and leaves the verdict to check; the long name uses
    // this.
    const char* written;
    bool (*check)(const CDW_KoltObject&);
  };
  const Case cases[] = {
      {"v2: a gradient fill is written empty and reads as a new object's", false,
       [](CDW_KoltObject& o) { o.SetFillType(kFillGradient); }, "fill_type", "",
       [](const CDW_KoltObject& o) {
         // t and f start from different values, so a getter that left its argument untouched could
         // not make them look equal. A new shape supplies the expected fill, which saves naming
         // the default here.
         std::int32_t t = -1;
         CDW_KoltObjectShape fresh;
         std::int32_t f = -2;
         fresh.GetFillType(f);
         return o.GetFillType(t) == 0 && t == f;
       }},
      {"v3: a gradient fill keeps its keyword", true, [](CDW_KoltObject& o) { o.SetFillType(kFillGradient); },
       "fill_type", "gradient",
       [](const CDW_KoltObject& o) {
         std::int32_t t = -1;
         o.GetFillType(t);
         return t == kFillGradient;
       }},
      {"v2: colour-layer-key cut is written empty", false,
       [](CDW_KoltObject& o) { o.SetCutDrawType(kCutDrawColorLayerKeyCut); }, "cutdraw_type", "",
       [](const CDW_KoltObject& o) {
         std::int32_t t = -1;
         o.GetCutDrawType(t);
         return t != kCutDrawColorLayerKeyCut;
       }},
      {"v3: fill opacity is not stored", true, [](CDW_KoltObject& o) { o.SetFillAlpha(0.5); }, "fill_alpha",
       "(absent)",
       [](const CDW_KoltObject& o) {
         double a = 0;
         CDW_KoltObjectShape fresh;
         double f = -1;
         fresh.GetFillAlpha(f);
         o.GetFillAlpha(a);
         return a == f;
       }},
      {"v3: the shadow comes back the same size", true, [](CDW_KoltObject& o) { o.SetShadowSize(2.0); },
       "shadow_size", "40",
       [](const CDW_KoltObject& o) {
         // Version 3 stores the size times 20, so 2.0 is written as 40 and divided again on
         // reading.
         double v = 0;
         o.GetShadowSize(v);
         return std::fabs(v - 2.0) < 1e-12;
       }},
      {"v2: the shadow comes back the same size", false, [](CDW_KoltObject& o) { o.SetShadowSize(0.25); },
       "shadow_size", "18",
       [](const CDW_KoltObject& o) {
         // Version 2 uses a factor of 72 instead: 0.25 is written as 18.
         double v = 0;
         o.GetShadowSize(v);
         return std::fabs(v - 0.25) < 1e-12;
       }},
      {"v2: hidden and locked after selected", false,
       [](CDW_KoltObject& o) {
         // Both flags are set at once; the text check looks at visible, while locked is confirmed
         // on the object read back.
         o.SetVisible(false);
         o.SetLocked(true);
       },
       "visible", "false", [](const CDW_KoltObject& o) { return !o.IsVisible() && o.IsLocked(); }},
      {"v3: a long name is kept whole", true, [](CDW_KoltObject& o) { o.SetName(CDW_String(std::string(200, 'n').c_str())); },
       "name", nullptr, [](const CDW_KoltObject& o) { return std::string(o.GetName().GetText()) == std::string(200, 'n'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltObjectShape shape;
    projecttest::AddSquare(&shape, 0, 0, 10);
    c.set(shape);
    std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(c.version3);
    const std::string text = projecttest::WrittenElement(*format, &shape);
    if (c.written != nullptr) {
      EXPECT_EQ(V2LAttributeValue(text, c.attribute), c.written);
    }
    projecttest::ParsedElement parsed(text);
    ASSERT_TRUE(parsed.ok) << text;
    CDW_KoltObjectShape read;
    EXPECT_TRUE(format->ReadShape(&read, parsed.root));
    EXPECT_TRUE(c.check(read)) << text;
  }
}

// The attributes are written by hand, since several of them would not be produced by the class
// that reads them here. That shows what a class ignores, which its own output could not show.
TEST(V2LayoutAttributes, ReadingFilesOfTheOtherProduct) {
  struct Case {
    const char* what;
    bool version3;
    const char* attributes;
    bool (*check)(const CDW_KoltObject&);
  };
  const Case cases[] = {
      {"v2 divides shadow_size by 72", false, " shadow_size=\"72\"",
       [](const CDW_KoltObject& o) {
         // 72 / 72 gives 1. The same number would mean 3.6 in version 3, so the class that reads
         // the file determines the size.
         double v = 0;
         o.GetShadowSize(v);
         return std::fabs(v - 1.0) < 1e-12;
       }},
      {"v3 divides shadow_size by 20", true, " shadow_size=\"2\"",
       [](const CDW_KoltObject& o) {
         double v = 0;
         o.GetShadowSize(v);
         return std::fabs(v - 0.1) < 1e-12;
       }},
      {"v2 ignores layer_color and expanded", false, " layer_color=\"255\" expanded=\"true\"",
       [](const CDW_KoltObject& o) { return o.GetLayerColor() == 0 && !o.IsExpanded(); }},
      {"v3 reads layer_color", true, " layer_color=\"255\"",
       [](const CDW_KoltObject& o) { return o.GetLayerColor() == 255; }},
      {"v2 does not know colorlayerkey_cut", false, " cutdraw_type=\"colorlayerkey_cut\"",
       [](const CDW_KoltObject& o) {
         std::int32_t t = -1;
         o.GetCutDrawType(t);
         return t != kCutDrawColorLayerKeyCut;
       }},
      {"v3 leaves stroke_width alone", true, " stroke_width=\"9\"",
       [](const CDW_KoltObject& o) {
         // The two start values differ, so equality means that both getters delivered the same
         // width, that of a new shape and not the 9 in the file.
         double w = 0, f = -1;
         CDW_KoltObjectShape fresh;
         fresh.GetStrokeWidth(f);
         o.GetStrokeWidth(w);
         return w == f;
       }},
      {"selected is never taken", false, " selected=\"true\"", [](const CDW_KoltObject& o) { return !o.IsSelected(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The string is built first so that the attributes, each with its leading blank, can be
    // appended with +.
    projecttest::ParsedElement parsed(std::string("<shape id=\"3\"") + c.attributes + " />");
    ASSERT_TRUE(parsed.ok);
    std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(c.version3);
    CDW_KoltObjectShape shape;
    EXPECT_TRUE(format->ReadShape(&shape, parsed.root));
    EXPECT_TRUE(c.check(shape));
    EXPECT_EQ(shape.GetId(), 3);
    // Reading an id also raises the highest id in the load context, even for a single shape.
    EXPECT_EQ(format->GetLoadContext().highestObjectId, 3);
  }
}

TEST(V2LayoutAttributes, BrokenUtf8NamesAreWrittenAsValidText) {
  CDW_KoltObjectShape shape;
  // C3 opens a two-byte UTF-8 sequence that the bracket cannot continue, and FF does not occur in
  // UTF-8 at all. The bracket also ends the hex escape; a hex digit in its place would be taken
  // into it.
  shape.SetName(CDW_String("a\xC3(b\xFF"));
  projecttest::Version3Layout version3;
  CDW_KoltVrunV2Layout version2(0);
  for (CDW_KoltVrun* format : {static_cast<CDW_KoltVrun*>(&version3), static_cast<CDW_KoltVrun*>(&version2)}) {
    const std::string text = projecttest::WrittenElement(*format, &shape);
    // The parser refuses a document that is not valid UTF-8.
    projecttest::ParsedElement parsed(text);
    EXPECT_TRUE(parsed.ok) << text;
  }
}

// ---- objects -------------------------------------------------------------------------------------

CDW_KoltObjectShape* V2LShape(std::int32_t id, double x) {
  // The shape is returned as a raw pointer, and the tests pass it straight to AddChild without
  // deleting it. Different x values keep sibling squares apart, so a mix-up of members shows in
  // the geometry.
  auto* shape = new CDW_KoltObjectShape;
  shape->SetId(id);
  projecttest::AddSquare(shape, x, 0, 10);
  return shape;
}

// By default version 2 writes a group's direct members as references by id: obj for a shape and
// obj_group for a group. Shape 15, inside the inner group, is therefore not mentioned in this
// element.
TEST(V2LayoutObjects, Version2GroupWritesMemberReferences) {
  CDW_KoltObjectGroup group;
  group.SetId(11);
  group.AddChild(V2LShape(12, 0));
  auto* inner = new CDW_KoltObjectGroup;
  inner->SetId(14);
  inner->AddChild(V2LShape(15, 30));
  group.AddChild(inner);
  CDW_KoltVrunV2Layout format(0);
  const std::string text = projecttest::WrittenElement(format, &group);
  const std::size_t transform = text.find("<transform");
  ASSERT_NE(transform, std::string::npos) << text;
  EXPECT_EQ(text.substr(text.find('\n', transform) + 1), "<obj id=\"12\" />\n<obj_group id=\"14\" />\n</group>\n");

  projecttest::ParsedElement parsed(text);
  ASSERT_TRUE(parsed.ok);
  CDW_KoltObjectGroup read;
  EXPECT_TRUE(format.ReadGroup(&read, parsed.root));
  // Reading the references creates no children. The ids are kept by the layout object under the
  // group they belong to, and are fetched from it with GetReferenceIds.
  EXPECT_EQ(read.GetChildCount(), 0);
  EXPECT_EQ(format.GetReferenceIds(&read), (std::vector<std::int32_t>{12, 14}));
  // A second read of the same group starts a new list; a reference without id adds nothing.
  projecttest::ParsedElement again("<group id=\"11\"><obj /><obj_group id=\"3\" /></group>");
  ASSERT_TRUE(again.ok);
  EXPECT_TRUE(format.ReadGroup(&read, again.root));
  // The result is {3}, not {12, 14, 3}: the earlier list is replaced.
  EXPECT_EQ(format.GetReferenceIds(&read), (std::vector<std::int32_t>{3}));
}

TEST(V2LayoutObjects, InlineMembersComeBackAsChildren) {
  struct Case {
    const char* what;
    bool version3;
    bool membersFlag;
  };
  // Version 2 without the flag is left out because it writes references, which the test above
  // covers. Version 3 writes its members inline either way.
  const Case cases[] = {{"v2 with the members flag", false, true},
                        {"v3 with the members flag", true, true},
                        {"v3 without it", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltObjectGroup group;
    group.SetId(11);
    group.AddChild(V2LShape(12, 0));
    auto* inner = new CDW_KoltObjectGroup;
    inner->SetId(14);
    inner->AddChild(V2LShape(15, 30));
    inner->AddChild(V2LShape(16, 60));
    group.AddChild(inner);
    // The move is applied to the outer group, so the comparison at the end also shows that it
    // reaches a shape two levels down exactly once: the square at 60 has to end up at 156.
    group.Transform(V2LMoved(96, 48, 1), kTransformStore);
    std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(c.version3);
    if (c.membersFlag) format->WriteOptions() |= kVrunWriteGroupMembers;
    const std::string text = projecttest::WrittenElement(*format, &group);
    EXPECT_EQ(text.find("<objects"), std::string::npos);
    // The blank after obj matters; without it the search would also hit ordinary object elements.
    EXPECT_EQ(text.find("<obj "), std::string::npos);
    projecttest::ParsedElement parsed(text);
    ASSERT_TRUE(parsed.ok) << text;
    CDW_KoltObjectGroup read;
    EXPECT_TRUE(format->ReadGroup(&read, parsed.root));
    ASSERT_EQ(read.GetChildCount(), 2);
    EXPECT_EQ(read.GetChildren()[0]->GetKind(), kKindShape);
    EXPECT_EQ(read.GetChildren()[1]->GetChildCount(), 2);
    EXPECT_EQ(read.GetChildren()[1]->GetChildren()[1]->GetId(), 16);
    EXPECT_TRUE(V2LSameContours(V2LContours(*group.GetChildren()[1]->GetChildren()[1], true),
                                V2LContours(*read.GetChildren()[1]->GetChildren()[1], true)));
  }
}

// A highlight box and a group path have no tag of their own in this layout. They are written as
// the general object and object_group elements, with their outlines included.
TEST(V2LayoutObjects, KindsWithoutAnElementOfTheirOwn) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and state the base pointer as their
    // return type. The caller owns the new object and puts it into a unique_ptr at once.
    CDW_KoltObject* (*make)();
    const char* start;
    const char* end;
  };
  const Case cases[] = {
      {"highlight box", []() -> CDW_KoltObject* { return new CDW_KoltObjectHiliteBox; }, "<object  id=", "</object>\n"},
      {"group path", []() -> CDW_KoltObject* {
         auto* path = new CDW_KoltObjectGroupPath;
         path->AddChild(V2LShape(31, 0));
         path->AddChild(V2LShape(32, 20));
         return path;
       },
       "<object_group  id=", "</object_group>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDW_KoltObject> object(c.make());
    CDW_KoltVrunV2Layout format(0);
    const std::string text = projecttest::WrittenElement(format, object.get());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - std::string(c.end).size()), c.end);
    EXPECT_NE(text.find("<outlines"), std::string::npos);
    // The order is part of the layout: the transform stands before the outlines.
    EXPECT_LT(text.find("<transform"), text.find("<outlines"));
  }
}

TEST(V2LayoutObjects, ObjectGroupElementKeepsItsMembers) {
  // Shifts x by 5 and changes nothing else.
  const std::string transform = "<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"5\" h=\"0\" i=\"1\" />";
  const std::string members =
      "<object id=\"41\"><outlines><path i=\"1\"><pt i=\"1\" x=\"0\" y=\"0\" /><pt i=\"2\" x=\"4\" y=\"0\" /></path>"
      "</outlines></object><object_group id=\"42\"><shape id=\"43\" /></object_group><unknown />";
  // The transform before or after the members: they are moved once.
  for (const std::string& body : {transform + members, members + transform}) {
    // With the transform first, the members do not exist yet when it is read; with it last, they
    // already do. Either way the point at 0 must come out at 5: 0 would mean the move was lost,
    // and 10 that it was applied twice.
    projecttest::ParsedElement parsed("<object_group id=\"40\">" + body + "</object_group>");
    ASSERT_TRUE(parsed.ok);
    CDW_KoltObjectGroup group;
    CDW_KoltVrunV2Layout format(0);
    EXPECT_TRUE(format.ReadObjectElement(&group, parsed.root));
    // The unknown element is passed over without a child and without marking the file as damaged.
    ASSERT_EQ(group.GetChildCount(), 2);
    EXPECT_EQ(group.GetChildren()[0]->GetId(), 41);
    EXPECT_EQ(group.GetChildren()[1]->GetChildCount(), 1);
    EXPECT_NEAR(group.GetChildren()[0]->GetPathList()->PathAt(0)->FirstNode()->x, 5.0, 1e-9);
    EXPECT_EQ(format.GetLoadContext().readStatus, kVrunReadClean);
  }

  // A leaf given members keeps none of them and says so.
  CDW_KoltObjectShape shape;
  projecttest::ParsedElement leaf("<object id=\"50\"><object id=\"51\" /></object>");
  ASSERT_TRUE(leaf.ok);
  CDW_KoltVrunV2Layout other(0);
  // Reading still succeeds, because the shape itself is usable; the dropped member shows only in
  // the status. A separate layout object is used, so the status comes from this read alone.
  EXPECT_TRUE(other.ReadObjectElement(&shape, leaf.root));
  EXPECT_EQ(shape.GetChildCount(), 0);
  EXPECT_EQ(other.GetLoadContext().readStatus, kVrunReadDamaged);
}

// ReadObject must take the members written directly inside group_path, in both classes, and both a
// shape and a group count as members.
TEST(V2LayoutObjects, GroupPathOfAnOlderFileKeepsItsMembers) {
  projecttest::ParsedElement parsed("<group_path id=\"60\" start_length=\"2\"><shape id=\"61\" /><group id=\"62\" /></group_path>");
  ASSERT_TRUE(parsed.ok);
  for (bool version3 : {false, true}) {
    std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(version3);
    CDW_KoltObjectGroupPath path;
    EXPECT_TRUE(format->ReadObject(&path, parsed.root));
    EXPECT_EQ(path.GetChildCount(), 2);
  }
}

// Members stand directly inside their group in this layout, so a separate objects element is
// declined with false and the group stays as it was.
TEST(V2LayoutObjects, ChildObjectsAreNotReadByThisLayout) {
  projecttest::ParsedElement parsed("<objects><shape id=\"1\" /></objects>");
  ASSERT_TRUE(parsed.ok);
  CDW_KoltObjectGroup group;
  CDW_KoltVrunV2Layout format(0);
  EXPECT_FALSE(format.ReadChildObjects(&group, parsed.root));
  EXPECT_EQ(group.GetChildCount(), 0);
}

TEST(V2LayoutObjects, DeepNestingIsRefusedWithoutCrashing) {
  const char* const names[] = {"object_group", "group"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string text;
    // 200 levels are nested, each with its own id. The parser accepts the text, so the refusal has
    // to come from the layout while it descends, before the recursion becomes too deep.
    for (int i = 0; i < 200; ++i) text += std::string("<") + name + " id=\"" + std::to_string(i + 1) + "\">";
    for (int i = 0; i < 200; ++i) text += std::string("</") + name + ">";
    projecttest::ParsedElement parsed(text);
    ASSERT_TRUE(parsed.ok);
    CDW_KoltObjectGroup group;
    CDW_KoltVrunV2Layout format(0);
    EXPECT_FALSE(format.ReadObject(&group, parsed.root));
    // Refused is stronger than damaged: the read itself returns false, whereas a damaged element
    // can still return true.
    EXPECT_TRUE(format.GetLoadContext().IsRefused());
  }
}


// One object of a tree as a flat row. children counts direct members only and contours only the
// object's own, so a difference points to a single object.
struct V2LTreeRow {
  int depth;
  std::int32_t kind;
  std::int32_t id;
  int children;
  int contours;
};

// Adds the object first and then its children in order, one level deeper. Depth and child count
// together fix the shape of the tree, so comparing rows is enough to compare trees.
void V2LFlatten(const CDW_KoltObject& object, int depth, std::vector<V2LTreeRow>& rows) {
  rows.push_back({depth, object.GetKind(), object.GetId(), object.GetChildCount(), object.GetPathList()->PathCount()});
  for (const CDW_KoltObject* child : object.GetChildren()) V2LFlatten(*child, depth + 1, rows);
}

TEST(V2LayoutObjects, HandWrittenTreeOpensToTheTreeItDescribes) {
  const std::string square =
      "<outlines><path i=\"1\" t=\"e\"><pt i=\"1\" x=\"0\" y=\"0\" /><pt i=\"2\" x=\"9\" y=\"0\" />"
      "<pt i=\"3\" x=\"9\" y=\"9\" /><pt i=\"4\" x=\"0\" y=\"0\" /></path></outlines>";
  projecttest::ParsedElement parsed("<object_group id=\"1\" name=\"top\">"
                   "<shape id=\"2\">" + square + "</shape>"
                   "<group id=\"3\"><obj id=\"9\" /><shape id=\"4\" />"
                   "<object_group id=\"5\"><object id=\"6\">" + square + "</object></object_group></group>"
                   "<group_path id=\"7\" start_length=\"1\"><shape id=\"8\" /></group_path>"
                   "<object id=\"10\" /><layer id=\"11\" /></object_group>");
  ASSERT_TRUE(parsed.ok);
  // object_group comes back as an ordinary group and object as a shape. The top has four children,
  // 2, 3, 7 and 10. The obj with id 9 makes no row because it is a reference, and the layer makes
  // none either.
  const std::vector<V2LTreeRow> expected = {
      {0, kKindGroup, 1, 4, 0},  {1, kKindShape, 2, 0, 1}, {1, kKindGroup, 3, 2, 0},
      {2, kKindShape, 4, 0, 0},  {2, kKindGroup, 5, 1, 0}, {3, kKindShape, 6, 0, 1},
      {1, kKindGroupPath, 7, 1, 0}, {2, kKindShape, 8, 0, 0}, {1, kKindShape, 10, 0, 0},
  };
  for (bool version3 : {false, true}) {
    SCOPED_TRACE(version3 ? "version 3" : "version 2");
    std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(version3);
    CDW_KoltObjectGroup top;
    EXPECT_TRUE(format->ReadObjectElement(&top, parsed.root));
    std::vector<V2LTreeRow> rows;
    V2LFlatten(top, 0, rows);
    // Must stop the test on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rows[i].depth, expected[i].depth);
      EXPECT_EQ(rows[i].kind, expected[i].kind);
      EXPECT_EQ(rows[i].id, expected[i].id);
      EXPECT_EQ(rows[i].children, expected[i].children);
      EXPECT_EQ(rows[i].contours, expected[i].contours);
    }
    // The reference inside group 3 is remembered for that group, even though inline members stand
    // beside it.
    EXPECT_EQ(format->GetReferenceIds(top.GetChildren()[1]), (std::vector<std::int32_t>{9}));
    EXPECT_EQ(std::string(top.GetName().GetText()), "top");
    EXPECT_TRUE(top.GetChildren()[0]->GetPathList()->PathAt(0)->closed != 0);
    // 10 and not 11: the id of the skipped layer does not count towards the highest id.
    EXPECT_EQ(format->GetLoadContext().highestObjectId, 10);
  }
}


// Bad numbers may cost precision or points but must not refuse the file or leave an infinite
// coordinate. The paths use the largest 32-bit number as ids and mask values, coordinates near the
// limit of a double, negative and non-numeric ids, empty values, a hexadecimal number and a
// decimal comma.
TEST(V2LayoutOutlines, HostileNumbersGiveFiniteContours) {
  const char* const paths[] = {
      "<path i=\"4294967295\" s=\"4294967295\"><pt i=\"4294967295\" x=\"1e308\" y=\"-1e308\" />"
      "<pt i=\"2\" x=\"1\" y=\"1\" /></path>",
      "<path i=\"-7\" s=\"-1\" t=\"zz\"><pt i=\"-3\" x=\"5\" y=\"5\" t=\"co\" a=\"q\" /><pt i=\"x\" x=\"\" y=\"\" /></path>",
      "<path i=\"1\" s=\"12\"><pt i=\"1\" x=\"1\" y=\"1\" /><pt i=\"2\" x=\"0x10\" y=\"1,5\" t=\"co\" />"
      "<pt i=\"3\" x=\"2\" y=\"2\" t=\"co\" /><pt i=\"4\" x=\"3\" y=\"3\" /></path>",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    // The list value is present and not 0, and two of the paths have a large or negative s, so the
    // masking arithmetic meets extreme input as well.
    projecttest::ParsedElement parsed(V2LOutlinesOf(path, " emx=\"4294967295\" emw=\"-inf\""));
    ASSERT_TRUE(parsed.ok);
    CDW_KoltObjectShape shape;
    CDW_KoltVrunV2Layout format(0);
    EXPECT_TRUE(format.ReadShape(&shape, parsed.root));
    for (const CDW_KoltPath* contour : shape.GetPathList()->paths)
      for (const CDW_KoltPathNode* node : contour->nodes) EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
    EXPECT_FALSE(format.GetLoadContext().IsRefused());
  }
}


// An element whose kind has no class still becomes a child with its id, so the group keeps its
// member count, and it is counted in keptElements. When the group is written, the element comes
// out again along with its inner rhinestone element.
TEST(V2LayoutObjects, ElementOfAKindWithoutAClassIsKeptAndWrittenBack) {
  const std::string kept = "<shape_rhinestone id=\"71\" name=\"stones\"><outlines /><rhinestone name=\"x\" /></shape_rhinestone>";
  projecttest::ParsedElement parsed("<group id=\"70\"><shape id=\"72\" />" + kept + "</group>");
  ASSERT_TRUE(parsed.ok);
  for (bool version3 : {false, true}) {
    SCOPED_TRACE(version3 ? "version 3" : "version 2");
    std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(version3);
    CDW_KoltObjectGroup group;
    EXPECT_TRUE(format->ReadGroup(&group, parsed.root));
    ASSERT_EQ(group.GetChildCount(), 2);
    EXPECT_EQ(group.GetChildren()[1]->GetId(), 71);
    EXPECT_EQ(format->GetLoadContext().keptElements, 1);
    // Version 2 would otherwise write only references to the members, and the kept element could
    // not appear in the text.
    format->WriteOptions() |= kVrunWriteGroupMembers;
    const std::string text = projecttest::WrittenElement(*format, &group);
    EXPECT_NE(text.find("<shape_rhinestone id=\"71\""), std::string::npos) << text;
    EXPECT_NE(text.find("<rhinestone name=\"x\""), std::string::npos) << text;
  }
}

}  // namespace
