// The registered lists of cutter families. The defaults list (id 100, the character 'd') owns one
// object per family this installation offers; the configured list (id 0) refers to objects of the
// defaults list, in display order, and knows which one is current. The configured list's current
// cutter is also the process-wide current cutter (SetCurrentCutter) that drivers read.
//
// The families live in a higher library: it registers a hook that makes them for an installer
// kind (SetDefaultCuttersHook) before start-up. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CDW_FilePath;
class CDW_KoltCutter;
class CDW_PreferencesStore;

inline constexpr std::int32_t kConfiguredCutterList = 0;
inline constexpr std::int32_t kDefaultCutterList = 100;

class TDW_CutterList {
 public:
  explicit TDW_CutterList(std::int32_t id) : id_(id) {}
  TDW_CutterList(const TDW_CutterList&) = delete;
  TDW_CutterList& operator=(const TDW_CutterList&) = delete;
  ~TDW_CutterList();

  std::int32_t GetId() const { return id_; }
  CDW_KoltCutter* GetCurrent() const { return current_; }
  int GetCount() const { return static_cast<int>(cutters_.size()); }
  bool IsEmpty() const { return cutters_.empty(); }
  bool Contains(const CDW_KoltCutter* cutter) const;
  // The member at index; null outside the list.
  CDW_KoltCutter* GetAt(int index) const;

  // Current becomes null; with deleteCutters every member is destroyed (and forgotten by every
  // other list). True.
  bool Clear(bool deleteCutters);
  // Null clears the current cutter; a member becomes current; false (nothing changes) otherwise.
  bool SetCurrent(CDW_KoltCutter* cutter);
  // Before the first member whose company name sorts after the cutter's (ASCII case ignored);
  // appended when none does. Null does nothing.
  void InsertSorted(CDW_KoltCutter* cutter);
  // False for null or a member; else InsertSorted and true.
  bool Add(CDW_KoltCutter* cutter);
  // False when not a member. Otherwise takes it out, destroys it when deleteIt, and makes the
  // first remaining member current (none when the list is empty).
  bool Remove(CDW_KoltCutter* cutter, bool deleteIt);
  // The first member whose companyName equals name exactly, else null.
  CDW_KoltCutter* FindByCompany(const char* name) const;

  // Every member's presets of every model, from or into folder. True.
  bool LoadPresets(const CDW_FilePath& folder);
  bool SavePresets(const CDW_FilePath& folder);
  // Every member's prefs file in the program's Prefs folder (made when missing), or in folder.
  // True; false when a file could not be written (the other members are still written).
  bool SaveCutterPrefs();
  bool SaveCutterPrefs(const CDW_FilePath& folder);

  // "total_cutters", "cutter%d_company", "cutter%d_model" (the family's name of its model, else
  // the maker registry's text) and "cutter_current". True.
  bool SaveToPreferences(CDW_PreferencesStore& store) const;
  // Members named in the preferences are taken from the defaults list, each with its stored model
  // (a name the family does not list keeps its model); unknown companies are skipped. A damaged
  // count reads only the entries that are there. True.
  bool LoadFromPreferences(const CDW_PreferencesStore& store);
  // Applies a cutter list file once: every named family is added and the last one becomes
  // current, then the file is deleted. False when there is no file or it cannot be read (a damaged
  // file is deleted too, so that it is not retried).
  bool LoadFile(const CDW_FilePath& path);

 private:
  void SetCurrentMember(CDW_KoltCutter* cutter);
  // Forgets a cutter another list has destroyed.
  void Forget(const CDW_KoltCutter* cutter);

  CDW_KoltCutter* current_ = nullptr;
  std::vector<CDW_KoltCutter*> cutters_;
  std::int32_t id_ = 0;
};

// A new empty list registered under id; null (nothing made) when one with that id exists.
TDW_CutterList* CreateCutterList(std::int32_t id);
TDW_CutterList* FindCutterList(std::int32_t id);
// Every registered list is cleared (its cutters are not deleted) and freed; the registry empties.
void DeleteCutterLists();

// Adds the families of an installer kind to a list (InsertSorted); null clears the hook.
using TDW_DefaultCuttersHook = void (*)(TDW_CutterList& list, std::int32_t installerKind);
void SetDefaultCuttersHook(TDW_DefaultCuttersHook hook);
// The families of the current installer kind; nothing until the hook is set.
void AddDefaultCutters(TDW_CutterList* list);

// The Prefs folder of the cutters' prefs files and the folder of the users' preset files; false
// when the program's folders are not known.
bool GetCutterPrefsFolder(CDW_FilePath& out);
bool GetCutterPresetsFolder(CDW_FilePath& out);
// The folder of the engravers' preset folders, one per model.
bool GetEngravePresetsFolder(CDW_FilePath& out);

// The settings load and save call the configured list's LoadFromPreferences, respectively
// SaveCutterPrefs and SaveToPreferences, from now on.
void RegisterCutterListSettings();

