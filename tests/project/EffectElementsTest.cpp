// The effect and fill elements of an object (rhinestone, linefill, pierce, gradient_fill) and the
// page's tiles element: their markup, their reading from hand-written files, values the effect
// builders could not work with, and the differences of the version-2 layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltTiling.h"
#include "document/TDW_LatticeSettings.h"
#include "document/TDW_LineFillSettings.h"
#include "document/TDW_PatternFill.h"
#include "document/TDW_PierceSettings.h"
#include "document/TDW_RhinestoneSettings.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunV2Layout.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunEffectElements.h"
#include "project/VrunTiles.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// A gradient that keeps everything the project files store, so that what is read can be compared.
class EffectsTestGradient : public CDW_KoltGradient {
 public:
  // Starts with two stops, as a gradient in use would, so that tests can tell a reader that clears
  // the stops from one that leaves them: an element without stop children must end with 0 stops, a
  // refused element with these 2.
  explicit EffectsTestGradient(int kind) : kind_(kind) {
    stops_ = {{0.0f, 0xFF000000u, 1.0f}, {1.0f, 0xFFFFFFFFu, 1.0f}};
  }
  // Copies through the public interface, so any CDW_KoltGradient will do as the source. The stops
  // are appended in the source's order without sorting them again. The source must be another
  // object, because stops_ is emptied before the source's stops are read.
  void Assign(const CDW_KoltGradient& other) override {
    kind_ = other.GetKind();
    other.GetStoredGeometry(geometry_);
    stops_.clear();
    for (int i = 0; i < other.GetStopCount(); ++i) {
      TDW_KoltGradientStop stop;
      other.GetStop(i, stop);
      stops_.push_back(stop);
    }
  }
  bool DiffersFrom(const CDW_KoltGradient& other) const override { return !SameAs(other); }
  // The fitting and transforming calls do nothing, here and below. Stored geometry therefore
  // changes through Assign and SetStoredGeometry alone, and a comparison after a read sees the
  // numbers of the file, not numbers adjusted to the shape.
  void FitToRect(const double*) override {}
  void SetEndPoints(double, double, double, double) override {}
  void SaveGeometry() override {}
  void RestoreGeometry() override {}
  void ApplyGradientTransform(const TDW_Matrix3x3&, int) override {}
  void CommitGeometry() override {}
  void SetKind(int kind) override { kind_ = kind; }
  int GetKind() const override { return kind_; }
  void SetLinearPoints(double, double, double, double) override {}
  void SetRadialCircles(double, double, double, double, double, double) override {}
  void GetLinearPoints(double& x0, double& y0, double& x1, double& y1) const override {
    x0 = y0 = x1 = y1 = 0;
  }
  void GetRadii(double& r0, double& r1) const override { r0 = r1 = 0; }
  void FitToBounds(double, double, double, double) override {}
  void ClearStops() override { stops_.clear(); }
  // Keeps stops_ sorted by position. The walk halts at the first stop that is not below the new
  // position; an equal one is overwritten, otherwise the new stop goes in before it. With stops at
  // 0 and 1, adding 0.5 halts at 1 and gives 0, 0.5, 1. The order relies on comparable positions:
  // a NaN would halt at once and go to the front.
  void SetStop(float position, std::uint32_t colour, float opacity) override {
    auto at = stops_.begin();
    while (at != stops_.end() && at->position < position) ++at;
    // Exact equality is meant: two stops share a place only if their float positions are
    // identical, so setting a position twice never raises the count.
    if (at != stops_.end() && at->position == position) {
      at->colour = colour;
      at->opacity = opacity;
    } else {
      stops_.insert(at, {position, colour, opacity});
    }
  }
  int GetStopCount() const override { return static_cast<int>(stops_.size()); }
  // An index outside 0 to count - 1 gives false and leaves out as it was.
  bool GetStop(int index, TDW_KoltGradientStop& out) const override {
    if (index < 0 || index >= GetStopCount()) return false;
    out = stops_[static_cast<std::size_t>(index)];
    return true;
  }
  void GetMatrix(TDW_Matrix3x3& out) const override { out = geometry_.matrix; }
  void GetStoredGeometry(TDW_KoltGradientGeometry& out) const override { out = geometry_; }
  void SetStoredGeometry(const TDW_KoltGradientGeometry& geometry) override { geometry_ = geometry; }

  // Compares with exact equality, without a tolerance, so a value that loses even its last digit
  // on the way through a file makes two gradients differ.
  bool SameAs(const CDW_KoltGradient& other) const {
    TDW_KoltGradientGeometry g;
    other.GetStoredGeometry(g);
    // Three copies of four points with two coordinates each: 24 numbers.
    for (int c = 0; c < 3; ++c)
      for (int p = 0; p < 4; ++p)
        for (int a = 0; a < 2; ++a)
          if (g.points[c][p][a] != geometry_.points[c][p][a]) return false;
    // The index i runs over the nine cells of a 3 x 3 matrix, i / 3 being the row and i % 3 the
    // column; i = 5 is row 1, column 2. Both matrices are checked in the one loop.
    for (int i = 0; i < 9; ++i) {
      if (g.matrix.m[i / 3][i % 3] != geometry_.matrix.m[i / 3][i % 3]) return false;
      if (g.thirdMatrix.m[i / 3][i % 3] != geometry_.thirdMatrix.m[i / 3][i % 3]) return false;
    }
    // The counts have to match before the loop below, which uses one index for the stops of both
    // gradients.
    if (other.GetKind() != kind_ || other.GetStopCount() != GetStopCount()) return false;
    for (int i = 0; i < GetStopCount(); ++i) {
      TDW_KoltGradientStop stop;
      other.GetStop(i, stop);
      const TDW_KoltGradientStop& mine = stops_[static_cast<std::size_t>(i)];
      if (stop.position != mine.position || stop.colour != mine.colour || stop.opacity != mine.opacity)
        return false;
    }
    return true;
  }

  // Public so that EffectsDistinctGradient can fill in the single numbers directly.
  TDW_KoltGradientGeometry geometry_;

 private:
  int kind_;
  std::vector<TDW_KoltGradientStop> stops_;
};

// The factory the fixture registers with CDW_KoltGradient. Every call makes a new object and keeps
// no pointer to it, so whoever asks for the gradient has to see to its release.
CDW_KoltGradient* EffectsMakeGradient(int kind) { return new EffectsTestGradient(kind); }

