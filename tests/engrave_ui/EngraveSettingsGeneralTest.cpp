// The General pane: resolution lists per model, connection kinds and port labels, the typed IP
// address, and the presets added, replaced, removed and opened, with their files only in the
// model's folder whatever name or file the user gives.
#include <cstring>

#include "engrave/ui/CDW_KoltEngraveAddPresetDialog.h"
#include "tests/engrave_ui/EngraveSettingsTestSupport.h"

namespace {

using kolt::test::EngraveFolderSnapshot;
using kolt::test::ReadFileBytes;
using kolt::test::WriteFileBytes;

// Adds to the bench the steps several tests share: answering the add-preset window, listing the
// files below the presets root, and writing a valid settings file. The window answers are queued
// first and run later, from inside the command that opens the window.
class EngraveSettingsGeneral : public kolt::test::EngraveSettingsBench {
 protected:
  // Answers the add-preset window: types the name and presses Save (then Cancel when it stays).
  void AnswerAddPreset(const std::string& name, std::vector<std::string>* alert = nullptr,
                       OSType replaceAnswer = 0) {
    // Nothing is pressed yet: the answer runs when the window opens, after this method has
    // returned. So the name and the pointer are captured by value, callers queue it before sending
    // bAdd, and the vector behind alert must outlive that command.
    TestQueueModalAnswer([this, name, alert, replaceAnswer](WindowRef w) {
      CDW_ControlEditBox box;
      ASSERT_TRUE(dialogBind(w, box));
      box.SetText(name.c_str(), false);
      // Pressing Save can raise an alert before the hit returns, so its answer has to be waiting
      // beforehand. A replaceAnswer of 0 stands for a caller that expects no overwrite question,
      // and OK is queued instead.
      if (replaceAnswer)
        AnswerNext(replaceAnswer, alert);
      else
        AnswerNext(FourCC("ok  "), alert);  // an alert that may come; left queued otherwise
      TestHitControlByID(w, FourCC("ok  "));
      // The alert answer is left over when no alert came.
      TestClearModalAnswers();
      // A refused name or a failed write leaves the window open, and it has to be closed for the
      // bAdd command to finish.
      if (IsWindowVisible(w)) TestHitControlByID(w, FourCC("not!"));
    });
  }
  // Finds the name box by its control ID and attaches the wrapper to it. It returns false when the
  // window has no such control, and the caller's assertion then stops before Save is pressed.
  static bool dialogBind(WindowRef w, CDW_ControlEditBox& box) {
    ControlRef control = nullptr;
    const ControlID id{FourCC("eNam"), CDW_KoltEngraveAddPresetDialog::kDialogId};
    if (GetControlByID(w, &id, &control) != noErr) return false;
    return box.Attach(control);
  }
  std::vector<std::string> ModelFiles() {
    std::vector<std::string> names;
    // Snapshot paths begin with presetsRoot, and the extra 1 drops the slash after it, so a file
    // wood.GL in the Brisa folder is listed as "Brisa/wood.GL". The model's folder stays in the
    // name, so a file put into another folder shows.
    for (const auto& [path, bytes] : EngraveFolderSnapshot(presetsRoot))
      names.push_back(path.substr(presetsRoot.size() + 1));
    return names;
  }
  // Writes a preset holding resolution 7 and the given mirror flag, values the tests look for
  // after loading, and returns the file's bytes for comparing copies. It uses EXPECT because an
  // ASSERT cannot stand in a function that returns a value.
  std::string GoodSettingsFile(const std::string& path, bool mirror) {
    CDW_KoltEngravePreset preset("x", nullptr);
    preset.MIRROR = mirror;
    preset.RESOLUTION = 7;
    EXPECT_TRUE(WriteLaserSettings(preset, CDW_FilePath(path.c_str())));
    return ReadFileBytes(path);
  }
};

TEST_F(EngraveSettingsGeneral, TheResolutionListFollowsTheModel) {
  // choose is a position in the list shown, while stored is the value RESOLUTION must hold
  // afterwards. The two differ where a model's list leaves out entries.
  struct ModelCase {
    int model;
    std::vector<std::string> items;
    int choose;
    int stored;
  };
  // Model 0 lists eight resolutions, and there position and stored value agree. Model 12 has no
  // 125, 380 or 760, so its item 3, "500", is stored as 4, the place of 500 among the eight. Its
  // first item, "200", is stored as 0.
  const ModelCase cases[] = {
      {12, {"200", "250", "300", "500", "600", "1000"}, 0, 0},
      {12, {"200", "250", "300", "500", "600", "1000"}, 3, 4},
      {0, {"125", "250", "300", "380", "500", "600", "760", "1000"}, 3, 3},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.model);
    cutter.SetModelIndex(c.model);
    Manager()->SelectPreset(Working());
    Working()->FIELD_X = 24.0;
    Working()->FIELD_Y = 12.0;
    // 6 is none of the expected stored values, so the check passes only if the choice is written
    // to the preset.
    Working()->RESOLUTION = 6;
    std::vector<std::string> items;
    Run([&](WindowRef) {
      items = Items(General().ResolutionList());
      Choose(General().ResolutionList(), c.choose, "mDpi");
    });
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(Working()->RESOLUTION, c.stored);
    TestDisposeAllWindows();
  }
  // A preset at 380 dpi shown with the Calvo model selects the first item.
  cutter.SetModelIndex(12);
  Manager()->SelectPreset(Working());
  // 3 is the place of 380 in the eight-entry list, and model 12 offers no such item.
  Working()->RESOLUTION = 3;
  int selected = -1;
  Run([&](WindowRef) { selected = General().ResolutionList().GetSelection(); });
  EXPECT_EQ(selected, 0);
}

