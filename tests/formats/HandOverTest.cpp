// Handing a page over to a running version 2: what is looked for, where the file goes, what it
// holds when read back as a project, and what the user is told when a step fails. A stand-in
// "kolt2" process and a private session bus take the place of the older program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "formats/CDW_KoltObjectExporterKolt2.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "platform/ProcessSpawn.h"
#include "project/CDW_KoltVrunV2.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/formats/HandOverTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using Alert = std::pair<int, int>;

// Takes the application's place in SendPageToVersion2: it supplies the document, which may be
// null, and keeps the alerts in order without showing them.
class RecordingHost : public CDW_KoltHandOverHost {
 public:
  explicit RecordingHost(TDW_KoltDocument* document) : document_(document) {}
  TDW_KoltDocument* GetHandOverDocument() override { return document_; }
  void ShowHandOverAlert(int headlineId, int textId) override { alerts.emplace_back(headlineId, textId); }
  std::vector<Alert> alerts;

 private:
  TDW_KoltDocument* document_;
};

// In inches, both for the shapes put on a page and for the extents read back.
struct InchRect {
  double left, top, right, bottom;
};

// Corners of every contour of the leaves under an object, in document units, by leaf.
std::vector<InchRect> LeafExtents(const CDW_KoltObject* object) {
  std::vector<InchRect> extents;
  // A group adds the extents of its children in their order and none of its own, so results can be
  // compared by index with the order on the page.
  if (object->GetChildCount() > 0) {
    for (int i = 0; i < object->GetChildCount(); ++i) {
      std::vector<InchRect> inner = LeafExtents(object->ChildAt(i));
      extents.insert(extents.end(), inner.begin(), inner.end());
    }
    return extents;
  }
  const CDW_KoltPathList* list = object->GetPathList();
  // Leaves without a contour are left out, which makes the number of extents the number of shapes
  // that arrived with an outline.
  if (list == nullptr || list->PathCount() == 0) return extents;
  // Starts inside out, so that the first node replaces all four sides.
  InchRect r{1e30, 1e30, -1e30, -1e30};
  for (int p = 0; p < list->PathCount(); ++p)
    for (const CDW_KoltPathNode* node : list->PathAt(p)->nodes) {
      // 96 document units make an inch: a node at 192 counts as 2.
      r.left = std::min(r.left, node->x / 96);
      r.top = std::min(r.top, node->y / 96);
      r.right = std::max(r.right, node->x / 96);
      r.bottom = std::max(r.bottom, node->y / 96);
    }
  extents.push_back(r);
  return extents;
}

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = new TDW_KoltPage(&document_);
    // The ampersand and the angle brackets have to be escaped wherever the name goes into the XML,
    // or the file would not parse.
    page_->SetName("Page & <one>");
    document_.AddPage(page_);
  }

  // Puts a rectangular contour into the given object, or into a new shape when there is none, and
  // adds it to the page. The returned pointer lets a test adjust the object afterwards.
  CDW_KoltObject* Add(const InchRect& r, CDW_KoltObject* object = nullptr) {
    if (object == nullptr) object = new CDW_KoltObjectShape();
    kolt::test::AddInchRectContour(object, r);
    page_->GetRoot()->AddChild(object);
    return object;
  }

  std::string ImportFolder() const { return temp_.File("data/Tarn Welde/Import"); }
  std::string HandOverFile() const { return ImportFolder() + "/kolt2.vrun2"; }
  // True for folders as well as files.
  static bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }

  kolt::test::TempDir temp_;
  // Has to come after temp_, whose path it uses when it is built. It does not create the data
  // folder; tests that need it make it themselves.
  kolt::test::ScopedDataHome dataHome_{temp_.File("data")};
  TDW_KoltDocument document_;
  TDW_KoltPage* page_ = nullptr;
};

}  // namespace

