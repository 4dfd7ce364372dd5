// The fill, stroke and style values gathered in one walk against the single GetCommon... getters,
// over uniform and mixed selections, groups and empty groups.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "tests/document/ObjectTestSupport.h"

namespace {

using Selection = TDW_ObjectSelection;

// One attribute: its name and how to give an object its usual value (variant 0) or another one.
struct Attribute {
  // CompareWithSingleGetters reports its states under the same names and the tests compare the
  // strings, so a renamed row must be changed in both places.
  const char* name;
  std::function<void(CDW_KoltObject&, int variant)> set;
};

// The position in this table matters: Square takes it as its argument, and the cases use literal
// positions, such as 4 for stroke colour, 11 for style, 13 for shadow size and 16 for the cut/draw
// type. Add new rows at the end, and give each one an entry at the same place in
// CompareWithSingleGetters, or the size check fails.
const std::vector<Attribute>& Attributes() {
  static const std::vector<Attribute> attributes = {
      {"fill type", [](CDW_KoltObject& o, int v) { o.SetFillType(v ? kFillNone : kFillColor); }},
      {"fill colour", [](CDW_KoltObject& o, int v) { o.SetFillColor(v ? 0x445566u : 0x112233u); }},
      {"fill alpha", [](CDW_KoltObject& o, int v) { o.SetFillAlpha(v ? 0.25 : 0.5); }},
      {"stroke type", [](CDW_KoltObject& o, int v) { o.SetStrokeType(v ? kStrokeNone : kStrokeColor); }},
      {"stroke colour", [](CDW_KoltObject& o, int v) { o.SetStrokeColor(v ? 0x00FF00u : 0x0000FFu); }},
      {"stroke alpha", [](CDW_KoltObject& o, int v) { o.SetStrokeAlpha(v ? 0.5 : 0.75); }},
      {"stroke width", [](CDW_KoltObject& o, int v) { o.SetStrokeWidth(v ? 3 : 2); }},
      {"stroke cap", [](CDW_KoltObject& o, int v) { o.SetStrokeCap(v ? 2 : 1); }},
      {"stroke join", [](CDW_KoltObject& o, int v) { o.SetStrokeJoin(v ? 2 : 1); }},
      {"stroke miter", [](CDW_KoltObject& o, int v) { o.SetStrokeMiter(v ? 5 : 4); }},
      {"dash", [](CDW_KoltObject& o,
                  int v) { o.SetCustomStroke(TDW_DashStyleList::Instance().GetAt(v ? 1 : 0), false); }},
      {"style", [](CDW_KoltObject& o, int v) { o.SetStyle(v ? kStyleBlackout : kStyleNormal, false); }},
      {"shadow type",
       [](CDW_KoltObject& o, int v) { o.SetShadowType(v ? kShadowStraight : kShadowRounded, false); }},
      {"shadow size", [](CDW_KoltObject& o, int v) { o.SetShadowSize(v ? 0.2 : 0.1); }},
      {"shadow detail", [](CDW_KoltObject& o, int v) { o.SetShadowDetail(v ? 2 : 1); }},
      {"weld", [](CDW_KoltObject& o, int v) { o.SetWeld(v != 0); }},
      {"cut/draw type", [](CDW_KoltObject& o, int v) { o.SetCutDrawType(v ? kCutDrawDraw : kCutDrawCut); }},
      {"tool", [](CDW_KoltObject& o, int v) { o.SetTool(v ? 2 : 1); }},
  };
  return attributes;
}

// A square with every attribute at its usual value except `varied` (-1 for none).
CDW_KoltObject* Square(int varied = -1) {
  CDW_KoltObject* square = kolt::test::Square(0, 0, 10);
  // Every attribute in the table is set explicitly, so none of them rests on an object's defaults.
  // With varied at -1 no index matches and all get variant 0; with 4 only the stroke colour gets
  // variant 1.
  for (std::size_t i = 0; i < Attributes().size(); ++i)
    Attributes()[i].set(*square, int(i) == varied ? 1 : 0);
  return square;
}

CDW_KoltObject* Group(std::vector<CDW_KoltObject*> children) {
  auto* group = new CDW_KoltObjectGroup();
  for (CDW_KoltObject* child : children) group->AddChild(child);
  return group;
}

// A selection: the top-level objects it lists, in order.
struct Case {
  std::string name;
  // A function and not a ready list, because each call makes new objects, which go straight onto
  // the page of the document built for that case.
  std::function<std::vector<CDW_KoltObject*>()> objects;
};

// Nine fixed selections and two more for each of the 18 attributes make 45 in all.
std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"empty", [] { return std::vector<CDW_KoltObject*>{}; }},
      {"one square", [] { return std::vector<CDW_KoltObject*>{Square()}; }},
      {"three alike",
       [] {
         return std::vector<CDW_KoltObject*>{Square(), Square(), Square()};
       }},
      {"alike group and square",
       [] {
         return std::vector<CDW_KoltObject*>{Group({Square(), Square()}), Square()};
       }},
      {"mixed group first",
       [] {
         // Square(4) has another stroke colour, so the group is already mixed in itself before the
         // square after it is reached.
         return std::vector<CDW_KoltObject*>{Group({Square(), Square(4)}), Square()};
       }},
      {"mixed group last",
       [] {
         return std::vector<CDW_KoltObject*>{Square(), Group({Square(13), Square()})};
       }},
      // An empty group answers 1 and leaves the value as it was.
      {"empty group first",
       [] {
         return std::vector<CDW_KoltObject*>{Group({}), Square(), Square()};
       }},
      {"empty group last",
       [] {
         return std::vector<CDW_KoltObject*>{Square(), Group({})};
       }},
      {"everything differs",
       [] {
         // Makes 19 squares, one with the usual values and one odd square for each attribute, so
         // that every attribute differs within a single selection.
         std::vector<CDW_KoltObject*> objects{Square()};
         for (std::size_t i = 0; i < Attributes().size(); ++i) objects.push_back(Square(int(i)));
         return objects;
       }},
  };
  // The odd square stands once last and once first, so the difference is met both after a run of
  // equal values and right at the start.
  for (std::size_t i = 0; i < Attributes().size(); ++i) {
    // The index is copied into the lambdas by value, because they run only after this loop has
    // ended.
    const int a = int(i);
    cases.push_back({std::string("last differs in ") + Attributes()[i].name, [a] {
                       return std::vector<CDW_KoltObject*>{Square(), Square(), Square(a)};
                     }});
    cases.push_back({std::string("first differs in ") + Attributes()[i].name, [a] {
                       return std::vector<CDW_KoltObject*>{Square(a), Square(), Square()};
                     }});
  }
  return cases;
}