TEST_F(EngraveSettingsGeneral, ChangingTheModelReloadsTheResolutionList) {
  std::vector<int> counts;
  Run([&](WindowRef) {
    counts.push_back(General().ResolutionList().GetCount());
    // The model changes while the window is open, so the second count shows that the list was
    // rebuilt in place: eight entries for the starting model, six for model 12.
    Choose(General().ModelList(), 12, "mMod");
    counts.push_back(General().ResolutionList().GetCount());
  });
  EXPECT_EQ(counts, (std::vector<int>{8, 6}));
  EXPECT_EQ(cutter.GetModelIndex(), 12);
}

TEST_F(EngraveSettingsGeneral, ConnectionKindsComeInTheirFixedOrder) {
  struct KindsCase {
    std::uint32_t mask;
    std::vector<std::string> items;
  };
  // A set bit offers one kind, and the list order is not the bit order. 0x21 sets bits 0 and 5 and
  // 0x41 sets bits 0 and 6; what they share is bit 0 and USB, yet USB comes last in both lists.
  // 0xFF sets eight bits and gives eight entries.
  const KindsCase cases[] = {
      {0x21, {"TCP/IP", "USB"}},
      {0xFF,
       {"Bluetooth", "Local Network", "Air Print", "Parallel (LPT)", "Printer", "Serial (COM)", "TCP/IP",
        "USB"}},
      {0x41, {"Printer", "USB"}},
  };
  for (const KindsCase& c : cases) {
    cutter.GetEngraverSettings()->portTypeMask = c.mask;
    std::vector<std::string> items;
    Run([&](WindowRef) { items = Items(General().ConnectionList()); });
    EXPECT_EQ(items, c.items);
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsGeneral, TcpIpShowsTheAddressBoxAndKeepsWhatIsTyped) {
  auto* settings = cutter.GetEngraverSettings();
  settings->portTypeMask = 0x21;
  // Starting on USB makes the choice of item 0, TCP/IP, a real change of kind.
  settings->currentPortType = kPortUsb;
  std::string label, typed;
  // Both flags start opposite to the expected result, so a run that skipped the assignments would
  // fail.
  bool boxShown = false, listShown = true;
  Run([&](WindowRef w) {
    Choose(General().ConnectionList(), 0, "mCnT");
    CDW_String text;
    General().PortLabel().GetText(text);
    label = text.GetText();
    boxShown = General().AddressBox().IsVisible();
    listShown = General().PortMenu().IsVisible();
    // Typed as a user types it: kept with each key.
    General().AddressBox().SetText("192.168.7.2", false);
    SetKeyboardFocus(w, General().AddressBox().GetControl(), 0);
    General().AddressBox().SetSelection(11, 11);
    TestSendKey(w, u'0');
    // Read while the window is open, which shows that the key itself stored the address, before
    // any closing button could.
    typed = settings->ports[kPortTcp].path.GetText();
  });
  EXPECT_EQ(label, "IP:");
  EXPECT_TRUE(boxShown);
  EXPECT_FALSE(listShown);
  EXPECT_EQ(settings->currentPortType, kPortTcp);
  EXPECT_EQ(typed, "192.168.7.20");
  // The address is checked again after the run, so closing the window must not drop or change it.
  EXPECT_STREQ(settings->ports[kPortTcp].path.GetText(), "192.168.7.20");
}

TEST_F(EngraveSettingsGeneral, PortsAreLabelledAndTheStoredOneSelected) {
  auto* settings = cutter.GetEngraverSettings();
  settings->portTypeMask = 0x43;
  settings->currentPortType = kPortSerial;
  settings->ports[kPortSerial].path.Set("/dev/ttyS9");
  std::vector<std::string> items;
  int selected = -1, missingSelected = -1;
  Run([&](WindowRef) {
    TDW_DevicePortList& list = General().PortList(kPortSerial);
    // Emptied first so that the items depend on the three records below and not on the devices of
    // the machine running the test.
    list.Clear();
    auto add = [&](std::int32_t type, const char* path, const char* name) {
      auto record = std::make_unique<TDW_DevicePort>();
      record->type = type;
      record->path.Set(path);
      record->name.Set(name);
      // The list takes ownership of the record here, so the pointer must not be used afterwards.
      list.AddUnique(std::move(record));
    };
    // The records cover three label forms: a serial port with a name shows its path and the name
    // in brackets, a printer shows its name, and a port without a name shows its bare path.
    add(kPortSerial, "/dev/ttyUSB0", "Qel Laser");
    add(kPortPrinter, "queue1", "Office Printer");
    add(kPortSerial, "/dev/ttyS9", "");
    General().ShowPortControls(kPortSerial);
    // The menu is filled from the records as they stand now, so this comes after they are added.
    // The stored path "/dev/ttyS9" then decides the selection.
    General().FillPortList();
    items = Items(General().PortMenu());
    selected = General().PortMenu().GetSelection();
    // Choosing an entry stores its record for the type; the first item resets it.
    Choose(General().PortMenu(), 1, "mPrt");
    EXPECT_STREQ(settings->ports[kPortSerial].path.GetText(), "/dev/ttyUSB0");
    EXPECT_EQ(settings->ports[kPortSerial].type, kPortSerial);
    // The first item stands for no chosen port: it clears the stored path but leaves the record's
    // type serial.
    Choose(General().PortMenu(), 0, "mPrt");
    EXPECT_FALSE(settings->ports[kPortSerial].HasPath());
    EXPECT_EQ(settings->ports[kPortSerial].type, kPortSerial);
    // A stored port no longer listed selects the first item.
    settings->ports[kPortSerial].path.Set("/dev/gone");
    General().FillPortList();
    missingSelected = General().PortMenu().GetSelection();
  });
  // Item 0 is the entry for no port and the records follow in the order they were added, so the
  // third record, the stored port, is item 3.
  EXPECT_EQ(items, (std::vector<std::string>{CDW_String(1106).GetText(), "/dev/ttyUSB0 (Qel Laser)",
                                             "Office Printer", "/dev/ttyS9"}));
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(missingSelected, 0);
}

TEST_F(EngraveSettingsGeneral, AnAddedPresetIsWrittenIntoTheModelsFolderAndMadeCurrent) {
  Manager()->SelectPreset(Working());
  Working()->FIELD_X = 24.0;
  Working()->FIELD_Y = 12.0;
  Working()->RESOLUTION = 5;
  int selection = -1;
  bool removeShown = false;
  Run([&](WindowRef) {
    AnswerAddPreset("Birch");
    EXPECT_TRUE(General().OnCommand(FourCC("bAdd"), nullptr));
    selection = General().PresetList().GetSelection();
    removeShown = General().RemoveButton().IsVisible();
  });
  int index = -1;
  // index receives the position in the whole preset list, where the factory presets and the
  // working one come before the user's, so it can be compared with the list's selection below.
  CDW_KoltEngravePreset* birch = Manager()->FindUserPresetByName("Birch", &index);
  ASSERT_NE(birch, nullptr);
  EXPECT_EQ(Current(), birch);
  EXPECT_EQ(selection, index);
  EXPECT_TRUE(removeShown);
  EXPECT_FALSE(birch->isFactory);
  EXPECT_EQ(birch->RESOLUTION, 5);
  // wood.GL was in the folder before the test, so one new file has appeared and the old one is
  // still there.
  EXPECT_EQ(ModelFiles(), (std::vector<std::string>{"Brisa/Birch.GL", "Brisa/wood.GL"}));
  // Reading the file into an empty preset shows that the value reached the disk and not just the
  // object in memory.
  CDW_KoltEngravePreset reread("", nullptr);
  ASSERT_TRUE(ReadLaserSettings(reread, CDW_FilePath(ModelFile("Birch.GL").c_str())));
  EXPECT_EQ(reread.RESOLUTION, 5);
}

TEST_F(EngraveSettingsGeneral, ReplacingAsksFirstAndTheReplacedPresetStaysTheUsers) {
  Manager()->SelectPreset(Working());
  Working()->FIELD_X = 24.0;
  Working()->FIELD_Y = 12.0;
  // wood holds resolution 4, so a 1 in it later can only have come from the working preset.
  Working()->RESOLUTION = 1;
  CDW_KoltEngravePreset* wood = Manager()->FindUserPresetByName("wood");
  ASSERT_NE(wood, nullptr);
  const std::string woodBefore = ReadFileBytes(ModelFile("wood.GL"));
  // Refused: nothing changes.
  std::vector<std::string> question;
  Run([&](WindowRef) {
    // "WOOD" differs from "wood" in case alone and still raises the question, so names are matched
    // without regard to case.
    AnswerAddPreset("WOOD", &question, FourCC("not!"));
    General().OnCommand(FourCC("bAdd"), nullptr);
  });
  EXPECT_TRUE(Contains(
      question, "A preset with the name \"WOOD\" already exists. Do you want to overwrite the old preset?"));
  EXPECT_EQ(ReadFileBytes(ModelFile("wood.GL")), woodBefore);
  EXPECT_EQ(wood->RESOLUTION, 4);
  TestDisposeAllWindows();
  // Confirmed: the preset and its file take the values, keeping its name, file and kind.
  Manager()->SelectPreset(Working());
  bool removeShown = false;
  Run([&](WindowRef) {
    AnswerAddPreset("WOOD", nullptr, FourCC("ok  "));
    General().OnCommand(FourCC("bAdd"), nullptr);
    removeShown = General().RemoveButton().IsVisible();
  });
  // The preset is replaced in place: the count stays at one and the pointer taken before the
  // question is still the current preset.
  EXPECT_EQ(Manager()->GetUserPresetCount(), 1);
  EXPECT_EQ(Current(), wood);
  // The typed "WOOD" does not rename the preset. Its file therefore stays wood.GL, and no second
  // file differing just in case appears beside it.
  EXPECT_STREQ(wood->name.GetText(), "wood");
  EXPECT_FALSE(wood->isFactory);
  EXPECT_TRUE(removeShown);
  EXPECT_EQ(wood->RESOLUTION, 1);
  EXPECT_NE(ReadFileBytes(ModelFile("wood.GL")), woodBefore);
  EXPECT_EQ(ModelFiles(), std::vector<std::string>{"Brisa/wood.GL"});
}

TEST_F(EngraveSettingsGeneral, NamesThatAreNotOnePlainFileNameAreRefused) {
  const std::string longName(300, 'a');
  // The names are refused for different reasons: no text, a way out of the folder, a subfolder, an
  // absolute path, the two names that mean folders, and 300 characters where 250 is the limit.
  const std::vector<std::string> names = {"", "../escape", "sub/name", "/abs", ".", "..", longName};
  // The snapshot covers the home folder and not just the presets, so a file written beside the
  // presets root would show as well.
  const auto filesBefore = EngraveFolderSnapshot(home.dir().path());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::vector<std::string> alert;
    // Counted anew for each name, so a preset added by one name would be reported for that name.
    const int users = Manager()->GetUserPresetCount();
    Run([&](WindowRef) {
      AnswerAddPreset(name, &alert);
      General().OnCommand(FourCC("bAdd"), nullptr);
    });
    EXPECT_TRUE(Contains(alert, CDW_String(3074).GetText()));
    EXPECT_EQ(Manager()->GetUserPresetCount(), users);
    TestDisposeAllWindows();
  }
  auto filesAfter = EngraveFolderSnapshot(home.dir().path());
  // Only the preferences may have been written meanwhile.
  for (auto it = filesAfter.begin(); it != filesAfter.end();)
    it = it->first.find("/config/") != std::string::npos ? filesAfter.erase(it) : std::next(it);
  auto before = filesBefore;
  // The same paths are left out of the earlier snapshot, or the comparison would be uneven. erase
  // returns the next position, which is why the loop header has no step of its own.
  for (auto it = before.begin(); it != before.end();)
    it = it->first.find("/config/") != std::string::npos ? before.erase(it) : std::next(it);
  EXPECT_EQ(filesAfter, before);
  // A NUL inside the typed bytes, and the limits.
  EXPECT_FALSE(CDW_KoltEngraveAddPresetDialog::IsPlainPresetName("a\0b", 3));
  // 250 is the longest name accepted and 251 the shortest refused for its length. With ".GL"
  // added, the longest makes a file name of 253 bytes, within the 255 that common file systems
  // allow.
  EXPECT_TRUE(CDW_KoltEngraveAddPresetDialog::IsPlainPresetName(std::string(250, 'b').c_str(), 250));
  EXPECT_FALSE(CDW_KoltEngraveAddPresetDialog::IsPlainPresetName(std::string(251, 'b').c_str(), 251));
  // Three dots are an ordinary file name; "." and ".." are the ones that mean folders.
  EXPECT_TRUE(CDW_KoltEngraveAddPresetDialog::IsPlainPresetName("...", 3));
}

