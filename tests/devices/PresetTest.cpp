// Blade and material presets: the managers' lists, positions, selection and memory, their files
// (checked by xmllint and read back), damaged files, failed writes and the preference keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_PreferencesStore.h"
#include "devices/drivers/CDW_KoltBladePreset.h"
#include "devices/drivers/CDW_KoltCutMaterialPreset.h"
#include "platform/Preferences.h"
#include "tests/support/PrivatePreferences.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;
using Blade = CDW_KoltBladePreset;
using Material = CDW_KoltCutMaterialPreset;
using BladeManager = CDW_KoltBladePresetManager;
using MaterialManager = CDW_KoltCutMaterialPresetManager;

// Names that need escaping or are not ASCII.
const char* const kHostileNames[] = {"Vinyl č", "漢字 film",          "A & B",
                                     "<tag>",   "say \"hi\" 'there'", "tab\there"};

// Names come back in the manager's own order, unsorted, so comparing the vector with an expected
// one checks order as well as content.
std::vector<std::string> BladeUserNames(const BladeManager& manager) {
  std::vector<std::string> names;
  for (int i = 0; i < manager.GetUserCount(); ++i) names.push_back(manager.GetUserAt(i)->name);
  return names;
}

// The material manager shows only the presets its current filter lets through. Both tests that
// call this run Refilter first, so that newly added or loaded presets are in the view.
std::vector<std::string> MaterialUserNames(const MaterialManager& manager) {
  std::vector<std::string> names;
  for (int i = 0; i < manager.GetUserCount(); ++i) names.push_back(manager.GetUserAt(i)->name);
  return names;
}

// An independent parser must accept the file (checked only where xmllint is installed).
void ExpectXmllintAccepts(const std::string& path) {
  // The shell's exit status is nonzero when xmllint is not found, and the check then passes
  // silently. The byte and read-back checks in the calling tests still run.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return;
  // The single quotes keep a path with a space, such as "Blade_Qel 24.xml", as one argument. A
  // path that itself held a single quote would end the quoting early.
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0) << path;
}

// The first line is an ordinary element named xml, not an XML declaration, which is why it needs
// the closing tag. Saved files are compared with this text byte for byte, so the newlines around
// the body count too.
std::string PresetFile(const std::string& body) {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n" + body + "\n</xml>\n";
}

// A manager with three standard presets (cut, cut, draw).
void AddThreeStandardBlades(BladeManager& manager) {
  // The flags decide where the two numbers go: here 10 is the blade offset and 5 the overcut, both
  // as lengths. Presets are handed over as new objects that the tests do not delete afterwards.
  manager.AddStandard(new Blade("std cut", 10, 5, Blade::kHasOffset | Blade::kHasOvercut, Blade::kKindCut),
                      false);
  // With the index flags, 1 and 2 become the offset index and the overcut index, so a query by
  // lengths cannot find this preset by its values.
  manager.AddStandard(
      new Blade("std cut 2", 1, 2, Blade::kHasOffsetIndex | Blade::kHasOvercutIndex, Blade::kKindCut), false);
  // The one draw preset stands at position 2. The selection test relies on it as the fallback for
  // draw presets that the manager does not hold.
  manager.AddStandard(new Blade("std pen", 0, 0, Blade::kHasOffset | Blade::kHasOvercut, Blade::kKindDraw),
                      false);
}

}  // namespace

// ---- blade presets -------------------------------------------------------------------------

TEST(BladePreset, ConstructorsPlaceValuesByBits) {
  const Blade plain;
  EXPECT_EQ(plain.presentFields, 0);
  EXPECT_EQ(plain.kind, Blade::kKindCut);
  EXPECT_TRUE(plain.isStandard);

  // The same two numbers, 7 and 8, are passed in both constructions. Only the flags differ, so the
  // checks show that the flags alone choose between the length fields and the index fields.
  const Blade lengths("l", 7, 8, Blade::kHasOffset | Blade::kHasOvercut, Blade::kKindDraw);
  EXPECT_EQ(lengths.bladeOffset, 7);
  EXPECT_EQ(lengths.overcut, 8);
  EXPECT_EQ(lengths.offeredFields, Blade::kHasOffset | Blade::kHasOvercut);
  const Blade indices("i", 7, 8, Blade::kHasOffsetIndex | Blade::kHasOvercutIndex, Blade::kKindCut);
  EXPECT_EQ(indices.bladeOffsetIndex, 7);
  EXPECT_EQ(indices.overcutIndex, 8);
  // The field that was not chosen keeps its default of 0 and does not receive a copy of the 7.
  EXPECT_EQ(indices.bladeOffset, 0);
}