// Two NaNs would fail a plain ==, so they are counted as the same here. For two doubles this
// overload wins over the template below; the other value types use the template.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
template <typename T>
bool Same(T a, T b) {
  return a == b;
}

// Values the outs hold before the walk, so that an out left alone shows.
constexpr std::int32_t kIntBefore = 9;
// Neither this colour nor the 7.5 below is set by a row of Attributes, so a value left alone
// cannot pass for a gathered one.
constexpr std::uint32_t kColourBefore = 0xABCDEFu;
constexpr double kRealBefore = 7.5;

// The state starts at -1, which is none of the answers 0, 1 and 2 met in these tests, so a walk
// that never writes the state fails the comparison in Expect.
template <typename T>
void Preset(Selection::CommonAnswer<T>& answer, T before) {
  answer.value = before;
  answer.state = -1;
}

// Compares one gathered answer with its single getter started from the same value; records the
// gathered state under the attribute's name.
template <typename T>
void Expect(const char* name, const Selection::CommonAnswer<T>& gathered, T before,
            const std::function<int(T&)>& single, std::vector<std::pair<std::string, int>>& states) {
  // The single getter works on its own copy of the starting value, because it writes through the
  // reference or leaves it alone. For an empty group both paths must therefore end with the same
  // untouched value.
  T value = before;
  const int state = single(value);
  EXPECT_EQ(gathered.state, state) << name;
  EXPECT_TRUE(Same(gathered.value, value)) << name << ": gathered " << gathered.value << ", single " << value;
  states.emplace_back(name, gathered.state);
}

