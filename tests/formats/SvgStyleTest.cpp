/*
 * Checks how SVG style values are parsed, layered and resolved, calling the style functions
 * directly without parsing a document. Tables of cases drive single properties, font weights,
 * class rules from both kinds of style sheet, and whole attribute lists. Much rests on the set
 * flags: they tell a given value from a default, and merging copies only properties whose flag is
 * set. References go through a lookup filled by the test, either at once when a property is
 * applied with it, or later through ResolveStyleReferences.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "formats/svg/TDW_SvgStyle.h"

namespace {

using namespace dwsvgparser;
using P = SvgStyleProperty;

// Supplies four distinct addresses to use as element pointers. No element exists at them, so the
// pointers may be compared but never dereferenced.
alignas(8) unsigned char gStyleElements[4];
// The index must be 0 to 3, one for each byte of the array.
TDW_SvgElement* StyleElement(int index) { return reinterpret_cast<TDW_SvgElement*>(&gStyleElements[index]); }

// An id lookup backed by a map, so a test decides which ids exist and can add more between two
// calls.
class StyleLookup : public TDW_SvgIdLookup {
 public:
  // An unknown id gives a value-initialised target instead of an error, which leaves the caller to
  // notice that nothing was found. The id is copied into a string because the map's default
  // ordering cannot search by string_view.
  TDW_SvgIdTarget FindTarget(std::string_view id) const override {
    const auto it = targets.find(std::string(id));
    return it == targets.end() ? TDW_SvgIdTarget{} : it->second;
  }
  // In the entries the tests add, the element comes first, then the gradient, and the last flag
  // tells whether the element is a clip path.
  std::map<std::string, TDW_SvgIdTarget> targets;
};

// Zeroes the flags explicitly, so the result counts as having no property set whatever the
// constructor leaves in them.
TDW_SvgStyle Cleared() {
  TDW_SvgStyle style;
  style.set_flags = 0;
  return style;
}

TEST(SvgStyleTest, PropertyValueRules) {
  // The row's status and its predicate are checked separately, since a value can be accepted
  // without setting anything: "inherit" returns Success and leaves the flag clear.
  struct Case {
    const char* name;
    const char* value;
    SvgStatus status;
    std::function<bool(const TDW_SvgStyle&)> holds;
  };
  // A rejected value keeps the default and leaves the flag clear, so fill-opacity "x" stays at
  // 1.0. An unknown name gives InvalidValue, a bad value ParseError. The stop-opacity and
  // stop-color properties write the same fields as opacity and color. A dash list of odd length is
  // doubled, so "5, 3 2" becomes 5 3 2 5 3 2, while "4 4" stays as it is. The short colour #00f
  // repeats each digit, giving 0x0000FF.
  const Case cases[] = {
      {"fill-opacity", "50%", Success, [](auto& s) { return s.fill_opacity == 0.5 && s.IsSet(P::FillOpacity); }},
      {"fill-opacity", "0.3", Success, [](auto& s) { return s.fill_opacity == 0.3; }},
      {"fill-opacity", "x", ParseError, [](auto& s) { return s.fill_opacity == 1.0 && !s.IsSet(P::FillOpacity); }},
      {"opacity", "abc", ParseError, [](auto& s) { return s.opacity == 1.0; }},
      {"stop-opacity", "25%", Success, [](auto& s) { return s.opacity == 0.25 && s.IsSet(P::Opacity); }},
      {"display", "none", Success, [](auto& s) { return !s.display && s.IsSet(P::Display); }},
      {"display", "table-cell", Success, [](auto& s) { return s.display; }},
      {"display", "inherit", Success, [](auto& s) { return s.display && !s.IsSet(P::Display); }},
      {"display", "bogus", ParseError, [](auto& s) { return s.display; }},
      {"visibility", "hidden", Success, [](auto& s) { return !s.visible && s.IsSet(P::Visibility); }},
      {"visibility", "collapse", Success, [](auto& s) { return !s.visible; }},
      {"visibility", "visible", Success, [](auto& s) { return s.visible; }},
      {"visibility", "bogus", ParseError, [](auto& s) { return s.visible && !s.IsSet(P::Visibility); }},
      {"fill-rule", "evenodd", Success, [](auto& s) { return s.fill_rule == 1; }},
      {"fill-rule", "odd", ParseError, [](auto& s) { return s.fill_rule == 0 && !s.IsSet(P::FillRule); }},
      {"fill", "#00f", Success, [](auto& s) { return s.fill.type == SvgPaintType::Color && s.fill.color.rgb == 0xFF; }},
      {"fill", "none", Success, [](auto& s) { return s.fill.type == SvgPaintType::None && s.IsSet(P::Fill); }},
      {"stroke", "rgb(1,2)", ParseError, [](auto& s) { return !s.IsSet(P::Stroke); }},
      {"stroke-dasharray", "5, 3 2", Success,
       [](auto& s) { return s.dash_array == std::vector<double>{5, 3, 2, 5, 3, 2}; }},
      {"stroke-dasharray", "4 4", Success, [](auto& s) { return s.dash_array == std::vector<double>{4, 4}; }},
      {"stroke-dasharray", "none", Success,
       [](auto& s) { return s.dash_array.empty() && s.IsSet(P::StrokeDashArray); }},
      {"stroke-linejoin", "bevel", Success, [](auto& s) { return s.line_join == 0; }},
      {"stroke-linejoin", "round", Success, [](auto& s) { return s.line_join == 2; }},
      {"stroke-linecap", "square", Success, [](auto& s) { return s.line_cap == 2; }},
      {"stroke-linecap", "flat", ParseError, [](auto& s) { return s.line_cap == 0; }},
      {"stroke-miterlimit", "8", Success, [](auto& s) { return s.miter_limit == 8; }},
      {"stroke-miterlimit", "inf", ParseError, [](auto& s) { return s.miter_limit == 4; }},
      {"stroke-width", "2mm", Success,
       [](auto& s) { return s.stroke_width.value == 2 && s.stroke_width.unit == SvgLengthUnit::Mm; }},
      {"stroke-dashoffset", "3", Success, [](auto& s) { return s.dash_offset.value == 3; }},
      {"font-size", "12pt", Success,
       [](auto& s) { return s.font_size.value == 12 && s.font_size.unit == SvgLengthUnit::Pt; }},
      {"font-family", "Arial, sans", Success, [](auto& s) { return s.font_family == "Arial, sans"; }},
      {"font-style", "oblique", Success, [](auto& s) { return s.font_style == 2; }},
      {"text-anchor", "middle", Success, [](auto& s) { return s.text_anchor == 1; }},
      {"text-anchor", "center", ParseError, [](auto& s) { return !s.IsSet(P::TextAnchor); }},
      {"color", "inherit", Success, [](auto& s) { return !s.IsSet(P::Color); }},
      {"stop-color", "#ff0000", Success, [](auto& s) { return s.color.rgb == 0xFF0000 && s.IsSet(P::Color); }},
      {"clip-path", "none", Success, [](auto& s) { return s.IsSet(P::ClipPath) && s.clip_path == nullptr; }},
      {"clip-path", "inherit", Success, [](auto& s) { return !s.IsSet(P::ClipPath); }},
      {"clip-path", "url(#clip)", Success, [](auto& s) { return s.clip_path == StyleElement(0); }},
      {"clip-path", "url(#grad)", NotClipPath, [](auto& s) { return !s.IsSet(P::ClipPath); }},
      {"clip-path", "url(#nothing)", NotClipPath, [](auto& s) { return !s.IsSet(P::ClipPath); }},
      {"fil", "red", InvalidValue, [](auto& s) { return !s.IsSet(P::Fill); }},
  };
  StyleLookup ids;
  // Only this entry has the clip path flag. "grad" exists without it and "nothing" is left out of
  // the map, and clip-path answers NotClipPath to both.
  ids.targets["clip"] = {StyleElement(0), nullptr, nullptr, true};
  ids.targets["grad"] = {StyleElement(1), nullptr, nullptr, false};
  for (const Case& c : cases) {
    // A new style for each row lets the predicates of failing rows compare against untouched
    // defaults.
    TDW_SvgStyle style;
    EXPECT_EQ(ApplyStyleProperty(style, c.name, c.value, &ids), c.status) << c.name << ": " << c.value;
    EXPECT_TRUE(c.holds(style)) << c.name << ": " << c.value;
  }
}

TEST(SvgStyleTest, FontWeightSteps) {
  struct Case {
    // Applied in order to one style, because "lighter" and "bolder" start from the weight reached
    // so far.
    std::vector<const char*> values;
    unsigned weight;
  };
  // Relative steps are 100 and results stay within 100 to 900: bold is 700, so bolder gives 800,
  // while lighter at 100 stays there. The number 950 comes down to 900 and 50 goes up to 100. A
  // lone "lighter" gives 300, so a new style starts at 400. Fractions are cut, turning 600.9 into
  // 600, and "junk" ends at the lower bound.
  const Case cases[] = {
      {{"normal", "lighter"}, 300}, {{"950"}, 900},        {{"50"}, 100},         {{"lighter"}, 300},
      {{"bold", "bolder"}, 800},    {{"junk"}, 100},       {{"600.9"}, 600},      {{"100", "lighter"}, 100},
  };
  for (const Case& c : cases) {
    TDW_SvgStyle style;
    // Success is expected for "junk" as well: unlike most properties in the table above,
    // font-weight does not reject an unreadable value.
    for (const char* value : c.values) EXPECT_EQ(ApplyStyleProperty(style, "font-weight", value), Success);
    EXPECT_EQ(style.font_weight, c.weight) << c.values.back();
  }
}

TEST(SvgStyleTest, RootDefaults) {
  TDW_SvgStyle style;
  ApplyRootDefaults(style);
  // Walks the property numbers from 0 up to Count, so a property added to the enum without a root
  // default fails here and its number is printed.
  for (int p = 0; p < static_cast<int>(P::Count); ++p) {
    EXPECT_TRUE(style.IsSet(static_cast<P>(p))) << "property " << p;
  }
  EXPECT_EQ(style.fill.type, SvgPaintType::Color);
  EXPECT_EQ(style.fill.color.rgb, 0u);
  EXPECT_EQ(style.stroke.type, SvgPaintType::None);
  EXPECT_EQ(style.color.rgb, 0xFFFFFFu);  // stop-color comes last
  EXPECT_EQ(style.stroke_width.value, 1.0);
  EXPECT_EQ(style.font_weight, 400u);
  EXPECT_EQ(style.font_family, "sans-serif");
  EXPECT_TRUE(style.display);
  EXPECT_TRUE(style.visible);
}

// An element's style from its attributes, with the document's style sheets.
struct Layering {
  const char* what;
  // A flat list of names and values in turn, so its length must be even.
  std::vector<std::string> attributes;
  // 0xFFFFFFFF means not set here as well. Colours in these cases use only the low 24 bits, so no
  // real one can equal it.
  std::uint32_t fill;
  std::uint32_t stroke;  // 0xFFFFFFFF: stroke not set
};

TEST(SvgStyleTest, AttributesThenClassRulesThenStyleEachOverridingWhatItSets) {
  TDW_SvgStyleSheets sheets;
  // Both kinds of sheet go into one object and are offered together to each case, so a class word
  // may match a rule from either.
  sheets.ReadPlainSheet(".red {fill:#ff0000} .bluestroke {stroke:#0000ff} .empty {}");
  sheets.ReadCdataSheet(".cdgreen { fill: #00ff00; }\n.cdstroke{stroke:#00ffff}");
  // Precedence follows the kind of source, not the order of the list: in the CDATA case the class
  // comes before the fill attribute and its rule still wins. A declaration that fails, such as
  // fill:rgb(1), leaves the layer below in force.
  const Layering cases[] = {
      {"attribute alone", {"fill", "#000080"}, 0x000080, 0xFFFFFFFF},
      {"style beats the attribute", {"fill", "#0000ff", "style", "fill:#ff0000"}, 0xFF0000, 0xFFFFFFFF},
      {"a class rule beats the attribute, other attributes stay",
       {"fill", "#0000ff", "stroke", "#008000", "class", "red"}, 0xFF0000, 0x008000},
      {"style beats the class rule", {"class", "red", "style", "fill:#00ff00"}, 0x00FF00, 0xFFFFFFFF},
      {"class and style both apply", {"class", "bluestroke", "style", "fill:#00ff00"}, 0x00FF00, 0x0000FF},
      {"every word of the class", {"class", "red bluestroke"}, 0xFF0000, 0x0000FF},
      {"an empty rule hides nothing", {"fill", "#000080", "class", "empty"}, 0x000080, 0xFFFFFFFF},
      {"CDATA rules by word", {"class", "cdgreen cdstroke", "fill", "#000080"}, 0x00FF00, 0x00FFFF},
      {"white space around names and values", {"style", " fill : #ff0000 ; stroke:#0000ff "}, 0xFF0000, 0x0000FF},
      {"a failing style value keeps the attribute", {"fill", "#000080", "style", "fill:rgb(1)"}, 0x000080, 0xFFFFFFFF},
      {"a declaration without a colon is skipped", {"style", "fill;stroke:#0000ff"}, 0xFFFFFFFF, 0x0000FF},
  };
  for (const Layering& c : cases) {
    TDW_SvgStyle style;
    // Success is expected in every row, including those with a broken declaration in the style
    // attribute.
    EXPECT_EQ(ReadStyle(style, TDW_SvgAttributes(c.attributes), &sheets), Success) << c.what;
    // Checks the flag, since an unset fill still holds a default colour that could pass for a real
    // one.
    if (c.fill == 0xFFFFFFFF) {
      EXPECT_FALSE(style.IsSet(P::Fill)) << c.what;
    } else {
      EXPECT_TRUE(style.IsSet(P::Fill)) << c.what;
      EXPECT_EQ(style.fill.color.rgb, c.fill) << c.what;
    }
    if (c.stroke == 0xFFFFFFFF) {
      EXPECT_FALSE(style.IsSet(P::Stroke)) << c.what;
    } else {
      EXPECT_TRUE(style.IsSet(P::Stroke)) << c.what;
      EXPECT_EQ(style.stroke.color.rgb, c.stroke) << c.what;
    }
  }
}

TEST(SvgStyleTest, ReadStyleFailuresAndStyleElements) {
  // A bad value in a presentation attribute makes ReadStyle return ParseError, and opacity keeps
  // its default of 1.0.
  const std::vector<std::string> badAttribute = {"opacity", "abc", "style", "fill:#ff0000"};
  TDW_SvgStyle style;
  EXPECT_EQ(ReadStyle(style, TDW_SvgAttributes(badAttribute), nullptr), ParseError);
  EXPECT_EQ(style.opacity, 1.0);

  // The same bad value inside a style attribute is only skipped. The call succeeds and the
  // declaration after it still applies, giving a fill opacity of 0.5.
  const std::vector<std::string> badInStyle = {"style", "opacity:abc;fill-opacity:0.5"};
  TDW_SvgStyle fromStyle;
  EXPECT_EQ(ReadStyle(fromStyle, TDW_SvgAttributes(badInStyle), nullptr), Success);
  EXPECT_EQ(fromStyle.opacity, 1.0);
  EXPECT_EQ(fromStyle.fill_opacity, 0.5);

  // With type="text/css" the attributes are taken as those of a style element, so the fill beside
  // it sets nothing.
  const std::vector<std::string> styleElement = {"type", "text/css", "fill", "#ff0000"};
  TDW_SvgStyle css;
  EXPECT_EQ(ReadStyle(css, TDW_SvgAttributes(styleElement), nullptr), Success);
  EXPECT_FALSE(css.IsSet(P::Fill));

  // A class rule leaves opacity alone unless it sets it.
  TDW_SvgStyleSheets sheets;
  sheets.ReadPlainSheet(".half{opacity:0.5} .plain{fill:red}");
  const std::vector<std::string> withOpacity = {"opacity", "0.25", "class", "plain"};
  TDW_SvgStyle kept;
  ASSERT_EQ(ReadStyle(kept, TDW_SvgAttributes(withOpacity), &sheets), Success);
  EXPECT_EQ(kept.opacity, 0.25);
  // Here the rule does set opacity, so its 0.5 replaces the 0.25 from the attribute.
  const std::vector<std::string> ruled = {"opacity", "0.25", "class", "half"};
  TDW_SvgStyle replaced;
  ASSERT_EQ(ReadStyle(replaced, TDW_SvgAttributes(ruled), &sheets), Success);
  EXPECT_EQ(replaced.opacity, 0.5);
}

TEST(SvgStyleTest, PlainStyleSheets) {
  struct Case {
    const char* what;
    const char* sheet;
    std::map<std::string, std::uint32_t> fills;  // class -> fill (0xFFFFFFFF: a rule without fill)
    // Classes for which the lookup must return null. This differs from a rule without a fill,
    // which is found but has the flag clear.
    std::vector<std::string> absent;
  };
  // In ".a .b {...}" both names get a rule, but only b receives the declarations, so a is found
  // empty. An unterminated comment swallows what follows it and leaves the rules before it intact.
  const Case cases[] = {
      {"one rule", ".st0{fill:#ff0000}", {{"st0", 0xFF0000}}, {}},
      {"white space everywhere", "  .st0 \n {\n fill : #ff0000 ;\n }\n", {{"st0", 0xFF0000}}, {}},
      {"comments", "/* .no{fill:red} */ .st0{/*x*/fill:#ff0000}", {{"st0", 0xFF0000}}, {"no"}},
      {"an unterminated comment drops the rest", ".a{fill:#ff0000} /* .b{fill:red}", {{"a", 0xFF0000}}, {"b"}},
      {"a later rule replaces", ".a{fill:#ff0000} .a{fill:#0000ff}", {{"a", 0x0000FF}}, {}},
      {"two selectors give the declarations to the last class",
       ".a .b {fill:#ff0000}",
       {{"a", 0xFFFFFFFF}, {"b", 0xFF0000}},
       {}},
      {"element selectors are ignored", "rect{fill:red} .c{fill:#00ff00}", {{"c", 0x00FF00}}, {"rect"}},
      {"a double dot", "..d{fill:#ff0000}", {{"d", 0xFF0000}}, {}},
  };
  for (const Case& c : cases) {
    TDW_SvgStyleSheets sheets;
    sheets.ReadPlainSheet(c.sheet);
    for (const auto& [name, fill] : c.fills) {
      const TDW_SvgStyle* rule = sheets.FindPlainRule(name);
      // Has to be an ASSERT, because the rule is dereferenced right below.
      ASSERT_NE(rule, nullptr) << c.what << ": " << name;
      if (fill == 0xFFFFFFFF) {
        EXPECT_FALSE(rule->IsSet(P::Fill)) << c.what << ": " << name;
      } else {
        EXPECT_TRUE(rule->IsSet(P::Fill)) << c.what << ": " << name;
        EXPECT_EQ(rule->fill.color.rgb, fill) << c.what << ": " << name;
      }
    }
    for (const std::string& name : c.absent) EXPECT_EQ(sheets.FindPlainRule(name), nullptr) << c.what << ": " << name;
  }
}

