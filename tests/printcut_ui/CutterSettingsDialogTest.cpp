// The cutter settings window: the rows a capability word shows (with their labels), the units of
// the resolution, the layout list, the connection with its ports (listed from a stand-in device
// tree), and what OK and Cancel store: every value checked before any is written, a mark box left
// by Tab giving its value to the mark set at once, and Cancel (also after Defaults) leaving the rest
// as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "cutting/settings/CDW_KoltCutterSettings_Qel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/transports/SerialLine.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/InterfaceBundle.h"
#include "platform/UsbDiscovery.h"
#include "printcut/ui/CDW_KoltCutterSettingsDialog.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "tests/support/TempDir.h"
#include "windowing/HIView.h"
#include "windowing/QtTestHooks.h"

namespace {

// Settings with every layout row and a plain mark set.
class SettingsAllRows : public CDW_KoltCutterSettings {
 public:
  // The bits of this mask decide which layout rows are offered. With 0xFFF the tests can select
  // both "Paper Edge" and "2 (TL,TR)"; a test that wants fewer rows overwrites it before the
  // dialog is built.
  SettingsAllRows() { extraOptions = 0xFFF; }
  CDW_KoltRegMarksBase* GetRegMarkSettings() override { return &marks; }
  CDW_KoltRegMarksBase marks;
};

// A cutter with just enough behaviour for the dialog: it hands out its settings, its force and
// speed ranges and the force text. The settings type is a parameter, so a test can reach members
// such as marks directly instead of through the base pointer.
template <typename Settings>
class SettingsCutter : public CDW_KoltCutter {
 public:
  // The back pointer is set in the constructor body, when the settings member has already been
  // built.
  SettingsCutter() { settings.owner = this; }
  int GetKind() const override { return 10; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  // The range follows useSimpleSpeedForce at the moment of the call: 0 to 3 when it is set,
  // otherwise 1 to 40. Speed has the same switch but starts at 1 in both cases.
  void GetForceRange(int* low, int* high) override {
    *low = settings.useSimpleSpeedForce ? 0 : 1;
    *high = settings.useSimpleSpeedForce ? 3 : 40;
  }
  void GetSpeedRange(int* low, int* high) override {
    *low = 1;
    *high = settings.useSimpleSpeedForce ? 3 : 30;
  }
  // Ten grams per step, so the scoring texts can be foretold: value 7 reads "70 g" and 12 reads
  // "120 g".
  void FormatForce(int value, CDW_String& out) override { out.Format("%d g", value * 10); }
  Settings settings;
};

// Contains 0x80004, which the narrower tests use as their base, together with 0x1 for the
// resolution rows and 0x100 for the origin row.
constexpr std::uint32_t kEveryRow = 0x15FF7FF;

// Gives a snapshot to compare before and after a dialog run. Equal snapshots speak only for what
// WriteModelXml writes, so the tests compare values of the mark set on their own as well.
std::string SettingsXml(CDW_KoltCutterSettings& settings) {
  CDW_XmlWriterMemory writer;
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  writer.OpenMemory(options);
  settings.WriteModelXml(writer);
  writer.Close();
  // The text is copied out with its explicit length, so the result outlives the local writer and
  // does not depend on a terminator.
  return std::string(writer.GetBuffer(), static_cast<std::size_t>(writer.GetLength()));
}

// Shared machinery for driving a modal window from a test. Run queues the test's actions and then
// blocks in DoModal; alerts and nested windows opened by those actions need an answer queued in
// turn before the click that opens them.
class CutterSettingsDialog : public kolt::test::InterfaceBundleFixture {
 protected:
  // The machine's ports are those of a stand-in device tree, empty unless a test adds ttys.
  void SetUp() override {
    InterfaceBundleFixture::SetUp();
    roots.sysfs = tree.File("sys");
    roots.dev = tree.File("dev");
    std::filesystem::create_directories(roots.sysfs + "/class/tty");
    std::filesystem::create_directories(roots.dev);
    // Without this the port menu would list the serial ports of the machine running the tests, and
    // the exact lists expected below would depend on it.
    SetSerialDiscoveryRoots(roots);
  }
  void TearDown() override {
    // The roots are kept outside the fixture, so they are put back to their defaults here, before
    // the temporary tree they point into is destroyed with the members.
    SetSerialDiscoveryRoots(kolt::platform::SerialDiscoveryRoots{});
    InterfaceBundleFixture::TearDown();
  }
  // A bound RFCOMM tty of the stand-in tree; answers its device path.
  std::string AddTty(const char* name) {
    // A port needs two things here: a directory under class/tty and a node under dev, for which an
    // empty plain file is enough. Removing the directory alone makes the port disappear from the
    // listing, which the connection test uses to unplug it.
    std::filesystem::create_directories(roots.sysfs + "/class/tty/" + name);
    const std::string node = roots.dev + "/" + name;
    kolt::test::WriteFileBytes(node, "");
    return node;
  }
  // Reads the rows by selecting them one after another, since the text is fetched for the current
  // selection. The earlier selection is put back afterwards; if there was none, the list stays on
  // its last row.
  static std::vector<std::string> Items(CDW_ControlDropList& drop) {
    std::vector<std::string> items;
    const int selected = drop.GetSelection();
    for (int i = 0; i < drop.GetCount(); ++i) {
      CDW_String text;
      drop.SetSelection(i);
      drop.GetSelection(&text);
      items.push_back(text.GetText());
    }
    if (selected >= 0) drop.SetSelection(selected);
    return items;
  }
  // A pop-up choice as a click on one of its items makes it.
  static void Choose(WindowRef w, CDW_ControlDropList& list, const std::string& item, std::uint32_t code) {
    // Setting the selection and sending the command are separate steps: the dialog reacts to the
    // command, for instance by refilling the port menu after "mCnT". The first row with the given
    // text is taken. A failed ASSERT leaves only this helper, and the calling test code runs on.
    const std::vector<std::string> items = Items(list);
    const auto found = std::find(items.begin(), items.end(), item);
    ASSERT_NE(found, items.end()) << item;
    ASSERT_TRUE(list.SetSelection(static_cast<int>(found - items.begin())));
    ASSERT_TRUE(TestHitControlByID(w, code));
  }

