/*
 * Builds the sample document that the project tests save, and compares two documents in depth.
 * BuildRichDocument fills pages, layers and shapes with values that are easily lost in a file.
 * DocumentsEqual walks both trees side by side through a Comparer, which stops at the first
 * difference and returns it as a readable place and value. Smaller helpers write a single element
 * into memory, parse it back, or save and reopen a document with one shape. Comparisons expect the
 * original first and the reopened document second, because some object kinds change on saving.
 */
#include "ProjectTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/xml/CDW_XmlWriterMemory.h"

#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectHiliteBox.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectRecord.h"
#include "document/TDW_Pen.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV4.h"

namespace projecttest {

// Appends one closed contour to whatever the object already has, so it can also add a second
// outline. The last line returns to the starting corner before the contour is closed. The object's
// matrix is left to the caller.
void AddSquare(CDW_KoltObject* object, double x, double y, double size) {
  CDW_KoltPathList* list = object->GetPathList();
  list->MoveTo(x, y, 0);
  list->LineTo(x + size, y);
  list->LineTo(x + size, y + size);
  list->LineTo(x, y + size);
  list->LineTo(x, y);
  list->EndPath(CDW_KoltPathList::kEndClose);
}

namespace {

// The matrix is set after the points are in place. The new shape has no parent yet, so the caller
// must hand it to one.
CDW_KoltObjectShape* Shape(double x, double y, double size) {
  auto* shape = new CDW_KoltObjectShape;
  AddSquare(shape, x, y, size);
  shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  return shape;
}

// Sets a wide range of attributes so that one missing from the file shows up in the comparison.
// The seed makes two shapes differ: 0 gives layer colour 0x00112233 and the score type, 1 gives
// 0x00112234 and the print and cut type.
void SetEveryAttribute(CDW_KoltObject* object, int seed) {
  // Quotes, an ampersand, angle brackets and a line break all have to be escaped inside an XML
  // attribute.
  object->SetName(CDW_String("Shape \"one\" & <two>\nsecond line"));
  // The two bytes C3 A9 are a single accented letter in UTF-8, so this checks text beyond ASCII.
  object->SetLibraryName(CDW_String("lib\xC3\xA9"));
  object->SetLayerColorRecursive(0x00112233u + seed);
  object->SetExpanded(true);
  // The fill is switched off, yet its colour and opacity are set as well: they must be stored even
  // while they are not in use.
  object->SetFillType(kFillNone);
  object->SetFillColor(0x00ABCDEFu);
  // The opacities and widths are binary fractions such as 1/4 and 5/2. They have no rounding error
  // of their own, which matters because the comparer tests them for exact equality.
  object->SetFillAlpha(0.25);
  object->SetStrokeColor(0x00123456u);
  object->SetStrokeAlpha(0.75);
  object->SetStrokeWidth(2.5);
  object->SetStrokeMiter(4.0);
  object->SetStrokeCap(1);
  object->SetStrokeJoin(2);
  TDW_Pen pen;
  pen.color = 0x00FF0000u;
  pen.name.SetText("Fine red");
  pen.setName.SetText("Markers");
  object->SetPen(&pen);
  object->SetStrokeType(kStrokePen);
  object->SetCutDrawType(seed % 2 == 0 ? kCutDrawScore : kCutDrawPrintCutPrint);
  object->SetShadowType(kShadowPointed, false);
  object->SetShadowSize(0.125);
  object->SetKeepAspectRatio(true);
  object->SetWeld(true);
  object->SetTool(7);
  object->SetPermGroup(true);
  object->SetRotateType(kRotateSkew);
  TDW_DashStyle dash;
  dash.dash[0] = 3.5;
  dash.gap[0] = 1.25;
  dash.dash[1] = 0.5;
  dash.gap[1] = 0.75;
  // The count must match the dash and gap pairs filled in above, here indexes 0 and 1.
  dash.segmentCount = 2;
  dash.custom = true;
  // The static makes the list receive this style once per process, and every later call reuses
  // that entry. The comparer checks custom strokes by address, so a reader has to arrive at the
  // same list entry.
  static const TDW_DashStyle* entry = TDW_DashStyleList::Instance().Add(dash);
  object->SetCustomStroke(entry, false);
  object->AddTag(5, true);
  object->AddTag(9, true);
}

}  // namespace

// Starts from reset settings, so the result does not depend on what the document held before.
// Pages and objects are created with new and handed to their parent right away.
void BuildRichDocument(TDW_KoltDocument& document) {
  document.ResetSettings();
  // Sizes are in thousandths, so 24000 stands for 24 units. Width and height differ so that
  // swapping them would be noticed.
  document.SetMatSizeThousandths(24000, 12000);
  document.SetMaterialSize(20000, 11000);
  document.materialX = 500;
  document.materialY = 250;
  document.SetMatOrientation(0, false);
  document.SetMatUnits(2);
  document.SetToolData(22);
  document.projectNotes.title.SetText("Card \"A\" & <B>");
  document.projectNotes.notes.SetText("line one\nline two\ttab");
  document.projectNotes.cutType = 3;
  document.projectNotes.helpKind = 1;
  document.projectNotes.helpText.SetText("Help\nwith lines");

  auto* first = new TDW_KoltPage(&document);
  document.AddPage(first);
  first->SetName("First \"page\"");
  first->SetColor(0x00FF8800u);
  first->SetRegMarkType(2);
  // Gives eight different values from 0.125 to 3.625, so a corner in the wrong place is noticed.
  // All are exact in binary and can be compared without a tolerance.
  for (int i = 0; i < 8; ++i) first->regMarkPoints[i] = 0.5 * i + 0.125;

  auto* folder = new CDW_KoltObjectGroupFolder;
  folder->SetName(CDW_String(std::string(200, 'L').c_str()));  // a long layer name
  first->GetRoot()->AddChild(folder);
  auto* group = new CDW_KoltObjectGroup;
  folder->AddChild(group);
  CDW_KoltObjectShape* a = Shape(10, 20, 30);
  SetEveryAttribute(a, 0);
  group->AddChild(a);
  // Combines a negative number with many digits, one near zero and one above twelve million, to
  // try out how numbers are printed and read back.
  CDW_KoltObjectShape* b = Shape(-5.123456789, 1e-7, 12345678.9);
  SetEveryAttribute(b, 1);
  TDW_Matrix3x3 turn;
  // Since 0.6 * 0.6 + 0.8 * 0.8 = 1, this turns the shape without changing its size, and then
  // moves it. It replaces the matrix set in Shape.
  turn.SetAffine(0.6, 0.8, -0.8, 0.6, 100.25, -3.5);
  b->SetMatrix(turn, kTransformStore);
  group->AddChild(b);

  auto* curved = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = curved->GetPathList();
  list->MoveTo(0, 0, 0);
  list->CurveTo(10, 0, 20, 10, 20, 20);
  list->LineTo(0, 20);
  list->LineTo(0, 0);
  list->EndPath(CDW_KoltPathList::kEndClose);
  AddSquare(curved, 5, 5, 2);
  // The square just added is the last contour in the list, so back() must be read before the next
  // MoveTo starts another one.
  list->paths.back()->role = 2;
  list->MoveTo(1, 1, 0);
  list->LineTo(3, 3);
  // Ending with 0 instead of kEndClose leaves this contour open, so the shape holds both closed
  // and open outlines.
  list->EndPath(0);
  curved->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  folder->AddChild(curved);

  // This box and the path object below have kinds of their own in memory but come back from a file
  // as plain shapes, which the comparer allows for.
  auto* box = new CDW_KoltObjectHiliteBox;
  box->BuildBox(40, 30);
  folder->AddChild(box);
  auto* guide = new CDW_KoltObjectPath;
  AddSquare(guide, 1, 2, 3);
  guide->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  folder->AddChild(guide);

  CDW_KoltObjectShape* top = Shape(50, 50, 5);
  // Placed directly on the root, after the folder, so it is the root's child at index 1. It is
  // also the one selected object on the page.
  first->GetRoot()->AddChild(top);
  first->GetSelection().Add(top, false, false);

  auto* second = new TDW_KoltPage(&document);
  document.AddPage(second);
  second->SetName("Second");
  // Uses the other registration mark type with its four margins, while the first page uses the
  // eight corner values.
  second->SetRegMarkType(1);
  second->regMarkRect[0] = 0.25;
  second->regMarkRect[1] = 0.5;
  second->regMarkRect[2] = 0.75;
  second->regMarkRect[3] = 1.0;
  auto* hidden = Shape(1, 1, 1);
  second->GetRoot()->AddChild(hidden);
  // Only the lock is set here; the object's visibility is left as it was.
  hidden->SetLocked(true);
  // The current page is part of the comparison, so it is fixed explicitly after two pages have
  // been added.
  document.SelectPage(0);
}

namespace {

// Collects the outcome of one comparison. The checks return nothing and report through Fail, while
// loops and recursion test ok to stop early.
struct Comparer {
  std::ostringstream out;
  bool ok = true;
  CompareOptions options;
  int relaidDepth = 0;  // inside a text laid out again: outlines and transforms not compared