// Nobody is there to receive the page, so nothing may be written: no folders on a fresh account,
// and no change to a file that is already there. Alert text 3154 belongs to this case.
TEST_F(HandOverTest, NothingHappensButTheAlertWhenVersionTwoIsNotRunning) {
  kolt::test::HandOverStage stage(temp_.path(), false);
  ASSERT_TRUE(stage.Ready());
  Add({1, 1, 2, 2});

  // Without the folders, and with a file of an earlier hand-over in place.
  for (bool earlierFile : {false, true}) {
    // The pass without folders has to be the first, because the second creates them.
    SCOPED_TRACE(earlierFile ? "earlier file" : "no folders");
    if (earlierFile) {
      ASSERT_EQ(mkdir(temp_.File("data").c_str(), 0700), 0);
      ASSERT_EQ(mkdir(temp_.File("data/Tarn Welde").c_str(), 0700), 0);
      ASSERT_EQ(mkdir(ImportFolder().c_str(), 0700), 0);
      ASSERT_TRUE(kolt::test::WriteFileBytes(HandOverFile(), "earlier"));
    }
    RecordingHost host(&document_);
    CDW_FilePath folder;
    EXPECT_FALSE(SendPageToVersion2(folder, host));
    EXPECT_EQ(host.alerts, (std::vector<Alert>{{10000, 3154}}));
    if (earlierFile) EXPECT_EQ(kolt::test::ReadFileBytes(HandOverFile()), "earlier");
    else EXPECT_FALSE(Exists(temp_.File("data/Tarn Welde")));
  }
  EXPECT_TRUE(stage.listener().Collect().empty());
}

// Seven objects go onto the page and two should arrive. The hidden shape, both shapes with a
// print-and-cut type, the shape without a contour and the image are all left out.
TEST_F(HandOverTest, ARunningVersionTwoGetsThePageAsOutlinesAndOneSignal) {
  kolt::test::HandOverStage stage(temp_.path(), true);
  ASSERT_TRUE(stage.Ready());

  Add({1, 1, 2, 3});
  Add({4, 1, 5, 2})->SetVisible(false);
  Add({1, 5, 2, 6})->SetCutDrawType(kCutDrawPrintCutCut);
  Add({3, 5, 4, 6})->SetCutDrawType(kCutDrawPrintCutPrint);
  page_->GetRoot()->AddChild(new CDW_KoltObjectShape());  // no contour: no layer
  Add({20, 20, 22, 21});                                  // far off the mat: whole, not cropped
  Add({6, 6, 7, 7}, new CDW_KoltObjectImage());           // images are not handed over

  RecordingHost host(&document_);
  CDW_FilePath folder;
  ASSERT_TRUE(SendPageToVersion2(folder, host));
  EXPECT_TRUE(host.alerts.empty());
  // rfind with position 0 tests for a prefix: the folder given back has to lie in the Import
  // folder of this test's own data home.
  EXPECT_EQ(folder.GetPosixText().rfind(ImportFolder(), 0), 0u) << folder.GetPosixText();

  const std::vector<kolt::test::SeenSignal> seen = stage.listener().Collect();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/com/tarnwelde/kolt2/sendimport");

  // Whole: well-formed to an outside parser, and nothing left beside it.
  kolt::platform::ProcessResult lint;
  // xmllint must be installed, as an independent parser judges the file before the project's own
  // reader gets it.
  ASSERT_TRUE(kolt::platform::RunProcess({"xmllint", "--huge", "--noout", HandOverFile()}, lint));
  EXPECT_EQ(lint.exitStatus, 0);
  CDW_FilePath importFolder(ImportFolder().c_str());
  FilePathList entries;
  ASSERT_TRUE(importFolder.ListFolder(entries));
  // The finished file is the single entry; a temporary left from writing it would make two.
  EXPECT_EQ(entries.GetCount(), 1) << "a temporary was left in the Import folder";

  TDW_KoltDocument readBack;
  CDW_KoltVrunV2 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(HandOverFile().c_str()), &readBack, 0)) << reader.GetStatus();
  ASSERT_NE(readBack.GetCurrentPage(), nullptr);
  const std::vector<InchRect> got = LeafExtents(readBack.GetCurrentPage()->GetRoot());
  const std::vector<InchRect> want = {{1, 1, 2, 3}, {20, 20, 22, 21}};
  // Stops on a different count, since the loop below indexes both lists.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].left, want[i].left, 1e-6) << i;
    EXPECT_NEAR(got[i].top, want[i].top, 1e-6) << i;
    EXPECT_NEAR(got[i].right, want[i].right, 1e-6) << i;
    EXPECT_NEAR(got[i].bottom, want[i].bottom, 1e-6) << i;
  }
  // The page handed over is read, not changed.
  EXPECT_EQ(page_->GetRoot()->GetChildCount(), 7);

  // A second hand-over replaces the file and signals again.
  page_->GetRoot()->RemoveChild(page_->GetRoot()->ChildAt(0), true, nullptr);
  ASSERT_TRUE(SendPageToVersion2(folder, host));
  // One and not two: the earlier Collect has already taken the first signal.
  EXPECT_EQ(stage.listener().Collect().size(), 1u);
  TDW_KoltDocument again;
  ASSERT_TRUE(CDW_KoltVrunV2().Read(CDW_FilePath(HandOverFile().c_str()), &again, 0));
  // With the first rectangle removed, the one far off the mat is the only outline left. Two
  // extents would mean that the old file was still in place.
  EXPECT_EQ(LeafExtents(again.GetCurrentPage()->GetRoot()).size(), 1u);
}