// A radial gradient whose every stored value differs from every other.
EffectsTestGradient EffectsDistinctGradient() {
  EffectsTestGradient gradient(CDW_KoltGradient::kRadial);
  // The value is raised before it is stored, so the first coordinates are 4.75 and 8.25 and the
  // last of the 24 is 85.25. Distinct numbers reveal two attributes that were swapped, which equal
  // ones would hide. All are multiples of a quarter and so exact in binary.
  double value = 1.25;
  for (auto& copy : gradient.geometry_.points)
    for (auto& point : copy)
      for (double& coordinate : point) coordinate = (value += 3.5);
  // The first matrix gets 0.5 to 8.5, the third 0 down to -18. The quarters and halves used here
  // and above never coincide, so no matrix cell equals a coordinate or a cell of the other matrix.
  for (int i = 0; i < 9; ++i) {
    gradient.geometry_.matrix.m[i / 3][i % 3] = 0.5 + i;
    gradient.geometry_.thirdMatrix.m[i / 3][i % 3] = -2.25 * i;
  }
  gradient.ClearStops();
  // Added out of order on purpose; SetStop sorts them to 0, 0.5, 1. The file holds a colour as one
  // decimal number, so 0xFF00FF00 is written as 4278255360, and 0x00ABCDEF, whose top byte is 0,
  // as 11259375.
  gradient.SetStop(0.5f, 0xFF00FF00u, 0.75f);
  gradient.SetStop(0.0f, 0xFF112233u, 1.0f);
  gradient.SetStop(1.0f, 0x00ABCDEFu, 0.125f);
  return gradient;
}

// The lines of a text that start with the given markup.
std::string EffectsLines(const std::string& text, const std::string& start) {
  std::string lines;
  // Each hit is taken from the markup itself up to and including the next newline; whatever stands
  // before it on the line is left out. No hit gives an empty string, which the tests use to show
  // that an element was not written.
  for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
    lines += text.substr(at, text.find('\n', at) - at + 1);
  return lines;
}

// Builds a whole version 1.11 project with one page and one shape. The children go inside the
// shape, after its path list, and pageChildren go before the objects element, so anything read
// wrongly there could also disturb the shape that follows.
std::string EffectsWrap(const std::string& children, const std::string& pageChildren = "") {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"1\" version_minor=\"11\">\n"
         "<kolt4_data mat_wu=\"12000\" mat_hu=\"12000\"><pages><page id=\"1\" name=\"P\">" +
         pageChildren + "<objects>\n<shape id=\"7\" name=\"s\"><path_list></path_list>" + children +
         "</shape></objects></page></pages></kolt4_data>\n</koltwerk>\n</xml>\n";
}

// Isolates the tests from two pieces of program-wide state, the ObjectServices table and the
// gradient factory, and offers the save and open steps the tests are built from.
class EffectElements : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole table is copied before any entry is cleared, so TearDown can put back entries this
    // fixture does not name as well.
    saved_ = ObjectServices();
    // The builders live above the project files: the settings must survive without them.
    ObjectServices().buildRhinestones = nullptr;
    ObjectServices().rebuildRhinestones = nullptr;
    ObjectServices().buildLattice = nullptr;
    ObjectServices().buildLineFill = nullptr;
    ObjectServices().buildPierce = nullptr;
    // The readers obtain a new gradient through this factory; with none registered a gradient_fill
    // element is skipped, as a test below shows.
    CDW_KoltGradient::RegisterFactory(&EffectsMakeGradient);
  }
  // Runs after a failed assertion too, so the changed table does not leak into later tests. The
  // factory is set to none rather than to an earlier one, as SetUp does not record what was
  // registered before.
  void TearDown() override {
    ObjectServices() = saved_;
    CDW_KoltGradient::RegisterFactory(nullptr);
  }

  // Adds a rectangle 96 wide and 48 high with its left edge at x. Tests pass a different x for
  // each shape to keep the shapes apart, and use the returned pointer to put settings on a shape
  // that is already in the page.
  CDW_KoltObjectShape* AddShape(TDW_KoltPage* page, double x) {
    auto* shape = new CDW_KoltObjectShape;
    const double rect[4] = {x, 0, x + 96, 48};
    shape->GetPathList()->AddRect(rect);
    page->AddObject(shape, 1, nullptr);
    return shape;
  }

  // Saves into the test's own folder; the result is the path, ready for ReadFileBytes or Open.
  std::string Save(TDW_KoltDocument& document, const std::string& name) {
    return projecttest::SaveCurrentVersion(document, folder_.File(name));
  }

  // Reads a file into document; the reader's load context is copied out.
  bool Open(const std::string& file, TDW_KoltDocument& document, TDW_VrunLoadContext* context = nullptr) {
    CDW_KoltVrunV4 reader;
    const bool ok = reader.Read(CDW_FilePath(file.c_str()), &document, 0);
    // The reader, and its load context with it, ends with this function, so the results have to be
    // copied now. Just the status and the count of skipped elements are taken over; other fields
    // of the caller's context keep their values.
    if (context != nullptr) {
      context->readStatus = reader.GetLoadContext().readStatus;
      context->skippedElements = reader.GetLoadContext().skippedElements;
    }
    return ok;
  }

  // Puts the given markup into a project file, reads it and returns the page's first object, which
  // callers check for null. The document belongs to the caller so that it is still there when the
  // object is examined.
  CDW_KoltObject* OpenText(const std::string& children, TDW_KoltDocument& document,
                           TDW_VrunLoadContext& context, const std::string& pageChildren = "") {
    const std::string file = folder_.File("hand.vrun4");
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before Open reads it. A test that calls OpenText repeatedly overwrites the same
    // file.
    std::ofstream(file, std::ios::binary) << EffectsWrap(children, pageChildren);
    // A plain EXPECT, because the ASSERT macros return without a value and cannot be used in a
    // function that returns a pointer.
    EXPECT_TRUE(Open(file, document, &context));
    return projecttest::FirstTopObject(document);
  }

  kolt::test::TempDir folder_;
  // The table as it was before SetUp cleared its builders.
  TDW_ObjectServices saved_;
};

// Parses one element from text; the reader keeps the tree alive.
bool EffectsParse(CDW_XmlReader& reader, const std::string& text, CDW_XmlNode& element) {
  // The root is asked for only after a successful load. The element points into the reader's tree,
  // so the reader passed in has to live as long as the element is used.
  return reader.LoadMemory(text.data(), static_cast<int>(text.size())) && reader.GetRoot(element);
}