  std::int32_t Run(CDW_KoltCutterSettingsDialog& dialog, const std::function<void(WindowRef)>& drive) {
    // Queued before DoModal, which does not return until the window closes. The captured
    // references stay valid because Run itself waits for that.
    TestQueueModalAnswer([&](WindowRef w) {
      drive(w);
      // Closes a window the driver left open, either on purpose or because a failed ASSERT ended
      // it early; otherwise DoModal would not return. A driver that presses no button therefore
      // ends in Cancel.
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), "IDD_CUTTER_SETTINGS_MARK", nullptr, CDW_KoltCutterSettingsDialog::kDialogId);
  }
  // The next alert's texts are kept and it is answered with OK.
  void WatchAlert() {
    // Must be called before the action that raises the alert, because the alert runs its own modal
    // loop inside that action. Texts are appended, so a caller interested in one alert clears the
    // list first.
    TestQueueModalAnswer([this](WindowRef w) {
      const std::vector<std::string> texts = TestWindowTexts(w);
      alerts.insert(alerts.end(), texts.begin(), texts.end());
      TestHitControlByID(w, FourCC("ok  "));
    });
  }
  bool AlertStarts(int stringId) const {
    std::string text(CDW_String(stringId).GetText());
    // The alert shows the string with its values filled in, so only the part before the first '%'
    // can be compared. A string without '%' is compared whole, while one that began with '%' would
    // leave an empty prefix and match whatever was seen.
    text = text.substr(0, text.find('%'));
    for (const std::string& seen : alerts)
      if (seen.compare(0, text.size(), text) == 0) return true;
    return false;
  }
  // OK that is refused: the alert is answered and the dialog stays open.
  void RefusedOk(WindowRef w, CDW_KoltCutterSettingsDialog& dialog, int textId) {
    // Clearing first keeps an alert from an earlier refusal from passing for this one. The texts
    // can be checked straight after the click, as the alert has been raised and answered within
    // it.
    alerts.clear();
    WatchAlert();
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
    EXPECT_TRUE(AlertStarts(textId)) << textId;
    EXPECT_TRUE(dialog.IsInModalLoop());
  }
  // The whole text includes the unit the box adds, such as "0.99 cm". Tests that care only about
  // the number therefore look for it at position 0.
  static std::string Shown(CDW_ControlEditBox& box) { return box.GetWholeText(); }