// Blocks one step after another: making the folder, replacing the file, preparing the page. Each
// has its own alert text, 3155, 3156 and 3158, and the listener must stay silent through all of
// them.
TEST_F(HandOverTest, FailedStepsAreShownAndNothingIsSignalled) {
  kolt::test::HandOverStage stage(temp_.path(), true);
  ASSERT_TRUE(stage.Ready());
  Add({1, 1, 2, 2});

  // The support folder is a file: no Import folder can be made.
  ASSERT_EQ(mkdir(temp_.File("data").c_str(), 0700), 0);
  ASSERT_TRUE(kolt::test::WriteFileBytes(temp_.File("data/Tarn Welde"), "in the way"));
  {
    RecordingHost host(&document_);
    CDW_FilePath folder;
    EXPECT_FALSE(SendPageToVersion2(folder, host));
    EXPECT_EQ(host.alerts, (std::vector<Alert>{{10000, 3155}}));
  }
  ASSERT_EQ(unlink(temp_.File("data/Tarn Welde").c_str()), 0);

  // The file cannot be replaced (a folder holds its name): shown, and the folder stays as it was.
  ASSERT_EQ(mkdir(temp_.File("data/Tarn Welde").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(ImportFolder().c_str(), 0700), 0);
  ASSERT_EQ(mkdir(HandOverFile().c_str(), 0700), 0);
  // The file inside shows whether the failed attempt emptied or removed the folder.
  ASSERT_TRUE(kolt::test::WriteFileBytes(HandOverFile() + "/inside", "earlier"));
  {
    RecordingHost host(&document_);
    CDW_FilePath folder;
    EXPECT_FALSE(SendPageToVersion2(folder, host));
    EXPECT_EQ(host.alerts, (std::vector<Alert>{{10000, 3156}}));
    EXPECT_EQ(kolt::test::ReadFileBytes(HandOverFile() + "/inside"), "earlier");
    FilePathList entries;
    ASSERT_TRUE(CDW_FilePath(ImportFolder().c_str()).ListFolder(entries));
    EXPECT_EQ(entries.GetCount(), 1) << "a temporary was left in the Import folder";
  }
  // rmdir takes an empty folder only, so the file inside goes first.
  ASSERT_EQ(unlink((HandOverFile() + "/inside").c_str()), 0);
  ASSERT_EQ(rmdir(HandOverFile().c_str()), 0);
  // The blocks below compare against this text to see that a refused page leaves the former file
  // alone.
  ASSERT_TRUE(kolt::test::WriteFileBytes(HandOverFile(), "earlier"));

  // A page the output cannot prepare (overlapping weld-marked shapes without the weld service) is
  // not handed over with pieces missing.
  {
    // The services are shared by the whole process, so the pointer is kept and put back at the end
    // of the block. Only EXPECT is used in between, because a failing ASSERT would return and
    // leave later tests without welding.
    auto* const weld = ObjectServices().weldObjects;
    ObjectServices().weldObjects = nullptr;
    // The two squares share the area from 3.5 to 4, and both are marked for welding below. The
    // first rectangle on the page could still be output, yet it must not be sent without them.
    CDW_KoltObject* a = Add({3, 3, 4, 4});
    CDW_KoltObject* b = Add({3.5, 3.5, 4.5, 4.5});
    a->SetWeld(true);
    b->SetWeld(true);
    RecordingHost host(&document_);
    CDW_FilePath folder;
    EXPECT_FALSE(SendPageToVersion2(folder, host));
    EXPECT_EQ(host.alerts, (std::vector<Alert>{{10000, 3158}}));
    EXPECT_EQ(kolt::test::ReadFileBytes(HandOverFile()), "earlier");
    page_->GetRoot()->RemoveChild(a, true, nullptr);
    page_->GetRoot()->RemoveChild(b, true, nullptr);
    ObjectServices().weldObjects = weld;
  }
  EXPECT_TRUE(stage.listener().Collect().empty());

  // No current page: nothing is written, posted or shown.
  {
    TDW_KoltDocument empty;
    RecordingHost host(&empty);
    CDW_FilePath folder;
    EXPECT_FALSE(SendPageToVersion2(folder, host));
    EXPECT_TRUE(host.alerts.empty());
    // A host without a document is handled like a document without a page: false, and no alert.
    RecordingHost noDocument(nullptr);
    EXPECT_FALSE(SendPageToVersion2(folder, noDocument));
    EXPECT_TRUE(noDocument.alerts.empty());
    EXPECT_EQ(kolt::test::ReadFileBytes(HandOverFile()), "earlier");
  }
  EXPECT_TRUE(stage.listener().Collect().empty());
}

// Built from single parts and not from HandOverStage, because here the program runs but the bus
// cannot be reached. The post comes after the writing, so the file is already in place when alert
// 3157 is shown.
TEST_F(HandOverTest, AFailedPostIsShownAndTheFileStays) {
  kolt::test::ProgramNameTurn turn;
  ASSERT_TRUE(turn.held());
  kolt::test::StandInProgram version2(temp_.path(), "kolt2");
  ASSERT_TRUE(version2.running());
  const char* former = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied into a string because the pointer from getenv may no longer be valid after setenv.
  const std::optional<std::string> formerAddress = former ? std::optional<std::string>(former) : std::nullopt;
  // Nothing listens at this path, so connecting to the bus fails. The ASSERTs stand above this
  // line; below it no check returns early, and the address is always restored.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + temp_.File("no-bus")).c_str(), 1);
  Add({1, 1, 2, 2});

  RecordingHost host(&document_);
  CDW_FilePath folder;
  EXPECT_FALSE(SendPageToVersion2(folder, host));
  EXPECT_EQ(host.alerts, (std::vector<Alert>{{10000, 3157}}));
  EXPECT_TRUE(Exists(HandOverFile()));

  // A variable that was not set before is removed again, as an empty value would not be the same.
  if (formerAddress) setenv("DBUS_SESSION_BUS_ADDRESS", formerAddress->c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// A dashed line goes over as its dashes, as it would be cut.
TEST_F(HandOverTest, ADashedLineIsHandedOverAsItsDashes) {
  kolt::test::HandOverStage stage(temp_.path(), true);
  ASSERT_TRUE(stage.Ready());
  TDW_DashStyle dashed;
  dashed.dash[0] = 0.25;
  dashed.gap[0] = 0.25;
  dashed.segmentCount = 1;
  // The style goes into the shared list, and the shape refers to it by what Add returns.
  Add({1, 1, 3, 2})->SetCustomStroke(TDW_DashStyleList::Instance().Add(dashed), false);

  RecordingHost host(&document_);
  CDW_FilePath folder;
  ASSERT_TRUE(SendPageToVersion2(folder, host));
  EXPECT_TRUE(host.alerts.empty());
  TDW_KoltDocument readBack;
  ASSERT_TRUE(CDW_KoltVrunV2().Read(CDW_FilePath(HandOverFile().c_str()), &readBack, 0));
  ASSERT_NE(readBack.GetCurrentPage(), nullptr);
  std::vector<const CDW_KoltObject*> leaves;
  // The lambda receives itself as a second argument, since it cannot call itself by name. It
  // collects the objects and not their extents, because the dashes are counted as contours of one
  // object.
  const auto collect = [&leaves](const CDW_KoltObject* object, const auto& self) -> void {
    if (object->GetChildCount() == 0 && object->GetPathList() != nullptr && object->GetPathList()->PathCount() > 0)
      leaves.push_back(object);
    for (int i = 0; i < object->GetChildCount(); ++i) self(object->ChildAt(i), self);
  };
  collect(readBack.GetCurrentPage()->GetRoot(), collect);
  ASSERT_EQ(leaves.size(), 1u);
  // The undashed rectangle is one contour, and split at its corners it would be four, so more than
  // four means that the sides themselves were broken up.
  EXPECT_GT(leaves[0]->GetPathList()->PathCount(), 4) << "dashes, not the rectangle";
}

// The image is left out, which empties the layer list, but the hand-over still succeeds, signals
// once and gives a file that reads back with a page.
TEST_F(HandOverTest, APageWithNothingToCutIsStillHandedOver) {
  kolt::test::HandOverStage stage(temp_.path(), true);
  ASSERT_TRUE(stage.Ready());
  Add({6, 6, 7, 7}, new CDW_KoltObjectImage());

  RecordingHost host(&document_);
  CDW_FilePath folder;
  ASSERT_TRUE(SendPageToVersion2(folder, host));
  EXPECT_TRUE(host.alerts.empty());
  EXPECT_EQ(stage.listener().Collect().size(), 1u);
  const std::string text = kolt::test::ReadFileBytes(HandOverFile());
  EXPECT_NE(text.find("<layers>\n</layers>\n"), std::string::npos) << text;
  TDW_KoltDocument readBack;
  ASSERT_TRUE(CDW_KoltVrunV2().Read(CDW_FilePath(HandOverFile().c_str()), &readBack, 0));
  ASSERT_NE(readBack.GetCurrentPage(), nullptr);
  EXPECT_TRUE(LeafExtents(readBack.GetCurrentPage()->GetRoot()).empty());
}

// Calls the exporters directly, without a running program or a bus. A missing document or page
// must be refused before the file is created, so afterwards stat has to fail.
TEST(HandOverExport, ExportWithoutAPageWritesNothing) {
  kolt::test::TempDir temp;
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  const std::string path = temp.File("out.vrun2");
  TDW_ExportOptions options;
  const struct {
    TDW_KoltDocument* document;
    TDW_KoltPage* page;
    const char* why;
  } cases[] = {{&document, nullptr, "no page"}, {nullptr, page, "no document"}, {nullptr, nullptr, "neither"}};
  for (const auto& c : cases) {
    CDW_KoltObjectExporterKolt2 exporter;
    EXPECT_FALSE(exporter.Export(c.document, c.page, CDW_FilePath(path.c_str()), &options)) << c.why;
    struct stat st;
    EXPECT_NE(stat(path.c_str(), &st), 0) << c.why;
  }
  // The base exporter writes nothing at all.
  CDW_KoltObjectExporter base;
  EXPECT_FALSE(base.Export(&document, page, CDW_FilePath(path.c_str()), &options));
  // The options have been through four refused exports by now and must still hold the values they
  // started with.
  EXPECT_EQ(options.resolution, 72.0);
  EXPECT_EQ(options.width, 1.0);
  EXPECT_EQ(options.height, 1.0);
  EXPECT_FALSE(options.selectedOnly || options.regMarks || options.plainSvg);
}