// Puts one kind of settings on each shape and compares the exact text, so attribute names, their
// order and the number format are all fixed by this test.
TEST_F(EffectElements, SettingsWriteAsOneLineEachInFileOrder) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  AddShape(page, 0);  // no effects: none of the six elements
  TDW_RhinestoneSettings stones;
  stones.stoneName = "Heart & Star.svg";
  stones.sizeMm = 2.5;
  stones.spacingMm = 3;
  stones.fill = true;
  // The expected line has no attribute for this flag: it is set to show that the file does not
  // carry it.
  stones.polyline = true;
  AddShape(page, 100)->SetRhinestoneSettings(&stones, true);
  // A record with nothing but defaults is still written, with every attribute spelled out: an
  // empty name, 1.5, 2 and false.
  TDW_RhinestoneSettings noStone;
  AddShape(page, 200)->SetRhinestoneSettings(&noStone, true);
  TDW_LineFillSettings hatch;
  hatch.spacing = 0.125;
  hatch.angle = 45;
  // Goes out as h, while keepOutline becomes k and alternate becomes d; the two flags are given
  // opposite values so that a mix-up would show.
  hatch.extraDirections = 2;
  hatch.keepOutline = true;
  hatch.alternate = false;
  AddShape(page, 300)->SetLineFillSettings(&hatch, true);
  TDW_PierceSettings pierce;
  pierce.size = 0.25;
  AddShape(page, 400)->SetPierceSettings(&pierce, true);

  const std::string text = kolt::test::ReadFileBytes(Save(document, "effects.vrun4"));
  EXPECT_EQ(
      "<rhinestone name=\"Heart &amp; Star.svg\" sizemm=\"2.5\" spacingmm=\"3\" fill=\"true\" />\n"
      "<rhinestone name=\"\" sizemm=\"1.5\" spacingmm=\"2\" fill=\"false\" />\n",
      EffectsLines(text, "<rhinestone"));
  EXPECT_EQ("<linefill s=\"0.125\" a=\"45\" h=\"2\" k=\"true\" d=\"false\" />\n",
            EffectsLines(text, "<linefill"));
  EXPECT_EQ("<pierce s=\"0.25\" />\n", EffectsLines(text, "<pierce"));
  // No shape was given a gradient, a lattice or a pattern fill, so not even an empty element may
  // appear for them.
  EXPECT_EQ("", EffectsLines(text, "<gradient_fill"));
  EXPECT_EQ("", EffectsLines(text, "<lattice"));
  EXPECT_EQ("", EffectsLines(text, "<pattern_fill"));
}

// Saves the three kinds of settings and reads them back with every builder cleared, so the records
// must come from the file alone and not from generated geometry.
TEST_F(EffectElements, SettingsReopenEqualWithoutBuilders) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  TDW_RhinestoneSettings stones;
  stones.stoneName = "Oval.svg";
  stones.sizeMm = 4.75;
  stones.spacingMm = 0.5;
  stones.fill = true;
  AddShape(page, 0)->SetRhinestoneSettings(&stones, true);
  TDW_LineFillSettings hatch;
  hatch.spacing = 0.0625;
  // More than a full turn: the angle must come back as 370.5, not reduced to 10.5, and must not
  // count as damage. The same goes for the extra directions of -1 below.
  hatch.angle = 370.5;
  hatch.extraDirections = -1;
  hatch.keepOutline = true;
  AddShape(page, 100)->SetLineFillSettings(&hatch, true);
  TDW_PierceSettings pierce;
  // One third has no finite decimal form, so this value depends on how many digits the writer puts
  // out; the neat fractions above would survive a short format.
  pierce.size = 1.0 / 3.0;
  AddShape(page, 200)->SetPierceSettings(&pierce, true);
  const std::string file = Save(document, "again.vrun4");

  TDW_KoltDocument read;
  TDW_VrunLoadContext context;
  ASSERT_TRUE(Open(file, read, &context));
  EXPECT_EQ(kVrunReadClean, context.readStatus);
  EXPECT_EQ(0, context.skippedElements);
  CDW_KoltObjectRoot* root = read.PageAt(0)->GetRoot();
  // Stops the test before the children are indexed. They are expected in the order in which the
  // shapes were added.
  ASSERT_EQ(3, root->GetChildCount());
  const TDW_RhinestoneSettings* readStones = AsRhinestoneSettings(root->ChildAt(0)->GetRhinestoneSettings());
  ASSERT_NE(nullptr, readStones);
  EXPECT_FALSE(readStones->Differs(stones));
  const TDW_LineFillSettings* readHatch = AsLineFillSettings(root->ChildAt(1)->GetLineFillSettings());
  ASSERT_NE(nullptr, readHatch);
  EXPECT_FALSE(readHatch->Differs(hatch));
  const TDW_PierceSettings* readPierce = AsPierceSettings(root->ChildAt(2)->GetPierceSettings());
  ASSERT_NE(nullptr, readPierce);
  EXPECT_FALSE(readPierce->Differs(pierce));
}