TEST(BladePreset, AssignKeepsOfferedAndMatchesComparesHeldValuesThenName) {
  // One length and one index are mixed on purpose: 3 is stored as the blade offset and 4 as the
  // overcut index.
  Blade source("same", 3, 4, Blade::kHasOffset | Blade::kHasOvercutIndex, Blade::kKindDraw);
  source.isStandard = false;
  // The target offers a different set of fields from the source. Assign must leave that set alone
  // while it takes over the present fields, name, kind and standard mark.
  Blade target("x", 0, 0, Blade::kHasOvercut, Blade::kKindCut);
  target.Assign(source);
  EXPECT_EQ(target.offeredFields, Blade::kHasOvercut);
  EXPECT_EQ(target.presentFields, source.presentFields);
  EXPECT_EQ(target.name, "same");
  EXPECT_EQ(target.kind, Blade::kKindDraw);
  EXPECT_FALSE(target.isStandard);

  Blade values;
  // With false as the second argument only the values travel: the name stays empty and the
  // standard mark stays true, although the source has a name and is not standard.
  values.CopyValues(source, false);
  EXPECT_EQ(values.bladeOffset, 3);
  EXPECT_EQ(values.name, "");
  EXPECT_TRUE(values.isStandard);

  // The source is a draw preset while each query is a cut preset. The row "equal" still expects a
  // match, so Matches does not look at the kind; the value lookups of the manager do.
  const struct {
    const char* what;
    Blade query;
    bool matches;
  } cases[] = {
      {"equal", Blade("same", 3, 4, Blade::kHasOffset | Blade::kHasOvercutIndex, Blade::kKindCut), true},
      {"offset differs", Blade("same", 9, 4, Blade::kHasOffset | Blade::kHasOvercutIndex, Blade::kKindCut),
       false},
      {"name differs in case",
       Blade("Same", 3, 4, Blade::kHasOffset | Blade::kHasOvercutIndex, Blade::kKindCut), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(source.Matches(c.query), c.matches);
  }
}

TEST(BladePresetManager, UserPresetsStandInDescendingCaseInsensitiveOrder) {
  BladeManager manager;
  for (const char* name : {"beta", "Alpha", "gamma"})
    manager.AddUser(new Blade(name, 0, 0, 0, Blade::kKindCut));
  EXPECT_EQ(BladeUserNames(manager), (std::vector<std::string>{"gamma", "beta", "Alpha"}));

  // Names equal but for case go behind those already there, giving gamma, beta, BETA, beta, Alpha.
  // A byte comparison would put the second beta ahead of BETA, because lower-case letters have
  // higher codes, so positions 2 and 3 prove that case is ignored.
  auto* first = new Blade("BETA", 1, 0, Blade::kHasOffset, Blade::kKindCut);
  auto* second = new Blade("beta", 2, 0, Blade::kHasOffset, Blade::kKindCut);
  manager.AddUser(first);
  manager.AddUser(second);
  EXPECT_EQ(manager.GetUserAt(1)->name, "beta");  // the first one, added before
  EXPECT_EQ(manager.GetUserAt(2), first);
  EXPECT_EQ(manager.GetUserAt(3), second);
  EXPECT_FALSE(manager.GetUserAt(1)->isStandard);
  EXPECT_FALSE(manager.AddUser(nullptr));
  EXPECT_FALSE(manager.AddStandard(nullptr, true));
}

// The combined list holds the standard presets first, then the custom cut preset, then the user
// presets. With three standard presets that is 0 to 2, 3, and 4 onwards.
TEST(BladePresetManager, CombinedPositions) {
  BladeManager manager;
  AddThreeStandardBlades(manager);
  // The values equal those of the first standard preset, so the lookups below can show which list
  // is searched first.
  auto* user = new Blade("u", 10, 5, Blade::kHasOffset | Blade::kHasOvercut, Blade::kKindCut);
  manager.AddUser(user);
  EXPECT_EQ(manager.GetStandardCount(), 3);
  // Standard count plus one, 3 + 1 = 4, is also the position of the first user preset.
  EXPECT_EQ(manager.GetStandardCountPlusOne(), 4);

  const struct {
    int position;
    Blade* expected;
  } cases[] = {
      {0, manager.GetStandardAt(0)}, {3, manager.GetCustomCut()}, {4, user}, {5, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(manager.GetAt(c.position), c.expected);
    // IndexOf must undo GetAt, which can be asked only of positions that hold a preset.
    if (c.expected) {
      EXPECT_EQ(manager.IndexOf(c.expected), c.position);
    }
  }
  // The custom draw preset has no place in the combined list; only the custom cut preset does.
  EXPECT_EQ(manager.IndexOf(manager.GetCustomDraw()), -1);

  // No lookup reports -7, so reading 0 afterwards proves that the position was written.
  int position = -7;
  Blade query("q", 10, 5, Blade::kHasOffset | Blade::kHasOvercut, Blade::kKindCut);
  // The query is named "q" and still matches, so names play no part. Both "std cut" and "u" hold
  // 10 and 5; the combined lookup returns the standard one, and only the user lookup reaches
  // position 4.
  EXPECT_EQ(manager.FindByValues(&query, &position), manager.GetStandardAt(0));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(manager.FindUserByValues(&query, &position), user);
  EXPECT_EQ(position, 4);
  Blade pen("q", 10, 5, Blade::kHasOffset | Blade::kHasOvercut, Blade::kKindDraw);
  EXPECT_EQ(manager.FindUserByValues(&pen, &position), nullptr) << "the kind must agree";
  // A query without present fields has nothing to compare and must find nothing, not match the
  // first preset.
  Blade empty;
  EXPECT_EQ(manager.FindByValues(&empty, &position), nullptr);
  EXPECT_EQ(manager.FindByValues(nullptr, &position), nullptr);
  // This finds the second standard preset through its indices 1 and 2, the fields that the lengths
  // query could not reach.
  Blade byIndex("q", 1, 2, Blade::kHasOffsetIndex | Blade::kHasOvercutIndex, Blade::kKindCut);
  EXPECT_EQ(manager.FindStandardByValues(&byIndex, &position), manager.GetStandardAt(1));
}

TEST(BladePresetManager, FindByName) {
  BladeManager manager;
  AddThreeStandardBlades(manager);
  // As the only user preset it stands at position 4, behind three standard presets and the custom
  // cut preset.
  manager.AddUser(new Blade("Felt Pen", 0, 0, 0, Blade::kKindDraw));
  int position = -1;
  // User names are found whatever their case, while standard names must agree exactly, as the
  // failing "STD CUT" lookup shows.
  EXPECT_NE(manager.FindUserByName("felt pEN", &position), nullptr);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(manager.FindStandardByName("STD CUT", &position), nullptr);
  EXPECT_EQ(manager.FindStandardByName("std cut 2", &position), manager.GetStandardAt(1));
  EXPECT_EQ(position, 1);
  // The lookup among standard presets also knows both custom presets by their fixed names, angle
  // brackets and spaces included.
  EXPECT_EQ(manager.FindStandardByName("< Custom Cut Preset >", &position), manager.GetCustomCut());
  EXPECT_EQ(position, 3);
  EXPECT_EQ(manager.FindStandardByName("< Custom Draw Preset >", &position), manager.GetCustomDraw());
  // The position 4 is the one "Felt Pen" has too, and IndexOf gives -1 for the custom draw preset.
  // Callers have to recognise this preset by its pointer, not by its position.
  EXPECT_EQ(position, 4);
  EXPECT_EQ(manager.FindStandardByName(nullptr, &position), nullptr);
  EXPECT_EQ(manager.FindUserByName(nullptr, &position), nullptr);
}

TEST(BladePresetManager, SelectionAndDefaults) {
  BladeManager manager;
  int position = -1;
  // Without standard presets the defaults are the two custom presets, and position still reads -1
  // after both calls.
  EXPECT_EQ(manager.GetDefaultCutPreset(&position), manager.GetCustomCut());
  EXPECT_EQ(manager.GetDefaultDrawPreset(&position), manager.GetCustomDraw());
  EXPECT_EQ(position, -1);
  // This preset lives on the stack and is never added, so selecting a preset must not make the
  // manager its owner.
  Blade stray("stray", 0, 0, 0, Blade::kKindDraw);
  manager.Select(&stray);
  EXPECT_EQ(manager.GetSelected(&position), nullptr) << "no standard draw preset to fall back on";

  // Now there are standard presets to fall back on: the first cut preset at 0 and the draw preset
  // at 2. The same calls therefore give other answers than above.
  AddThreeStandardBlades(manager);
  manager.AddUser(new Blade("u", 0, 0, 0, Blade::kKindCut));
  EXPECT_EQ(manager.GetDefaultCutPreset(&position), manager.GetStandardAt(0));
  EXPECT_EQ(manager.GetDefaultDrawPreset(&position), manager.GetStandardAt(2));
  EXPECT_EQ(position, 2);

  // A preset that is in neither list is replaced by a standard one of its kind, so "stray" leads
  // to the preset at 2. The custom draw preset is treated the same way, while null leads to the
  // custom cut preset.
  const struct {
    const char* what;
    Blade* select;
    Blade* expected;
  } cases[] = {
      {"user", manager.GetUserAt(0), manager.GetUserAt(0)},
      {"standard", manager.GetStandardAt(1), manager.GetStandardAt(1)},
      {"foreign draw", &stray, manager.GetStandardAt(2)},
      {"custom draw is foreign", manager.GetCustomDraw(), manager.GetStandardAt(2)},
      {"null", nullptr, manager.GetCustomCut()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    manager.Select(c.select);
    EXPECT_EQ(manager.GetSelected(nullptr), c.expected);
  }

  // Valid positions run from 0 to 4, that is three standard, one custom and one user preset.
  // Position 3 is the custom cut preset itself, while -1 and 5 are out of range and end there too.
  const struct {
    int position;
    Blade* expected;
  } at[] = {{0, manager.GetStandardAt(0)},
            {-1, manager.GetCustomCut()},
            {3, manager.GetCustomCut()},
            {4, manager.GetUserAt(0)},
            {5, manager.GetCustomCut()}};
  for (const auto& c : at) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(manager.SelectAt(c.position), c.expected);
    // The returned pointer and the stored selection must agree, also for positions that were out
    // of range.
    EXPECT_EQ(manager.GetSelected(&position), c.expected);
  }

  // Clear empties both lists but keeps the two custom presets, so there is still something to
  // select and both defaults remain available.
  EXPECT_EQ(manager.Clear(), manager.GetCustomCut());
  EXPECT_EQ(manager.GetStandardCount(), 0);
  EXPECT_EQ(manager.GetUserCount(), 0);
  EXPECT_EQ(manager.GetDefaultCutPreset(nullptr), manager.GetCustomCut());
  EXPECT_EQ(manager.GetDefaultDrawPreset(nullptr), manager.GetCustomDraw());
}

TEST(BladePresetManager, RemovingTheSelectedPresetMovesItsValuesToACustomPreset) {
  const struct {
    const char* what;
    std::int32_t kind;
    bool custDraw;
  } cases[] = {{"cut", Blade::kKindCut, false}, {"draw", Blade::kKindDraw, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BladeManager manager;
    AddThreeStandardBlades(manager);
    // One length and one index are used, so the checks can tell whether the custom preset received
    // both the values and the flags that say which fields count.
    auto* doomed = new Blade("doomed", 33, 2, Blade::kHasOffset | Blade::kHasOvercutIndex, c.kind);
    manager.AddUser(doomed);
    manager.AddUser(new Blade("other", 1, 1, Blade::kHasOffset, c.kind));
    manager.Select(doomed);
    // The argument counts within the user list, not the combined one: "other" is 0 and "doomed" is
    // 1. The checks that follow read the custom preset and no longer touch the removed one.
    EXPECT_TRUE(manager.RemoveUserAt(1));  // "doomed" sorts after "other"
    Blade* custom = c.custDraw ? manager.GetCustomDraw() : manager.GetCustomCut();
    // The two kinds differ here. After a cut preset goes, the custom cut preset is the selection;
    // after a draw preset goes, GetSelected gives null, although the custom draw preset has
    // received the values.
    EXPECT_EQ(manager.GetSelected(nullptr), c.custDraw ? nullptr : custom);
    EXPECT_EQ(custom->bladeOffset, 33);
    EXPECT_EQ(custom->overcutIndex, 2);
    EXPECT_EQ(custom->presentFields, Blade::kHasOffset | Blade::kHasOvercutIndex);
    EXPECT_EQ(custom->kind, c.kind);
    EXPECT_EQ(BladeUserNames(manager), (std::vector<std::string>{"other"}));
  }
  // On an empty manager a bad index is reported as false, but RemoveUser by pointer answers true
  // even for a preset it does not hold or for null. Its result therefore does not tell whether
  // anything was removed.
  BladeManager manager;
  EXPECT_FALSE(manager.RemoveUserAt(0));
  EXPECT_FALSE(manager.RemoveUserAt(-1));
  // A stack object, so RemoveUser must not delete a preset that is not in its list.
  Blade stranger;
  EXPECT_TRUE(manager.RemoveUser(&stranger));
  EXPECT_TRUE(manager.RemoveUser(nullptr));
}

TEST(BladePresetManager, FileHasTheExactLayoutAndReadsBack) {
  TempDir dir;
  // The space in the file name also puts the quoting in the xmllint helper to use.
  const std::string path = dir.File("Blade_Qel 24.xml");
  BladeManager manager;
  AddThreeStandardBlades(manager);
  manager.name = "Qel & Co";
  manager.AddUser(new Blade("pen", 3, 0, Blade::kHasOffsetIndex, Blade::kKindDraw));
  manager.AddUser(new Blade("knife", 25, 5, Blade::kHasOffset | Blade::kHasOvercut, Blade::kKindCut));
  // Both offset flags are set and the index wins the value: 1 becomes boi and bo stays 0. No
  // overcut flag is set, so the 2 is stored nowhere. Kind 5 is neither cut nor draw and is written
  // as an empty type.
  manager.AddUser(new Blade("odd", 1, 2, Blade::kHasOffset | Blade::kHasOffsetIndex, 5));
  EXPECT_TRUE(manager.Save(CDW_FilePath(path.c_str()), true));
  // An attribute is written only if its flag is set, so "pen" has boi but no bo or ov. The presets
  // stand in list order, descending by name, and the ampersand is escaped. A change of spacing or
  // attribute order fails this check.
  EXPECT_EQ(ReadFileBytes(path), PresetFile("<blade_presets name=\"Qel &amp; Co\" >\n"
                                            "<preset name=\"pen\" boi=\"3\" type=\"draw\" />\n"
                                            "<preset name=\"odd\" bo=\"0\" boi=\"1\" type=\"\" />\n"
                                            "<preset name=\"knife\" bo=\"25\" ov=\"5\" type=\"cut\" />\n"
                                            "</blade_presets>"));
  ExpectXmllintAccepts(path);

  BladeManager loaded;
  ASSERT_TRUE(loaded.Load(CDW_FilePath(path.c_str()), true));
  EXPECT_EQ(loaded.name, "Qel & Co");
  // The checks below use the returned pointers directly, so a wrong count has to end the test
  // here.
  ASSERT_EQ(loaded.GetUserCount(), 3);
  EXPECT_EQ(loaded.GetStandardCount(), 0) << "standard presets are never written";
  const Blade* pen = loaded.GetUserAt(0);
  // The file has no field for the flags; they are rebuilt from the attributes found on each
  // element.
  EXPECT_EQ(pen->presentFields, Blade::kHasOffsetIndex);
  EXPECT_EQ(pen->kind, Blade::kKindDraw);
  EXPECT_EQ(pen->bladeOffsetIndex, 3);
  EXPECT_FALSE(pen->isStandard);
  // This holds for "odd" as well, whose kind 5 was written as an empty type, because Matches
  // compares values and names but not kinds.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(loaded.GetUserAt(i)->Matches(*manager.GetUserAt(i))) << i;
  EXPECT_FALSE(loaded.IsModified());
}

TEST(BladePresetManager, HostileNamesRoundTrip) {
  TempDir dir;
  const std::string path = dir.File("Blade_x.xml");
  BladeManager manager;
  manager.name = "漢 č & <\"'>";
  for (const char* name : kHostileNames)
    manager.AddUser(new Blade(name, 1, 2, Blade::kHasOffset, Blade::kKindCut));
  // Save is called with false below, which writes only if the manager counts as changed, so the
  // flag is set by hand.
  manager.SetModified(true);
  ASSERT_TRUE(manager.Save(CDW_FilePath(path.c_str()), false));
  EXPECT_TRUE(manager.IsModified()) << "saving leaves the changed flag";
  ExpectXmllintAccepts(path);
  BladeManager loaded;
  ASSERT_TRUE(loaded.Load(CDW_FilePath(path.c_str()), false));
  EXPECT_EQ(loaded.name, manager.name);
  // The tab is the hardest name: a parser turns a raw tab in an attribute value into a space, so
  // the name returns intact only if it was written as a character reference.
  EXPECT_EQ(BladeUserNames(loaded), BladeUserNames(manager));
}

TEST(BladePresetManager, LoadingTwoListsAndUnchangedSaves) {
  TempDir dir;
  const std::string path = dir.File("Blade_two.xml");
  // Two lists stand under one root, mixed with an attribute and an element that presets do not
  // use. The loader must pass over those and take the presets of both lists.
  WriteFileBytes(
      path, PresetFile("<blade_presets name=\"first\" lock=\"1\"><preset name=\"a\" bo=\"1\" type=\"cut\"/>"
                       "<other/></blade_presets>"
                       "<blade_presets name=\"second\"><preset name=\"b\" ovi=\"0x10\" type=\"Draw\"/>"
                       "</blade_presets>"));
  BladeManager manager;
  manager.AddUser(new Blade("kept", 0, 0, 0, Blade::kKindCut));
  // With false the presets are added to those present, so "kept" survives. The list name is
  // overwritten by each list read, which leaves "second".
  ASSERT_TRUE(manager.Load(CDW_FilePath(path.c_str()), false));
  EXPECT_EQ(manager.name, "second");
  EXPECT_EQ(BladeUserNames(manager), (std::vector<std::string>{"kept", "b", "a"}));
  const Blade* b = manager.GetUserAt(1);
  // Numbers may be hexadecimal: 0x10 reads as 16.
  EXPECT_EQ(b->overcutIndex, 16);
  EXPECT_EQ(b->kind, Blade::kKindCut) << "kind words are case-sensitive";

  const std::string untouched = dir.File("Blade_none.xml");
  // Nothing counts as changed, so Save reports success without creating the file. A true result
  // alone does not mean that a file exists.
  EXPECT_TRUE(manager.Save(CDW_FilePath(untouched.c_str()), false));
  EXPECT_FALSE(std::filesystem::exists(untouched));
  // Even with true as the second argument, a load that fails at opening leaves the three presets
  // in place.
  EXPECT_FALSE(manager.Load(CDW_FilePath(dir.File("missing.xml").c_str()), true));
  EXPECT_EQ(manager.GetUserCount(), 3) << "a missing file clears nothing";
}

// ---- material presets ----------------------------------------------------------------------

TEST(MaterialPreset, ConstructorsAndSetters) {
  const Material plain;
  EXPECT_EQ(plain.presentFields, 0);
  EXPECT_EQ(plain.passes, 1);
  EXPECT_TRUE(plain.holderIsStandard);
  EXPECT_TRUE(plain.isStandard);

  // The one speed, 5, also fills the up, plunge and lift speeds, but their flags stay off. Only
  // speed and pressure count as present.
  Material vinyl("Vinyl", 5, 14, Material::kTypeCut);
  EXPECT_EQ(vinyl.presentFields, Material::kHasSpeed | Material::kHasPressure);
  EXPECT_EQ(vinyl.upSpeed, 5);
  EXPECT_EQ(vinyl.plungeSpeed, 5);
  EXPECT_EQ(vinyl.liftSpeed, 5);

  vinyl.SetPasses(3, true);
  EXPECT_TRUE(vinyl.Has(Material::kHasPasses));
  // With false the setter clears the flag and ignores its number: the 9 is dropped and the earlier
  // 3 stays.
  vinyl.SetPasses(9, false);
  EXPECT_FALSE(vinyl.Has(Material::kHasPasses));
  EXPECT_EQ(vinyl.passes, 3) << "off keeps the value";

  Blade holder("45° blade", 0, 0, 0, Blade::kKindCut);
  holder.isStandard = false;
  // The material takes over the holder's name and standard mark as fields of its own.
  vinyl.SetHolder(&holder, true);
  EXPECT_EQ(vinyl.holderName, "45° blade");
  EXPECT_FALSE(vinyl.holderIsStandard);
  EXPECT_TRUE(vinyl.Has(Material::kHasHolder));
  // Null is allowed when the holder is being switched off.
  vinyl.SetHolder(nullptr, false);
  EXPECT_FALSE(vinyl.Has(Material::kHasHolder));

  // Clone copies the offered fields as well, unlike Assign, which keeps those of its target.
  vinyl.offeredFields = 0x7;
  // Clone returns a new object that the caller has to delete, here through the unique_ptr.
  std::unique_ptr<Material> clone(vinyl.Clone());
  EXPECT_TRUE(clone->Equals(vinyl, true));
  EXPECT_EQ(clone->offeredFields, 0x7);
  EXPECT_FALSE(clone->holderIsStandard);
}

TEST(MaterialPreset, EqualsAndAssignFollowPresentFields) {
  Material a("Card", 10, 20, Material::kTypeCut);
  a.SetOvercut(4, true);
  Material b = a;
  b.bladeOffset = 99;  // not present: not compared
  EXPECT_TRUE(a.Equals(b, true));
  // SetOvercut turned the overcut flag on, so this difference counts, unlike the blade offset
  // above.
  b.overcut = 5;
  EXPECT_FALSE(a.Equals(b, false));
  b.overcut = 4;
  b.type = Material::kTypeDraw;
  EXPECT_FALSE(a.Equals(b, false));
  EXPECT_TRUE(a.EqualsIgnoringType(b));
  // The second argument of Equals decides whether the standard mark counts. The type is restored
  // next so that the mark is the only difference left.
  b.isStandard = false;
  b.type = a.type;
  EXPECT_TRUE(a.Equals(b, false));
  EXPECT_FALSE(a.Equals(b, true));

  // The target gets its own offered fields and a stray blade offset, so the checks can tell what
  // Assign overwrites and what it leaves alone.
  Material target;
  target.offeredFields = 0x100;
  target.bladeOffset = 7;
  target.Assign(a);
  EXPECT_EQ(target.offeredFields, 0x100);
  EXPECT_EQ(target.overcut, 4);
  EXPECT_EQ(target.bladeOffset, 7) << "a field absent in the source is not copied";
  EXPECT_TRUE(target.Equals(a, true));
}

TEST(MaterialPresetManager, UserOrderPositionsAndLookups) {
  MaterialManager manager;
  // The flag argument 0 adds without marking the manager as changed; kMarkChanged is the value
  // that does.
  for (const char* name : {"apple", "Cherry", "banana"})
    manager.AddUser(new Material(name, 1, 1, Material::kTypeCut), 0);
  EXPECT_FALSE(manager.IsChanged());
  manager.Refilter();
  // Descending order that ignores case puts Cherry first. By bytes its capital letter would put it
  // last.
  EXPECT_EQ(MaterialUserNames(manager), (std::vector<std::string>{"Cherry", "banana", "apple"}));
  // Last added goes by the order of the calls, not by the sorted view, where banana is in the
  // middle.
  EXPECT_EQ(manager.GetLastAddedUser()->name, "banana");

  manager.AddStandard(new Material("std a", 1, 2, Material::kTypeCut), false);
  manager.AddStandard(new Material("std b", 3, 4, Material::kTypeCut), false);
  manager.AddStandard(new Material("std c", 5, 6, Material::kTypeCut), false);
  manager.Refilter();
  const int s = manager.GetStandardCount();
  ASSERT_EQ(s, 3);
  int position = -1;
  // The custom preset stands right after the standard ones, at position 3, and the user presets
  // follow from 4.
  EXPECT_EQ(manager.GetCustom(&position), manager.GetAt(s));
  EXPECT_EQ(position, 3);
  // 3 + 1 + 3 = 7 is the first position past the end.
  EXPECT_EQ(manager.GetAt(s + 1 + manager.GetUserCount()), nullptr);
  EXPECT_EQ(manager.GetAt(-1), nullptr);
  EXPECT_EQ(manager.GetStandardAt(-1), nullptr);
  // User index 2 becomes 3 + 1 + 2 = 6 in the combined list.
  EXPECT_EQ(manager.IndexOf(manager.GetUserAt(2)), 6);

  // All three user presets hold the same speed, pressure and type, so a query with banana finds
  // Cherry, the first in the view.
  EXPECT_EQ(manager.FindUserByValues(manager.GetUserAt(1), &position), manager.GetUserAt(0))
      << "values, not names, are compared";
  EXPECT_EQ(position, 4);
  // A passes value sets banana apart from the others, and the next query finds it at 3 + 1 + 1 =
  // 5.
  manager.GetUserAt(1)->SetPasses(2, true);
  Material second("x", 1, 1, Material::kTypeCut);
  second.SetPasses(2, true);
  EXPECT_EQ(manager.FindUserByValues(&second, &position), manager.GetUserAt(1));
  EXPECT_EQ(position, 5);
  Material stdQuery("x", 3, 4, Material::kTypeCut);
  EXPECT_EQ(manager.FindByValues(&stdQuery, &position), manager.GetStandardAt(1));
  EXPECT_EQ(position, 1);
  EXPECT_EQ(manager.FindByValues(nullptr, &position), nullptr);
  Material none;
  EXPECT_EQ(manager.FindByValues(&none, &position), nullptr);

  // A null name accepts any name and gives the first match in the view. A given name must agree in
  // case here, so "APPLE" fails, while FindUser below accepts it.
  EXPECT_EQ(manager.FindBySpeedPressure(1, 1, nullptr), manager.GetUserAt(0));
  EXPECT_EQ(manager.FindBySpeedPressure(1, 1, "apple"), manager.GetUserAt(2));
  EXPECT_EQ(manager.FindBySpeedPressure(1, 1, "APPLE"), nullptr);
  EXPECT_EQ(manager.FindBySpeedPressureType(1, 1, nullptr, Material::kTypeDraw), nullptr);
  EXPECT_EQ(manager.FindStandard(5, 6, "std c", &position), manager.GetStandardAt(2));
  EXPECT_EQ(position, 2);
  // The same preset has position 6 in the combined list. FindUser reports 2, so its result must
  // not be passed to GetAt or SelectAt unconverted.
  EXPECT_EQ(manager.FindUser(1, 1, "APPLE", &position), manager.GetUserAt(2));
  EXPECT_EQ(position, 2) << "an index within the user view";
  EXPECT_EQ(manager.FindUserByName("CHERRY", &position), manager.GetUserAt(0));
  EXPECT_EQ(position, 4);
  EXPECT_EQ(manager.FindStandardByName("STD A", &position), nullptr);
  EXPECT_EQ(manager.FindStandardByName(manager.GetCustom(nullptr)->name.c_str(), &position),
            manager.GetCustom(nullptr));
  // Without a draw preset there is no default pen preset; nothing stands in for it, unlike in the
  // blade manager.
  EXPECT_EQ(manager.GetDefaultPenPreset(&position), nullptr);
}

TEST(MaterialPresetManager, FilterKeepsAndRestoresRememberedPresets) {
  MaterialManager manager;
  manager.AddStandard(new Material("pen std", 1, 1, Material::kTypeDraw), false);
  // With true this preset's values also go into the custom preset, which is why its speed is 2 and
  // not the 1 of the preset added with false.
  manager.AddStandard(new Material("cut std", 2, 2, Material::kTypeCut), true);
  EXPECT_EQ(manager.GetCustom(nullptr)->speed, 2);
  EXPECT_TRUE(manager.GetCustom(nullptr)->Has(Material::kHasPressure));
  manager.AddUser(new Material("pen user", 3, 3, Material::kTypeDraw), 0);
  manager.AddUser(new Material("cut user", 4, 4, Material::kTypeCut), 0);
  manager.FilterByToolKind(MaterialManager::kFilterAll);
  int position = -1;
  EXPECT_EQ(manager.GetDefaultPenPreset(&position), manager.GetStandardAt(0));

  Material* cutUser = manager.FindUserByName("cut user", nullptr);
  // Selecting a cut preset also stores it as the remembered blade preset, which the filter changes
  // below bring back.
  manager.Select(cutUser);
  EXPECT_EQ(manager.GetRememberedBlade(), cutUser);

  // The pen filter hides both cut presets, the current one included. No pen preset has been chosen
  // yet, so the custom preset becomes current and takes the draw type.
  manager.FilterByToolKind(MaterialManager::kFilterPen);
  EXPECT_EQ(manager.GetStandardCount(), 1);
  EXPECT_EQ(manager.GetUserCount(), 1);
  EXPECT_EQ(manager.GetCurrent(&position), manager.GetCustom(nullptr));
  EXPECT_EQ(manager.GetCustom(nullptr)->type, Material::kTypeDraw);
  Material* penUser = manager.GetUserAt(0);
  // SelectAt wants a combined position, here 1 + 1 + 0 = 2, so the user preset goes through
  // IndexOf first.
  manager.SelectAt(manager.IndexOf(penUser));
  EXPECT_EQ(manager.GetRememberedPen(), penUser);

  // Going back to blades restores the remembered preset, at position 2 behind one visible standard
  // preset and the custom one.
  manager.FilterByToolKind(MaterialManager::kFilterBlade);
  EXPECT_EQ(manager.GetCurrent(&position), cutUser);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(manager.GetCustom(nullptr)->type, Material::kTypeCut);
  manager.FilterByToolKind(MaterialManager::kFilterPen);
  EXPECT_EQ(manager.GetCurrent(nullptr), penUser);

  // Positions out of range on either side select the custom preset and never give null.
  EXPECT_EQ(manager.SelectAt(99), manager.GetCustom(nullptr));
  EXPECT_EQ(manager.SelectAt(-3), manager.GetCustom(nullptr));
  manager.Select(cutUser);  // not visible under the pen filter
  EXPECT_EQ(manager.GetCurrent(nullptr), manager.GetCustom(nullptr));
}

TEST(MaterialPresetManager, RemovedPresetsAreForgottenEverywhere) {
  MaterialManager manager;
  manager.AddUser(new Material("pen", 1, 1, Material::kTypeDraw), 0);
  manager.AddUser(new Material("blade", 2, 2, Material::kTypeCut), 0);
  manager.Refilter();
  Material* pen = manager.FindUserByName("pen", nullptr);
  Material* blade = manager.FindUserByName("blade", nullptr);
  // The order matters: selecting the pen and then the blade leaves the blade current, while the
  // pen is held only as remembered.
  manager.Select(pen);
  manager.Select(blade);  // current blade, remembered pen and blade
  ASSERT_EQ(manager.GetRememberedPen(), pen);
  std::vector<const Material*> deleted;
  // The hook gets the address of each removed preset. The test only compares addresses and never
  // reads through them.
  manager.SetPresetDeletedHook([&](const Material* p) { deleted.push_back(p); });

  // RemoveUser wants an index within the user view. The pen sorts before the blade and there are
  // no standard presets, so its combined position 1 becomes 1 - 0 - 1 = 0.
  EXPECT_TRUE(manager.RemoveUser(manager.IndexOf(pen) - manager.GetStandardCount() - 1,
                                 MaterialManager::kMarkChanged));
  EXPECT_EQ(manager.GetRememberedPen(), manager.GetCustom(nullptr)) << "forgotten though not current";
  EXPECT_EQ(manager.GetCurrent(nullptr), blade);
  EXPECT_TRUE(manager.IsChanged());
  EXPECT_EQ(deleted, (std::vector<const Material*>{pen}));

  EXPECT_EQ(manager.GetLastAddedUser(), blade);
  // The blade has moved up to index 0. It is current, remembered and last added all at once, so
  // this single removal has to clear three pointers that would otherwise dangle.
  EXPECT_TRUE(manager.RemoveUser(0, 0));
  EXPECT_EQ(manager.GetCurrent(nullptr), manager.GetCustom(nullptr));
  EXPECT_EQ(manager.GetRememberedBlade(), manager.GetCustom(nullptr));
  EXPECT_EQ(manager.GetLastAddedUser(), nullptr);
  EXPECT_FALSE(manager.RemoveUser(0, 0));
  EXPECT_FALSE(manager.RemoveUser(-1, 0));
  EXPECT_FALSE(manager.AddUser(nullptr, MaterialManager::kMarkChanged));
  EXPECT_FALSE(manager.AddStandard(nullptr, true));
}

TEST(MaterialPresetManager, FileLayoutAndRoundTrip) {
  TempDir dir;
  const std::string path = dir.File("Cut_Qel.xml");
  MaterialManager manager;
  manager.name = "Qel";
  Material* vinyl = new Material("Vinyl", 5, 14, Material::kTypeCut);
  vinyl->SetBladeOffsetIndex(2, true);
  // An index of 0 with its flag on is a real value and must appear as ovi="0"; the writer may not
  // treat zero as absent.
  vinyl->SetOvercutIndex(0, true);
  manager.AddUser(vinyl, MaterialManager::kMarkChanged);
  manager.AddUser(new Material("Paper", 3, 4, Material::kTypeDraw), 0);
  // Type 7 is neither cut nor draw, so it is written as an empty type and read back as 0.
  Material* full = new Material("Full", 1, 2, 7);
  full->SetBladeOffset(25, true);
  full->SetOvercut(5, true);
  full->SetPasses(2, true);
  full->SetQualityIndex(1, true);
  full->SetStartDepth(3, true);
  full->SetEndDepth(4, true);
  full->SetUpSpeed(6, true);
  full->SetPlungeSpeed(7, true);
  full->SetLiftSpeed(8, true);
  // The holder is set through the fields and flags directly, with no blade preset behind it. Its
  // ampersand also tests escaping in the h attribute.
  full->holderName = "Pen & Co";
  full->presentFields |= Material::kHasHolder | Material::kHasAbt;
  full->abt = true;
  manager.AddUser(full, 0);
  // A standard preset must not reach the file, not even one whose values went into the custom
  // preset.
  manager.AddStandard(new Material("standard", 1, 1, Material::kTypeCut), true);
  manager.FilterByToolKind(MaterialManager::kFilterPen);  // saving ignores the filter

  // With false the file is written only because the first preset was added with kMarkChanged.
  ASSERT_TRUE(manager.Save(CDW_FilePath(path.c_str()), false));
  EXPECT_EQ(
      ReadFileBytes(path),
      PresetFile(
          "<cut_material_presets name=\"Qel\" >\n"
          "<preset name=\"Vinyl\" speed=\"5\" pressure=\"14\" type=\"cut\" boi=\"2\" ovi=\"0\" />\n"
          "<preset name=\"Paper\" speed=\"3\" pressure=\"4\" type=\"draw\" />\n"
          "<preset name=\"Full\" speed=\"1\" pressure=\"2\" type=\"\" h=\"Pen &amp; Co\" bo=\"25\" "
          "ov=\"5\" qi=\"1\" mc=\"2\" abt=\"true\" szd=\"3\" ezd=\"4\" msp=\"6\" plsp=\"7\" lfsp=\"8\" />\n"
          "</cut_material_presets>"));
  ExpectXmllintAccepts(path);

  MaterialManager loaded;
  ASSERT_TRUE(loaded.Load(CDW_FilePath(path.c_str()), false));
  // Both managers need the same full view before they are compared by index; the saving one was
  // still under the pen filter.
  loaded.FilterByToolKind(MaterialManager::kFilterAll);
  manager.FilterByToolKind(MaterialManager::kFilterAll);
  EXPECT_EQ(loaded.name, "Qel");
  EXPECT_FALSE(loaded.IsChanged());
  ASSERT_EQ(loaded.GetUserCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Material* original = manager.GetUserAt(i);
    const Material* copy = loaded.GetUserAt(i);
    EXPECT_EQ(copy->presentFields, original->presentFields);
    // A comparison follows the fields present on one side, so it is made in both directions to
    // catch a field that only the other preset has.
    EXPECT_TRUE(copy->EqualsIgnoringType(*original));
    EXPECT_TRUE(original->EqualsIgnoringType(*copy));
    // The third preset is left out because its type 7 does not survive the file.
    if (i < 2) {
      EXPECT_EQ(copy->type, original->type);
    }
  }
  EXPECT_EQ(loaded.GetUserAt(2)->type, 0) << "an unknown type reads back as the default";
}

TEST(MaterialPresetManager, HostileNamesRoundTripAndUnchangedSaves) {
  TempDir dir;
  const std::string path = dir.File("Cut_h.xml");
  MaterialManager manager("漢 č & <\"'>");
  for (const char* name : kHostileNames) {
    auto* preset = new Material(name, 1, 2, Material::kTypeCut);
    // The same hostile text goes through a second attribute, the holder name, so both are tested
    // for escaping.
    preset->holderName = name;
    preset->presentFields |= Material::kHasHolder;
    manager.AddUser(preset, 0);
  }
  const std::string untouched = dir.File("Cut_none.xml");
  // The presets were added with flag 0, so there is nothing to save: Save reports success and
  // creates no file.
  EXPECT_TRUE(manager.Save(CDW_FilePath(untouched.c_str()), false));
  EXPECT_FALSE(std::filesystem::exists(untouched));

  // With true the file is written although nothing is marked as changed.
  ASSERT_TRUE(manager.Save(CDW_FilePath(path.c_str()), true));
  ExpectXmllintAccepts(path);
  MaterialManager loaded;
  ASSERT_TRUE(loaded.Load(CDW_FilePath(path.c_str()), true));
  loaded.Refilter();
  manager.Refilter();
  EXPECT_EQ(loaded.name, manager.name);
  EXPECT_EQ(MaterialUserNames(loaded), MaterialUserNames(manager));
  for (int i = 0; i < manager.GetUserCount(); ++i)
    EXPECT_EQ(loaded.GetUserAt(i)->holderName, manager.GetUserAt(i)->name);
}

// ---- damaged files, failed writes, preferences ---------------------------------------------

TEST(PresetFiles, DamagedFilesGiveFalseOrRangedValues) {
  const std::string deep(20000, '<');
  std::string nested;
  for (int i = 0; i < 5000; ++i) nested += "<blade_presets>";
  // Each row breaks the file in one way. In "bad utf-8" the byte 0xC3 needs a continuation byte
  // and gets an opening parenthesis. In "entity bomb" each entity is ten of the one before, so the
  // name grows to about a hundred thousand characters.
  const struct {
    const char* what;
    std::string bytes;
    int loads;  // 1 loads, 0 refused, -1 either (the parser's own limits decide)
  } cases[] = {
      {"empty", "", 0},
      {"not xml", "\x01\x02garbage\xff", 0},
      {"truncated", "<xml version=\"1.0\" encoding=\"UTF-8\">\n<blade_presets name=\"a\" >\n<preset name=\"x",
       0},
      {"no lists", PresetFile("<something/>"), 0},
      {"deep nesting", "<xml>" + nested, 0},
      {"bare brackets", deep, 0},
      {"bad utf-8", "<xml><blade_presets name=\"\xc3\x28\"/></xml>", 0},
      {"entity bomb",
       "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
       "<xml><blade_presets name=\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"/></xml>",
       -1},
      {"damaged values",
       PresetFile("<blade_presets><preset name=\"neg\" bo=\"-5\" ov=\"99999999999\" boi=\"-1\" ovi=\"junk\" "
                  "type=\"cut\"/><preset/></blade_presets>"
                  "<cut_material_presets><preset name=\"m\" speed=\"-3\" pressure=\"0x7fffffff\" mc=\"0\" "
                  "qi=\"-9\" szd=\"-1\" msp=\"\" bo=\"-4\"/><preset/></cut_material_presets>"),
       1},
  };
  TempDir dir;
  // Every row writes to the same path and gets fresh managers, so no preset carries over from one
  // row to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("damaged.xml");
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    BladeManager blades;
    MaterialManager materials;
    const bool bladeLoaded = blades.Load(CDW_FilePath(path.c_str()), true);
    // The result is not checked, because the loads column describes the blade manager only. What
    // counts here is that the call returns and leaves values in range.
    materials.Load(CDW_FilePath(path.c_str()), true);
    if (c.loads >= 0) {
      EXPECT_EQ(bladeLoaded, c.loads == 1);
    }
    // The loaded material presets have to be brought into the view first, or the range checks
    // below could loop over nothing.
    materials.Refilter();
    for (int i = 0; i < blades.GetUserCount(); ++i) {
      const Blade* preset = blades.GetUserAt(i);
      EXPECT_GE(preset->bladeOffset, 0);
      EXPECT_GE(preset->overcut, 0);
      // The overcut 99999999999 does not fit in 32 bits and must end up within the limit, not wrap
      // around.
      EXPECT_LE(preset->overcut, 100000);
      EXPECT_GE(preset->bladeOffsetIndex, 0);
      EXPECT_GE(preset->overcutIndex, 0);
    }
    for (int i = 0; i < materials.GetUserCount(); ++i) {
      const Material* preset = materials.GetUserAt(i);
      EXPECT_GE(preset->speed, 0);
      // The value 0x7fffffff is 2147483647, the largest 32-bit integer, so it parses without
      // overflow and only the upper limit catches it.
      EXPECT_LE(preset->pressure, 100000);
      // Passes have a lower limit of 1, not 0, so the mc="0" in the file has to be raised.
      EXPECT_GE(preset->passes, 1);
      EXPECT_LE(preset->passes, 10);
      EXPECT_GE(preset->qualityIndex, 0);
      EXPECT_GE(preset->startDepth, 0);
      EXPECT_GE(preset->bladeOffset, 0);
    }
    if (std::string(c.what) == "damaged values") {
      EXPECT_EQ(blades.GetUserCount(), 2) << "an element without attributes still reads as a blade preset";
      EXPECT_EQ(materials.GetUserCount(), 1) << "a material preset without attributes is dropped";
    }
  }
}

TEST(PresetFiles, ManyPresetsLoadInOrder) {
  TempDir dir;
  const std::string path = dir.File("Cut_many.xml");
  std::string body = "<cut_material_presets name=\"many\">";
  const int count = 20000;
  for (int i = 0; i < count; ++i)
    body += "<preset name=\"p" + std::to_string(i % 997) + "\" speed=\"" + std::to_string(i) + "\"/>";
  body += "</cut_material_presets>";
  ASSERT_TRUE(WriteFileBytes(path, PresetFile(body)));
  MaterialManager manager;
  ASSERT_TRUE(manager.Load(CDW_FilePath(path.c_str()), false));
  manager.Refilter();
  ASSERT_EQ(manager.GetUserCount(), count);
  for (int i = 1; i < count; ++i) {
    const Material* a = manager.GetUserAt(i - 1);
    const Material* b = manager.GetUserAt(i);
    // Names descend, and among equal names the speeds must rise, which means that file order is
    // kept. All names are lower case, so the plain string comparison agrees with one that ignores
    // case. ASSERT stops at the first wrong pair instead of reporting thousands.
    ASSERT_TRUE(a->name > b->name || (a->name == b->name && a->speed < b->speed)) << i;
  }
}

TEST(PresetFiles, FailedWritesKeepTheOldFile) {
  TempDir dir;
  BladeManager blades;
  blades.AddUser(new Blade("new", 1, 1, Blade::kHasOffset, Blade::kKindCut));
  MaterialManager materials;
  materials.AddUser(new Material("new", 1, 1, Material::kTypeCut), 0);

  // A folder where the file should be: the rename fails.
  const std::string occupied = dir.File("Blade_dir.xml");
  std::filesystem::create_directory(occupied);
  EXPECT_FALSE(blades.Save(CDW_FilePath(occupied.c_str()), true));
  EXPECT_FALSE(materials.Save(CDW_FilePath(occupied.c_str()), true));
  // The folder must survive both attempts. It is also the single entry that the count at the end
  // of this test allows.
  EXPECT_TRUE(std::filesystem::is_directory(occupied));
  // Here the parent folder does not exist, so the save already fails when it tries to create a
  // file.
  EXPECT_FALSE(blades.Save(CDW_FilePath(dir.File("missing/Blade_x.xml").c_str()), true));
  // No temporary file is left behind.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
      1);
}

TEST(PresetFiles, ReadOnlyFolderKeepsTheOldFiles) {
  // For the superuser the saves would succeed and the checks below would fail for no good reason.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  TempDir dir;
  const std::string folder = dir.File("ro");
  std::filesystem::create_directory(folder);
  const std::string bladePath = folder + "/Blade_m.xml";
  const std::string cutPath = folder + "/Cut_m.xml";
  // Both files get the same old text, a blade list even under the material name, because they are
  // only compared byte for byte and never loaded.
  const std::string old = PresetFile("<blade_presets name=\"old\" >\n</blade_presets>");
  ASSERT_TRUE(WriteFileBytes(bladePath, old));
  ASSERT_TRUE(WriteFileBytes(cutPath, old));
  // Mode 0555 allows listing and reading but no creating or renaming of entries. It has to come
  // after the old files are written.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  BladeManager blades;
  blades.AddUser(new Blade("new", 1, 1, Blade::kHasOffset, Blade::kKindCut));
  MaterialManager materials;
  materials.AddUser(new Material("new", 1, 1, Material::kTypeCut), 0);
  EXPECT_FALSE(blades.Save(CDW_FilePath(bladePath.c_str()), true));
  EXPECT_FALSE(materials.Save(CDW_FilePath(cutPath.c_str()), true));
  EXPECT_EQ(ReadFileBytes(bladePath), old);
  EXPECT_EQ(ReadFileBytes(cutPath), old);
  // Deleting entries needs write permission on their folder, so it is given back before the
  // temporary folder is cleaned up.
  chmod(folder.c_str(), 0755);
}

using PresetPrefs = kolt::test::PrivatePreferences;

TEST_F(PresetPrefs, PresetsRoundTripThroughPreferenceKeys) {
  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open("com.tarnwelde.koltbeam", 1));
  Blade blade("Blade č & 漢", 0, 0, 0, Blade::kKindDraw);
  // The offset is set without its flag, so the check below can show that the value and the flags
  // are handled separately.
  blade.bladeOffset = 42;
  blade.SavePrefs(store, "qel_blade");
  Material material("Vinyl <\"x\">", 7, 8, Material::kTypeDraw);
  material.SavePrefs(store, "qel_material");
  // 300 characters are more than the key length allows, so the prefix has to be shortened when the
  // keys are built.
  const std::string longPrefix(300, 'p');
  material.SavePrefs(store, longPrefix.c_str());

  Blade bladeBack;
  bladeBack.LoadPrefs(store, "qel_blade");
  EXPECT_EQ(bladeBack.name, blade.name);
  EXPECT_EQ(bladeBack.bladeOffset, 42);
  EXPECT_EQ(bladeBack.presentFields, 0) << "the offset's bit is not set";
  EXPECT_EQ(bladeBack.kind, Blade::kKindDraw);
  Material materialBack;
  materialBack.LoadPrefs(store, "qel_material");
  EXPECT_EQ(materialBack.name, material.name);
  EXPECT_EQ(materialBack.speed, 7);
  EXPECT_EQ(materialBack.pressure, 8);
  EXPECT_EQ(materialBack.type, Material::kTypeDraw);
  // The suffix "_speed" takes 6 characters, which leaves 255 - 6 = 249 for the prefix. The prefix
  // is cut and the suffix kept whole, so keys with different suffixes stay distinct.
  EXPECT_TRUE(store.Has((std::string(255 - 6, 'p') + "_speed").c_str())) << "a long prefix is cut to fit";

  // These keys are written by hand as prefix plus suffix, so both presets can load them with the
  // prefix "bad". The values are a negative offset, a speed far above the limit and a type word
  // that is not known.
  store.SetInt("bad_offset", -70);
  store.SetInt("bad_speed", 2000000000);
  store.SetString("bad_type", "pen");
  Blade damaged;
  damaged.LoadPrefs(store, "bad");
  EXPECT_EQ(damaged.bladeOffset, 0);
  EXPECT_EQ(damaged.kind, Blade::kKindCut);
  Material damagedMaterial;
  damagedMaterial.LoadPrefs(store, "bad");
  EXPECT_LE(damagedMaterial.speed, 100000);
  // Where no key exists, loading leaves the preset as it was, so the values it had before the call
  // serve as defaults.
  Material untouched("keep", 1, 2, Material::kTypeCut);
  untouched.LoadPrefs(store, "absent");
  EXPECT_EQ(untouched.name, "keep");
  EXPECT_EQ(untouched.speed, 1);
}
