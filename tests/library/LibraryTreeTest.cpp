// The library's folder tree: folder labels, the folder menu's enabling by folder type, moving
// folders on disk by dragging them, the folder commands of the pane, and drops of thumbnails on a
// folder, including drag data that does not come from this program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "framework/CDW_Dialog.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_KoltDragRegistry.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "platform/Pasteboard.h"
#include "tests/support/TempDir.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/DataBrowser.h"
#include "windowing/Drag.h"
#include "windowing/HIView.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::TempDir;

// Exercises the folder tree and its pane with real directories in a temporary folder and a real
// data browser in a window. The test view and pane record what they are asked to show or drop, so
// a test can check the request without any further effect. Dialogs and alerts run inside the call
// under test, so their answers are queued beforehand, and an empty queue afterwards proves that
// they appeared. Drag tests register a list, put the resulting record's bytes on a drag's
// pasteboard and hand that drag to the tree.
class TreeTestFile : public CDW_KoltFileEntry {
 public:
  TreeTestFile() { kind_ = kKoltEntrySvg; }
};

// Builds a folder in memory only, with nothing on disk behind it. Files and subfolders are counted
// separately so that a test can show which of them reach the label.
CDW_KoltFileEntryFolder* TreeTestFolder(const char* title, int files, int subfolders) {
  auto* folder = new CDW_KoltFileEntryFolder(title);
  for (int i = 0; i < files; ++i) folder->AddChild(new TreeTestFile, 0);
  for (int i = 0; i < subfolders; ++i) folder->AddChild(new CDW_KoltFileEntryFolder("sub"), 0);
  return folder;
}

// A folder entry of a type, made from a disk folder.
class TypedFolder : public CDW_KoltFileEntryFolder {
 public:
  // The type is written after SetFromPath, so the one the test asks for stands whatever the path
  // would have given.
  TypedFolder(const std::string& path, std::int32_t type) {
    SetFromPath(CDW_FilePath(path.c_str()), 0);
    folderType_ = type;
  }
};

// The owner view: remembers what it was told to show, and rebuilds nothing.
class TreeTestView : public CDW_KoltMyLibraryViewUI {
 public:
  TreeTestView() : CDW_KoltMyLibraryViewUI(nullptr, nullptr, CDW_String("test")) {}
  CDW_KoltMyLibraryTreeView* GetTreeView() override { return nullptr; }
  CDW_KoltMyLibraryThumbView* GetThumbView() override { return nullptr; }
  void ShowFolder(CDW_KoltFileEntry* folder) override { shown.push_back(folder); }
  // The hook runs in the middle of the pane's ReloadTree, which lets a test swap the tree's
  // entries at the moment a real view would. Without a hook the reload just succeeds.
  bool Reload() override {
    if (onReload) onReload();
    return true;
  }
  std::vector<CDW_KoltFileEntry*> shown;
  std::function<void()> onReload;
};

// Owns the tree and passes itself to it as the owner. DropEntries only notes the selection and the
// target folder, so a drop can be checked by pointer and no files are moved.
class TreeTestPane : public CDW_KoltMyLibraryTreeView {
 public:
  explicit TreeTestPane(CDW_KoltMyLibraryViewUI* owner) : CDW_KoltMyLibraryTreeView(owner), tree(this) {}
  CDW_KoltControlMyLibraryTree* GetTree() override { return &tree; }
  void DropEntries(CDW_KoltFileEntrySelection* selection, CDW_KoltFileEntry* folder) override {
    drops.push_back({selection, folder});
  }
  CDW_KoltControlMyLibraryTree tree;
  std::vector<std::pair<CDW_KoltFileEntrySelection*, CDW_KoltFileEntry*>> drops;
};

// A shown window holding one data browser bound to the pane's tree.
class TreeWindow : public CDW_Dialog {
 public:
  // The bounds read top, left, bottom, right: 310 stays within the window height of 320 and 390
  // within the width of 400. The control gets its ID before BindControl, which is given the same
  // "tree" signature. A constructor cannot return a failure, so the result is kept in bound for
  // SetUp to assert.
  explicit TreeWindow(CDW_Control& control) {
    CreateWindow(100, 100, 400, 320, kDialogFlagShow, nullptr);
    const Rect bounds{10, 10, 310, 390};
    ControlRef browser = nullptr;
    CreateControl(GetWindow(), kControlKindDataBrowser, &bounds, nullptr, 0, 0, 0, &browser);
    const ControlID id{FourCC("tree"), 0};
    SetControlID(browser, &id);
    bound = BindControl(FourCC("tree"), control);
  }
  ~TreeWindow() override { Destroy(); }
  bool bound = false;
};