// The gathered records of the selection against the single getters; answers the gathered states by
// attribute name (the dash as 0 common, 2 differing or empty).
std::vector<std::pair<std::string, int>> CompareWithSingleGetters(const Selection& s) {
  Selection::FillStrokeValues fs;
  Preset<std::int32_t>(fs.fillType, kIntBefore);
  Preset<std::uint32_t>(fs.fillColor, kColourBefore);
  Preset<double>(fs.fillAlpha, kRealBefore);
  Preset<std::int32_t>(fs.strokeType, kIntBefore);
  Preset<std::uint32_t>(fs.strokeColor, kColourBefore);
  Preset<double>(fs.strokeAlpha, kRealBefore);
  Preset<double>(fs.strokeWidth, kRealBefore);
  Preset<std::int32_t>(fs.strokeCap, kIntBefore);
  Preset<std::int32_t>(fs.strokeJoin, kIntBefore);
  Preset<double>(fs.strokeMiter, kRealBefore);
  // The dash is a bare pointer without a state, so its starting value is entry 3 of the list,
  // while Attributes uses entries 0 and 1.
  fs.customStroke = TDW_DashStyleList::Instance().GetAt(3);
  s.GetCommonFillStroke(fs);

  Selection::StyleValues st;
  Preset<std::int32_t>(st.style, kIntBefore);
  Preset<std::int32_t>(st.shadowType, kIntBefore);
  Preset<double>(st.shadowSize, kRealBefore);
  Preset<double>(st.shadowDetail, kRealBefore);
  // Starts as true because the usual squares have weld off; with false, an out left alone would
  // look right.
  Preset<bool>(st.weld, true);
  Preset<std::int32_t>(st.cutDrawType, kIntBefore);
  Preset<std::int32_t>(st.tool, kIntBefore);
  s.GetCommonStyleValues(st);

  std::vector<std::pair<std::string, int>> states;
  using I = std::int32_t;
  using U = std::uint32_t;
  // From here on the order has to follow Attributes, because the first test compares the names
  // position by position.
  Expect<I>(
      "fill type", fs.fillType, kIntBefore, [&](I& v) { return s.GetCommonFillType(v); }, states);
  Expect<U>(
      "fill colour", fs.fillColor, kColourBefore, [&](U& v) { return s.GetCommonFillColor(v); }, states);
  Expect<double>(
      "fill alpha", fs.fillAlpha, kRealBefore, [&](double& v) { return s.GetCommonFillAlpha(v); }, states);
  Expect<I>(
      "stroke type", fs.strokeType, kIntBefore, [&](I& v) { return s.GetCommonStrokeType(v); }, states);
  Expect<U>(
      "stroke colour", fs.strokeColor, kColourBefore, [&](U& v) { return s.GetCommonStrokeColor(v); },
      states);
  Expect<double>(
      "stroke alpha", fs.strokeAlpha, kRealBefore, [&](double& v) { return s.GetCommonStrokeAlpha(v); },
      states);
  Expect<double>(
      "stroke width", fs.strokeWidth, kRealBefore, [&](double& v) { return s.GetCommonStrokeWidth(v); },
      states);
  Expect<I>(
      "stroke cap", fs.strokeCap, kIntBefore, [&](I& v) { return s.GetCommonStrokeCap(v); }, states);
  Expect<I>(
      "stroke join", fs.strokeJoin, kIntBefore, [&](I& v) { return s.GetCommonStrokeJoin(v); }, states);
  Expect<double>(
      "stroke miter", fs.strokeMiter, kRealBefore, [&](double& v) { return s.GetCommonStrokeMiter(v); },
      states);
  EXPECT_EQ(fs.customStroke, s.GetCommonCustomStroke()) << "dash";
  // A null pointer stands both for differing dashes and for no objects at all, so the two cannot
  // be told apart here; 2 matches the mixed state of the other attributes.
  states.emplace_back("dash", fs.customStroke ? 0 : 2);
  Expect<I>(
      "style", st.style, kIntBefore, [&](I& v) { return s.GetCommonStyle(v); }, states);
  Expect<I>(
      "shadow type", st.shadowType, kIntBefore, [&](I& v) { return s.GetCommonShadowType(v); }, states);
  Expect<double>(
      "shadow size", st.shadowSize, kRealBefore, [&](double& v) { return s.GetCommonShadowSize(v); }, states);
  Expect<double>(
      "shadow detail", st.shadowDetail, kRealBefore, [&](double& v) { return s.GetCommonShadowDetail(v); },
      states);
  Expect<bool>(
      "weld", st.weld, true, [&](bool& v) { return s.GetCommonWeld(v); }, states);
  Expect<I>(
      "cut/draw type", st.cutDrawType, kIntBefore, [&](I& v) { return s.GetCommonCutDrawType(v); }, states);
  Expect<I>(
      "tool", st.tool, kIntBefore, [&](I& v) { return s.GetCommonTool(v); }, states);
  return states;
}

}  // namespace