TEST_F(EngraveSettingsGeneral, AMissingModelFolderIsMadeAndAFailedWriteReported) {
  // This also deletes wood.GL, while the wood preset stays loaded in the manager. Saving must make
  // the folder before it can write Oak.GL.
  std::filesystem::remove_all(presetsRoot + "/Brisa");
  Manager()->SelectPreset(Working());
  Run([&](WindowRef) {
    AnswerAddPreset("Oak");
    General().OnCommand(FourCC("bAdd"), nullptr);
  });
  EXPECT_TRUE(std::filesystem::is_regular_file(ModelFile("Oak.GL")));
  TestDisposeAllWindows();
  // A model folder that cannot take files (a plain file stands in its place): reported, nothing
  // added.
  std::filesystem::remove_all(presetsRoot + "/Brisa");
  // A plain file in the folder's place makes the write fail even for an administrator, whom folder
  // permissions would not stop.
  ASSERT_TRUE(WriteFileBytes(presetsRoot + "/Brisa", "not a folder"));
  std::vector<std::string> alert;
  // Taken after Oak was added, so the count to be kept includes it.
  const int users = Manager()->GetUserPresetCount();
  Run([&](WindowRef) {
    AnswerAddPreset("Ash", &alert);
    General().OnCommand(FourCC("bAdd"), nullptr);
  });
  EXPECT_TRUE(Contains(alert, CDW_String(3391).GetText()));
  // The file in the way must be neither replaced by a folder nor written over.
  EXPECT_EQ(ReadFileBytes(presetsRoot + "/Brisa"), "not a folder");
  // After a failed write the manager holds no preset either, so the list does not offer one that
  // has no file.
  EXPECT_EQ(Manager()->GetUserPresetCount(), users);
  EXPECT_EQ(Manager()->FindUserPresetByName("Ash"), nullptr);
}

