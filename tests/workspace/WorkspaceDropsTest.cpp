/*
 * Drops files, drag records and foreign data on a workspace window and checks what each one does
 * to the page. Files go in as file URLs, either to the real importers, where undo steps, objects
 * and the selection are counted, or to DropRecordingWorkspace, which only notes the route chosen.
 * Library drags take another way: a list is registered with the shared registry, its record is
 * turned into bytes, and the drop has to find the same list again from those bytes. Such a record
 * therefore counts only between Register and Unregister.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/TDW_KoltDragRegistry.h"
#include "platform/Pasteboard.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/Drag.h"

namespace {

using kolt::platform::Pasteboard;
using kolt::test::opening::OpeningWindowTest;
namespace fixtures = kolt::test::opening;

// Records every route a drop can take instead of taking it.
class DropRecordingWorkspace : public CDW_KoltWorkspaceDialog {
 public:
  std::vector<std::string> routes;
  std::vector<TDW_KoltDragList*> libraryDrops;

  // Joins the route and the bare file name with a space, so a.svg sent to the SVG importer is
  // noted as "svg a.svg", the form the route table expects.
  void Note(const char* route, const CDW_FilePath& path) {
    routes.push_back(std::string(route) + " " + path.GetFileNameText());
  }
  bool ImportSvgFile(const CDW_FilePath& path) override {
    Note("svg", path);
    return true;
  }
  // The flags become part of the route text, so the expected "open 4 p.vrun4" pins the flag value
  // as well as the call.
  bool OpenFile(const CDW_FilePath& path, std::int32_t flags) override {
    Note(("open " + std::to_string(flags)).c_str(), path);
    return true;
  }
  bool ImportPdfFile(const CDW_FilePath& path) override {
    Note("pdf", path);
    return true;
  }
  bool ImportPostScriptFile(const CDW_FilePath& path) override {
    Note("ps", path);
    return true;
  }
  bool ImportAiFile(const CDW_FilePath& path) override {
    Note("ai", path);
    return true;
  }
  void OpenDownloadOrder(const CDW_FilePath& path) override { Note("order", path); }
  bool ImportDigitalDesign(const CDW_FilePath& path) override {
    Note("design", path);
    return true;
  }
  bool ImportImageFiles(const CDW_FilePath& path) override {
    Note("image", path);
    return true;
  }
  bool ImportZipFile(const CDW_FilePath& path) override {
    Note("zip", path);
    return true;
  }
  bool ImportGsdFile(const CDW_FilePath& path) override {
    Note("gsd", path);
    return true;
  }
  // No case expects this route: a dropped .fcm file must be left alone, and noting the call here
  // is what would make a wrong import visible.
  bool ImportFcmFile(const CDW_FilePath& path) override {
    Note("fcm", path);
    return true;
  }
  bool OpenFileByExtension(const CDW_FilePath& path) override {
    Note("by extension", path);
    return true;
  }
  bool DropLibraryEntries(TDW_KoltDragList* list, int x, int y) override {
    (void)x;
    (void)y;
    libraryDrops.push_back(list);
    return true;
  }
};

// A drag list that supplies only a size. That is enough here, because the tests compare its
// address or need its count.
class DragEntries : public TDW_KoltDragList {
 public:
  explicit DragEntries(std::size_t count) : count_(count) {}
  std::size_t GetCount() const override { return count_; }

 private:
  std::size_t count_;
};

std::string FileUrl(const std::string& path) { return "file://" + path; }

std::string RecordBytes(const TDW_KoltDragRecord& record) {
  const auto bytes = record.ToBytes();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class WorkspaceDrops : public OpeningWindowTest {
 protected:
  // Makes a window of the wanted class and turns dropping on. The returned pointer keeps the
  // derived type, which the recording tests need to read routes and libraryDrops.
  template <typename Window = CDW_KoltWorkspaceDialog>
  Window* MakeDropWindow() {
    Window* made = MakeWindow<Window>(true);
    EXPECT_NE(window->GetWindow(), nullptr);
    EXPECT_TRUE(window->EnableDrop(true));
    return made;
  }
  // Drops the data on the window as a drag of this program does: the record under the library's
  // flavour, kept to this program.
  void DropFromThisProgram(const std::string& bytes) {
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    Pasteboard* pasteboard = nullptr;
    ASSERT_EQ(GetDragPasteboard(drag, &pasteboard), noErr);
    ASSERT_TRUE(pasteboard->PutItemFlavor(1, kKoltDragFlavor,
                                          reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                          kolt::platform::kPasteboardFlavorSenderOnly));
    // OnDrop must answer noErr for every payload, the refused ones too; whether a list was dropped
    // is seen only in what the window recorded.
    EXPECT_EQ(window->OnDrop(drag), noErr);
    DisposeDrag(drag);
  }
};

}  // namespace

TEST_F(WorkspaceDrops, DroppedDrawingsAndPicturesAreEachOneSelectedStep) {
  MakeDropWindow();
  struct DropCase {
    const char* file;
    std::string bytes;
  };
  const DropCase cases[] = {
      {"drawing.svg", fixtures::SvgDrawing()},
      {"Drawing.SVGZ", fixtures::SvgDrawing()},
      {"page.pdf", fixtures::OnePagePdf()},
      {"art.eps", fixtures::Eps()},
      {"picture.png", fixtures::Png(20, 10, 0, 0, 1)},
      {"photo.JPG", fixtures::Jpeg(8, 8)},
      {"photo.jpeg", fixtures::Jpeg(8, 4)},
      {"dot.gif", fixtures::Gif()},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case adds to the same page, because the redo at its end leaves the object in place. The
    // counts are therefore read afresh and compared as differences: the third file starts at 2
    // steps and 2 objects.
    const int steps = Steps(), objects = TopLevelCount();
    const std::string before = kolt::test::DumpPage(page);
    EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 30, 40, {FileUrl(Write(c.file, c.bytes))}));
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(TopLevelCount(), objects + 1);
    ASSERT_EQ(page->GetSelection().Count(), 1);
    // Children count from 0, so the old number of objects is the index of the new one: with 2
    // objects before, it is ChildAt(2).
    EXPECT_EQ(page->GetSelection().At(0), page->GetRoot()->ChildAt(objects));
    window->Undo();
    EXPECT_EQ(kolt::test::DumpPage(page), before);
    window->Redo();
  }

  // Several files at once: one step each, in name order, the last one selected.
  const int steps = Steps(), objects = TopLevelCount();
  // The URLs are handed over as b, a, c. Each file must replace the selection of the one before; a
  // growing selection would hold 3 objects at the end.
  EXPECT_TRUE(TestDropOnWindow(
      window->GetWindow(), 5, 5,
      {FileUrl(Write("b.svg", fixtures::SvgDrawing())), FileUrl(Write("a.eps", fixtures::Eps())),
       FileUrl(Write("c.png", fixtures::Png(4, 4, 1, 1, 0)))}));
  EXPECT_EQ(Steps(), steps + 3);
  ASSERT_EQ(TopLevelCount(), objects + 3);
  ASSERT_EQ(page->GetSelection().Count(), 1);
  EXPECT_EQ(page->GetSelection().At(0)->GetName().GetText(), std::string("c.png"));
}

TEST_F(WorkspaceDrops, ADroppedFileTakesTheRouteOfItsExtensionIgnoringCase) {
  auto* recording = MakeDropWindow<DropRecordingWorkspace>();
  struct RouteCase {
    const char* file;
    const char* route;  // empty: ignored
  };
  const RouteCase cases[] = {
      {"a.svg", "svg a.svg"},
      {"a.Svgz", "svg a.Svgz"},
      {"p.vrun4", "open 4 p.vrun4"},
      {"p.VRUN3", "open 4 p.VRUN3"},
      {"p.vrun2", "open 4 p.vrun2"},
      {"d.PDF", "pdf d.PDF"},
      {"i.ai", "ai i.ai"},
      {"e.eps", "ps e.eps"},
      {"o.koltorder", "order o.koltorder"},
      {"k.kolt", "design k.kolt"},
      {"j.jpg", "image j.jpg"},
      {"j.JPEG", "image j.JPEG"},
      {"p.png", "image p.png"},
      {"g.gif", "image g.gif"},
      {"b.bmp", "image b.bmp"},
      {"t.tiff", "image t.tiff"},
      {"s.TIF", "image s.TIF"},
      {"z.ZIP", "zip z.ZIP"},
      {"f.gsd", "gsd f.gsd"},
      // Recognised and left alone, or unknown.
      {"c.fcm", ""},
      {"old.vrun", ""},
      {"m.mds", ""},
      {"w.wpc", ""},
      {"notes.txt", ""},
      {"README", ""},
      {"dot.", ""},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.file);
    recording->routes.clear();
    // One byte of content is enough, since the overridden importers never read the file. The drop
    // answers true even for ignored files, so only the record tells the two apart.
    EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 10, 10, {FileUrl(Write(c.file, "x"))}));
    // An empty route stands for an empty list, any other for a list of exactly one entry, so a
    // file that took two routes would fail as well.
    EXPECT_EQ(recording->routes,
              std::string(c.route).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.route});
  }
  EXPECT_TRUE(recording->libraryDrops.empty());
}

TEST_F(WorkspaceDrops, DamagedAndMissingFilesDropNothing) {
  MakeDropWindow();
  // Each artwork file that gives nothing says so: the SVG, PDF, EPS and GSD files and the missing
  // SVG. The design and the folder have roads of their own.
  for (int i = 0; i < 5; ++i) TestQueueModalHit(FourCC("ok  "));
  // File() only builds a path in the test folder; nothing is written there, which is what makes
  // this file missing.
  const std::string missing = files.File("gone.svg");
  const std::vector<std::string> urls = {
      FileUrl(Write("cut.svg", fixtures::SvgDrawing().substr(0, 30))),
      FileUrl(Write("cut.pdf", fixtures::OnePagePdf().substr(0, 100))),
      FileUrl(Write("words.eps", "not postscript at all")),
      FileUrl(Write("noise.gsd", std::string(64, '\xAB'))),
      FileUrl(Write("design.kolt", "PK\x03\x04")),
      FileUrl(missing),
      FileUrl(files.path()),
  };
  const std::string before = kolt::test::DumpPage(page);
  EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 10, 10, urls));
  // Five answers were queued for the seven URLs, so 0 left means that all five were used.
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(kolt::test::DumpPage(page), before);

  // A damaged picture says so and places nothing.
  TestQueueModalHit(FourCC("ok  "));
  // These six bytes are only the start of the eight-byte PNG signature, so the extension fits but
  // the content cannot be read.
  EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 10, 10, {FileUrl(Write("broken.png", "\x89PNG\r\n"))}));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(kolt::test::DumpPage(page), before);
}

TEST_F(WorkspaceDrops, OnlyALiveDragOfThisProgramReachesTheLibraryDrop) {
  auto* recording = MakeDropWindow<DropRecordingWorkspace>();
  TDW_KoltDragRegistry& registry = TDW_KoltDragRegistry::Shared();
  DragEntries entries(3);
  // Stays registered until near the end of the test, so the altered copies below must be refused
  // although the list they came from can still be dropped.
  const TDW_KoltDragRecord live = registry.Register(TDW_KoltDragRecord::kKindLibraryEntries, &entries);

  DropFromThisProgram(RecordBytes(live));
  ASSERT_EQ(recording->libraryDrops.size(), 1u);
  EXPECT_EQ(recording->libraryDrops[0], &entries);

  // Everything else under the library's flavour is taken and drops nothing.
  DragEntries other(1);
  const TDW_KoltDragRecord tree = registry.Register(TDW_KoltDragRecord::kKindLibraryTree, &other);
  // Registered and ended at once, while the tree drag keeps the same list registered: it is the
  // ended record that must fail, not the list.
  TDW_KoltDragRecord ended = registry.Register(TDW_KoltDragRecord::kKindLibraryEntries, &other);
  registry.Unregister(ended);
  // This copy and the next three each differ from the live record in one field, so a refusal can
  // be laid to that field alone.
  TDW_KoltDragRecord wrongKind = live;
  wrongKind.kind = TDW_KoltDragRecord::kKindLibraryTree;
  TDW_KoltDragRecord otherProcess = live;
  otherProcess.process += 1;
  TDW_KoltDragRecord guessedSecret = live;
  guessedSecret.check[0] ^= 1;
  TDW_KoltDragRecord nextToken = live;
  nextToken.token += 1000;
  const std::string record = RecordBytes(live);
  const std::pair<const char*, std::string> foreign[] = {
      {"a move within the library tree", RecordBytes(tree)},
      {"a drag that has ended", RecordBytes(ended)},
      {"a live list under another kind", RecordBytes(wrongKind)},
      {"another process", RecordBytes(otherProcess)},
      {"a wrong secret", RecordBytes(guessedSecret)},
      {"an unknown token", RecordBytes(nextToken)},
      {"a null list's record", RecordBytes(registry.Register(1, nullptr))},
      {"nothing", ""},
      {"a record cut short", record.substr(0, 19)},
      {"a record too long", record + "!"},
      {"a large block", std::string(1 << 16, '\x01')},
      {"zeros", std::string(TDW_KoltDragRecord::kSize, '\0')},
  };
  // Each payload is dropped twice, first as a drag of this program and then through the system's;
  // one check covers both, as neither may record a list.
  for (const auto& [name, bytes] : foreign) {
    SCOPED_TRACE(name);
    recording->libraryDrops.clear();
    DropFromThisProgram(bytes);
    // From another program the same bytes arrive through the system's drag.
    EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 1, 2, {}, {{kKoltDragFlavor, bytes}}));
    EXPECT_TRUE(recording->libraryDrops.empty());
  }
  // Once the drag has ended its record names nothing.
  recording->libraryDrops.clear();
  // The bytes dropped next are those of the first, successful drop; only the registration is gone.
  registry.Unregister(live);
  DropFromThisProgram(record);
  EXPECT_TRUE(recording->libraryDrops.empty());
  registry.Unregister(tree);
  EXPECT_TRUE(recording->routes.empty());
}

TEST_F(WorkspaceDrops, OnlyTheLibraryFlavourIsTaken) {
  MakeDropWindow();
  Pasteboard pasteboard;
  const std::string text = "words";
  ASSERT_TRUE(pasteboard.PutItemFlavor(1, kolt::platform::kUTTypeUTF8PlainText,
                                       reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0));
  const std::string plain = kolt::platform::kUTTypeUTF8PlainText;
  const std::string library = kKoltDragFlavor;
  const std::string similar = "com.tarnwelde.dragdrop.other";
  // The flavours are offered one at a time. False means not taken, which is due for a foreign or
  // null flavour, and for a null pasteboard even when the flavour is right.
  EXPECT_FALSE(window->OnDropFlavor(&pasteboard, 1, &plain, 0, 0));
  EXPECT_FALSE(window->OnDropFlavor(&pasteboard, 1, &similar, 0, 0));
  EXPECT_FALSE(window->OnDropFlavor(&pasteboard, 1, nullptr, 0, 0));
  EXPECT_FALSE(window->OnDropFlavor(nullptr, 1, &library, 0, 0));
  // The library's flavour is taken even when its data cannot be had.
  EXPECT_TRUE(window->OnDropFlavor(&pasteboard, 1, &library, 0, 0));
  // Only item 1 was filled, so there is no item 7; the answer follows the flavour, not the data.
  EXPECT_TRUE(window->OnDropFlavor(&pasteboard, 7, &library, 0, 0));
  EXPECT_EQ(Steps(), 0);

  // Text dropped from outside is refused by every flavour and changes nothing.
  EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 3, 3, {},
                               {{"text/plain", "a.svg"}, {"application/x-other", "?"}}));
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(TopLevelCount(), 0);
}

TEST_F(WorkspaceDrops, TheLibraryDropPlacesNothingUntilTheLibraryComes) {
  MakeWindow(false);
  DragEntries none(0), three(3);
  // Only a null list is refused. An empty list and one of 3 entries are both taken, and the counts
  // at the end show that neither places anything.
  EXPECT_FALSE(window->DropLibraryEntries(nullptr, 0, 0));
  EXPECT_TRUE(window->DropLibraryEntries(&none, 0, 0));
  EXPECT_TRUE(window->DropLibraryEntries(&three, 0, 0));

  TDW_KoltDragRegistry& registry = TDW_KoltDragRegistry::Shared();
  // Both records name the same list, so the different answers below come from the kind alone.
  const TDW_KoltDragRecord entries = registry.Register(TDW_KoltDragRecord::kKindLibraryEntries, &three);
  const TDW_KoltDragRecord tree = registry.Register(TDW_KoltDragRecord::kKindLibraryTree, &three);
  EXPECT_TRUE(window->DropLibraryData(entries, 0, 0));
  EXPECT_FALSE(window->DropLibraryData(tree, 0, 0));
  registry.Unregister(entries);
  registry.Unregister(tree);
  EXPECT_FALSE(window->DropLibraryData(entries, 0, 0));
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(TopLevelCount(), 0);
}