  std::vector<std::string> alerts;
  kolt::test::TempDir tree;
  kolt::platform::SerialDiscoveryRoots roots;
};

TEST_F(CutterSettingsDialog, AQelModelShowsOneLayoutRowAndStoresLayoutThree) {
  SettingsCutter<CDW_KoltCutterSettings_Qel> cutter;
  CDW_KoltCutterSettings& s = cutter.settings;
  ASSERT_EQ(s.dialogOptions & 0x80004u, 0x80004u);
  // Starts at a value other than 3, so that the 3 found after OK must have come from the selected
  // row.
  s.printCutMarkMode = 1;
  CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, s.dialogOptions);
  const std::int32_t answer = Run(dialog, [&](WindowRef w) {
    EXPECT_EQ(dialog.LayoutList().GetCount(), 1);
    CDW_String row;
    dialog.LayoutList().GetSelection(&row);
    EXPECT_STREQ(row.GetText(), "4 (TL,TR,BL,BR)");
    // Layout codes and stored values are two different numberings. The four-mark row has code 8, a
    // bit of the layout mask, but is stored as 3; a stored 8 means "Paper Edge", as the next test
    // shows.
    EXPECT_EQ(dialog.GetLayoutCodes(), std::vector<std::uint32_t>{8});
    EXPECT_TRUE(dialog.MarkMargin().IsVisible());
    EXPECT_TRUE(dialog.SegmentMarks().IsVisible());
    EXPECT_FALSE(dialog.ResolutionX().IsVisible());
    EXPECT_FALSE(dialog.BaudList().IsVisible());
    EXPECT_FALSE(dialog.FirmwareButton().IsVisible());
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(s.printCutMarkMode, 3);
}

TEST_F(CutterSettingsDialog, TheLayoutListSelectsTheStoredLayoutWhenItsRowIsThere) {
  // With mask 0x0FF the stored 8 has no row, so another one is shown, yet Cancel must still leave
  // 8 in place. Mask 0x208 offers two rows, and the stored 3 has to pick the second.
  const struct {
    std::uint32_t mask;
    std::int32_t stored;
    const char* row;
  } cases[] = {{0xFFF, 8, "Paper Edge"}, {0x0FF, 8, "2 (TL,BR)"}, {0xFFF, 9, "2 (TL,TR)"}, {0x208, 3, "4 (TL,TR,BL,BR)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    SettingsCutter<SettingsAllRows> cutter;
    cutter.settings.extraOptions = c.mask;
    cutter.settings.printCutMarkMode = c.stored;
    CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, 0x80004);
    Run(dialog, [&](WindowRef) {
      CDW_String row;
      dialog.LayoutList().GetSelection(&row);
      EXPECT_STREQ(row.GetText(), c.row);
    });
    EXPECT_EQ(cutter.settings.printCutMarkMode, c.stored);  // Cancel stores nothing
  }
  // The three-mark row with no stored value keeps the stored one.
  SettingsCutter<SettingsAllRows> cutter;
  cutter.settings.extraOptions = 0x208;
  cutter.settings.printCutMarkMode = 3;
  CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, 0x80004);
  // The window opens on the four-mark row, which belongs to the stored 3. The driver moves to the
  // other row, so OK has to deal with a selection that has no value of its own.
  Run(dialog, [&](WindowRef w) {
    dialog.LayoutList().SetSelection(0);  // "3 (TL,BL,TR)"
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(cutter.settings.printCutMarkMode, 3);
}

TEST_F(CutterSettingsDialog, ResolutionIsShownInTheChosenUnitAndCheckedOnOk) {
  SettingsCutter<SettingsAllRows> cutter;
  CDW_KoltCutterSettings& s = cutter.settings;
  // 1016 units per inch is the value shown as "1.000" in the first unit choice; the other two
  // choices show the same resolution as "25.400" and "1016".
  s.unitsPerInch = s.unitsPerInchX = s.unitsPerInchY = 1016;
  const std::int32_t baud = s.connection.baudRate;
  CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, kEveryRow);
  const std::int32_t answer = Run(dialog, [&](WindowRef w) {
    EXPECT_EQ(dialog.GetUnitsChoice(), 0);
    EXPECT_EQ(Shown(dialog.ResolutionX()), "1.000");
    // The sequence returns to choices already visited. Going 1.000, 25.400, 1016 and back to 1.000
    // shows that repeated conversion does not drift.
    const struct {
      int row;
      const char* shown;
    } units[] = {{1, "25.400"}, {2, "1016"}, {0, "1.000"}, {1, "25.400"}};
    for (const auto& u : units) {
      dialog.UnitsList().SetSelection(u.row);
      // Changing the selection does not convert the boxes by itself; the dialog does that when it
      // handles the "mUni" command.
      dialog.OnCommand(FourCC("mUni"), nullptr);
      EXPECT_EQ(Shown(dialog.ResolutionX()), u.shown) << u.row;
      EXPECT_EQ(Shown(dialog.ResolutionY()), u.shown) << u.row;
    }
    // Back to the first choice, because the numbers typed below are meant on its scale, where
    // 1.000 stands for 1016.
    dialog.UnitsList().SetSelection(0);
    dialog.OnCommand(FourCC("mUni"), nullptr);
    // 0.005 in is 5 units per inch: refused, with nothing stored.
    dialog.ResolutionX().SetText("0.005", false);
    // A valid change elsewhere in the window, made so the refusals below can be seen to hold back
    // the baud rate too.
    dialog.BaudList().SetSelection(0);
    RefusedOk(w, dialog, CDW_KoltCutterSettingsDialog::kResolutionXText);
    // X is now acceptable, 2.9 × 1016 being about 2946, so the next refusal can only be about Y.
    dialog.ResolutionX().SetText("2.9", false);
    dialog.ResolutionY().SetText("3.5", false);  // 3556
    RefusedOk(w, dialog, CDW_KoltCutterSettingsDialog::kResolutionYText);
    EXPECT_EQ(s.connection.baudRate, baud);
    dialog.ResolutionY().SetText("0.5", false);
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  // 2.9 × 1016 = 2946.4 is stored as the whole number 2946, and 0.5 × 1016 gives exactly 508.
  EXPECT_EQ(s.unitsPerInchX, 2946);
  EXPECT_EQ(s.unitsPerInchY, 508);
  EXPECT_EQ(s.connection.baudRate, 4800);
}

TEST_F(CutterSettingsDialog, ARefusedValueStoresNothingElseOfTheWindow) {
  SettingsCutter<SettingsAllRows> cutter;
  CDW_KoltCutterSettings& s = cutter.settings;
  CDW_KoltRegMarksBase& marks = cutter.settings.marks;
  const std::string before = SettingsXml(s);
  // The mark set's values are remembered separately and compared exactly, since a refused OK must
  // not touch them at all.
  const double margin = marks.markOffset, size = marks.markSize;
  CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, kEveryRow);
  Run(dialog, [&](WindowRef w) {
    // Good values everywhere, one origin offset out of range, or one mark value out of its limits.
    dialog.BaudList().SetSelection(7);
    dialog.MarkMargin().SetText("3.00", false);
    dialog.MarkSize().SetText("2.00", false);
    dialog.JogNormal().SetText("1.00", false);
    dialog.SurfaceHeight().SetText("100", false);
    // The origin limits are -40 and 40, both included: -40.01 and 41 are refused, while 40 and -40
    // pass in the corrected attempt.
    dialog.OriginX().SetText("-40.01", false);
    RefusedOk(w, dialog, CDW_KoltCutterSettingsDialog::kOriginXText);
    // After the refusal the box no longer holds the typed text but 0.00 again, so a good value has
    // to be typed anew.
    EXPECT_EQ(Shown(dialog.OriginX()).find("0.00"), 0u) << Shown(dialog.OriginX());
    dialog.OriginX().SetText("40", false);
    dialog.OriginY().SetText("41", false);
    RefusedOk(w, dialog, CDW_KoltCutterSettingsDialog::kOriginYText);
    dialog.OriginY().SetText("-40", false);
    // Both origin offsets are good by now, which lets the check get as far as the mark values.
    dialog.MarkThickness().SetText("9", false);
    RefusedOk(w, dialog, CDW_KoltCutterSettingsDialog::kMarkThicknessText);
    // Three refusals have passed with a new baud rate, margin and size waiting in the window, and
    // none of them has been stored.
    EXPECT_EQ(SettingsXml(s), before);
    EXPECT_EQ(marks.markOffset, margin);
    EXPECT_EQ(marks.markSize, size);
    // Corrected, everything goes in at once.
    dialog.MarkThickness().SetText("1.5", false);
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(s.connection.baudRate, 115200);
  // The boxes and the mark set use different units. A margin of 3.00 cm is kept in inches, about
  // 1.181, a size of 2.00 becomes 20, and the thickness is kept as typed.
  EXPECT_NEAR(marks.markOffset, 3.0 / 2.54, 1e-9);
  EXPECT_NEAR(marks.markSize, 20.0, 1e-9);
  EXPECT_NEAR(marks.thickness, 1.5, 1e-9);
  EXPECT_EQ(s.jogSteps[2], 1016);
  EXPECT_EQ(s.toolSurfaceHeight, 100);
  double x = 0, y = 0;
  s.GetOriginOffset(&x, &y, 1);
  EXPECT_NEAR(x, 40, 0.05);
  EXPECT_NEAR(y, -40, 0.05);
}

TEST_F(CutterSettingsDialog, AMarkBoxLeftByTabGivesItsValueToTheMarkSetAndCancelKeepsIt) {
  SettingsCutter<SettingsAllRows> cutter;
  CDW_KoltRegMarksBase& marks = cutter.settings.marks;
  const double size = marks.markSize;
  CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, kEveryRow);
  const std::int32_t answer = Run(dialog, [&](WindowRef w) {
    // Typed and left by Tab, as a user leaves a box.
    dialog.MarkMargin().SetTitle("0.99");
    // The box needs the keyboard focus first, so that the Tab really leaves it and sets off the
    // focus change.
    SetKeyboardFocus(w, dialog.MarkMargin().GetControl(), 0);
    ASSERT_TRUE(TestSendKey(w, u'\t', 48));
    // The added unit shows that the dialog has taken the value and written it back, since only
    // "0.99" was typed.
    EXPECT_EQ(Shown(dialog.MarkMargin()), "0.99 cm");
    EXPECT_NEAR(marks.markOffset, 0.99 / 2.54, 1e-9);
    // Out of the limits: the message with the limits, and the mark set's value shown again.
    alerts.clear();
    WatchAlert();
    dialog.MarkMargin().SetText("9", false);
    // The second argument is the box being left. Calling the handler directly takes the same path
    // as Tab without sending a key.
    dialog.OnFocusChange(nullptr, dialog.MarkMargin().GetControl());
    EXPECT_TRUE(AlertStarts(CDW_KoltCutterSettingsDialog::kMarkMarginText));
    // The value shown again is 0.99 because the Tab above had already put it into the mark set; 9
    // never got there.
    EXPECT_EQ(Shown(dialog.MarkMargin()).find("0.99"), 0u) << Shown(dialog.MarkMargin());
    // Text that is no number is left as it is.
    dialog.MarkSize().SetTitle("x");
    // No alert answer is queued here, as text that is not a number is passed over without a
    // message.
    dialog.OnFocusChange(nullptr, dialog.MarkSize().GetControl());
    EXPECT_EQ(Shown(dialog.MarkSize()), "x");
    EXPECT_EQ(marks.markSize, size);
    ASSERT_TRUE(TestHitControlByID(w, FourCC("not!")));
  });
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_NEAR(marks.markOffset, 0.99 / 2.54, 1e-9);
}

TEST_F(CutterSettingsDialog, RowsTheModelHasNotAreHiddenWithTheirLabels) {
  // 0x1 and 0x100 are each added alone to the common 0x80004, so a row that reacted to the wrong
  // bit would show up. The trace prints the word in decimal, 0x80004 as 524292.
  const struct {
    std::uint32_t capabilities;
    bool resolution, origin;
  } cases[] = {{0x80004, false, false}, {0x1 | 0x80004, true, false}, {0x100 | 0x80004, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capabilities);
    SettingsCutter<SettingsAllRows> cutter;
    CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, c.capabilities);
    Run(dialog, [&](WindowRef) {
      for (CDW_Control* control : std::initializer_list<CDW_Control*>{
               &dialog.UnitsLabel(), &dialog.UnitsList(), &dialog.ResolutionXLabel(), &dialog.ResolutionX(),
               &dialog.ResolutionYLabel(), &dialog.ResolutionY()})
        EXPECT_EQ(control->IsVisible(), c.resolution);
      for (CDW_Control* control :
           std::initializer_list<CDW_Control*>{&dialog.OriginLabel(), &dialog.OriginX(), &dialog.OriginY()})
        EXPECT_EQ(control->IsVisible(), c.origin);
    });
  }
}

TEST_F(CutterSettingsDialog, TheChosenConnectionAndPortAreStoredOnOkOnly) {
  const std::string live = AddTty("rfcomm3"), other = AddTty("rfcomm4");
  const std::string noPort = CDW_String(1106).GetText();
  SettingsCutter<SettingsAllRows> cutter;
  CDW_KoltCutterSettings& s = cutter.settings;
  // The three set bits match the three kinds expected in the connection list, whose order there is
  // serial, TCP/IP, USB.
  s.portTypeMask = 0x23;  // USB, serial, TCP/IP: the Qel cutters' connections
  s.currentPortType = kPortUsb;
  std::vector<std::string> kinds, ports;
  CDW_KoltCutterSettingsDialog cancelled(nullptr, &cutter, 0x80004);
  Run(cancelled, [&](WindowRef w) {
    // The rows are copied out while the window is open and compared after Run has returned.
    kinds = Items(cancelled.ConnectionList());
    Choose(w, cancelled.ConnectionList(), "Serial (COM)", FourCC("mCnT"));
    ports = Items(cancelled.PortMenu());
    Choose(w, cancelled.PortMenu(), live, FourCC("mPrt"));
    ASSERT_TRUE(TestHitControlByID(w, FourCC("not!")));
  });
  EXPECT_EQ(kinds, (std::vector<std::string>{"Serial (COM)", "TCP/IP", "USB"}));
  EXPECT_EQ(ports, (std::vector<std::string>{noPort, live, other}));
  EXPECT_EQ(s.currentPortType, kPortUsb);
  EXPECT_FALSE(s.ports[kPortSerial].HasPath());

  CDW_KoltCutterSettingsDialog chosen(nullptr, &cutter, 0x80004);
  Run(chosen, [&](WindowRef w) {
    Choose(w, chosen.ConnectionList(), "Serial (COM)", FourCC("mCnT"));
    Choose(w, chosen.PortMenu(), live, FourCC("mPrt"));
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(s.currentPortType, kPortSerial);
  // The current record follows currentPortType, so both the type and the path must have been
  // stored for these two checks to hold.
  EXPECT_EQ(s.GetCurrentPortRecord()->type, kPortSerial);
  EXPECT_STREQ(s.GetCurrentPortRecord()->path.GetText(), live.c_str());

  // Opened again: the stored port is selected; one that is no longer listed stays offered and OK
  // keeps it; TCP/IP takes the typed address.
  std::filesystem::remove_all(roots.sysfs + "/class/tty/rfcomm3");
  // Starts at a value that is no row, so a driver that did not get this far cannot pass the check
  // by chance.
  int selected = -1;
  CDW_KoltCutterSettingsDialog unplugged(nullptr, &cutter, 0x80004);
  Run(unplugged, [&](WindowRef w) {
    ports = Items(unplugged.PortMenu());
    selected = unplugged.PortMenu().GetSelection();
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  // The missing port is no longer found by the listing, so its stored path comes after the ports
  // that are. That moves it from row 1 to row 2, where the selection has to follow it.
  EXPECT_EQ(ports, (std::vector<std::string>{noPort, other, live}));
  EXPECT_EQ(selected, 2);
  EXPECT_STREQ(s.ports[kPortSerial].path.GetText(), live.c_str());
  // Both start as the opposite of what is expected, so the checks fail if the driver stops before
  // setting them.
  bool addressShown = false, listShown = true;
  CDW_KoltCutterSettingsDialog network(nullptr, &cutter, 0x80004);
  Run(network, [&](WindowRef w) {
    Choose(w, network.ConnectionList(), "TCP/IP", FourCC("mCnT"));
    addressShown = network.AddressBox().IsVisible();
    listShown = network.PortMenu().IsVisible();
    network.AddressBox().SetText("192.168.7.20", false);
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_TRUE(addressShown);
  EXPECT_FALSE(listShown);
  EXPECT_EQ(s.currentPortType, kPortTcp);
  EXPECT_STREQ(s.ports[kPortTcp].path.GetText(), "192.168.7.20");
  // Connection kinds keep their paths in separate records, so storing a TCP/IP address leaves the
  // serial path for a later switch back.
  EXPECT_STREQ(s.ports[kPortSerial].path.GetText(), live.c_str());
}

TEST_F(CutterSettingsDialog, CancelAfterDefaultsLeavesSettingsAndMarksAsTheyWere) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    SettingsCutter<SettingsAllRows> cutter;
    CDW_KoltCutterSettings& s = cutter.settings;
    CDW_KoltRegMarksBase& marks = cutter.settings.marks;
    // These values differ from the defaults checked below, 500 against 1016, 9 against 5 and 2
    // against 1, so the two endings of the loop cannot be mistaken for each other.
    s.unitsPerInch = s.unitsPerInchX = s.unitsPerInchY = 500;
    s.previewSpeed = 9;
    s.curveResolution = 2;
    s.jogSteps[2] = 77;
    s.printCutMarkMode = 8;
    marks.layoutMode = 0;
    marks.markSize = 30;
    marks.thickness = 2;
    // Taken after the changes above, so it describes the settings as the dialog finds them.
    const std::string before = SettingsXml(s);
    CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, kEveryRow);
    Run(dialog, [&](WindowRef w) {
      // Moves off the first unit choice, so that Defaults can be seen to reset the choice along
      // with the values.
      dialog.UnitsList().SetSelection(2);
      dialog.OnCommand(FourCC("mUni"), nullptr);
      ASSERT_TRUE(TestHitControlByID(w, FourCC("bDef")));
      EXPECT_EQ(dialog.GetUnitsChoice(), 0);
      EXPECT_EQ(Shown(dialog.ResolutionX()), "1.000");
      EXPECT_EQ(dialog.CurveList().GetSelection(), 1);
      // The size box counts in centimetres, so 1.50 stands for a default size of 15, against the
      // 30 set above.
      EXPECT_EQ(Shown(dialog.MarkSize()).find("1.50"), 0u) << Shown(dialog.MarkSize());
      ASSERT_TRUE(TestHitControlByID(w, FourCC(confirm ? "ok  " : "not!")));
    });
    if (confirm) {
      EXPECT_EQ(s.unitsPerInchX, 1016);
      EXPECT_EQ(s.previewSpeed, 5);
      EXPECT_EQ(s.curveResolution, 1);
      EXPECT_EQ(marks.layoutMode, CDW_KoltRegMarksBase::kLayoutFourMarks);
      EXPECT_EQ(marks.markSize, marks.defaultSize);
    } else {
      EXPECT_EQ(SettingsXml(s), before);
      EXPECT_EQ(s.unitsPerInchX, 500);
      // Unlike a mark box left by Tab, Defaults followed by Cancel must not show in the mark set,
      // which is compared value by value here.
      EXPECT_EQ(marks.layoutMode, 0);
      EXPECT_EQ(marks.markSize, 30);
      EXPECT_EQ(marks.thickness, 2);
    }
  }
}

TEST_F(CutterSettingsDialog, SmallRowsLoadAndStoreTheirValues) {
  SettingsCutter<SettingsAllRows> cutter;
  CDW_KoltCutterSettings& s = cutter.settings;
  // 2400 has no row in the list. The window falls back to 9600, and OK then stores that in place
  // of the old speed.
  s.connection.baudRate = 2400;
  s.scoringPressure = 7;
  s.useMoveSpeed = false;
  s.moveSpeed = 4;
  CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, kEveryRow);
  Run(dialog, [&](WindowRef w) {
    EXPECT_EQ(dialog.BaudList().GetSelection(), 1);  // an unknown speed shows 9600
    EXPECT_EQ(dialog.ScoringSlider().GetValue(), 7);
    CDW_String text;
    dialog.ScoringText().GetTitle(text);
    EXPECT_STREQ(text.GetText(), "70 g");
    EXPECT_FALSE(dialog.MoveSpeedSlider().IsEnabled());
    ASSERT_TRUE(TestHitControlByID(w, FourCC("cMVs")));
    EXPECT_TRUE(dialog.MoveSpeedSlider().IsEnabled());
    dialog.ScoringSlider().SetValue(12, false);
    // Moving the slider by code does not refresh the text beside it; that happens when the "lScr"
    // command is handled.
    dialog.OnCommand(FourCC("lScr"), nullptr);
    dialog.ScoringText().GetTitle(text);
    EXPECT_STREQ(text.GetText(), "120 g");
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(s.connection.baudRate, 9600);
  EXPECT_EQ(s.scoringPressure, 12);
  EXPECT_TRUE(s.useMoveSpeed);

  // The surface height is clamped to 1 through 670 instead of being refused: 900 becomes 670, and
  // both 0 and an empty box become 1. No alert is expected, so none is queued.
  const struct {
    const char* typed;
    int stored;
  } heights[] = {{"", 1}, {"0", 1}, {"900", 670}, {"25", 25}};
  for (const auto& h : heights) {
    CDW_KoltCutterSettingsDialog again(nullptr, &cutter, kEveryRow);
    Run(again, [&](WindowRef w) {
      again.SurfaceHeight().SetText(h.typed, false);
      ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
    });
    EXPECT_EQ(s.toolSurfaceHeight, h.stored) << h.typed;
  }
}

TEST_F(CutterSettingsDialog, WithoutAMarkSetTheMarkRowsAreHiddenAndSkipped) {
  // Uses the plain settings class, without the GetRegMarkSettings override of SettingsAllRows.
  SettingsCutter<CDW_KoltCutterSettings> cutter;
  // The single row shown is only a message, so OK has no layout to store and the 5 must survive.
  cutter.settings.printCutMarkMode = 5;
  CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, 0x80004);
  const std::int32_t answer = Run(dialog, [&](WindowRef w) {
    EXPECT_EQ(dialog.LayoutList().GetCount(), 1);
    CDW_String row;
    dialog.LayoutList().GetSelection(&row);
    EXPECT_STREQ(row.GetText(), CDW_String(CDW_KoltCutterSettingsDialog::kNoLayoutText).GetText());
    EXPECT_FALSE(dialog.MarkMargin().IsVisible());
    EXPECT_FALSE(dialog.SegmentMarks().IsEnabled());
    ASSERT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(cutter.settings.printCutMarkMode, 5);
}

TEST_F(CutterSettingsDialog, TheFirmwareButtonOpensTheUpdateWindowOverTheSettings) {
  SettingsCutter<SettingsAllRows> cutter;
  CDW_KoltCutterSettingsDialog plain(nullptr, &cutter, 0x80004);
  Run(plain, [&](WindowRef) { EXPECT_FALSE(plain.FirmwareButton().IsVisible()); });
  CDW_KoltCutterSettingsDialog dialog(nullptr, &cutter, kEveryRow);
  std::vector<std::string> texts;
  const std::string before = SettingsXml(cutter.settings);
  Run(dialog, [&](WindowRef w) {
    EXPECT_TRUE(dialog.FirmwareButton().IsVisible());
    // The update window opens inside the button click, so its answer has to be queued before the
    // click. Cancelling it returns to the settings window, which must still be running.
    TestQueueModalAnswer([&](WindowRef update) {
      texts = TestWindowTexts(update);
      TestHitControlByID(update, FourCC("not!"));
    });
    ASSERT_TRUE(TestHitControlByID(w, FourCC("bFrw")));
    EXPECT_TRUE(dialog.IsInModalLoop());
  });
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Update Firmware"), texts.end());
  // The driver leaves the settings window open, so Run cancels it; neither window may have changed
  // the settings.
  EXPECT_EQ(SettingsXml(cutter.settings), before);
}

}  // namespace