TEST_F(EngraveSettingsGeneral, RemovingTheSelectedUserPresetDeletesOnlyItsFile) {
  // The list holds the factory presets, then the working one, then the user's. With one factory
  // preset the working one is item 1 and wood is item 2, which is the count plus 1.
  const int user = Manager()->GetFactoryPresetCount() + 1;
  int selection = -1;
  bool shownBefore = false, shownAfter = true;
  Run([&](WindowRef) {
    Choose(General().PresetList(), user, "mPrs");
    shownBefore = General().RemoveButton().IsVisible();
    General().OnCommand(FourCC("bRem"), nullptr);
    selection = General().PresetList().GetSelection();
    shownAfter = General().RemoveButton().IsVisible();
  });
  EXPECT_TRUE(shownBefore);
  EXPECT_FALSE(shownAfter);
  // The selection falls back to the working preset, whose position equals the number of factory
  // presets, and the Remove button goes away with the user preset.
  EXPECT_EQ(selection, Manager()->GetFactoryPresetCount());
  EXPECT_EQ(Current(), Working());
  EXPECT_EQ(Manager()->GetUserPresetCount(), 0);
  EXPECT_TRUE(ModelFiles().empty());
}

TEST_F(EngraveSettingsGeneral, AnOpenedFileBecomesANewUserPresetCopiedIntoTheModelsFolder) {
  const std::string outside = home.File("Downloads");
  mkdir(outside.c_str(), 0700);
  const std::string bytes = GoodSettingsFile(outside + "/Slate.GL", true);
  // A factory preset is current while the file is opened, so values loaded into the current preset
  // by mistake would show in it.
  Manager()->SelectPresetByIndex(0);
  CDW_KoltEngravePreset* factory = Current();
  const bool factoryMirror = factory->MIRROR;
  Run([&](WindowRef) {
    // Through the file dialog, as a user picks the file.
    TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {outside + "/Slate.GL"}); });
    EXPECT_TRUE(General().OnCommand(FourCC("bOpn"), nullptr));
    // The same file again: a second copy, the first file kept.
    EXPECT_TRUE(General().OpenSettingsFileAt(CDW_FilePath((outside + "/Slate.GL").c_str())));
  });
  EXPECT_EQ(factory->MIRROR, factoryMirror);
  ASSERT_NE(Manager()->FindUserPresetByName("Slate"), nullptr);
  // The taken name gets a number, in the preset's name and in its file alike, so neither copy
  // overwrites the other.
  CDW_KoltEngravePreset* second = Manager()->FindUserPresetByName("Slate 2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Current(), second);
  EXPECT_FALSE(second->isFactory);
  EXPECT_TRUE(second->MIRROR);
  EXPECT_EQ(second->RESOLUTION, 7);
  EXPECT_EQ(second->filePath.GetPosixText(), ModelFile("Slate 2.GL"));
  // The copy equals the source byte for byte, and the source itself is left unchanged.
  EXPECT_EQ(ReadFileBytes(ModelFile("Slate.GL")), bytes);
  EXPECT_EQ(ReadFileBytes(outside + "/Slate.GL"), bytes);
  // The copies are what the next start loads, and removing one deletes only it.
  CDW_KoltEngravePresetManager again("", nullptr);
  EXPECT_TRUE(again.LoadFolder(CDW_FilePath((presetsRoot + "/Brisa").c_str()), true));
  // The three are wood, Slate and "Slate 2".
  EXPECT_EQ(again.GetUserPresetCount(), 3);
  int index = 0;
  Manager()->FindUserPresetByName("Slate 2", &index);
  // The removal counts among the user presets alone, while index counts the whole list. With one
  // factory preset, index 4 becomes 4 - 1 - 1 = 2, the last 1 being the working preset.
  EXPECT_TRUE(Manager()->RemoveUserPreset(index - Manager()->GetFactoryPresetCount() - 1));
  EXPECT_EQ(ModelFiles(), (std::vector<std::string>{"Brisa/Slate.GL", "Brisa/wood.GL"}));
  EXPECT_TRUE(std::filesystem::exists(outside + "/Slate.GL"));
}

