// The Pens pane: columns and controls by engraver model, ranges after a model change, typed values
// held to their ranges, the pulse boxes, the cells of the list, and every edit landing in the
// working preset while the preset shown (factory or user, in memory and on disk) stays as it was.
#include <functional>
#include <string>
#include <vector>

#include "engrave/settings/TDW_LaserPenTable.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Pens.h"
#include "tests/engrave_ui/EngraveSettingsTestSupport.h"

namespace {

using kolt::test::EngraveCode;
using kolt::test::ReadFileBytes;

// Drives the Pens pane of the engrave settings dialog and checks both what it shows and which
// preset it writes. A test sets up the model or presets it needs, then works the pane in the
// callable given to Run, copying most results into locals that are compared after Run returns. The
// edit helpers put a control in its new state first and then send the key or command that makes
// the pane act on it. PenDump turns a preset's pens into text, so that dumps taken before and
// after show whether the preset was left alone.
class EngraveSettingsPens : public kolt::test::EngraveSettingsBench {
 protected:
  CDW_KoltEngraveSettingsPane_Pens& Pens() { return *dialog->PensPane(); }

  // The user clicks a row of the pen list.
  void SelectRow(int row) { ASSERT_TRUE(Pens().PenList().SelectItem(row, true)); }
  // Typed into a box and finished with Return, as a user does.
  void Type(WindowRef w, CDW_ControlEditBox& box, const char* text) {
    box.SetText(text, false);
    // The key is sent to the window, not to the box, so the box needs the keyboard focus first. 36
    // is the Mac virtual key code of Return.
    SetKeyboardFocus(w, box.GetControl(), 0);
    EXPECT_TRUE(TestSendKey(w, 0, 36));
  }
  void Slide(CDW_ControlSlider& slider, int value, const char* command) {
    // The value has to be in the slider before the command goes out, because the pane stores what
    // the slider holds at that moment. The expected true means only that the pane knows the
    // command; it is also returned when no row is selected and nothing is stored.
    slider.SetValue(value, false);
    EXPECT_TRUE(Pens().OnCommand(EngraveCode(command), nullptr));
  }
  void Tick(CDW_ControlCheckBox& box, bool on, const char* command) {
    box.SetChecked(on, false);
    EXPECT_TRUE(Pens().OnCommand(EngraveCode(command), nullptr));
  }
  static std::string Text(CDW_ControlEditBox& box) { return box.GetWholeText(); }
  static std::string Text(CDW_ControlStaticText& label) {
    CDW_String text;
    label.GetText(text);
    return text.GetText();
  }
  // The text of a cell of the list by column key; "" when the model has no such column.
  std::string Cell(int row, int key) {
    // Keys name a column for good, while positions depend on the model: key 13 sits at position 10
    // on model 5 but at 12 on model 7. Looking a cell up by a fixed position would read the wrong
    // column after a model change.
    const auto found = Pens().ColumnMap().find(key);
    if (found == Pens().ColumnMap().end()) return "";
    _DW_LVITEM item;
    item.mask = kListItemText;
    item.row = row;
    item.column = found->second;
    // A failed read and a null text give the same empty string as a missing column, so a caller
    // cannot tell the three apart.
    if (!Pens().PenList().GetItem(item) || !item.text) return "";
    return item.text;
  }
  // Every pen value the settings text carries and the four pane-only ones, pen by pen.
  static std::vector<std::string> PenDump(const CDW_KoltEngravePreset& preset) {
    std::vector<std::string> pens;
    for (int i = 0; i < preset.pens.GetCount(); ++i) {
      const TDW_LaserPen& p = *preset.pens.GetPen(i);
      char line[256];
      // The colour is printed with all four bytes, so a change in its top byte counts too. Speed
      // and power are printed to three decimals, and a smaller change can go unseen. The four
      // digits in a row are raster, vector, air and autofocus.
      std::snprintf(line, sizeof line, "%08X %.3f %.3f %d %d%d%d%d f%d m%d w%d s%d", unsigned(p.color), p.speed,
                    p.power, p.ppi, p.raster, p.vector, p.air, p.autofocus, p.frequency, p.pulseMode, p.wave,
                    p.source);
      pens.push_back(line);
    }
    return pens;
  }
};

TEST_F(EngraveSettingsPens, ColumnsAndControlsFollowTheModel) {
  // In the cases below the extra keys go with the flags: 5 and 13 appear where frequency is true,
  // 10 and 11 where pulse is true, and 15 where source is true. A new model needs its keys and its
  // flags to agree in the same way.
  struct ModelCase {
    int model;
    std::vector<int> keys;
    bool frequency;  // frequency and wave controls
    bool pulse;      // pulse and continuous boxes
    bool source;
  };
  const std::vector<int> co2 = {0, 1, 2, 3, 4, 6, 7, 8, 9};
  const ModelCase cases[] = {
      {0, co2, false, false, false},
      {3, co2, false, false, false},
      {5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 15}, true, false, true},
      {7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}, true, true, false},
      {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}, true, true, false},
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}, true, true, false},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.model);
    // Set before the dialog opens, so this test sees the pane as it is first built for the model.
    // A change while the dialog is open is the subject of the next test.
    cutter.SetModelIndex(c.model);
    std::vector<int> keys;
    std::vector<int> positions;
    // The counts start at -1, which no expected count equals, so a callable that never ran fails
    // the checks instead of passing them.
    int columns = -1, rows = -1;
    std::vector<bool> frequency, pulse;
    bool source = false;
    Run([&](WindowRef) {
      for (const auto& [key, position] : Pens().ColumnMap()) {
        keys.push_back(key);
        positions.push_back(position);
      }
      columns = Pens().PenList().GetColumnCount();
      rows = Pens().PenList().GetItemCount();
      // The labels, sliders and boxes have different classes, so each pointer is cast to the
      // common base to let one list hold all six.
      for (CDW_Control* control :
           {static_cast<CDW_Control*>(&Pens().FrequencyLabel()), static_cast<CDW_Control*>(&Pens().FrequencySlider()),
            static_cast<CDW_Control*>(&Pens().FrequencyBox()), static_cast<CDW_Control*>(&Pens().WaveLabel()),
            static_cast<CDW_Control*>(&Pens().WaveSlider()), static_cast<CDW_Control*>(&Pens().WaveBox())})
        frequency.push_back(control->IsVisible());
      pulse = {Pens().PulseBox().IsVisible(), Pens().ContinuousBox().IsVisible()};
      source = Pens().SourceBox().IsVisible();
    });
    EXPECT_EQ(keys, c.keys);
    // Positions are compared with 0, 1, 2 and so on, taken in the order of the map. The columns
    // must therefore stand in ascending key order without a gap: the twelve keys of model 5 have
    // to fill positions 0 to 11.
    std::vector<int> inOrder(c.keys.size());
    for (std::size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = int(i);
    EXPECT_EQ(positions, inOrder);
    EXPECT_EQ(columns, int(c.keys.size()));
    EXPECT_EQ(rows, TDW_LaserPenTable::kPenCount);
    // The six answers are compared as a group, so a label left visible beside a hidden slider
    // fails the case.
    EXPECT_EQ(frequency, std::vector<bool>(6, c.frequency));
    EXPECT_EQ(pulse, std::vector<bool>(2, c.pulse));
    EXPECT_EQ(source, c.source);
    // The next pass opens a dialog of its own for another model, so the windows of this one go
    // first.
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsPens, AModelChangeSetsTheRangesAndTheColumns) {
  cutter.SetModelIndex(7);
  std::vector<int> before, after;
  int columnsAfter = -1;
  std::string typed;
  int stored = -1;
  Run([&](WindowRef w) {
    before = {Pens().FrequencyMin(), Pens().FrequencyMax(), Pens().WaveMin(), Pens().WaveMax()};
    ASSERT_TRUE(General().ModelList().SetSelection(9));
    // Both sets of ranges are read in the same open dialog, so the pane has to take over the new
    // model at this command, without being built again.
    EXPECT_TRUE(General().OnCommand(EngraveCode("mMod"), nullptr));
    after = {Pens().FrequencyMin(), Pens().FrequencyMax(), Pens().WaveMin(), Pens().WaveMax()};
    columnsAfter = Pens().PenList().GetColumnCount();
    SelectRow(0);
    // 700 lies inside the old range of 1 to 1000 and outside the new one of 1 to 500. A box still
    // held to the old range would keep 700, so the 500 expected below proves that the new limits
    // reach typed text and not just the getters.
    Type(w, Pens().FrequencyBox(), "700");
    typed = Text(Pens().FrequencyBox());
    stored = Working()->pens.GetPen(0)->frequency;
  });
  EXPECT_EQ(before, (std::vector<int>{1, 1000, 0, 63}));
  EXPECT_EQ(after, (std::vector<int>{1, 500, 0, 1}));
  // Models 7 and 9 have the same 13 columns, keys 0 to 11 and 13. The count shows that the change
  // neither dropped columns nor added them a second time.
  EXPECT_EQ(columnsAfter, 13);
  EXPECT_EQ(typed, "500");
  EXPECT_EQ(stored, 500);
}