TEST(SvgStyleTest, CdataStyleSheets) {
  struct Case {
    const char* what;
    const char* sheet;
    // A whole class attribute, split into words at white space. A comma is not a separator, so
    // "a," is looked up with its comma.
    const char* classValue;
    bool found;
    // The blocks found, joined in order with a ";" added after each. White space inside a block is
    // kept, so "{ fill:red }" comes out as " fill:red ;".
    const char* declarations;
  };
  const Case cases[] = {
      {"one rule, two words", ".st0{fill:none;stroke:#000000}", "st0 st1", true, "fill:none;stroke:#000000;"},
      {"both words found", ".a{fill:red} .b{stroke:blue}", "a b", true, "fill:red;stroke:blue;"},
      {"a selector list with a comma keeps the comma on the first", ".a, .b{fill:red}", "a,", true, "fill:red;"},
      {"one block named by two words is taken once", ".a, .b{fill:red}", "a, b", true, "fill:red;"},
      {"classes separated by white space share the block", ".a .b { fill:red }", "b", true, " fill:red ;"},
      {"a bare name is a key as written", "rect{fill:red}", "rect", true, "fill:red;"},
      {"comments are dropped", "/*.a{fill:red}*/.c{fill:blue}", "a", false, ""},
      {"no word found", ".a{fill:red}", "b c", false, ""},
      {"base64 data keeps its slashes",
       ".i{background:url(data:image/png;base64,AB\\/*CD)}", "i", true,
       "background:url(data:image/png;base64,AB\\/*CD);"},
  };
  for (const Case& c : cases) {
    TDW_SvgStyleSheets sheets;
    sheets.ReadCdataSheet(c.sheet);
    std::string out;
    EXPECT_EQ(sheets.FindCdataDeclarations(c.classValue, out), c.found) << c.what;
    EXPECT_EQ(out, c.declarations) << c.what;
  }
  // Many selectors sharing one long block, named over and over: the block is kept and taken once.
  std::string selectors, words;
  // Makes 2000 selectors and 4000 class words, as each name is written twice per round; i never
  // reaches 2000, so the remainder is i itself.
  for (int i = 0; i < 2000; ++i) {
    selectors += ".k";
    selectors += std::to_string(i) + " ";
    words += 'k';
    words += std::to_string(i % 2000) + " k" + std::to_string(i) + " ";
  }
  // Two runs of 10000 ones with a space between.
  const std::string block =
      std::string("stroke-dasharray:").append(10000, '1').append(1, ' ').append(10000, '1');
  TDW_SvgStyleSheets shared;
  shared.ReadCdataSheet(selectors + "{" + block + "}");
  std::string out;
  ASSERT_TRUE(shared.FindCdataDeclarations(words, out));
  // The block has 17 + 10000 + 1 + 10000 = 20018 characters, and one ";" is added. Taking it once
  // per word would give 4000 * 20019, about 80 million characters.
  EXPECT_EQ(out.size(), block.size() + 1);

  TDW_SvgStyleSheets sheets;
  sheets.ReadCdataSheet(".st0{fill:none;stroke:#000000}");
  // Goes through ReadStyle to show that CDATA declarations reach the style. The word st1 has no
  // rule and is passed over.
  const std::vector<std::string> attributes = {"class", "st0 st1"};
  TDW_SvgStyle style;
  ASSERT_EQ(ReadStyle(style, TDW_SvgAttributes(attributes), &sheets), Success);
  EXPECT_EQ(style.fill.type, SvgPaintType::None);
  EXPECT_EQ(style.stroke.type, SvgPaintType::Color);
}