TEST_F(EngraveSettingsGeneral, AHostileFileChangesNothingAndIsReported) {
  const std::string outside = home.File("Downloads");
  mkdir(outside.c_str(), 0700);
  const std::string good = GoodSettingsFile(outside + "/good.GL", true);
  struct HostileCase {
    const char* name;
    std::string bytes;
  };
  std::string binary(4096, '\0');
  // 131 is odd, so 256 steps in a row give 256 different byte values. The data thus holds zero
  // bytes, line breaks and bytes above 127.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = char((i * 131) & 0xFF);
  // The cases are an empty file, binary data, a valid file cut to its first fifth, one line of 1
  // MiB without a line break, and section headers with no values below them.
  const HostileCase cases[] = {
      {"empty.GL", ""},
      {"binary.GL", binary},
      {"half.GL", good.substr(0, good.size() / 5)},
      {"long-line.GL", std::string(1 << 20, 'A')},
      {"headers-only.GL", "[GENERAL]\n[PENS]\n[RASTER]\n[STAMP]\n"},
  };
  Manager()->SelectPresetByIndex(Manager()->GetFactoryPresetCount() + 1);  // wood
  CDW_KoltEngravePreset* wood = Current();
  // A separate copy is needed: wood points at the live preset, which would agree with itself even
  // after being changed.
  CDW_KoltEngravePreset woodBefore("", nullptr);
  woodBefore.Assign(*wood);
  woodBefore.name = wood->name;
  const auto filesBefore = EngraveFolderSnapshot(presetsRoot);
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = outside + "/" + c.name;
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    std::vector<std::string> alert;
    Run([&](WindowRef) {
      // Both answers are queued before the command, because the file window and the alert after it
      // both open while OnCommand is running.
      AnswerNext(FourCC("ok  "), &alert);
      TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {path}); });
      General().OnCommand(FourCC("bOpn"), nullptr);
    });
    EXPECT_TRUE(Contains(alert, CDW_String(3392).GetText()));
    // The one remaining user preset is wood, so a rejected file leaves no half-loaded preset
    // behind.
    EXPECT_EQ(Manager()->GetUserPresetCount(), 1);
    EXPECT_TRUE(wood->IsEqual(woodBefore));
    EXPECT_EQ(EngraveFolderSnapshot(presetsRoot), filesBefore);
    TestDisposeAllWindows();
  }
}