// Hand-written elements: absent attributes keep the defaults; values the builders would loop on
// take the default and mark the read damaged; the rest of the element and the file are read.
TEST_F(EffectElements, HandWrittenEffectsReadToTheirRecords) {
  // The check is a function without a result because the ASSERT macros inside it return; a failed
  // one leaves just that check, and the loop goes on to the next case.
  struct Case {
    const char* name;
    const char* element;
    bool damaged;
    std::function<void(const CDW_KoltObject&)> check;
  };
  const Case cases[] = {
      {"rhinestone defaults", "<rhinestone />", false,
       [](const CDW_KoltObject& o) {
         const auto* s = AsRhinestoneSettings(o.GetRhinestoneSettings());
         ASSERT_NE(nullptr, s);
         EXPECT_FALSE(s->Differs(TDW_RhinestoneSettings()));
       }},
      {"unknown stone kept, flag in capitals",
       "<rhinestone name=\"No Such Stone\" sizemm=\"3\" fill=\"TRUE\" />", false,
       [](const CDW_KoltObject& o) {
         // The name is kept as it stands even though no such stone is known, the flag is accepted
         // in capitals, and the spacing, which the element leaves out, is the default 2.
         const auto* s = AsRhinestoneSettings(o.GetRhinestoneSettings());
         ASSERT_NE(nullptr, s);
         EXPECT_EQ("No Such Stone", s->stoneName);
         EXPECT_EQ(3.0, s->sizeMm);
         EXPECT_EQ(2.0, s->spacingMm);
         EXPECT_TRUE(s->fill);
       }},
      {"stone size not a number, spacing 0",
       "<rhinestone name=\"a\" sizemm=\"nan\" spacingmm=\"0\" fill=\"true\" />", true,
       [](const CDW_KoltObject& o) {
         // Each bad number falls back on its own: nan gives the default size 1.5 and 0 the default
         // spacing 2, while the name and the flag of the same element are still taken.
         const auto* s = AsRhinestoneSettings(o.GetRhinestoneSettings());
         ASSERT_NE(nullptr, s);
         EXPECT_EQ(1.5, s->sizeMm);
         EXPECT_EQ(2.0, s->spacingMm);
         EXPECT_TRUE(s->fill);
         EXPECT_EQ("a", s->stoneName);
       }},
      {"line fill every value", "<linefill s=\"0.2\" a=\"90\" h=\"3\" k=\"true\" d=\"false\" />", false,
       [](const CDW_KoltObject& o) {
         const auto* s = AsLineFillSettings(o.GetLineFillSettings());
         ASSERT_NE(nullptr, s);
         EXPECT_EQ(0.2, s->spacing);
         EXPECT_EQ(90.0, s->angle);
         EXPECT_EQ(3, s->extraDirections);
         EXPECT_TRUE(s->keepOutline);
         EXPECT_FALSE(s->alternate);
       }},
      {"line fill spacing negative, endless line sets", "<linefill s=\"-1\" h=\"2000000000\" a=\"15\" />",
       true,
       [](const CDW_KoltObject& o) {
         // The count of 2000000000 fits in 32 bits, so it parses as a number and has to be refused
         // by a limit of its own. It becomes 0 and the spacing 0.05, yet the angle of 15 next to
         // them is kept.
         const auto* s = AsLineFillSettings(o.GetLineFillSettings());
         ASSERT_NE(nullptr, s);
         EXPECT_EQ(0.05, s->spacing);
         EXPECT_EQ(0, s->extraDirections);
         EXPECT_EQ(15.0, s->angle);
         EXPECT_TRUE(s->alternate);
       }},
      {"line fill spacing below the dialog's least", "<linefill s=\"0.0009\" />", true,
       [](const CDW_KoltObject& o) {
         // A value just under the limit of 0.001 is not raised to the limit but replaced by the
         // default 0.05.
         const auto* s = AsLineFillSettings(o.GetLineFillSettings());
         ASSERT_NE(nullptr, s);
         EXPECT_EQ(0.05, s->spacing);
       }},
      {"line fill at the dialog's least", "<linefill s=\"0.001\" />", false,
       [](const CDW_KoltObject& o) {
         // The limit itself is allowed: 0.001 is kept exactly and the read stays clean.
         const auto* s = AsLineFillSettings(o.GetLineFillSettings());
         ASSERT_NE(nullptr, s);
         EXPECT_EQ(0.001, s->spacing);
       }},
      {"pierce infinite", "<pierce s=\"inf\" />", true,
       [](const CDW_KoltObject& o) {
         // Infinity is larger than any lower limit, so a check against the smallest size alone
         // would let it pass.
         const auto* s = AsPierceSettings(o.GetPierceSettings());
         ASSERT_NE(nullptr, s);
         EXPECT_EQ(0.05, s->size);
       }},
      {"pierce without attributes", "<pierce />", false,
       [](const CDW_KoltObject& o) {
         const auto* s = AsPierceSettings(o.GetPierceSettings());
         ASSERT_NE(nullptr, s);
         EXPECT_EQ(0.05, s->size);
       }},
      {"lattice width too thin", "<lattice w=\"0.001\" g=\"0.5\" />", true,
       [](const CDW_KoltObject& o) {
         // The width falls back to 0.1 while the good gap of 0.5 survives.
         const auto* s = AsLatticeSettings(o.GetLatticeSettings());
         ASSERT_NE(nullptr, s);
         EXPECT_EQ(0.1, s->lineWidth);
         EXPECT_EQ(0.5, s->gap);
       }},
      {"the last effect wins", "<pierce s=\"0.5\" /><linefill s=\"0.3\" />", false,
       [](const CDW_KoltObject& o) {
         // An object holds one of these effects at a time: the linefill that comes second in the
         // file removes the pierce read before it.
         EXPECT_EQ(nullptr, o.GetPierceSettings());
         ASSERT_NE(nullptr, AsLineFillSettings(o.GetLineFillSettings()));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument document;
    TDW_VrunLoadContext context;
    CDW_KoltObject* object = OpenText(c.element, document, context);
    ASSERT_NE(nullptr, object);
    // The shape's own name must be intact, which shows that a bad effect value did not cost the
    // object around it.
    EXPECT_EQ(std::string("s"), object->GetName().GetText());
    EXPECT_EQ(c.damaged ? kVrunReadDamaged : kVrunReadClean, context.readStatus);
    // A replaced value marks the read as damaged but does not count as a skipped element; the two
    // results are independent.
    EXPECT_EQ(0, context.skippedElements);
    c.check(*object);
  }
}

// Checks the written text first and then the gradient read back, so that a writer and a reader
// that agree on the same mistake do not pass unseen.
TEST_F(EffectElements, GradientReopensWithEveryStoredValue) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  const EffectsTestGradient gradient = EffectsDistinctGradient();
  CDW_KoltObjectShape* shape = AddShape(page, 0);
  ASSERT_TRUE(shape->SetGradient(&gradient, nullptr));
  const std::string text = kolt::test::ReadFileBytes(Save(document, "gradient.vrun4"));
  // Stops in the gradient's order, written whole.
  EXPECT_EQ(
      "<stop o=\"0\" c=\"4279312947\" a=\"1\" />\n"
      "<stop o=\"0.5\" c=\"4278255360\" a=\"0.75\" />\n"
      "<stop o=\"1\" c=\"11259375\" a=\"0.125\" />\n",
      EffectsLines(text, "<stop "));
  // The values come from EffectsDistinctGradient: 4.75 and 8.25 are the first point, and gi is the
  // last cell of the third matrix, -2.25 * 8 = -18. The tag ends in a bare bracket, not a closed
  // one, because the stops follow as children.
  const std::string start = EffectsLines(text, "<gradient_fill");
  EXPECT_EQ(0u, start.find("<gradient_fill type=\"r\" x1=\"4.75\" y1=\"8.25\" x1a="));
  EXPECT_NE(std::string::npos, start.find(" ry2d=")) << start;
  EXPECT_NE(std::string::npos, start.find(" gi=\"-18\" >\n")) << start;

  TDW_KoltDocument read;
  TDW_VrunLoadContext context;
  ASSERT_TRUE(Open(folder_.File("gradient.vrun4"), read, &context));
  EXPECT_EQ(kVrunReadClean, context.readStatus);
  const CDW_KoltGradient* back = read.PageAt(0)->GetRoot()->ChildAt(0)->GetGradientPtr();
  ASSERT_NE(nullptr, back);
  // SameAs covers the kind, all 24 coordinates, both matrices and the stops, each without a
  // tolerance.
  EXPECT_TRUE(gradient.SameAs(*back));
}

// Covers what the reader does with stops no writer here would produce: unsorted, incomplete, or
// with numbers out of range.
TEST_F(EffectElements, HandWrittenGradientStops) {
  struct Case {
    const char* name;
    const char* children;
    bool damaged;
    std::vector<TDW_KoltGradientStop> stops;
  };
  // An absent colour reads as 0 and an absent opacity as 1. In the last case each bad stop fails
  // differently: nan has no place in an order, -4 and 1e20 do not fit an unsigned 32-bit colour,
  // and 1e300 and -1e39 exceed a float, whose largest value is about 3.4e38. The good stop after
  // them must still arrive.
  const Case cases[] = {
      {"stops come back sorted",
       "<stop o=\"0.5\" c=\"255\" a=\"0.5\" />\n<stop o=\"0\" c=\"1\" />\n<stop o=\"1\" a=\"0.25\" />\n",
       false,
       {{0.0f, 1u, 1.0f}, {0.5f, 255u, 0.5f}, {1.0f, 0u, 0.25f}}},
      {"no stop children clears the defaults", "", false, {}},
      {"colour cut to an integer, other children ignored",
       "<stop o=\"0.25\" c=\"7.9\" a=\"1\" /><other />\n",
       false,
       {{0.25f, 7u, 1.0f}}},
      {"stops that cannot be ordered or held are skipped",
       "<stop o=\"nan\" c=\"1\" />\n<stop o=\"0.5\" c=\"-4\" />\n<stop o=\"0.5\" c=\"1e20\" />\n"
       "<stop o=\"1e300\" c=\"2\" />\n<stop o=\"0.25\" a=\"-1e39\" />\n<stop o=\"0.75\" c=\"9\" />\n",
       true,
       {{0.75f, 9u, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument document;
    TDW_VrunLoadContext context;
    CDW_KoltObject* object =
        OpenText(std::string("<gradient_fill type=\"l\" x1=\"1\" >\n") + c.children + "</gradient_fill>\n",
                 document, context);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(c.damaged ? kVrunReadDamaged : kVrunReadClean, context.readStatus);
    const CDW_KoltGradient* gradient = object->GetGradientPtr();
    ASSERT_NE(nullptr, gradient);
    // With an equal count confirmed, the index below is valid for both lists; without the stop
    // here the loop could run past the expected ones.
    ASSERT_EQ(static_cast<int>(c.stops.size()), gradient->GetStopCount());
    for (int i = 0; i < gradient->GetStopCount(); ++i) {
      TDW_KoltGradientStop stop;
      ASSERT_TRUE(gradient->GetStop(i, stop));
      // Exact comparison works because the expected positions and opacities are 0, 1 or quarters
      // and halves, which a float holds without rounding.
      EXPECT_EQ(c.stops[i].position, stop.position) << i;
      EXPECT_EQ(c.stops[i].colour, stop.colour) << i;
      EXPECT_EQ(c.stops[i].opacity, stop.opacity) << i;
    }
  }
}

// Two rules in one element: a type in capitals is not recognised and leaves the gradient linear,
// and stops beyond kVrunGradientMaxStops are dropped and mark the read damaged.
TEST_F(EffectElements, GradientTypeIsCaseSensitiveAndStopsAreBounded) {
  std::string stops;
  // The positions all differ, since SetStop overwrites a stop at an equal position and the count
  // would then say nothing about the limit. They rise from 0 and stay below 1.
  for (int i = 0; i < kVrunGradientMaxStops + 50; ++i)
    stops += "<stop o=\"" + std::to_string(i / double(kVrunGradientMaxStops + 50)) + "\" c=\"5\" />\n";
  TDW_KoltDocument document;
  TDW_VrunLoadContext context;
  CDW_KoltObject* object =
      OpenText("<gradient_fill type=\"R\" x1=\"2\" y1d=\"3\" ga=\"4\" >\n" + stops + "</gradient_fill>\n",
               document, context);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(kVrunReadDamaged, context.readStatus);
  const CDW_KoltGradient* gradient = object->GetGradientPtr();
  ASSERT_NE(nullptr, gradient);
  EXPECT_EQ(CDW_KoltGradient::kLinear, gradient->GetKind());
  EXPECT_EQ(kVrunGradientMaxStops, gradient->GetStopCount());
  TDW_KoltGradientGeometry geometry;
  gradient->GetStoredGeometry(geometry);
  // Shows where single attributes land: x1 is the x of the base copy's start point, y1d the y of
  // the drawn copy's, and ga the first cell of the third matrix. No attribute was given for the
  // other matrix, so its first cell keeps the 1 it starts with.
  EXPECT_EQ(2.0, geometry.points[TDW_KoltGradientGeometry::kBase][TDW_KoltGradientGeometry::kStart][0]);
  EXPECT_EQ(3.0, geometry.points[TDW_KoltGradientGeometry::kDrawn][TDW_KoltGradientGeometry::kStart][1]);
  EXPECT_EQ(4.0, geometry.thirdMatrix.m[0][0]);
  EXPECT_EQ(1.0, geometry.matrix.m[0][0]);
}

TEST_F(EffectElements, GradientWithoutTheGradientServiceIsSkippedNotFatal) {
  // Takes back what SetUp registered, for this test alone. TearDown clears the factory again,
  // which does no harm.
  CDW_KoltGradient::RegisterFactory(nullptr);
  TDW_KoltDocument document;
  TDW_VrunLoadContext context;
  CDW_KoltObject* object =
      OpenText("<gradient_fill type=\"l\" >\n<stop o=\"0\" />\n</gradient_fill>\n<pierce s=\"0.5\" />",
               document, context);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(kVrunReadDamaged, context.readStatus);
  // Here the whole element is lost, unlike a bad value inside one, so it is counted as skipped as
  // well as marked.
  EXPECT_EQ(1, context.skippedElements);
  EXPECT_EQ(nullptr, object->GetGradientPtr());
  // The pierce element stands after the skipped gradient, so finding it shows that reading went on
  // with the next sibling.
  ASSERT_NE(nullptr, AsPierceSettings(object->GetPierceSettings()));
}

TEST_F(EffectElements, TilesReopenAsWritten) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  AddShape(page, 0);
  TDW_KoltTiling& tiling = page->GetTiling();
  tiling.ClearTiles();
  // This one tile sets the area, 1000 by 300, which the settings below then divide.
  tiling.AppendTile(0, 0, 1000, 300);
  ASSERT_TRUE(tiling.SetColumnWidth(2.0));
  tiling.SetColumnType(TDW_KoltTiling::kTypeFixed);
  ASSERT_TRUE(tiling.SetRowCount(2));
  ASSERT_TRUE(tiling.SetColumnOverlap(0.25));
  tiling.SetColumnOverlapOn(true);
  // A column width of 2 is 192 units in the tiles, so 1000 units need six columns (five reach just
  // 960); times two rows that makes 12.
  ASSERT_EQ(12, tiling.TileCount());
  // Tiles are numbered along a row first, so index 3 is the fourth column of the top row, with its
  // left edge at 3 * 192 = 576, as the text below expects.
  tiling.TileAt(3)->active = false;
  // The rule attributes are all written, also those not in force, such as col_even while the
  // columns are fixed. The overlap is stored as a setting and does not move the tile edges: the
  // first tile still ends at 192, and its bottom is 300 / 2 = 150.
  const std::string text = kolt::test::ReadFileBytes(Save(document, "tiles.vrun4"));
  EXPECT_NE(
      std::string::npos,
      text.find("<tiles col_type=\"fixed\" row_type=\"even\" col_even=\"1\" row_even=\"2\" col_fixed=\"2\" "
                "row_fixed=\"1\" col_overlap=\"true\" col_overlap_inch=\"0.25\" row_overlap=\"false\" "
                "row_overlap_inch=\"0\" >\n<tile l=\"0\" t=\"0\" r=\"192\" b=\"150\" active=\"true\" />\n"))
      << text;
  EXPECT_NE(std::string::npos,
            text.find("<tile l=\"576\" t=\"0\" r=\"768\" b=\"150\" active=\"false\" />\n"));

  TDW_KoltDocument read;
  TDW_VrunLoadContext context;
  ASSERT_TRUE(Open(folder_.File("tiles.vrun4"), read, &context));
  EXPECT_EQ(kVrunReadClean, context.readStatus);
  const TDW_KoltTiling& back = read.PageAt(0)->GetTiling();
  EXPECT_EQ(TDW_KoltTiling::kTypeFixed, back.GetColumnType());
  EXPECT_EQ(TDW_KoltTiling::kTypeEven, back.GetRowType());
  EXPECT_EQ(2, back.GetRowCount());
  EXPECT_EQ(2.0, back.GetColumnWidth());
  EXPECT_TRUE(back.IsColumnOverlapOn());
  EXPECT_EQ(0.25, back.GetColumnOverlap());
  // The counts must agree before tiles are compared by index; otherwise TileAt could be asked for
  // a tile that one side does not have.
  ASSERT_EQ(tiling.TileCount(), back.TileCount());
  for (int i = 0; i < back.TileCount(); ++i) {
    const TDW_KoltTile* a = tiling.TileAt(i);
    const TDW_KoltTile* b = back.TileAt(i);
    EXPECT_EQ(a->left, b->left) << i;
    EXPECT_EQ(a->top, b->top) << i;
    EXPECT_EQ(a->right, b->right) << i;
    EXPECT_EQ(a->bottom, b->bottom) << i;
    EXPECT_EQ(a->active, b->active) << i;
    // Tiles that were read must point to the tiling that now holds them, not to a temporary one or
    // the one they were saved from.
    EXPECT_EQ(&back, b->owner) << i;
  }
}

// The tiles element is passed as a page child, so it is read before the page's objects.
TEST_F(EffectElements, HandWrittenTiles) {
  struct Case {
    const char* name;
    const char* tiles;
    bool damaged;
    std::int32_t columnType, columnCount;
    double columnWidth;
    std::vector<TDW_KoltTileRect> rects;
    std::vector<bool> active;
  };
  // The listed tiles count as they are; the rules do not create or divide any, so three even
  // columns without a tile element give no tiles. Edges left out are 0. A fixed width of 0.001 is
  // 0.096 units, below one, so the width stays 1 while the type still becomes fixed. The last case
  // spans 4294967295 units, more than a signed 32-bit difference can hold, and must still come
  // back unchanged.
  const Case cases[] = {
      {"tiles as listed, active by default",
       "<tiles col_type=\"custom\" ><tile l=\"1\" t=\"2\" r=\"3\" b=\"4\" />"
       "<tile r=\"9\" active=\"false\" /></tiles>",
       false,
       TDW_KoltTiling::kTypeCustom,
       1,
       1.0,
       {{1, 2, 3, 4}, {0, 0, 9, 0}},
       {true, false}},
      {"rule keywords are case-sensitive",
       "<tiles col_type=\"Fixed\" col_even=\"3\" ></tiles>",
       false,
       TDW_KoltTiling::kTypeEven,
       3,
       1.0,
       {},
       {}},
      {"a fixed width under one design unit keeps the width",
       "<tiles col_type=\"fixed\" col_fixed=\"0.001\" ><tile r=\"5\" /></tiles>",
       true,
       TDW_KoltTiling::kTypeFixed,
       1,
       1.0,
       {{0, 0, 5, 0}},
       {true}},
      {"counts and sizes out of range keep their values",
       "<tiles col_even=\"-2\" row_even=\"2000000000\" col_fixed=\"nan\" row_overlap_inch=\"-1\" ></tiles>",
       true,
       TDW_KoltTiling::kTypeEven,
       1,
       1.0,
       {},
       {}},
      {"edges at the ends of 32 bits",
       "<tiles col_type=\"even\" col_even=\"4\" ><tile l=\"-2147483648\" "
       "t=\"-2147483648\" r=\"2147483647\" b=\"2147483647\" /></tiles>",
       false,
       TDW_KoltTiling::kTypeEven,
       4,
       1.0,
       {{-2147483648, -2147483648, 2147483647, 2147483647}},
       {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument document;
    TDW_VrunLoadContext context;
    // A shape that is found shows that the objects after the tiles element were read, even where
    // the tiles were damaged.
    ASSERT_NE(nullptr, OpenText("", document, context, c.tiles));
    EXPECT_EQ(c.damaged ? kVrunReadDamaged : kVrunReadClean, context.readStatus);
    const TDW_KoltTiling& tiling = document.PageAt(0)->GetTiling();
    EXPECT_EQ(c.columnType, tiling.GetColumnType());
    EXPECT_EQ(c.columnCount, tiling.GetColumnCount());
    EXPECT_EQ(c.columnWidth, tiling.GetColumnWidth());
    // The active list of each case has as many entries as its rects, so this one check covers both
    // lists indexed in the loop.
    ASSERT_EQ(static_cast<int>(c.rects.size()), tiling.TileCount());
    for (int i = 0; i < tiling.TileCount(); ++i) {
      EXPECT_EQ(c.rects[i].left, tiling.TileAt(i)->left) << i;
      EXPECT_EQ(c.rects[i].top, tiling.TileAt(i)->top) << i;
      EXPECT_EQ(c.rects[i].right, tiling.TileAt(i)->right) << i;
      EXPECT_EQ(c.rects[i].bottom, tiling.TileAt(i)->bottom) << i;
      EXPECT_EQ(c.active[i], tiling.TileAt(i)->active) << i;
    }
  }
}

TEST_F(EffectElements, TooManyTilesAreDroppedPastTheLimit) {
  std::string tiles = "<tiles >";
  // Three more than the limit, so the excess has an exact number to be compared with the skipped
  // count.
  for (int i = 0; i < TDW_KoltTiling::kMaxTiles + 3; ++i) tiles += "<tile r=\"1\" />";
  tiles += "</tiles>";
  TDW_KoltDocument document;
  TDW_VrunLoadContext context;
  ASSERT_NE(nullptr, OpenText("", document, context, tiles));
  EXPECT_EQ(kVrunReadDamaged, context.readStatus);
  // Every tile past the limit is counted singly, while those up to the limit are kept and not
  // thrown away with the rest.
  EXPECT_EQ(3, context.skippedElements);
  EXPECT_EQ(TDW_KoltTiling::kMaxTiles, document.PageAt(0)->GetTiling().TileCount());
}

// Undo snapshots write and read single pages: the effects, the gradient and the tiles go with them.
TEST_F(EffectElements, PageSnapshotsKeepEffectsGradientsAndTiles) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  TDW_RhinestoneSettings stones;
  stones.stoneName = "Star.svg";
  AddShape(page, 0)->SetRhinestoneSettings(&stones, true);
  TDW_PierceSettings pierce;
  pierce.size = 0.125;
  CDW_KoltObjectShape* pierced = AddShape(page, 100);
  pierced->SetPierceSettings(&pierce, true);
  const EffectsTestGradient gradient = EffectsDistinctGradient();
  ASSERT_TRUE(pierced->SetGradient(&gradient, nullptr));
  // Negative edges and an inactive flag are both unlike the defaults of 0 and true, so a tile that
  // was not really read would be noticed.
  page->GetTiling().AppendTile(-5, -6, 70, 80)->active = false;

  const std::string text = projecttest::WrittenXml([&](CDW_XmlWriter& w) {
    CDW_KoltVrunV4 vrun(-1);
    // WritePage is called directly, without a save of the whole file around it, so the document is
    // set by hand; the reading side below does the same.
    vrun.document = &document;
    vrun.WriteOptions() = 3;
    vrun.WritePage(page, w);
  });
  CDW_XmlReader reader;
  CDW_XmlNode element;
  ASSERT_TRUE(EffectsParse(reader, text, element));
  // Belongs to the same document but is never added to it, so the original page stays as it is and
  // the two can be told apart.
  TDW_KoltPage back(&document);
  // A second format object, so that the status checked below comes from this read and not from the
  // writing.
  CDW_KoltVrunV4 vrun(-1);
  vrun.document = &document;
  ASSERT_TRUE(vrun.ReadPage(&back, element));
  EXPECT_EQ(kVrunReadClean, vrun.GetLoadContext().readStatus);
  ASSERT_EQ(2, back.GetRoot()->GetChildCount());
  const auto* readStones = AsRhinestoneSettings(back.GetRoot()->ChildAt(0)->GetRhinestoneSettings());
  ASSERT_NE(nullptr, readStones);
  EXPECT_FALSE(readStones->Differs(stones));
  const auto* readPierce = AsPierceSettings(back.GetRoot()->ChildAt(1)->GetPierceSettings());
  ASSERT_NE(nullptr, readPierce);
  EXPECT_FALSE(readPierce->Differs(pierce));
  // A gradient is not one of the effects that replace each other: the shape keeps its pierce
  // settings and its gradient together.
  ASSERT_NE(nullptr, back.GetRoot()->ChildAt(1)->GetGradientPtr());
  EXPECT_TRUE(gradient.SameAs(*back.GetRoot()->ChildAt(1)->GetGradientPtr()));
  ASSERT_EQ(1, back.GetTiling().TileCount());
  EXPECT_EQ(-5, back.GetTiling().TileAt(0)->left);
  EXPECT_EQ(80, back.GetTiling().TileAt(0)->bottom);
  EXPECT_FALSE(back.GetTiling().TileAt(0)->active);
}

// The version-2 layout: the version-3 class stores gradients whole (the eight radial end points
// included, so that they survive), the version-2 class none; line fill and pierce are not stored;
// a pattern fill without attributes is refused without marking the read.
TEST_F(EffectElements, Version2LayoutDifferences) {
  // The distinct gradient is radial, with a value of its own in every point, so a layout that
  // dropped the radial end points could not pass the comparison further down.
  const EffectsTestGradient gradient = EffectsDistinctGradient();
  // These shapes belong to no page; the element writers are called on them one by one, without a
  // document.
  CDW_KoltObjectShape shape;
  ASSERT_TRUE(shape.SetGradient(&gradient, nullptr));
  TDW_LineFillSettings hatch;
  CDW_KoltObjectShape hatched;
  hatched.SetLineFillSettings(&hatch, false);
  TDW_PierceSettings pierce;
  CDW_KoltObjectShape pierced;
  pierced.SetPierceSettings(&pierce, false);

  projecttest::Version3Layout version3;
  CDW_KoltVrunV2Layout version2(0);
  CDW_KoltVrunV4 version4;
  const std::string written3 =
      projecttest::WrittenXml([&](CDW_XmlWriter& w) { version3.WriteGradientFill(&shape, w); });
  const std::string written4 =
      projecttest::WrittenXml([&](CDW_XmlWriter& w) { version4.WriteGradientFill(&shape, w); });
  // Version 3 must give the very same text as version 4, and the search for rx1a confirms that the
  // radial points are in it, which equality alone would not show.
  EXPECT_EQ(written4, written3);
  EXPECT_NE(std::string::npos, written3.find(" rx1a=")) << written3;
  EXPECT_EQ("", projecttest::WrittenXml([&](CDW_XmlWriter& w) { version2.WriteGradientFill(&shape, w); }));
  for (CDW_KoltVrun* format :
       {static_cast<CDW_KoltVrun*>(&version3), static_cast<CDW_KoltVrun*>(&version2)}) {
    // The lambda makes both calls into one text, so an empty result proves that neither element is
    // written.
    EXPECT_EQ("", projecttest::WrittenXml([&](CDW_XmlWriter& w) {
                format->WriteLineFill(&hatched, w);
                format->WritePierce(&pierced, w);
              }));
  }

  CDW_XmlReader reader;
  CDW_XmlNode element;
  ASSERT_TRUE(EffectsParse(reader, written3, element));
  // Starts as linear with the two default stops, so SameAs can succeed only if the kind, the
  // geometry and the stops were all replaced.
  EffectsTestGradient back(CDW_KoltGradient::kLinear);
  EXPECT_TRUE(version3.ReadGradientFill(&back, element));
  EXPECT_TRUE(gradient.SameAs(back));
  EffectsTestGradient untouched(CDW_KoltGradient::kLinear);
  // The element is the valid one version 3 has just read, so the refusal is due to the layout and
  // not to the markup. The gradient must be left exactly as constructed, still linear and with two
  // stops.
  EXPECT_FALSE(version2.ReadGradientFill(&untouched, element));
  EXPECT_EQ(CDW_KoltGradient::kLinear, untouched.GetKind());
  EXPECT_EQ(2, untouched.GetStopCount());

  CDW_XmlReader emptyReader;
  CDW_XmlNode empty;
  ASSERT_TRUE(EffectsParse(emptyReader, "<pattern_fill />", empty));
  for (CDW_KoltVrun* format :
       {static_cast<CDW_KoltVrun*>(&version3), static_cast<CDW_KoltVrun*>(&version2)}) {
    TDW_PatternFill fill;
    EXPECT_FALSE(format->ReadPatternFill(&fill, empty));
    EXPECT_EQ(kVrunReadClean, format->GetLoadContext().readStatus);
  }
  TDW_PatternFill fill;
  // Version 4 refuses the same empty element too, but there it also marks the read as damaged.
  EXPECT_FALSE(version4.ReadPatternFill(&fill, empty));
  EXPECT_EQ(kVrunReadDamaged, version4.GetLoadContext().readStatus);

  CDW_XmlReader lineReader;
  CDW_XmlNode line;
  ASSERT_TRUE(EffectsParse(lineReader, "<linefill s=\"0.5\" />", line));
  TDW_LineFillSettings readHatch;
  // The older layout answers false even for good markup; version 4 then reads the same element
  // into the same record, and 0.5 differs from the default 0.05, so it must come from the file.
  EXPECT_FALSE(version3.ReadLineFill(&readHatch, line));
  EXPECT_TRUE(version4.ReadLineFill(&readHatch, line));
  EXPECT_EQ(0.5, readHatch.spacing);
}

TEST_F(EffectElements, RhinestonesWrittenTheSameByEveryLayout) {
  TDW_RhinestoneSettings stones;
  stones.sizeMm = 0.75;
  CDW_KoltObjectShape shape;
  shape.SetRhinestoneSettings(&stones, false);
  projecttest::Version3Layout version3;
  CDW_KoltVrunV2Layout version2(0);
  CDW_KoltVrunV4 version4;
  // The size alone was set; the empty name, the spacing of 2 and the false flag are the defaults
  // of the record.
  const std::string expected = "<rhinestone name=\"\" sizemm=\"0.75\" spacingmm=\"2\" fill=\"false\" />\n";
  for (CDW_KoltVrun* format : {static_cast<CDW_KoltVrun*>(&version3), static_cast<CDW_KoltVrun*>(&version2),
                               static_cast<CDW_KoltVrun*>(&version4)}) {
    EXPECT_EQ(expected, projecttest::WrittenXml([&](CDW_XmlWriter& w) { format->WriteRhinestone(&shape, w); }));
  }
}

// Older pattern elements carry raw pixels packed without a gap between rows: the byte count comes
// from the bits, so one-bit pictures are read (not replaced by the blank one) and a count one byte
// short still gives the blank picture of the stated size.
TEST(EffectsLegacyPattern, PixelBytesCountFromTheirBits) {
  kolt::test::TempDir assets;
  // The folder is shared by all image objects, so it is pointed at a temporary one for this test
  // and reset at the end.
  CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets.path() + "/").c_str()));
  // The bytes needed are the width times the height times the bits, rounded up to whole bytes over
  // the whole picture: 3 * 3 * 1 = 9 bits make 2 bytes, where rounding up each row would ask for
  // 3. Two pixels of eight bits also make 2. A depth of 4 is not accepted, whatever the count.
  struct Case {
    const char* name;
    const char* element;
    int width;
    bool blank;
  };
  // 3 x 3 at one bit: 9 bits in 2 bytes, the first and the last pixel set.
  const Case cases[] = {
      {"one bit a pixel",
       "<pattern_fill img_src=\"old.png\" img_w=\"3\" img_h=\"3\" img_d=\"1\" img_data=\"gIA=\" />", 3,
       false},
      {"one bit, a byte short",
       "<pattern_fill img_src=\"old.png\" img_w=\"3\" img_h=\"3\" img_d=\"1\" img_data=\"gA==\" />", 3, true},
      {"eight bits",
       "<pattern_fill img_src=\"old.png\" img_w=\"2\" img_h=\"1\" img_d=\"8\" img_data=\"AP8=\" />", 2,
       false},
      {"an unknown depth",
       "<pattern_fill img_src=\"old.png\" img_w=\"2\" img_h=\"1\" img_d=\"4\" img_data=\"AP8=\" />", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_XmlReader reader;
    CDW_XmlNode element;
    ASSERT_TRUE(EffectsParse(reader, c.element, element));
    CDW_KoltVrunV4 format;
    TDW_PatternFill fill;
    // Succeeds in the blank cases too: pixel data that cannot be used does not refuse the fill, it
    // just changes which picture is stored.
    ASSERT_TRUE(format.ReadPatternFillLegacy(&fill, element));
    CDW_Image picture;
    ASSERT_TRUE(fill.LoadStoredImage(picture));
    EXPECT_EQ(c.width, picture.GetWidth());
    const unsigned char* pixels = picture.GetPixels();
    // A picture counts as blank when all its bytes are equal. This works because the readable
    // cases contain at least two different byte values.
    bool uniform = true;
    for (std::int32_t i = 1; i < picture.GetByteLength(); ++i) uniform = uniform && pixels[i] == pixels[0];
    EXPECT_EQ(c.blank, uniform);
    // Takes the fill out of the shared registry before it goes out of scope, so the next case
    // starts without it.
    fill.RegistryRemove();
  }
  PatternImageRegistry().Clear();
  CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
}

}  // namespace