  // Only the first difference is written down, since later ones are often just its consequences.
  void Fail(const std::string& where, const std::string& what) {
    if (ok) out << where << ": " << what;
    ok = false;
  }

  // Demands exact equality. The type needs both a comparison and an output operator, because the
  // values go into the message.
  template <typename T>
  void Same(const std::string& where, const char* what, const T& a, const T& b) {
    if (!(a == b)) {
      std::ostringstream text;
      text << what << " " << a << " != " << b;
      Fail(where, text.str());
    }
  }

  // Allows an error of one millionth of the first value, but not less than 1e-6. For 0.5 the limit
  // is 0.000001, for 2000 it is 0.002, so large coordinates are not failed for rounding.
  void Near(const std::string& where, const char* what, double a, double b) {
    if (std::fabs(a - b) > 1e-6 * std::max(1.0, std::fabs(a))) {
      std::ostringstream text;
      // Seventeen digits are enough to tell any two doubles apart, so the message does not show
      // two equal-looking numbers.
      text.precision(17);
      text << what << " " << a << " != " << b;
      Fail(where, text.str());
    }
  }

  // Two missing records count as equal, and one missing record is a difference. The contents are
  // compared only when both exist.
  void Record(const std::string& where, const char* what, const TDW_ObjectRecord* a, const TDW_ObjectRecord* b) {
    Same(where, what, a != nullptr, b != nullptr);
    if (a != nullptr && b != nullptr && a->IsDifferent(*b)) Fail(where, std::string(what) + " differs");
  }