// Each opening shows in the preset list the preset whose values the panes show: the working preset
// after an edit ("< Custom Settings >"), a user preset chosen before (removable), the factory one.
TEST_F(EngraveSettingsGeneral, OpeningAgainShowsThePresetThePanesShow) {
  // This number is also the list position of the working preset, and the next one is wood's.
  const int factory = Manager()->GetFactoryPresetCount();
  struct ReopenCase {
    int chosen;         // the preset chosen in the first opening
    bool edit;          // then a value changed
    int shown;          // what the second opening shows
    const char* name;
    bool removable;
  };
  // Editing the factory preset moves the selection to the working one, so item 0 chosen with an
  // edit comes back as item factory. Without an edit the chosen item itself comes back.
  const ReopenCase cases[] = {
      {0, true, factory, "< Custom Settings >", false},
      {factory + 1, false, factory + 1, "wood", true},
      {0, false, 0, "< Original Settings >", false},
  };
  // Every preset holds the mat's field, so that opening leaves the current one current.
  for (int index = 0; index <= factory + 1; ++index) {
    Manager()->GetPresetByIndex(index)->FIELD_X = 24.0;
    Manager()->GetPresetByIndex(index)->FIELD_Y = 12.0;
  }
  for (const ReopenCase& c : cases) {
    SCOPED_TRACE(c.name);
    Run([&](WindowRef) {
      Choose(General().PresetList(), c.chosen, "mPrs");
      // The click asks for the opposite of what the box shows, so it is an edit whatever the
      // preset holds.
      if (c.edit) Click(General().MirrorBox(), !General().MirrorBox().IsChecked(), "cMir");
    });
    TestDisposeAllWindows();
    int selection = -1;
    std::string text;
    bool removable = !c.removable;
    // A second window is built here, so what it shows comes from the state kept outside the first
    // one.
    Run([&](WindowRef) {
      CDW_String selected;
      selection = General().PresetList().GetSelection(&selected);
      text = selected.GetText();
      removable = General().RemoveButton().IsVisible();
    });
    EXPECT_EQ(selection, c.shown);
    EXPECT_EQ(text, c.name);
    EXPECT_EQ(removable, c.removable);
    TestDisposeAllWindows();
  }
}

}  // namespace