TEST_F(EngraveSettingsPens, TypedValuesAreHeldToTheirRanges) {
  struct TypeCase {
    int model;
    const char* box;
    const char* typed;
    const char* shown;  // what the box shows afterwards
    std::string stored;
  };
  // Most cases step past one end of a range: ppi 10 becomes 30 and 2000 becomes 1525. The 23-digit
  // power is too large for a 64-bit integer and must still end at 100 rather than wrap. Wave 5
  // would fit model 7, whose top is 63, but model 9 stops at 1. The 12.34 case is about precision,
  // since speed is kept in tenths.
  const TypeCase cases[] = {
      {0, "eSpd", "150", "100.0", "speed 100.0"},
      {0, "eSpd", "0.05", "0.1", "speed 0.1"},
      {0, "eSpd", "12.34", "12.3", "speed 12.3"},
      {0, "ePow", "250", "100", "power 100"},
      {0, "ePow", "99999999999999999999999", "100", "power 100"},
      {0, "ePow", "37", "37", "power 37"},
      {0, "ePpi", "10", "30", "ppi 30"},
      {0, "ePpi", "2000", "1525", "ppi 1525"},
      {9, "eFrq", "700", "500", "frequency 500"},
      {9, "eFrq", "0", "1", "frequency 1"},
      {7, "eWav", "64", "63", "wave 63"},
      {9, "eWav", "5", "1", "wave 1"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    cutter.SetModelIndex(c.model);
    // With the working preset current, the edit changes it in place, and the pen can be read back
    // from it directly.
    Manager()->SelectPreset(Working());
    std::string shown, stored;
    int slider = -1;
    Run([&](WindowRef w) {
      SelectRow(2);
      // Both pointers stay null unless one of the names below matches, and they are dereferenced
      // without a test. A case for another box therefore needs a line here and one in the
      // formatting below.
      CDW_ControlEditBox* box = nullptr;
      CDW_ControlSlider* bar = nullptr;
      const std::string name = c.box;
      if (name == "eSpd") box = &Pens().SpeedBox(), bar = &Pens().SpeedSlider();
      if (name == "ePow") box = &Pens().PowerBox(), bar = &Pens().PowerSlider();
      if (name == "ePpi") box = &Pens().PpiBox(), bar = &Pens().PpiSlider();
      if (name == "eFrq") box = &Pens().FrequencyBox(), bar = &Pens().FrequencySlider();
      if (name == "eWav") box = &Pens().WaveBox(), bar = &Pens().WaveSlider();
      Type(w, *box, c.typed);
      shown = Text(*box);
      slider = bar->GetValue();
      const TDW_LaserPen& pen = *Working()->pens.GetPen(2);
      char text[64];
      // The field name goes into the text, so a value that landed in another field cannot match.
      // Power is printed with %g, which would show a leftover fraction, as 37.5 would come out as
      // "power 37.5".
      if (name == "eSpd") std::snprintf(text, sizeof text, "speed %.1f", pen.speed);
      if (name == "ePow") std::snprintf(text, sizeof text, "power %g", pen.power);
      if (name == "ePpi") std::snprintf(text, sizeof text, "ppi %d", pen.ppi);
      if (name == "eFrq") std::snprintf(text, sizeof text, "frequency %d", pen.frequency);
      if (name == "eWav") std::snprintf(text, sizeof text, "wave %d", pen.wave);
      stored = text;
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(stored, c.stored);
    // The slider follows: tenths for the speed, the value itself otherwise.
    const double value = std::stod(c.shown);
    // Adding 0.5 before the cast rounds to the nearest tenth: 12.3 gives about 123.5 and so 123. A
    // bare cast could lose one step when the product falls just under a whole number.
    EXPECT_EQ(slider, std::string(c.box) == "eSpd" ? int(value * 10 + 0.5) : int(value));
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsPens, TheTopPpiShowsTheReplacementText) {
  Manager()->SelectPreset(Working());
  std::vector<bool> boxShown, offShown;
  int stored = -1;
  std::string shown;
  Run([&](WindowRef w) {
    SelectRow(0);
    boxShown.push_back(Pens().PpiBox().IsVisible());
    offShown.push_back(Pens().PpiOffText().IsVisible());
    // 2000 is held to 1525, the top of the range, and at exactly that value the replacement text
    // takes the place of the box.
    Type(w, Pens().PpiBox(), "2000");
    boxShown.push_back(Pens().PpiBox().IsVisible());
    offShown.push_back(Pens().PpiOffText().IsVisible());
    // One step below the top is enough to bring the box back, and it must then show 1524 and not
    // the text it held while hidden.
    Slide(Pens().PpiSlider(), 1524, "slPi");
    boxShown.push_back(Pens().PpiBox().IsVisible());
    offShown.push_back(Pens().PpiOffText().IsVisible());
    shown = Text(Pens().PpiBox());
    stored = Working()->pens.GetPen(0)->ppi;
  });
  EXPECT_EQ(boxShown, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(offShown, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(shown, "1524");
  EXPECT_EQ(stored, 1524);
}

TEST_F(EngraveSettingsPens, PulseAndContinuousAreTwoSidesOfOneMode) {
  cutter.SetModelIndex(7);
  Manager()->SelectPreset(Working());
  // Starting from continuous, mode 2, makes the first step a real change. The steps then run
  // through modes 1, 2, 1 and 2, so each of them has to switch the mode.
  Working()->pens.GetPen(1)->pulseMode = 2;
  struct Step {
    const char* box;
    bool on;
    int mode;
    bool pulse, continuous;
  };
  // Clearing one box means the same as ticking the other, so the two are never both on or both off
  // after a step.
  const Step steps[] = {
      {"cPul", true, 1, true, false},
      {"cPul", false, 2, false, true},
      {"cCwm", false, 1, true, false},
      {"cCwm", true, 2, false, true},
  };
  std::vector<std::string> seen, wanted;
  Run([&](WindowRef) {
    SelectRow(1);
    for (const Step& s : steps) {
      CDW_ControlCheckBox& box = std::string(s.box) == "cPul" ? Pens().PulseBox() : Pens().ContinuousBox();
      Tick(box, s.on, s.box);
      // The mode and both boxes are joined into one short text: "1P-" after the first step, "2-C"
      // after the second. The command touches one box, so the pane itself has to set the other to
      // match.
      seen.push_back(std::to_string(Working()->pens.GetPen(1)->pulseMode) + (Pens().PulseBox().IsChecked() ? "P" : "-") +
                     (Pens().ContinuousBox().IsChecked() ? "C" : "-"));
      wanted.push_back(std::to_string(s.mode) + (s.pulse ? "P" : "-") + (s.continuous ? "C" : "-"));
    }
  });
  EXPECT_EQ(seen, wanted);
}

TEST_F(EngraveSettingsPens, CellsAndTheColourTextShowThePen) {
  // Model 5 has the source column as well as frequency and wave, but no pulse boxes.
  cutter.SetModelIndex(5);
  Manager()->SelectPreset(Working());
  TDW_LaserPen& first = *Working()->pens.GetPen(0);
  first.color = 0;
  first.speed = 12.34;
  // Chosen to tell cutting from rounding: the power cell must read "57", where rounding would give
  // "58".
  first.power = 57.9;
  first.ppi = 250;
  first.frequency = 44;
  first.wave = 1;
  first.source = 1;
  first.raster = true;
  first.vector = false;
  first.air = true;
  first.autofocus = false;
  TDW_LaserPen& second = *Working()->pens.GetPen(1);
  second.color = 0x00336699;  // red 0x99, green 0x66, blue 0x33
  second.source = 0;
  using Pane = CDW_KoltEngraveSettingsPane_Pens;
  struct CellCase {
    int row;
    int key;
    std::string text;
  };
  // Pen numbers in the list count from one, so row 0 shows "1". The last entry expects the empty
  // text that Cell returns for a column the model lacks.
  const CellCase cells[] = {
      {0, Pane::kColumnNumber, "1"},  {1, Pane::kColumnNumber, "2"},    {0, Pane::kColumnSpeed, "12.3"},
      {0, Pane::kColumnPower, "57"},  {0, Pane::kColumnPpi, "250"},     {0, Pane::kColumnFrequency, "44"},
      {0, Pane::kColumnRaster, "Y"},  {0, Pane::kColumnVector, "N"},    {0, Pane::kColumnAir, "Y"},
      {0, Pane::kColumnFocus, "N"},   {0, Pane::kColumnWave, "1"},      {0, Pane::kColumnSource, "Fiber"},
      {1, Pane::kColumnSource, "CO2"}, {0, Pane::kColumnPulse, ""},
  };
  std::vector<std::string> texts, wanted;
  std::vector<std::string> colourTexts;
  Run([&](WindowRef) {
    for (const CellCase& c : cells) {
      texts.push_back(Cell(c.row, c.key));
      wanted.push_back(c.text);
    }
    SelectRow(0);
    colourTexts.push_back(Text(Pens().ColorText()));
    SelectRow(1);
    colourTexts.push_back(Text(Pens().ColorText()));
  });
  EXPECT_EQ(texts, wanted);
  // The text puts red first while the stored value keeps red in its lowest byte, so 0x00336699
  // reads #996633. Black looks the same either way; the second row is the one that proves the
  // order.
  EXPECT_EQ(colourTexts, (std::vector<std::string>{"#000000", "#996633"}));
}

TEST_F(EngraveSettingsPens, WithoutASelectedRowTheEditorsAreOffAndDoNothing) {
  Manager()->SelectPreset(Working());
  const std::vector<std::string> before = PenDump(*Working());
  std::vector<bool> enabled;
  // Starts as "x" so that the empty text expected later has to come from the box.
  std::string speedText = "x";
  Run([&](WindowRef) {
    enabled = {Pens().ColorButton().IsEnabled(), Pens().SpeedSlider().IsEnabled(), Pens().PowerBox().IsEnabled(),
               Pens().RasterBox().IsEnabled()};
    speedText = Text(Pens().SpeedBox());
    Slide(Pens().PowerSlider(), 3, "slPw");
    Tick(Pens().AirBox(), true, "cAir");
    // An unknown code must be refused. This gives meaning to the true that the two helpers expect
    // just above: those commands are recognised and still change no pen.
    EXPECT_FALSE(Pens().OnCommand(EngraveCode("bXyz"), nullptr));
  });
  EXPECT_EQ(enabled, std::vector<bool>(4, false));
  EXPECT_EQ(speedText, "");
  EXPECT_EQ(PenDump(*Working()), before);
}

TEST_F(EngraveSettingsPens, AnEditOfAFactoryPresetGoesToTheWorkingPreset) {
  ASSERT_GT(Manager()->GetFactoryPresetCount(), 0);
  Manager()->SelectPresetByIndex(0);
  CDW_KoltEngravePreset* factory = Current();
  ASSERT_TRUE(factory->isFactory);
  // The fields of the mat, so that opening the dialog leaves the factory preset current.
  factory->FIELD_X = 24.0;
  factory->FIELD_Y = 12.0;
  // Pen 5 is not edited in this test, so finding its 12 in the working preset later shows that the
  // whole pen table was copied and not just the edited row.
  factory->pens.GetPen(5)->power = 12;
  Working()->pens.GetPen(2)->frequency = 123;  // the pane-only values stay the working preset's
  // Taken after the set-up writes above, so that a difference can only come from what happens in
  // the dialog.
  const std::vector<std::string> factoryBefore = PenDump(*factory);
  int listSelection = -1;
  std::string powerCell, speedCell;
  bool sawFactoryCurrent = false;
  Run([&](WindowRef) {
    sawFactoryCurrent = Current() == factory;
    SelectRow(2);
    // The first edit has to copy the factory pens into the working preset, make that preset
    // current and only then store 77. Frequency is left out of the copy, so the 123 set above
    // survives.
    Slide(Pens().PowerSlider(), 77, "slPw");
    listSelection = General().PresetList().GetSelection();
    powerCell = Cell(2, CDW_KoltEngraveSettingsPane_Pens::kColumnPower);
    // A second edit changes the working preset's pen in place.
    Slide(Pens().SpeedSlider(), 333, "slSp");
    speedCell = Cell(2, CDW_KoltEngraveSettingsPane_Pens::kColumnSpeed);
  });
  EXPECT_TRUE(sawFactoryCurrent);
  EXPECT_EQ(PenDump(*factory), factoryBefore);
  EXPECT_EQ(Current(), Working());
  // The working preset follows the factory presets in the list, so its index equals their number:
  // with three of them at 0 to 2, it would be item 3.
  EXPECT_EQ(listSelection, Manager()->GetFactoryPresetCount());
  EXPECT_EQ(powerCell, "77");
  EXPECT_EQ(speedCell, "33.3");
  const TDW_LaserPen& edited = *Working()->pens.GetPen(2);
  EXPECT_EQ(edited.power, 77);
  // The speed slider counts tenths, so 333 is stored as 33.3.
  EXPECT_DOUBLE_EQ(edited.speed, 33.3);
  EXPECT_EQ(edited.frequency, 123);
  EXPECT_EQ(Working()->pens.GetPen(5)->power, 12);  // every pen of the factory preset came along
}

TEST_F(EngraveSettingsPens, EditsLeaveAUserPresetAndItsFileAlone) {
  CDW_KoltEngravePreset* wood = Manager()->FindUserPresetByName("wood");
  ASSERT_NE(wood, nullptr);
  wood->FIELD_X = 24.0;
  wood->FIELD_Y = 12.0;
  Manager()->SelectPreset(wood);
  // The writes above reach only the preset in memory, so memory and file may differ from here on.
  // Each is compared with its own earlier state.
  const std::string fileBefore = ReadFileBytes(ModelFile("wood.GL"));
  const std::vector<std::string> penBefore = PenDump(*wood);
  // One edit consists of the command code, the change made to the control beforehand, and the test
  // that the pen must pass afterwards.
  struct EditCase {
    const char* command;
    std::function<void(CDW_KoltEngraveSettingsPane_Pens&)> set;
    std::function<bool(const TDW_LaserPen&)> landed;
  };
  const EditCase edits[] = {
      {"cRas", [](auto& p) { p.RasterBox().SetChecked(false, false); }, [](const TDW_LaserPen& q) { return !q.raster; }},
      {"cVec", [](auto& p) { p.VectorBox().SetChecked(false, false); }, [](const TDW_LaserPen& q) { return !q.vector; }},
      {"cAir", [](auto& p) { p.AirBox().SetChecked(true, false); }, [](const TDW_LaserPen& q) { return q.air; }},
      {"cFoc", [](auto& p) { p.FocusBox().SetChecked(true, false); }, [](const TDW_LaserPen& q) { return q.autofocus; }},
      {"bCol", [](auto& p) { p.ColorButton().SetColor(0xFF00FF00u, false); },
       [](const TDW_LaserPen& q) { return q.color == 0xFF00FF00u; }},
      {"slPw", [](auto& p) { p.PowerSlider().SetValue(9, false); }, [](const TDW_LaserPen& q) { return q.power == 9; }},
      {"slPi", [](auto& p) { p.PpiSlider().SetValue(600, false); }, [](const TDW_LaserPen& q) { return q.ppi == 600; }},
  };
  for (const EditCase& e : edits) {
    SCOPED_TRACE(e.command);
    // The edit of the pass before made the working preset current. Without selecting the user
    // preset again, later edits would go straight to the working preset and say nothing about
    // leaving this one alone.
    Manager()->SelectPreset(wood);
    bool landed = false;
    std::string colourText;
    Run([&](WindowRef) {
      SelectRow(4);
      e.set(Pens());
      EXPECT_TRUE(Pens().OnCommand(EngraveCode(e.command), nullptr));
      landed = e.landed(*Working()->pens.GetPen(4));
      colourText = Text(Pens().ColorText());
    });
    EXPECT_TRUE(landed);
    EXPECT_EQ(Current(), Working());
    if (std::string(e.command) == "bCol") {
      // The stored 0xFF00FF00 keeps its top byte, but the text shows only red, green and blue,
      // here 00, FF and 00.
      EXPECT_EQ(colourText, "#00FF00");
    }
    EXPECT_EQ(PenDump(*wood), penBefore);
    EXPECT_EQ(ReadFileBytes(ModelFile("wood.GL")), fileBefore);
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsPens, ShowingPresetsWritesNothing) {
  CDW_KoltEngravePreset* wood = Manager()->FindUserPresetByName("wood");
  ASSERT_NE(wood, nullptr);
  wood->FIELD_X = 24.0;
  wood->FIELD_Y = 12.0;
  Manager()->SelectPreset(wood);
  const std::string fileBefore = ReadFileBytes(ModelFile("wood.GL"));
  const std::vector<std::string> woodBefore = PenDump(*wood);
  const std::vector<std::string> workingBefore = PenDump(*Working());
  Run([&](WindowRef) {
    dialog->Tabs().ShowPane(1, true);
    // Selecting a row fills the editors from its pen. Filling them must not be taken for an edit,
    // which would copy the preset and switch to the working one.
    for (int row = 0; row < TDW_LaserPenTable::kPenCount; ++row) SelectRow(row);
    Pens().UpdateFromSettings();
    dialog->LoadPanes();
  });
  // An edit makes the working preset current, so a user preset that is still current shows that
  // none was reported.
  EXPECT_EQ(Current(), wood);
  EXPECT_EQ(PenDump(*wood), woodBefore);
  EXPECT_EQ(PenDump(*Working()), workingBefore);
  EXPECT_EQ(ReadFileBytes(ModelFile("wood.GL")), fileBefore);
}

}  // namespace