  void FillsAndEffects(const std::string& where, const CDW_KoltObject* a, const CDW_KoltObject* b) {
    const std::string here = where + " (kind " + std::to_string(a->GetKind()) + ")";
    // A picture's element stores no fill and no effect: what its group handed down stays behind.
    if (a->GetKind() == kKindImage) return;
    const CDW_KoltGradient* ga = a->GetGradientPtr();
    const CDW_KoltGradient* gb = b->GetGradientPtr();
    Same(here, "gradient", ga != nullptr, gb != nullptr);
    if (ga != nullptr && gb != nullptr) {
      Same(here, "gradient kind", ga->GetKind(), gb->GetKind());
      Same(here, "gradient stops", ga->GetStopCount(), gb->GetStopCount());
      if (ga->DiffersFrom(*gb)) Fail(here, "gradient differs");
    }
    const TDW_ObjectRecord* pa = nullptr;
    const TDW_ObjectRecord* pb = nullptr;
    a->GetPatternFillPtr(pa);
    b->GetPatternFillPtr(pb);
    Record(here, "pattern fill", pa, pb);
    Record(here, "rhinestones", a->GetRhinestoneSettings(), b->GetRhinestoneSettings());
    Record(here, "lattice", a->GetLatticeSettings(), b->GetLatticeSettings());
    // These two are optional, so a test can leave them out of the comparison through its options.
    if (options.lineFillAndPierce) {
      Record(here, "line fill", a->GetLineFillSettings(), b->GetLineFillSettings());
      Record(here, "pierce", a->GetPierceSettings(), b->GetPierceSettings());
    }
  }