TEST(SelectionCommonValuesTest, GatheredValuesMatchTheSingleGetters) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument document;
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    Selection& selection = page->GetSelection();
    // Objects go onto the page before they are selected, and in the listed order, since the cases
    // named first and last depend on which object comes first.
    for (CDW_KoltObject* object : c.objects()) {
      page->AddObject(object, 0, nullptr);
      selection.Add(object, false, false);
    }
    const auto states = CompareWithSingleGetters(selection);
    // An ASSERT, so that a wrong count ends the test before the loop below can index Attributes
    // past its end.
    ASSERT_EQ(states.size(), Attributes().size());
    for (std::size_t i = 0; i < states.size(); ++i) EXPECT_EQ(states[i].first, Attributes()[i].name);
  }
}

// The states themselves, so that the two paths cannot agree on a wrong answer. (A listed group
// keeps no dash of its own, so groups stay out here.)
TEST(SelectionCommonValuesTest, OnlyTheDifferingAttributeIsMixed) {
  // One run more than there are attributes: the last, with a at 18, is the selection without a
  // difference, and none keeps it from indexing the table.
  for (std::size_t a = 0; a <= Attributes().size(); ++a) {
    const bool none = a == Attributes().size();
    SCOPED_TRACE(none ? std::string("alike") : Attributes()[a].name);
    TDW_KoltDocument document;
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    Selection& selection = page->GetSelection();
    for (CDW_KoltObject* object : {Square(), Square(), Square(none ? -1 : int(a))}) {
      page->AddObject(object, 0, nullptr);
      selection.Add(object, false, false);
    }
    ASSERT_EQ(selection.Count(), 3);
    // With a at 4 the stroke colour must answer 2 and the other 17 attributes 0. The test of none
    // comes first, so the name lookup is skipped in the run without a difference.
    for (const auto& [name, state] : CompareWithSingleGetters(selection))
      EXPECT_EQ(state, !none && name == Attributes()[a].name ? 2 : 0) << name;
  }
}

TEST(SelectionCommonValuesTest, MixedKindsCarryTheirMixedCodes) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  Selection& selection = page->GetSelection();
  // -1 is the usual square; the others differ in fill type (0), stroke type (3), style (11) and
  // cut/draw type (16), so each of these four attributes has exactly one odd object among five.
  for (int variant : {-1, 0, 3, 11, 16}) {
    CDW_KoltObject* object = Square(variant);
    page->AddObject(object, 0, nullptr);
    selection.Add(object, false, false);
  }
  Selection::FillStrokeValues fs;
  selection.GetCommonFillStroke(fs);
  EXPECT_EQ(fs.fillType.value, kFillMixed);
  EXPECT_EQ(fs.strokeType.value, kStrokeMixed);
  // The square whose fill type is none still carries the usual colour, so the colour stays common
  // although the fill type is mixed.
  EXPECT_EQ(fs.fillColor.state, 0);
  EXPECT_EQ(fs.fillColor.value, 0x112233u);
  Selection::StyleValues st;
  selection.GetCommonStyleValues(st);
  EXPECT_EQ(st.style.value, kStyleMixed);
  EXPECT_EQ(st.cutDrawType.value, kCutDrawMixed);
  EXPECT_EQ(st.shadowType.state, 0);
  EXPECT_EQ(st.shadowType.value, kShadowRounded);
}