TEST(SvgStyleTest, ReferencesResolveOnceEveryIdIsKnown) {
  const std::vector<std::string> attributes = {"fill", "url(#later)", "stroke", "url(#missing)", "clip-path",
                                               "url(#notclip)"};
  TDW_SvgStyle style;
  // Without a lookup no reference can be judged yet, so ReadStyle succeeds and keeps them for
  // later. The clip-path flag is set even though its target will turn out not to be a clip path.
  ASSERT_EQ(ReadStyle(style, TDW_SvgAttributes(attributes), nullptr), Success);
  EXPECT_EQ(style.fill.type, SvgPaintType::Unresolved);
  EXPECT_TRUE(style.IsSet(P::ClipPath));

  StyleLookup ids;
  // Only the address of this int serves as a gradient pointer, and a non-null one is what marks
  // the target as a gradient.
  int gradientData = 0;
  ids.targets["later"] = {StyleElement(2), reinterpret_cast<TDW_SvgGradient*>(&gradientData), nullptr, false};
  ids.targets["notclip"] = {StyleElement(3), nullptr, nullptr, false};
  // One failing reference does not stop the others: the call returns ParseError, yet the fill is
  // resolved to its gradient. The stroke and the clip path lose their flags, so they no longer
  // count as set on this element.
  EXPECT_EQ(ResolveStyleReferences(style, ids), ParseError);
  EXPECT_EQ(style.fill.type, SvgPaintType::Gradient);
  EXPECT_EQ(style.fill.element, StyleElement(2));
  EXPECT_FALSE(style.IsSet(P::Stroke));  // the inherited stroke holds
  EXPECT_FALSE(style.IsSet(P::ClipPath));

  TDW_SvgStyle clipped;
  // Applied without a lookup and before "c" is registered, so the style has to remember the id
  // until ResolveStyleReferences runs.
  ApplyStyleProperty(clipped, "clip-path", "url(#c)");
  ids.targets["c"] = {StyleElement(0), nullptr, nullptr, true};
  EXPECT_EQ(ResolveStyleReferences(clipped, ids), Success);
  EXPECT_EQ(clipped.clip_path, StyleElement(0));
}

TEST(SvgStyleTest, MergeCopiesOnlyWhatIsSet) {
  // Only display and the dash array are set on the rule. Its opacity and visibility hold defaults
  // that must not reach the element.
  TDW_SvgStyle rule = Cleared();
  ApplyStyleProperty(rule, "display", "none");
  ApplyStyleProperty(rule, "stroke-dasharray", "1 2");
  TDW_SvgStyle element;
  ApplyStyleProperty(element, "opacity", "0.5");
  ApplyStyleProperty(element, "visibility", "hidden");
  // After the merge the element has display and the dashes from the rule and keeps its own 0.5
  // opacity and hidden state. Copying every field would reset those two to their defaults.
  element.MergeFrom(rule);
  EXPECT_FALSE(element.display);
  EXPECT_FALSE(element.visible);
  EXPECT_EQ(element.opacity, 0.5);
  EXPECT_EQ(element.dash_array, (std::vector<double>{1, 2}));
  EXPECT_TRUE(element.IsSet(P::Display));
  EXPECT_TRUE(element.IsSet(P::Visibility));
}

}  // namespace