  // Answers whether the text came back laid out again (its glyphs then compare by character).
  bool TextValues(const std::string& here, const CDW_KoltObject* a, const CDW_KoltObject* b) {
    // The text functions come from a table that may be empty. Without them the text checks are
    // skipped and the objects are compared by their outlines.
    const TDW_TextElementServices& services = TextElementServices();
    if (a->GetKind() == kKindGlyph && b->GetKind() == kKindGlyph && services.getGlyph != nullptr) {
      TDW_GlyphFileValues va, vb;
      // The calls inside Same also fill va and vb, so this line has to come before the comparisons
      // that use them.
      Same(here, "glyph read", services.getGlyph(*a, va), services.getGlyph(*b, vb));
      Same(here, "character", static_cast<std::uint32_t>(va.character), static_cast<std::uint32_t>(vb.character));
      Same(here, "line", va.line, vb.line);
    }
    if (a->GetKind() != kKindText || b->GetKind() != kKindText || services.getText == nullptr) return false;
    TDW_TextFileValues va, vb;
    Same(here, "text read", services.getText(*a, va), services.getText(*b, vb));
    // With this option an arched text, layout 3, may return as a horizontal one, layout 0. The
    // answer true tells Objects not to compare outlines below it, and it has to come before the
    // layout check, which would fail.
    if (options.archedMayBeHorizontal && va.layout == 3 && vb.layout == 0) return true;
    Same(here, "layout", va.layout, vb.layout);
    Same(here, "justify", va.justify, vb.justify);
    Near(here, "line space", va.lspace, vb.lspace);
    if (va.layout == 3) {
      Same(here, "arch type", va.archType, vb.archType);
      Near(here, "arch radius", va.archRadius, vb.archRadius);
      Same(here, "arch angle", va.archAngle, vb.archAngle);
    }
    return false;
  }