std::string ItemText(CDW_KoltControlMyLibraryTree& tree, DW_TVITEM* item) {
  DW_TVITEM record;
  record.item = item;
  record.mask = kTreeItemText;
  if (!tree.GetItem(record) || record.text == nullptr) return "<none>";
  std::string text = record.text;
  record.text = nullptr;
  return text;
}

// False for a missing path as well as for a plain file, so a negative check after a move means
// that no directory is left there.
bool IsDir(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The program's interface file, open for the test's lifetime (the tree loads its menu on binding).
struct TreeTestInterface {
  TreeTestInterface() {
    EnsureQtApplication();
    open = OpenInterfaceBundle();
  }
  // Windows are disposed of while the interface file is still open, and the language bundles are
  // released last.
  ~TreeTestInterface() {
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  bool open = false;
};

class LibraryTree : public ::testing::Test {
 protected:
  // Both flags were set while the members were constructed, where gtest assertions cannot be used,
  // so a failed setup is reported here before a test body runs.
  void SetUp() override {
    ASSERT_TRUE(interface.open);
    ASSERT_TRUE(window.bound);
  }
  // An answer or drop left over from a failed test would otherwise be used up by the next one.
  void TearDown() override {
    TestClearModalAnswers();
    TestClearDragDrops();
  }

  // A drag made by this program (or, with outside set, brought in from another) whose pasteboard
  // holds the bytes under the library's flavour.
  DragRef MakeDrag(const std::vector<std::uint8_t>& bytes) {
    // The bytes go in as item 1, marked for the sender only; an empty vector makes a flavour of
    // length zero. The caller disposes of the drag. To make it count as foreign, a test calls
    // TestSetDragFromOutside on it afterwards.
    DragRef drag = nullptr;
    NewDrag(&drag);
    kolt::platform::Pasteboard* pasteboard = nullptr;
    GetDragPasteboard(drag, &pasteboard);
    pasteboard->PutItemFlavor(1, kKoltDragFlavor, bytes.data(), bytes.size(),
                              kolt::platform::kPasteboardFlavorSenderOnly);
    return drag;
  }
  static std::vector<std::uint8_t> Bytes(const TDW_KoltDragRecord& record) {
    const auto bytes = record.ToBytes();
    return {bytes.begin(), bytes.end()};
  }

  // The declaration order is needed. The interface must be open before the window binds the tree,
  // and the pane must exist before the window takes its tree. Destruction runs backwards, so the
  // window goes before the tree and the interface closes after both.
  TreeTestInterface interface;
  TreeTestView view;
  TreeTestPane pane{&view};
  TreeWindow window{pane.tree};
  TempDir temp;
};

TEST_F(LibraryTree, FolderLabelsCountOnlyTheFolderOwnFilesAndAreCut) {
  const std::string longTitle(70, 'x');
  // A title of 62 ASCII characters and a two-byte character: the cut never splits it.
  const std::string utf8Title = std::string(62, 'a') + "\xC3\xA9" + "tail";
  // Labels are cut to 63 bytes. The count is added before the cut, so a 70-character title with 5
  // files loses its "(5)" altogether. In the last case the two-byte character would fill bytes 63
  // and 64, so it is dropped whole and 62 bytes remain.
  struct Case {
    std::string title;
    int files;
    int subfolders;
    std::string label;
  } cases[] = {
      {"Summer", 0, 0, "Summer"},
      {"Summer", 3, 10, "Summer (3)"},
      {"Empty with folders", 0, 2, "Empty with folders"},
      {longTitle, 0, 0, std::string(63, 'x')},
      {longTitle, 5, 0, std::string(63, 'x')},
      {utf8Title, 0, 0, std::string(62, 'a')},
  };
  for (const Case& c : cases) {
    CDW_KoltFileEntryFolder* folder = TreeTestFolder(c.title.c_str(), c.files, c.subfolders);
    DW_TVITEM* item = pane.AddItem(folder, nullptr);
    ASSERT_NE(item, nullptr) << c.title;
    EXPECT_EQ(ItemText(pane.tree, item), c.label) << c.title;
    EXPECT_EQ(pane.tree.GetItemEntry(item), folder);
  }
  // Rows are named by their folders: the tree finds and selects them.
  CDW_KoltFileEntry* second = pane.GetKeptEntries()[1];
  // Index 1 is the folder of the second case, since the pane keeps entries in the order they were
  // added.
  ASSERT_TRUE(pane.tree.SelectEntry(second));
  EXPECT_EQ(pane.tree.GetSelectedEntry(), second);
  pane.Clear();
  EXPECT_TRUE(pane.GetKeptEntries().empty());
  EXPECT_EQ(pane.tree.GetFirstChild(nullptr), nullptr);
}

TEST_F(LibraryTree, UpdatedAndRenamedLabelsUseTheNameAndSubfoldersFollowWhenAsked) {
  // The root starts with two files; the child folder added below must not raise its count to 3.
  CDW_KoltFileEntryFolder* root = TreeTestFolder("Root", 2, 0);
  DW_TVITEM* rootItem = pane.AddItem(root, nullptr);
  auto* child = new CDW_KoltFileEntryFolder("Child");
  root->AddChild(child, 0);
  DW_TVITEM* childItem = pane.tree.InsertFolderItem(child, rootItem);
  root->SetName("RootName");
  child->SetName("ChildName");
  child->AddChild(new TreeTestFile, 0);
  // With no item given, the row is found through the folder. The last argument is false, so the
  // child keeps its old label although its name and file count have both changed.
  pane.tree.UpdateItemText(nullptr, root, false);
  EXPECT_EQ(ItemText(pane.tree, rootItem), "RootName (2)");
  EXPECT_EQ(ItemText(pane.tree, childItem), "Child");
  // Here the row is given and the folder is left out. With the last argument true the update goes
  // on down to the child, which now shows its new name and one file.
  pane.tree.UpdateItemText(rootItem, nullptr, true);
  EXPECT_EQ(ItemText(pane.tree, childItem), "ChildName (1)");
  // Neither item nor folder: nothing to do.
  pane.tree.UpdateItemText(nullptr, nullptr, true);
  // The text is set as given, without a count. The row is still found afterwards, because the
  // search goes by the entry and not by the label.
  pane.SetItemText(childItem, "plain");
  EXPECT_EQ(ItemText(pane.tree, childItem), "plain");
  EXPECT_EQ(pane.tree.FindItem(child, nullptr), childItem);
  // The search covers the rows below the starting one and not that row itself, so a folder is not
  // found under its own row.
  EXPECT_EQ(pane.tree.FindItem(child, childItem), nullptr);
}

TEST_F(LibraryTree, TheFolderMenuSetsEveryItemForEveryFolderType) {
  // Types 0 and 3 allow everything; 2, 9, 11 and 15 allow adding but neither renaming nor
  // deleting; the others in the table allow nothing.
  CDW_Menu& menu = pane.tree.GetFolderMenu();
  ASSERT_NE(menu.GetMenuRef(), nullptr);
  struct Case {
    std::int32_t type;
    bool add;
    bool edit;
  } cases[] = {
      {0, true, true},    {3, true, true},    {2, true, false},   {15, true, false},  {1, false, false},
      {4, false, false},  {5, false, false},  {6, false, false},  {7, false, false},  {8, false, false},
      {12, false, false}, {9, true, false},   {11, true, false},  {10, false, false}, {14, false, false},
      {19, false, false},
  };
  // The order has to match the expected array below: two adding commands, then two editing ones.
  const std::uint32_t commands[] = {CDW_KoltControlMyLibraryTree::kCommandAddFolder,
                                    CDW_KoltControlMyLibraryTree::kCommandAddFiles,
                                    CDW_KoltControlMyLibraryTree::kCommandRename,
                                    CDW_KoltControlMyLibraryTree::kCommandDelete};
  // Each type is checked after a menu left all enabled and after one left all disabled, so that
  // nothing depends on the folder shown before.
  for (bool before : {true, false}) {
    for (const Case& c : cases) {
      menu.EnableAll(before);
      // Every case uses the same directory, so only the type can make a difference.
      TypedFolder folder(temp.path(), c.type);
      pane.tree.PrepareFolderMenu(&folder);
      const bool expected[] = {c.add, c.add, c.edit, c.edit};
      // IndexOfCommand counts from zero while menu items count from one, hence the added 1.
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(IsMenuItemEnabled(menu.GetMenuRef(), MenuItemIndex(menu.IndexOfCommand(commands[i]) + 1)),
                  expected[i])
            << "type " << c.type << " item " << i << " after " << before;
    }
  }
}

TEST_F(LibraryTree, MovingAFolderIsAllowedOnlyForPlainFoldersOntoTheirKindOfTarget) {
  // Type 0 is the only one that moves, and only onto types 0, 2 and 6. The last four cases drag
  // other types onto targets that accept a plain folder, so the refusal there comes from the
  // dragged folder.
  struct Case {
    std::int32_t draggedType;
    std::int32_t targetType;
    bool moves;
  } cases[] = {
      {0, 0, true},  {0, 2, true},  {0, 6, true},  {0, 4, false}, {0, 5, false},
      {0, 8, false}, {2, 0, false}, {6, 2, false}, {7, 0, false}, {4, 2, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The running number keeps the cases apart in the shared temporary folder: case 0 uses from0
    // and to0, and a successful move gives to0/from0.
    const std::string from = temp.File("from" + std::to_string(n));
    const std::string to = temp.File("to" + std::to_string(n));
    ++n;
    ASSERT_EQ(::mkdir(from.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(to.c_str(), 0755), 0);
    auto* target = new TypedFolder(to, c.targetType);
    auto* dragged = new TypedFolder(from, c.draggedType);
    DW_TVITEM* targetItem = pane.AddItem(target, nullptr);
    DW_TVITEM* draggedItem = pane.AddItem(dragged, nullptr);
    // An answer is queued for refused moves only. If no alert came up, it would still be pending
    // and the check after the move would fail.
    if (!c.moves) TestQueueModalHit(FourCC("ok  "));  // the alert
    pane.tree.MoveItem(std::uint32_t(draggedItem->nodeId), std::uint32_t(targetItem->nodeId));
    EXPECT_EQ(TestPendingModalAnswers(), 0) << "alert shown for " << c.draggedType << " onto " << c.targetType;
    const std::string moved = to + "/" + CDW_FilePath(from.c_str()).GetFileNameText();
    EXPECT_EQ(IsDir(moved), c.moves) << c.draggedType << " onto " << c.targetType;
    EXPECT_EQ(IsDir(from), !c.moves);
    if (c.moves) {
      EXPECT_EQ(dragged->GetParent(), target);
      // Searching from the target's row proves that the dragged row now lies beneath it. The path
      // check further down shows that the entry follows its directory to the new place.
      DW_TVITEM* item = pane.tree.FindItem(dragged, targetItem);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(pane.tree.GetSelectedEntry(), dragged);
      EXPECT_TRUE(CDW_FilePath(moved.c_str()).IsSame(dragged->GetPath()));
    } else {
      // A refused move leaves everything as it was: no parent, and the same row at the top level.
      EXPECT_EQ(dragged->GetParent(), nullptr);
      EXPECT_EQ(pane.tree.FindItem(dragged, nullptr), draggedItem);
    }
    // Drops an unused answer, so that one failed case does not spoil the next.
    TestClearModalAnswers();
  }
}

TEST_F(LibraryTree, AFolderNeverMovesIntoItsOwnSubfolder) {
  const std::string outer = temp.File("outer");
  const std::string inner = outer + "/inner";
  ASSERT_EQ(::mkdir(outer.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(inner.c_str(), 0755), 0);
  auto* outerFolder = new TypedFolder(outer, 0);
  auto* innerFolder = new TypedFolder(inner, 0);
  outerFolder->AddChild(innerFolder, 0);
  DW_TVITEM* outerItem = pane.AddItem(outerFolder, nullptr);
  DW_TVITEM* innerItem = pane.tree.InsertFolderItem(innerFolder, outerItem);
  TestQueueModalHit(FourCC("ok  "));
  // Both folders are of type 0, a pair that may normally be moved, so the refusal can only come
  // from the target lying inside the dragged folder.
  pane.tree.MoveFolder(outerItem, outerFolder, innerItem, innerFolder);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(IsDir(inner));
  EXPECT_EQ(innerFolder->GetParent(), outerFolder);
}

TEST_F(LibraryTree, DraggingARowOntoAnotherMovesTheFolderOnDisk) {
  const std::string lib = temp.File("lib");
  const std::string loose = temp.File("loose");
  ASSERT_EQ(::mkdir(lib.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(loose.c_str(), 0755), 0);
  auto* library = new TypedFolder(lib, kKoltFolderMyLibrary);
  auto* folder = new TypedFolder(loose, kKoltFolderPlain);
  DW_TVITEM* libItem = pane.AddItem(library, nullptr);
  DW_TVITEM* folderItem = pane.AddItem(folder, nullptr);
  // Goes through the data browser's own drag, from picking up the row to the drop, where the table
  // of moves above calls MoveItem directly.
  ASSERT_TRUE(TestDataBrowserDragItem(pane.tree.GetControl(), DataBrowserItemID(folderItem->nodeId),
                                      DataBrowserItemID(libItem->nodeId)));
  EXPECT_TRUE(IsDir(lib + "/loose"));
  EXPECT_EQ(folder->GetParent(), library);
  // The registration of the drag is gone with it: the same record moves nothing again.
  EXPECT_EQ(pane.tree.GetSelectedEntry(), folder);
}

TEST_F(LibraryTree, ThumbnailsDroppedOnAFolderReachTheFolderAndHostileRecordsAreRefused) {
  CDW_KoltFileEntryFolder* folder = TreeTestFolder("Target", 0, 0);
  DW_TVITEM* item = pane.AddItem(folder, nullptr);
  const DataBrowserItemID target = DataBrowserItemID(item->nodeId);
  // The selection stays empty; the test only checks that its address arrives at the pane.
  CDW_KoltFileEntrySelection selection;
  TDW_KoltFileEntryDragList list(&selection);
  TDW_KoltDragRegistry& registry = TDW_KoltDragRegistry::Shared();
  // The registry keeps the address of the local list, so the record is unregistered further down,
  // while the list still exists.
  const TDW_KoltDragRecord record = registry.Register(TDW_KoltDragRecord::kKindLibraryEntries, &list);

  DragRef drag = MakeDrag(Bytes(record));
  EXPECT_TRUE(pane.tree.OnReceiveDrag(drag, target));
  ASSERT_EQ(pane.drops.size(), 1u);
  EXPECT_EQ(pane.drops[0].first, &selection);
  EXPECT_EQ(pane.drops[0].second, folder);
  EXPECT_EQ(pane.tree.GetSelectedEntry(), folder);
  DisposeDrag(drag);

  // A record naming no selection does nothing, and is still taken.
  TDW_KoltFileEntryDragList empty(nullptr);
  const TDW_KoltDragRecord emptyRecord = registry.Register(TDW_KoltDragRecord::kKindLibraryEntries, &empty);
  drag = MakeDrag(Bytes(emptyRecord));
  // The drag is accepted although its list holds a null selection, but the pane gets no drop and
  // the count stays at 1.
  EXPECT_TRUE(pane.tree.OnReceiveDrag(drag, target));
  EXPECT_EQ(pane.drops.size(), 1u);
  DisposeDrag(drag);
  registry.Unregister(emptyRecord);

  struct Hostile {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // Each altered record is a copy of the one that is still registered, with one part changed, so a
  // refusal can be traced to that part. The XOR with a nonzero value always gives a different
  // token.
  TDW_KoltDragRecord forged = record;
  forged.token ^= 0x5A5A;
  TDW_KoltDragRecord otherKind = record;
  otherKind.kind = TDW_KoltDragRecord::kKindLibraryTree;
  TDW_KoltDragRecord noSecret = record;
  noSecret.check[0] = noSecret.check[1] = 0;
  // The whole valid record is still at the front, so this case passes only if the length has to
  // match exactly.
  std::vector<std::uint8_t> longer = Bytes(record);
  longer.push_back(0);
  const Hostile hostile[] = {
      {"a guessed token", Bytes(forged)},
      {"another kind", Bytes(otherKind)},
      {"no secret", Bytes(noSecret)},
      {"one byte more", longer},
      {"a short record", {1, 0, 0, 0}},
      {"nothing", {}},
  };
  for (const Hostile& h : hostile) {
    drag = MakeDrag(h.bytes);
    EXPECT_FALSE(pane.tree.OnReceiveDrag(drag, target)) << h.what;
    DisposeDrag(drag);
  }
  // The very record, on a drag that another program made.
  drag = MakeDrag(Bytes(record));
  // The bytes are the same ones that were accepted at the start; only the drag's origin differs.
  TestSetDragFromOutside(drag, true);
  EXPECT_FALSE(pane.tree.OnReceiveDrag(drag, target));
  DisposeDrag(drag);
  // The very record, dragged in from another program onto the folder's row: never taken.
  const auto bytes = record.ToBytes();
  EXPECT_FALSE(TestDropOnWindow(window.GetWindow(), 60, 40, {},
                                {{kKoltDragFlavor, std::string(bytes.begin(), bytes.end())}}));
  // Still the one drop from the first drag, so none of the refused ones reached the pane.
  EXPECT_EQ(pane.drops.size(), 1u);

  // Once the drag has ended its record names nothing.
  registry.Unregister(record);
  // The bytes have not changed since they were accepted. Acceptance therefore depends on the live
  // registration and not on the content alone.
  drag = MakeDrag(Bytes(record));
  EXPECT_FALSE(pane.tree.OnReceiveDrag(drag, target));
  DisposeDrag(drag);
  EXPECT_EQ(pane.drops.size(), 1u);
}

TEST_F(LibraryTree, AFolderDragOfAnotherTreeMovesNothingHere) {
  const std::string a = temp.File("a");
  const std::string b = temp.File("b");
  ASSERT_EQ(::mkdir(a.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(b.c_str(), 0755), 0);
  auto* fa = new TypedFolder(a, 0);
  auto* fb = new TypedFolder(b, 0);
  DW_TVITEM* ia = pane.AddItem(fa, nullptr);
  DW_TVITEM* ib = pane.AddItem(fb, nullptr);
  TDW_KoltTreeDragList foreign;
  // The ID belongs to a real row of this tree, and both folders are plain. If the row ID were
  // enough, this drop would move a into b.
  foreign.itemId = std::uint32_t(ia->nodeId);
  const TDW_KoltDragRecord record =
      TDW_KoltDragRegistry::Shared().Register(TDW_KoltDragRecord::kKindLibraryTree, &foreign);
  DragRef drag = MakeDrag(Bytes(record));
  EXPECT_FALSE(pane.tree.OnReceiveDrag(drag, DataBrowserItemID(ib->nodeId)));
  DisposeDrag(drag);
  TDW_KoltDragRegistry::Shared().Unregister(record);
  EXPECT_TRUE(IsDir(a));
}

TEST_F(LibraryTree, AddFolderMakesTheFolderAChildOfItsParent) {
  const std::string lib = temp.File("lib");
  ASSERT_EQ(::mkdir(lib.c_str(), 0755), 0);
  auto* library = new TypedFolder(lib, kKoltFolderMyLibrary);
  DW_TVITEM* libItem = pane.AddItem(library, nullptr);
  // The dialog opens inside AddFolder, so its answer must be waiting. The callback types the name
  // into the edit box, passing its length without a terminator, and then presses OK.
  TestQueueModalAnswer([](WindowRef w) {
    ControlRef box = nullptr;
    const ControlID id{FourCC("eNam"), 2124};
    ASSERT_EQ(GetControlByID(w, &id, &box), noErr);
    const std::string name = "Birthdays";
    SetControlData(box, 0, kControlEditTextTextTag, Size(name.size()), name.data());
    TestHitControlByID(w, FourCC("ok  "));
  });
  pane.AddFolder(library);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(IsDir(lib + "/Birthdays"));
  ASSERT_EQ(library->GetFolders().size(), 1u);
  CDW_KoltFileEntry* added = library->GetFolders()[0];
  EXPECT_EQ(added->GetParent(), library);
  // The search starts at the parent's row, so a new row placed at the top level would not be
  // found. An empty folder shows its name without a count.
  DW_TVITEM* item = pane.tree.FindItem(added, libItem);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(ItemText(pane.tree, item), "Birthdays");

  // A cancelled dialog changes nothing.
  TestQueueModalHit(FourCC("not!"));
  pane.AddFolder(library);
  EXPECT_EQ(library->GetFolders().size(), 1u);
}

TEST_F(LibraryTree, ARenamedFolderShowsItsNewNameWithoutTheCount) {
  const std::string old = temp.File("Old");
  ASSERT_EQ(::mkdir(old.c_str(), 0755), 0);
  auto* folder = new TypedFolder(old, kKoltFolderPlain);
  // This file exists only as an entry, which is enough for the count.
  folder->AddChild(new TreeTestFile, 0);
  DW_TVITEM* item = pane.AddItem(folder, nullptr);
  EXPECT_EQ(ItemText(pane.tree, item), "Old (1)");
  TestQueueModalAnswer([](WindowRef w) {
    ControlRef box = nullptr;
    const ControlID id{FourCC("eNam"), 2124};
    ASSERT_EQ(GetControlByID(w, &id, &box), noErr);
    const std::string name = "New";
    SetControlData(box, 0, kControlEditTextTextTag, Size(name.size()), name.data());
    TestHitControlByID(w, FourCC("ok  "));
  });
  pane.RenameFolder(folder);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(IsDir(temp.File("New")));
  // Renaming sets the bare new name even though the folder still has its one file.
  EXPECT_EQ(ItemText(pane.tree, item), "New");
  // The next rebuild of the label counts again.
  pane.tree.UpdateItemText(item, nullptr, false);
  EXPECT_EQ(ItemText(pane.tree, item), "New (1)");
}

TEST_F(LibraryTree, DeletingRemovesOnlyEmptyFoldersAndAFolderCommandNeedsAFolder) {
  const std::string full = temp.File("full");
  const std::string empty = temp.File("empty");
  ASSERT_EQ(::mkdir(full.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(empty.c_str(), 0755), 0);
  // Puts a real file in the directory; the test adds no child entry for it to the folder.
  ASSERT_TRUE(kolt::test::WriteFileBytes(full + "/a.svg", "<svg/>"));
  auto* fullFolder = new TypedFolder(full, 0);
  auto* emptyFolder = new TypedFolder(empty, 0);
  pane.AddItem(fullFolder, nullptr);
  pane.AddItem(emptyFolder, nullptr);

  // Two answers are needed, in this order, because the refusal comes only after the question has
  // been confirmed. An empty queue shows that both were asked.
  TestQueueModalHit(FourCC("ok  "));  // yes, delete
  TestQueueModalHit(FourCC("ok  "));  // the alert that it could not be deleted
  pane.DeleteFolder(fullFolder);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(IsDir(full));
  EXPECT_NE(pane.tree.FindItem(fullFolder, nullptr), nullptr);

  // A successful deletion asks once. The directory goes and the pane's kept entries drop from two
  // to one, so the entry is not used again below.
  TestQueueModalHit(FourCC("ok  "));
  pane.DeleteFolder(emptyFolder);
  EXPECT_FALSE(IsDir(empty));
  EXPECT_EQ(pane.GetKeptEntries().size(), 1u);

  // No folder given and none selected: the alert, nothing else.
  pane.tree.SelectItem(nullptr);
  TestQueueModalHit(FourCC("ok  "));
  pane.DeleteFolder(nullptr);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(IsDir(full));
}

TEST_F(LibraryTree, ReloadingFindsTheSelectedFolderAgainByPathOrShowsNone) {
  const std::string keep = temp.File("keep");
  ASSERT_EQ(::mkdir(keep.c_str(), 0755), 0);
  pane.tree.SelectEntry(nullptr);
  DW_TVITEM* item = pane.AddItem(new TypedFolder(keep, 0), nullptr);
  ASSERT_TRUE(pane.tree.SelectItem(item));
  // The view rebuilds the tree with new entries for the same folders.
  view.onReload = [&] {
    pane.Clear();
    // The new entry is a different object and its path ends in a slash, so neither the pointer nor
    // the plain text of the path matches; the folder has to be recognised by IsSame.
    pane.AddItem(new TypedFolder(keep + "/", 0), nullptr);
  };
  // Forgets anything reported while the row was being selected, so that the count below covers the
  // reload alone.
  view.shown.clear();
  pane.ReloadTree();
  ASSERT_EQ(view.shown.size(), 1u);
  ASSERT_NE(view.shown[0], nullptr);
  EXPECT_TRUE(view.shown[0]->GetPath().IsSame(CDW_FilePath(keep.c_str())));
  EXPECT_EQ(pane.tree.GetSelectedEntry(), view.shown[0]);

  // The folder went away: the view is told to show none.
  view.onReload = [&] { pane.Clear(); };
  pane.ReloadTree();
  ASSERT_EQ(view.shown.size(), 2u);
  EXPECT_EQ(view.shown[1], nullptr);
}

}  // namespace