  // Compares one pair of objects and then their children. The ids are joined into a path such as
  // page 0/5/6, so a failure names the exact object.
  void Objects(const std::string& where, const CDW_KoltObject* a, const CDW_KoltObject* b) {
    const std::string here = where + "/" + std::to_string(a->GetId());
    Same(here, "id", a->GetId(), b->GetId());
    // Only the first object's kind is mapped to a shape, so the original document has to be the
    // first argument.
    Same(here, "kind", a->GetKind() == kKindHiliteBox || a->GetKind() == kKindPath ? kKindShape : a->GetKind(),
         b->GetKind());
    Same(here, "name", std::string(a->GetName().GetText()), std::string(b->GetName().GetText()));
    Same(here, "library", std::string(a->GetLibraryName().GetText()), std::string(b->GetLibraryName().GetText()));
    Same(here, "layer colour", a->GetLayerColor(), b->GetLayerColor());
    Same(here, "visible", a->IsVisible(), b->IsVisible());
    Same(here, "locked", a->IsLocked(), b->IsLocked());
    Same(here, "expanded", a->IsExpanded(), b->IsExpanded());
    Same(here, "selected", a->IsSelected(), b->IsSelected());
    // These variables are shared by the rows below. Each row fills both sides and compares them
    // before the next row overwrites them.
    std::int32_t ia = 0, ib = 0;
    std::uint32_t ua = 0, ub = 0;
    double da = 0, db = 0;
    bool ba = false, bb = false;
    a->GetFillType(ia); b->GetFillType(ib); Same(here, "fill type", ia, ib);
    a->GetFillColor(ua); b->GetFillColor(ub); Same(here, "fill colour", ua, ub);
    a->GetFillAlpha(da); b->GetFillAlpha(db); Same(here, "fill alpha", da, db);
    a->GetStrokeType(ia); b->GetStrokeType(ib); Same(here, "stroke type", ia, ib);
    a->GetStrokeColor(ua); b->GetStrokeColor(ub); Same(here, "stroke colour", ua, ub);
    a->GetStrokeAlpha(da); b->GetStrokeAlpha(db); Same(here, "stroke alpha", da, db);
    a->GetStrokeWidth(da); b->GetStrokeWidth(db); Same(here, "stroke width", da, db);
    a->GetStrokeMiter(da); b->GetStrokeMiter(db); Same(here, "miter", da, db);
    a->GetStrokeCap(ia); b->GetStrokeCap(ib); Same(here, "cap", ia, ib);
    a->GetStrokeJoin(ia); b->GetStrokeJoin(ib); Same(here, "join", ia, ib);
    a->GetCutDrawType(ia); b->GetCutDrawType(ib); Same(here, "cut/draw", ia, ib);
    a->GetStyle(ia); b->GetStyle(ib); Same(here, "style", ia, ib);
    a->GetShadowType(ia); b->GetShadowType(ib); Same(here, "shadow type", ia, ib);
    a->GetShadowSize(da); b->GetShadowSize(db); Same(here, "shadow size", da, db);
    Same(here, "keep aspect", a->GetKeepAspectRatio(), b->GetKeepAspectRatio());
    a->GetWeld(ba); b->GetWeld(bb); Same(here, "weld", ba, bb);
    a->GetTool(ia); b->GetTool(ib); Same(here, "tool", ia, ib);
    Same(here, "perm group", a->GetPermGroup(), b->GetPermGroup());
    a->GetRotateType(ia); b->GetRotateType(ib); Same(here, "rotate type", ia, ib);
    Same(here, "pen", a->GetPenPtr() != nullptr, b->GetPenPtr() != nullptr);
    if (a->GetPenPtr() != nullptr && b->GetPenPtr() != nullptr)
      Same(here, "pen differs", TDW_Pen::IsDifferent(*a->GetPenPtr(), *b->GetPenPtr()), false);
    // Compares addresses, not contents: equal styles are expected to be the same entry of the
    // shared style list.
    Same(here, "custom stroke", static_cast<const void*>(a->GetCustomStroke()),
         static_cast<const void*>(b->GetCustomStroke()));
    Same(here, "tag count", a->GetTags().size(), b->GetTags().size());
    // A vector has no output operator, so Same cannot take it, and the contents are compared
    // directly.
    if (a->GetTags() != b->GetTags()) Fail(here, "tags differ");
    if (options.fillsAndEffects) FillsAndEffects(here, a, b);
    const bool relaid = options.textLayouts && TextValues(here, a, b);
    if (relaid) ++relaidDepth;
    // Counts through the nine cells row by row, so i = 5 is row 1, column 2. Inside a text that
    // was laid out again the loop does not start at all.
    for (int i = 0; relaidDepth == 0 && i < 9; ++i)
      Near(here, "matrix", a->GetObjectMatrix().m[i / 3][i % 3], b->GetObjectMatrix().m[i / 3][i % 3]);
    const CDW_KoltPathList* pa = a->GetPathList();
    const CDW_KoltPathList* pb = b->GetPathList();
    // Outlines are compared for objects that are not groups. A group is covered by comparing its
    // children.
    if (!a->IsGroup() && relaidDepth == 0) {
      Same(here, "contours", pa->PathCount(), pb->PathCount());
      // The bounds of both lists are tested, so differing counts, already reported above, cannot
      // lead to reading past the shorter one.
      for (int c = 0; ok && c < pa->PathCount() && c < pb->PathCount(); ++c) {
        const CDW_KoltPath* ca = pa->PathAt(c);
        const CDW_KoltPath* cb = pb->PathAt(c);
        Same(here, "closed", static_cast<int>(ca->closed), static_cast<int>(cb->closed));
        Same(here, "role", ca->role, cb->role);
        Same(here, "nodes", ca->NodeCount(), cb->NodeCount());
        for (int n = 0; ok && n < ca->NodeCount() && n < cb->NodeCount(); ++n) {
          const CDW_KoltPathNode* na = ca->NodeAt(n);
          const CDW_KoltPathNode* nb = cb->NodeAt(n);
          Same(here, "node kind", na->kind, nb->kind);
          Same(here, "node type", na->type, nb->type);
          // Checks the points before and after the object's matrix is applied, so a lost transform
          // is found as well as a lost point.
          Near(here, "local x", na->localX, nb->localX);
          Near(here, "local y", na->localY, nb->localY);
          Near(here, "x", na->x, nb->x);
          Near(here, "y", na->y, nb->y);
        }
      }
    }
    Same(here, "children", a->GetChildCount(), b->GetChildCount());
    for (int i = 0; ok && i < a->GetChildCount() && i < b->GetChildCount(); ++i)
      Objects(here, a->ChildAt(i), b->ChildAt(i));
    // The depth is lowered only after the children were visited, because the exception covers
    // everything inside the text, including its glyphs.
    if (relaid) --relaidDepth;
  }
};

}  // namespace

::testing::AssertionResult DocumentsEqual(const TDW_KoltDocument& a, const TDW_KoltDocument& b) {
  return DocumentsEqual(a, b, CompareOptions());
}

::testing::AssertionResult DocumentsEqual(const TDW_KoltDocument& a, const TDW_KoltDocument& b,
                                          const CompareOptions& options) {
  Comparer compare;
  compare.options = options;
  std::int32_t w1, h1, w2, h2;
  a.GetMatSizeRaw(w1, h1);
  b.GetMatSizeRaw(w2, h2);
  compare.Same("document", "mat width", w1, w2);
  compare.Same("document", "mat height", h1, h2);
  a.GetMaterialSizeThousandths(w1, h1);
  b.GetMaterialSizeThousandths(w2, h2);
  compare.Same("document", "material width", w1, w2);
  compare.Same("document", "material height", h1, h2);
  compare.Same("document", "material x", a.materialX, b.materialX);
  compare.Same("document", "material y", a.materialY, b.materialY);
  compare.Same("document", "orientation", a.orientation, b.orientation);
  compare.Same("document", "units", a.units, b.units);
  compare.Same("document", "tool", a.toolData.currentTool, b.toolData.currentTool);
  compare.Same("document", "current page", a.CurrentPageIndex(), b.CurrentPageIndex());
  compare.Same("document", "pages", a.PageCount(), b.PageCount());
  for (int p = 0; compare.ok && p < a.PageCount() && p < b.PageCount(); ++p) {
    TDW_KoltPage* pa = a.PageAt(p);
    TDW_KoltPage* pb = b.PageAt(p);
    const std::string where = "page " + std::to_string(p);
    compare.Same(where, "id", pa->GetId(), pb->GetId());
    compare.Same(where, "name", std::string(pa->GetName().GetText()), std::string(pb->GetName().GetText()));
    compare.Same(where, "colour", pa->GetColor(), pb->GetColor());
    compare.Same(where, "regmark", pa->regMarkType, pb->regMarkType);
    for (int i = 0; i < 8; ++i) compare.Same(where, "corner", pa->regMarkPoints[i], pb->regMarkPoints[i]);
    for (int i = 0; i < 4; ++i) compare.Same(where, "margin", pa->regMarkRect[i], pb->regMarkRect[i]);
    compare.Same(where, "selection", pa->GetSelection().Count(), pb->GetSelection().Count());
    // Runs to the first page's count only. That is enough because a differing count was reported
    // just before, which clears ok and keeps the loop from starting.
    for (int i = 0; compare.ok && i < pa->GetSelection().Count(); ++i)
      compare.Same(where, "selected id", pa->GetSelection().At(i)->GetId(), pb->GetSelection().At(i)->GetId());
    compare.Same(where, "layers", pa->GetRoot()->GetChildCount(), pb->GetRoot()->GetChildCount());
    for (int i = 0; compare.ok && i < pa->GetRoot()->GetChildCount() && i < pb->GetRoot()->GetChildCount(); ++i)
      compare.Objects(where, pa->GetRoot()->ChildAt(i), pb->GetRoot()->ChildAt(i));
  }
  // Turns the collected result into a gtest answer, so a failing EXPECT_TRUE prints the place and
  // both values.
  if (compare.ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << compare.out.str();
}

std::unique_ptr<CDW_KoltVrunV2Layout> MakeVersion2Layout(bool version3) {
  if (version3) return std::make_unique<Version3Layout>();
  return std::make_unique<CDW_KoltVrunV2Layout>(0);
}

// Runs the callback on a writer that collects the XML in memory and returns the text, so a single
// element can be checked without a file.
std::string WrittenXml(const std::function<void(CDW_XmlWriter&)>& fn) {
  CDW_XmlWriterMemory writer;
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  // Leaves out the XML header, so the text contains just what the callback wrote.
  options.header = false;
  EXPECT_TRUE(writer.OpenMemory(options));
  fn(writer);
  // The text is copied before Close, while the writer still holds its buffer. A null buffer is
  // replaced by an empty text, since a string cannot be built from null.
  std::string text(writer.GetBuffer() != nullptr ? writer.GetBuffer() : "",
                   static_cast<std::size_t>(writer.GetLength()));
  EXPECT_TRUE(writer.Close());
  return text;
}

std::string WrittenElement(CDW_KoltVrun& format, CDW_KoltObject* object, bool pathListOnly) {
  return WrittenXml([&](CDW_XmlWriter& writer) {
    if (pathListOnly) {
      format.WritePathList(object, writer);
    } else {
      format.WriteObject(object, writer);
    }
  });
}

// The root is fetched only if loading succeeded, so root may be used only when ok is true.
ParsedElement::ParsedElement(const std::string& text) {
  ok = reader.LoadMemory(text.data(), static_cast<int>(text.size())) && reader.GetRoot(root);
}

// Returns quietly when xmllint is not installed, so callers can go on with their other checks on
// such machines.
void ExpectXmllintAccepts(const std::string& file) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return;
  EXPECT_EQ(0, std::system(("xmllint --noout '" + file + "'").c_str())) << file;
}

std::string SaveCurrentVersion(TDW_KoltDocument& document, const std::string& file) {
  CDW_KoltVrunV4 writer;
  EXPECT_TRUE(writer.Write(CDW_FilePath(file.c_str()), &document, 0));
  ExpectXmllintAccepts(file);
  return file;
}

CDW_KoltObject* FirstTopObject(TDW_KoltDocument& document) {
  if (document.PageCount() == 0 || document.PageAt(0)->GetRoot()->GetChildCount() == 0) return nullptr;
  return document.PageAt(0)->GetRoot()->ChildAt(0);
}

// Adds a new page with one 96 by 48 rectangle. The page takes the shape over, so the returned
// pointer is for changing it, not for deleting it.
CDW_KoltObjectShape* AddRectangleShape(TDW_KoltDocument& document) {
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {0, 0, 96, 48};
  shape->GetPathList()->AddRect(rect);
  page->AddObject(shape, 1, nullptr);
  return shape;
}

// Returns the saved file as text for checking its attributes. The document exists only during this
// call; the file stays for ReadBackDash.
std::string SaveDashedRectangle(const TDW_DashStyle* style, const std::string& file) {
  TDW_KoltDocument document;
  AddRectangleShape(document)->SetCustomStroke(style, false);
  SaveCurrentVersion(document, file);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Null means either that no object was read or that the object has no custom stroke, so a caller
// that needs to know which must look at the document.
const TDW_DashStyle* ReadBackDash(const std::string& file, TDW_KoltDocument& document) {
  CDW_KoltVrunV4 reader;
  EXPECT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
  CDW_KoltObject* object = FirstTopObject(document);
  return object != nullptr ? object->GetCustomStroke() : nullptr;
}

}  // namespace projecttest
